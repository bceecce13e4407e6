// The splash: its content redrawn per layout, its sequence (two frames, the hold, the fade) on
// the interface clock, and a tap that cuts the sequence short.
#include "client/home/splash_screen.h"

#include <algorithm>
#include <cmath>

#include <QGraphicsOpacityEffect>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/home/updater.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "platform/build_info.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

// One step of a fade: about one displayed frame.
constexpr double FADE_STEP = 1.0 / 60.0;

// The crest "assets/ui/crest.png", square and unsmoothed; the drawn army mark without it.
class Crest : public QWidget {
  public:
    // Loads the image once, here. When nothing could be loaded, image_ stays null, a child icon
    // fills the square and paintEvent draws nothing.
    explicit Crest(double size)
        : image_(UiKit::packaged_path(QStringLiteral("assets/ui/crest.png"))) {
        setFixedSize(UiKit::px(size), UiKit::px(size));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        if (image_.isNull()) {
            // The fixed size set above has already resized the widget, so rect() is the final
            // square.
            auto* icon = new UiIcon(QStringLiteral("army"), UiKit::EDGE, size, this);
            icon->setGeometry(rect());
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        if (image_.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // The whole image is fitted without distortion and centred: a 100 by 50 image in a 264 by
        // 264 widget becomes 264 by 132, with 66 left above and below.
        const QSize fitted = image_.size().scaled(size(), Qt::KeepAspectRatio);
        QRect target(QPoint(), fitted);
        target.moveCenter(rect().center());
        p.drawImage(target, image_);
    }

  private:
    QImage image_;
};

// The expanding width gives the label the whole line, so that its text is centred on the splash.
// Returns the label so the call can be nested inside add().
KitLabel* centred(KitLabel* label) {
    label->setAlignment(Qt::AlignCenter);
    label->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return label;
}

}  // namespace

// Builds no content: sizes depend on the shape and scale, which are read at the first show. Touch
// events must be asked for or event() would not see them, and the opaque flag holds because
// paintEvent fills the whole rectangle.
SplashScreen::SplashScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_AcceptTouchEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    auto* box = new QVBoxLayout(this);
    box->setSpacing(0);
}

SplashScreen::~SplashScreen() {
    // A handle of 0 means that no timer is pending.
    if (hold_timer_) UiClock::shared().cancel(hold_timer_);
    if (fade_timer_) UiClock::shared().cancel(fade_timer_);
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A widget can be shown more than once; the drawing, the music and the sequence belong to the
    // first time only.
    if (entered_) return;
    entered_ = true;
    // The parent's size is taken before the shape is measured, because wide_ picks the sizes used
    // in _draw.
    if (parentWidget()) setGeometry(parentWidget()->rect());
    raise();
    wide_ = ScreenShape::of(this);
    _draw();
    Sfx::music(QStringLiteral("menu"));
    QPointer<SplashScreen> self(this);
    // The splash may be destroyed before the frame ends; the QPointer is then null and the
    // callback does nothing.
    UiClock::shared().end_of_frame([self] {
        if (self) self->_start_sequence();
    });
}

void SplashScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before the first show there is nothing to redraw, and showEvent draws for whatever size the
    // splash has by then.
    if (!entered_) return;
    // The sizes follow the layout, and the scale when the window grows or shrinks.
    if (ScreenShape::of(this) != wide_ || ScreenShape::scale() != drawn_scale_) {
        wide_ = ScreenShape::of(this);
        _draw();
    }
}

