// The program's services on the real platform, and the first window's place.
#include "client/app/app_services.h"

#include <algorithm>
#include <cmath>

#include "client/sfx/sfx.h"
#include "net/chat_client.h"
#include "net/play_client.h"
#include "net/save_index.h"
#include "platform/ui_clock.h"
#include "platform/user_data_dir.h"

// Wires the platform services into one set of ports, hands it to the shared chat and play clients,
// and works out the first window. The ports hold plain pointers to members of this object, so they
// are filled in before the clients receive their address. The listing of saves waits until it is
// first asked for.
AppServices::AppServices() {
    const QString data_dir = UserDataDir::path();
    credentials_ = std::make_unique<KeychainCredentialStore>(data_dir, &log_);
    ports_.files = &files_;
    ports_.clock = &clock_;
    ports_.entropy = &entropy_;
    ports_.log = &log_;
    ports_.http = &http_;
    ports_.scheduler = &UiClock::shared();
    ports_.sound = &Sfx::cue();
    ports_.credentials = credentials_.get();
    ports_.data_dir = data_dir.toStdString();
    chat_ = &ChatClient::shared(&ports_);
    play_ = &PlayClient::shared(&ports_);
}

// Defined here because the header only declares SaveIndex, and its unique_ptr needs the full type
// to delete it.
AppServices::~AppServices() = default;

SaveIndex& AppServices::saves(const Value& content) {
    // The first call fixes the content; later calls return the same listing whatever content they
    // pass.
    if (!saves_) saves_ = std::make_unique<SaveIndex>(ports_, content);
    return *saves_;
}

HomeServices AppServices::home(const Value& content) {
    HomeServices s;
    s.ports = &ports_;
    s.saves = &saves(content);
    s.chat = chat_;
    s.play = play_;
    return s;
}

QRect AppServices::first_window(const QRect& available, bool mobile) {
    // An empty area has no room to fit a window in and is returned unchanged.
    if (mobile || available.width() <= 0 || available.height() <= 0) return available;
    // Whole 9-by-16 steps, so that the window is exactly upright 9:16.
    const int step =
        std::max(1, std::min(available.height() * 9 / 10 / 16, available.width() * 9 / 10 / 9));
    // For an area of 1920 by 1080 the height allows 1080 * 9 / 10 / 16 = 60 steps and the width
    // 192, so the window is 540 by 960.
    QRect window(0, 0, step * 9, step * 16);
    window.moveCenter(available.center());
    return window;
}

QString AppServices::no_display_line(bool has_qpa, bool has_display, bool has_wayland) {
#if defined(Q_OS_LINUX)
    if (!has_qpa && !has_display && !has_wayland)
        return QStringLiteral(
            "sealed-orders: no window system to open a window on (neither DISPLAY nor "
            "WAYLAND_DISPLAY is set); to run without one, set QT_QPA_PLATFORM=offscreen");
#else
    (void)has_qpa;
    (void)has_display;
    (void)has_wayland;
#endif
    return {};
}
