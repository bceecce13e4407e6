// The device services answer plainly on a desktop; a test profile stands in for a phone.
#include "platform/device.h"

#include <algorithm>

#include <QDesktopServices>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScreen>
#include <QUrl>

namespace {

std::optional<Device::Profile>& profile() {
    static std::optional<Device::Profile> p;
    return p;
}

std::vector<int>& vibration_log() {
    static std::vector<int> log;
    return log;
}

std::vector<QString>& address_log() {
    static std::vector<QString> log;
    return log;
}

}  // namespace

bool Device::is_mobile() {
    if (profile()) return profile()->mobile;
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return true;
#else
    return false;
#endif
}

bool Device::has_display() {
    if (profile()) return profile()->display;
    // A core application alone (tools, services' tests) has no window system at all.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    const QString name = QGuiApplication::platformName();
    return name != QLatin1String("offscreen") && name != QLatin1String("minimal");
}

QMargins Device::safe_insets() {
    if (profile()) return profile()->insets;
    if (!is_mobile() || !qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return {};
    // Qt 6.4 has no safe-area query; the screen's available area leaves out the system bars.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return {};
    const QRect all = screen->geometry();
    const QRect free = screen->availableGeometry();
    return {qMax(0, free.left() - all.left()), qMax(0, free.top() - all.top()),
            qMax(0, all.right() - free.right()), qMax(0, all.bottom() - free.bottom())};
}

void Device::vibrate(int msec) {
    if (profile()) {
        vibration_log().push_back(msec);
        return;
    }
    // Desktops have no vibrator; phone builds add theirs here.
    (void)msec;
}

int Device::keyboard_height() {
    if (profile()) return profile()->mobile ? std::max(0, profile()->keyboard) : 0;
    if (!is_mobile()) return 0;
    const QInputMethod* input = QGuiApplication::inputMethod();
    if (!input || !input->isVisible()) return 0;
    return std::max(0, static_cast<int>(input->keyboardRectangle().height()));
}

void Device::use_profile(std::optional<Profile> p) {
    profile() = p;
    vibration_log().clear();
    address_log().clear();
}

const std::vector<int>& Device::vibrations() {
    return vibration_log();
}

const std::vector<QString>& Device::opened_addresses() {
    return address_log();
}

bool Device::open_address(const QString& address) {
    if (profile()) {
        address_log().push_back(address);
        return true;
    }
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    return QDesktopServices::openUrl(QUrl(address, QUrl::StrictMode));
}