// Rebuilds all child widgets for the current wide_, so no pointer to a child may be kept across a
// call. The layout itself stays and is filled again.
void SplashScreen::_draw() {
    UiKit::clear(this);
    // Remembered so that resizeEvent can tell a change of scale from a plain change of size.
    drawn_scale_ = ScreenShape::scale();
    const bool w = wide_;
    const auto [top, bottom] = UiKit::safe_padding(this);
    const auto [left, right] = UiKit::safe_sides(this);
    // The safe-area insets are added in design units, before scaling: a top inset of 30 gives a
    // margin of px(54).
    layout()->setContentsMargins(UiKit::px(28 + left), UiKit::px(24 + top), UiKit::px(28 + right),
                                 UiKit::px(24 + bottom));
    auto* box = static_cast<QVBoxLayout*>(layout());

    // This stretch and the equal one after the middle column centre that column in the space left
    // above the two bottom lines.
    box->addStretch(1);
    KitBox* middle = UiKit::column(w ? 14 : 20);
    box->addWidget(middle);
    middle->add(new Crest(w ? 176 : 264), 0, Qt::AlignHCenter);
    KitLabel* title = middle->add(UiKit::wordmark(UiKit::t(QStringLiteral("HOME_TITLE")),
                                                  w ? UiKit::DISPLAY : UiKit::DISPLAY + 8));
    title->setObjectName(QStringLiteral("HOME_TITLE"));
    KitPanel::Look rule_look;
    rule_look.fill = UiKit::EDGE;
    rule_look.fill_opacity = 0.8;
    auto* rule = middle->add(new KitPanel(rule_look), 0, Qt::AlignHCenter);
    rule->setFixedSize(UiKit::px(220), UiKit::px(2));
    KitLabel* tagline =
        middle->add(centred(UiKit::label(UiKit::t(QStringLiteral("MENU_TAGLINE")),
                                         w ? UiKit::SMALL : UiKit::BODY, UiKit::TEXT, true)));
    tagline->setObjectName(QStringLiteral("MENU_TAGLINE"));
    KitBox* emblems = middle->add(UiKit::row(w ? 18 : 24), 0, Qt::AlignHCenter);
    emblems->setObjectName(QStringLiteral("emblems"));
    for (std::string_view id : EMBLEMS) {
        const QString kind =
            QStringLiteral("emblem_") + QString::fromLatin1(id.data(), qsizetype(id.size()));
        emblems->add(new UiIcon(kind, UiKit::alpha(Qt::white, 0.85), w ? 48 : 56));
    }
    box->addStretch(1);

    KitLabel* hint = centred(UiKit::label(UiKit::t(QStringLiteral("SPLASH_TAP_HINT")), UiKit::SMALL,
                                          UiKit::EDGE, false));
    hint->setObjectName(QStringLiteral("SPLASH_TAP_HINT"));
    box->addWidget(hint);
    const Value values{{"version", std::string(BuildInfo::version())}, {"build", Updater::build()}};
    KitLabel* subtitle = centred(UiKit::label(UiKit::t(QStringLiteral("HOME_SUBTITLE"), values),
                                              UiKit::FINE, UiKit::DIM, true));
    subtitle->setObjectName(QStringLiteral("HOME_SUBTITLE"));
    box->addWidget(subtitle);
    // Only the backdrop takes input.
    for (QWidget* child : findChildren<QWidget*>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The glow's centre depends on wide_, so the backdrop is repainted along with the new content.
    update();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), UiKit::SOLID);
    // For a narrow 400 by 800 splash the centre is (200, 336), and the farthest corner is
    // hypot(200, 464), about 505, away.
    const QPointF centre(width() / 2.0, height() * (wide_ ? 0.44 : 0.42));
    // Out to the farthest corner, so the tint has faded into the backdrop at every edge.
    const double reach = std::hypot(std::max(centre.x(), width() - centre.x()),
                                    std::max(centre.y(), height() - centre.y()));
    // The minimum of 1 keeps the radius positive when the widget has no size.
    QRadialGradient glow(centre, std::max(1.0, reach));
    QColor tint = UiKit::SOLID;
    const double mix = 0.16;
    // Each channel is 84 percent SOLID and 16 percent EDGE: 0.1 and 0.6 mix to 0.18.
    tint.setRgbF(UiKit::SOLID.redF() * (1 - mix) + UiKit::EDGE.redF() * mix,
                 UiKit::SOLID.greenF() * (1 - mix) + UiKit::EDGE.greenF() * mix,
                 UiKit::SOLID.blueF() * (1 - mix) + UiKit::EDGE.blueF() * mix);
    glow.setColorAt(0, tint);
    glow.setColorAt(1, UiKit::SOLID);
    p.fillRect(rect(), glow);
}

void SplashScreen::_start_sequence() {
    if (!Device::has_display()) return;  // nothing is ever seen: the splash stays
    _after_frame(2);
}

