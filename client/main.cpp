// Sealed Orders: the program. It opens on the style proof page until the home screen exists.
#include <QApplication>

#include "client/app/shell.h"
#include "client/home/style_proof.h"
#include "client/preview/world_preview.h"
#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"

namespace {

// Without a window system the program runs on Qt's offscreen platform rather than abort.
void choose_platform() {
#if defined(Q_OS_LINUX)
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
#endif
}

}  // namespace

int main(int argc, char** argv) {
    choose_platform();
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sealed-orders"));
    QApplication::setFont(UiKit::body_font(UiKit::BODY));
    int rc = 0;
    {
        ScreenMakers makers;
        makers.home = [](const Value&) -> Screen* { return new StyleProof; };
        makers.proof = [] { return new StyleProof; };
        makers.preview = [] { return new WorldPreview; };
        Shell shell(std::move(makers));
        shell.setWindowTitle(QStringLiteral("Sealed Orders"));
        shell.resize(540, 960);
        shell.show();
        shell.start();
        rc = QApplication::exec();
    }
    Sfx::shutdown();
    return rc;
}
