// Start-up in its order, screen switching with the old screen freed at the end of the frame,
// and one rebuild of the current screen per frame when the scale changes.
#include "client/app/shell.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/ui_clock.h"
#include "rules/content/content_db.h"

// Runs the program's root widget, from loading the content to switching screens. A failed load
// ends in the error layer; a good one leads to the home screen, whose signals, like those of each
// later screen, come back through connect_screen to show_screen. Changes of scale or design size
// meet in ask_rebuild, which folds them into one rebuild at the end of the frame. Screens, error
// layer and splash are children held by QPointer, so a deleted one reads as null.
Shell::Shell(ScreenMakers makers, const QString& content_dir, QWidget* parent)
    : QWidget(parent),
      makers_(std::move(makers)),
      content_dir_(content_dir.isEmpty() ? UiKit::packaged_path(QStringLiteral("content"))
                                         : content_dir) {
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, UiKit::SOLID);
    setPalette(pal);
    connect(ScreenShape::watch(), &ShapeWatch::scale_changed, this, [this] { ask_rebuild(); });
    connect(ScreenShape::watch(), &ShapeWatch::design_changed, this, [this] { ask_rebuild(); });
}

Shell::~Shell() = default;

void Shell::start() {
    // The window is fitted before a screen is made, so the first build already has the right
    // scale.
    ScreenShape::follow(window());
    Sfx::setup();
    const Value result = ContentDb::load_all(content_dir_.toStdString());
    if (!Val::get_bool(result, "ok")) {
        show_error(result);
        return;
    }
    content_ = Val::get_map(result, "data");
    show_home();
    if (makers_.splash) {
        if (QWidget* splash = makers_.splash()) {
            splash_ = splash;
            splash->setParent(this);
            splash->setGeometry(rect());
            splash->show();
            splash->raise();
        }
    }
}

void Shell::show_error(const Value& result) {
    QStringList lines;
    for (const Value& line : Val::get_list(result, "errors")) {
        lines << QString::fromStdString(Val::to_text(line));
    }
    // Kept as a member because build_error needs the text again after each change of scale.
    error_text_ =
        UiKit::t(QStringLiteral("HUD_CONTENT_ERROR")) + QLatin1Char('\n') + lines.join('\n');
    build_error();
}

void Shell::build_error() {
    if (error_layer_) {
        UiKit::clear(error_layer_);
    } else {
        error_layer_ = new QWidget(this);
        error_layer_->setObjectName(QStringLiteral("content_error"));
        error_layer_->setGeometry(rect());
        // The layout is made only with the layer, since a widget takes one layout; later runs
        // empty the layer and set the margins anew for the current scale.
        new QVBoxLayout(error_layer_);
    }
    error_layer_->layout()->setContentsMargins(UiKit::px(20), UiKit::px(20), UiKit::px(20),
                                               UiKit::px(20));
    KitBox* column = UiKit::scroll_column(error_layer_);  // a long list of problems scrolls
    auto* label = column->add(UiKit::label(error_text_, UiKit::BODY, UiKit::BAD, true));
    label->setObjectName(QStringLiteral("content_error_text"));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    error_layer_->show();
}

void Shell::show_home() {
    if (makers_.home) show_screen(makers_.home(content_));
}

void Shell::show_screen(Screen* screen) {
    // A maker that returns null leaves the current screen in place.
    if (!screen) return;
    if (current_) {
        // The old screen lives on until its deferred deletion, so its signals are cut here to keep
        // it from switching screens again.
        current_->disconnect(this);
        current_->deleteLater();  // the handler that asked for the switch may still run
    }
    current_ = screen;
    screen->setParent(this);
    screen->setGeometry(rect());
    connect_screen(screen);
    screen->show();
    // A newly added child lies above its siblings, so a splash that is still there has to be
    // raised again.
    if (splash_) splash_->raise();
}

void Shell::connect_screen(Screen* screen) {
    connect(screen, &Screen::match_chosen, this, [this](std::shared_ptr<MatchSession> session) {
        if (makers_.match) show_screen(makers_.match(std::move(session), content_));
    });
    connect(screen, &Screen::preview_chosen, this, [this] {
        if (makers_.preview) show_screen(makers_.preview());
    });
    connect(screen, &Screen::proof_chosen, this, [this] {
        if (makers_.proof) show_screen(makers_.proof());
    });
    connect(screen, &Screen::home_requested, this, [this] { show_home(); });
    connect(screen, &Screen::back_requested, this, [this] { show_home(); });
}

void Shell::ask_rebuild() {
    if (rebuild_asked_) return;
    rebuild_asked_ = true;
    QPointer<Shell> self(this);
    UiClock::shared().end_of_frame([self] {
        if (!self) return;
        // Lowered before the rebuild, so a change of scale during it can ask for another one.
        self->rebuild_asked_ = false;
        if (self->current_) self->current_->rebuild();
        if (self->error_layer_) self->build_error();
    });
}

void Shell::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout manages these children, so each gets the new size by hand.
    if (current_) current_->setGeometry(rect());
    if (error_layer_) error_layer_->setGeometry(rect());
    if (splash_) splash_->setGeometry(rect());
}
