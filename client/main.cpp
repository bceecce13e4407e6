// Sealed Orders: the program. It assembles its services once, opens its window and lets the
// shell load the content and show the home screen.
#include <cstdio>

#include <QApplication>
#include <QLabel>
#include <QScreen>

#include "client/app/app_services.h"
#include "client/app/shell.h"
#include "client/home/home_screen.h"
#include "client/home/menu_backdrop.h"
#include "client/home/splash_screen.h"
#include "client/home/style_proof.h"
#include "client/match/match_screen.h"
#include "client/preview/world_preview.h"
#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"

namespace {

void place_window(QWidget& window) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 720, 1280);
    if (Device::is_mobile()) {
        window.showFullScreen();
        return;
    }
    window.setGeometry(AppServices::first_window(available, false));
    window.show();
}

// The content's problems also go to standard error, where a player starting from a terminal
// or a packager reading a log sees them.
void report_content_problems(const Shell& shell) {
    if (!shell.error_layer()) return;
    if (const auto* text = shell.error_layer()->findChild<QLabel*>("content_error_text"))
        std::fprintf(stderr, "%s\n", text->text().toLocal8Bit().constData());
}

}  // namespace

int main(int argc, char** argv) {
    const QString no_display = AppServices::no_display_line(
        !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"), !qEnvironmentVariableIsEmpty("DISPLAY"),
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"));
    if (!no_display.isEmpty()) {
        std::fprintf(stderr, "%s\n", no_display.toLocal8Bit().constData());
        return 1;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sealed-orders"));
    QApplication::setFont(UiKit::body_font(UiKit::BODY));
    int rc = 0;
    {
        AppServices services;
        ScreenMakers makers;
        makers.home = [&services](const Value& content) -> Screen* {
            HomeServices home = services.home(content);
            // Without a display there is no GL to draw the table with, and nothing to see it.
            home.backdrop = [](const Value& c, QWidget* p) -> QWidget* {
                return Device::has_display() ? new MenuBackdrop(c, p) : nullptr;
            };
            return new HomeScreen(content, home);
        };
        makers.proof = [] { return new StyleProof; };
        makers.match = [&services](std::shared_ptr<MatchSession> s,
                                   const Value& content) -> Screen* {
            return new MatchScreen(std::move(s), content, &services.chat());
        };
        makers.splash = []() -> QWidget* { return new SplashScreen; };
        makers.preview = [] { return new WorldPreview; };
        Shell shell(std::move(makers));
        shell.setWindowTitle(QStringLiteral("Sealed Orders"));
        place_window(shell);
        shell.start();
        report_content_problems(shell);
        rc = QApplication::exec();
    }
    Sfx::shutdown();
    return rc;
}