// Counts the frames down, stopping when the splash was dismissed or has left the scene.
void SplashScreen::_after_frame(int left) {
    // The count travels in the argument: the call with 2 waits one frame and calls again with 1,
    // whose frame end starts the hold. The hold thus counts from after those frames, not from the
    // first show.
    QPointer<SplashScreen> self(this);
    UiClock::shared().end_of_frame([self, left] {
        // A tap during these frames has already begun its own fade; starting the hold as well
        // would lead to a second one.
        if (!self || self->dismissed_ || !self->isVisible()) return;
        if (left > 1) {
            self->_after_frame(left - 1);
            return;
        }
        self->hold_timer_ = UiClock::shared().after(HOLD, [self] {
            if (!self) return;
            // The timer has fired, so its handle is dropped before anything could try to cancel
            // it.
            self->hold_timer_ = 0;
            self->_fade(FADE_OUT);
        });
    });
}

// Starts from the present opacity, so a tap halfway through the long fade goes on from 0.5 without
// a jump.
void SplashScreen::_fade(double seconds) {
    // Drops the pending step of an earlier fade, so that a single chain of steps runs at a time.
    if (fade_timer_) UiClock::shared().cancel(fade_timer_);
    fade_timer_ = 0;
    fade_from_ = opacity_;
    fade_start_ = UiClock::shared().now_msec();
    // At least 1, because _fade_step divides by it and fading() reads a positive value as a fade
    // begun; 0.55 gives 550.
    fade_msec_ = std::max<int64_t>(1, std::llround(seconds * 1000));
    _fade_step();
}

// Works the opacity out from the time passed, not from a count of steps, so late frames do not
// lengthen the fade. From 1.0 over 550 ms, 110 ms in gives 0.8.
void SplashScreen::_fade_step() {
    fade_timer_ = 0;
    const int64_t spent = UiClock::shared().now_msec() - fade_start_;
    if (spent >= fade_msec_) {
        _set_opacity(0);
        _remove();
        return;
    }
    _set_opacity(fade_from_ * (1.0 - double(spent) / double(fade_msec_)));
    // The last step lands on the end of the fade.
    const double rest = double(fade_msec_ - spent) / 1000.0;
    QPointer<SplashScreen> self(this);
    // With 5 ms left the wait is 5 ms instead of a full step of about 17.
    fade_timer_ = UiClock::shared().after(std::min(FADE_STEP, rest), [self] {
        if (self) self->_fade_step();
    });
}

void SplashScreen::_set_opacity(double opacity) {
    opacity_ = opacity;
    if (opacity_ >= 1.0) {
        // Qt deletes the installed effect here, so effect_ must be cleared or the next call would
        // use a dangling pointer.
        setGraphicsEffect(nullptr);
        effect_ = nullptr;
        return;
    }
    if (!effect_) {
        effect_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect_);
    }
    effect_->setOpacity(opacity_);
}

// Only the first tap counts; a later one would restart the short fade. A tap during the untapped
// fade still shortens it, as dismissed_ is not yet set then.
void SplashScreen::_tap() {
    if (dismissed_) return;
    dismissed_ = true;
    if (hold_timer_) UiClock::shared().cancel(hold_timer_);
    hold_timer_ = 0;
    _fade(TAP_FADE);
}

void SplashScreen::_remove() {
    if (fade_timer_) UiClock::shared().cancel(fade_timer_);
    fade_timer_ = 0;
    // Hiding takes the splash off the screen at once. The deletion is deferred because this runs
    // inside the splash's own _fade_step.
    hide();
    deleteLater();
}

bool SplashScreen::event(QEvent* event) {
    switch (event->type()) {
        // Accepting the begin makes Qt deliver the rest of the touch here and not turn it into
        // mouse events. A cancelled touch is swallowed without counting as a tap.
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchCancel:
            event->accept();
            return true;
        case QEvent::TouchEnd:
            event->accept();
            _tap();
            return true;
        default:
            return QWidget::event(event);
    }
}

void SplashScreen::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

// The tap counts on release, like TouchEnd; other buttons are swallowed without effect.
void SplashScreen::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() == Qt::LeftButton) _tap();
}

void SplashScreen::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
}

// Qt sends the second press of a double click here instead of to mousePressEvent, so it needs
// accepting too.
void SplashScreen::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
}

// Accepted so that the wheel does not pass on to the parent.
void SplashScreen::wheelEvent(QWheelEvent* event) {
    event->accept();
}
