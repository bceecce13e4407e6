// The hold runs on the interface clock; the popover covers its layer and places its card by
// `compute_rect`, once at once and again when the wrapped texts have been measured.
#include "client/ui/explain_popover.h"

#include <algorithm>
#include <cmath>

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/ui_clock.h"

namespace {

// Turns window pixels into design units by dividing by the screen scale: at scale 2, 32 pixels
// give 16. A scale of zero or less counts as 1, so the division stays valid.
double units(double pixels) {
    const double s = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
    return pixels / s;
}

QWidget* host_of(QWidget* element) {
    // The walk starts at the element itself, so an element that carries the layer property is its
    // own host.
    for (QWidget* w = element; w; w = w->parentWidget()) {
        if (w->property(ExplainPopover::LAYER_PROPERTY).toBool()) return w;
    }
    // No layer: the element's window, when the element lies in one.
    QWidget* window = element->window();
    // A top-level element is its own window and gives null here; `show_for` then opens nothing.
    return window != element ? window : nullptr;
}

}  // namespace

// --- Trigger ---

ExplainPopover::Trigger::Trigger(QWidget* element, const QString& title, const QString& body)
    : QObject(element), element_(element), title_(title), body_(body) {
    if (element->testAttribute(Qt::WA_TransparentForMouseEvents)) {
        // Receive presses to see them; an unhandled press still goes on to the parent.
        element->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    }
    element->installEventFilter(this);
}

ExplainPopover::Trigger::~Trigger() {
    cancel();
}

void ExplainPopover::Trigger::set_texts(const QString& title, const QString& body) {
    title_ = title;
    body_ = body;
}

void ExplainPopover::Trigger::begin(QPointF global) {
    // A second press restarts the hold. Without this the earlier timer would stay scheduled after
    // `timer_` is overwritten. It also covers a press that reaches the filter twice, through the
    // application and through the element.
    cancel();
    holding_ = true;
    start_ = global;
    // Releases and moves go to whichever widget took the press: watch them all while held.
    qApp->installEventFilter(this);
    // The guarded pointer turns the callback into a no-op if the trigger is destroyed before the
    // hold ends.
    QPointer<Trigger> self(this);
    timer_ = UiClock::shared().after(HOLD_SECONDS, [self] {
        if (self) self->fire();
    });
}

// May be called at any time and repeatedly: a zero `timer_` means nothing is scheduled, and
// `holding_` tells whether the application filter is installed. `qApp` is null once the
// application object is gone, hence the check.
void ExplainPopover::Trigger::cancel() {
    if (timer_) UiClock::shared().cancel(timer_);
    timer_ = 0;
    if (holding_ && qApp) qApp->removeEventFilter(this);
    holding_ = false;
}

void ExplainPopover::Trigger::fire() {
    // This timer has just run, so its id is cleared first and `cancel` is left with removing the
    // application filter.
    timer_ = 0;
    cancel();
    // The element may have been hidden or destroyed during the hold. `trigger_now` checks for
    // existence but not for visibility.
    if (element_ && element_->isVisible()) show_for(element_, title_, body_);
}

ExplainPopover* ExplainPopover::Trigger::trigger_now() {
    cancel();
    if (!element_) return nullptr;
    return show_for(element_, title_, body_);
}

bool ExplainPopover::Trigger::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* e = static_cast<QMouseEvent*>(event);
            // During a hold the filter sees events of other objects too, so a press counts when
            // the watched object is the element itself.
            if (watched == element_ && e->button() == Qt::LeftButton) begin(e->globalPosition());
            break;
        }
        case QEvent::TouchBegin: {
            auto* e = static_cast<QTouchEvent*>(event);
            if (watched == element_ && !e->points().isEmpty()) {
                begin(e->points().first().globalPosition());
            }
            break;
        }
        case QEvent::MouseButtonRelease:
            // A left release over any widget ends the hold; releasing another button leaves it
            // running.
            if (holding_ && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) cancel();
            break;
        case QEvent::TouchEnd:
        case QEvent::TouchCancel:
            if (holding_) cancel();
            break;
        case QEvent::MouseMove:
        case QEvent::TouchUpdate: {
            if (!holding_) break;
            QPointF at;
            if (event->type() == QEvent::MouseMove) {
                at = static_cast<QMouseEvent*>(event)->globalPosition();
            } else {
                auto* e = static_cast<QTouchEvent*>(event);
                if (e->points().isEmpty()) break;
                at = e->points().first().globalPosition();
            }
            const QPointF d = at - start_;
            // Drag is the straight distance from the start in design units. At scale 1 a move of
            // (12, 9) pixels is 15 and keeps the hold, while (12, 12) is about 17 and ends it.
            if (units(std::hypot(d.x(), d.y())) > MAX_DRAG) cancel();
            break;
        }
        default:
            break;
    }
    // False lets the event go on to its receiver, so a control still reacts to the press that is
    // being timed.
    return false;
}

// --- Popover ---

ExplainPopover::Trigger* ExplainPopover::attach(QWidget* control, const QString& title,
                                                const QString& body) {
    if (!control) return nullptr;
    // A control keeps one trigger: attaching again replaces the texts of the one found among its
    // direct children. `Trigger` has no Q_OBJECT, so the search needs `dynamic_cast`. A new
    // trigger is a child of the control and is deleted with it.
    for (QObject* child : control->children()) {
        if (auto* trigger = dynamic_cast<Trigger*>(child)) {
            trigger->set_texts(title, body);
            return trigger;
        }
    }
    return new Trigger(control, title, body);
}

ExplainPopover* ExplainPopover::active_on(const QWidget* host) {
    if (!host) return nullptr;
    for (QObject* child : host->children()) {
        auto* p = qobject_cast<ExplainPopover*>(child);
        // A dismissed popover stays a child of the host until its deferred deletion runs, so
        // closing ones are passed over.
        if (p && !p->closing()) return p;
    }
    return nullptr;
}

ExplainPopover* ExplainPopover::show_for(QWidget* anchor, const QString& title,
                                         const QString& body) {
    if (!anchor) return nullptr;
    QWidget* host = host_of(anchor);
    if (!host) return nullptr;
    if (ExplainPopover* old = active_on(host)) old->dismiss();
    auto* popover = new ExplainPopover(host);
    // The popover covers the host from its origin, so host coordinates serve for placing the card
    // as well.
    const QRect r(anchor->mapTo(host, QPoint(0, 0)), anchor->size());
    popover->present(QRectF(units(r.x()), units(r.y()), units(r.width()), units(r.height())), title,
                     body);
    Sfx::play(QStringLiteral("ui_tap"));
    return popover;
}

QRectF ExplainPopover::compute_rect(QRectF anchor, QSizeF card, QSizeF view) {
    const double max_w = std::max(1.0, view.width() - 2 * EDGE_PAD);
    const double max_h = std::max(1.0, view.height() - 2 * EDGE_PAD);
    // The lower bound shrinks with the view because `std::clamp` needs its bounds in order. A view
    // 300 wide leaves 268 between the pads, less than MIN_WIDTH, and the card becomes 268 wide.
    const double w = std::clamp(card.width(), std::min(MIN_WIDTH, max_w), max_w);
    const double h = std::clamp(card.height(), 1.0, max_h);
    const double x = std::clamp(anchor.center().x() - w / 2, EDGE_PAD,
                                std::max(EDGE_PAD, view.width() - EDGE_PAD - w));
    double y = anchor.bottom() + ANCHOR_GAP;
    // With a view 600 high, a card of 200 and an anchor from 500 to 540, below would be 552 to
    // 752, past the limit of 584, so the card goes above at 288. With an anchor from 150 to 500
    // above would be -62, so y is held at 384 and the card overlaps the anchor.
    if (y + h > view.height() - EDGE_PAD) {
        const double above = anchor.top() - ANCHOR_GAP - h;
        y = above >= EDGE_PAD
                ? above
                : std::clamp(y, EDGE_PAD, std::max(EDGE_PAD, view.height() - EDGE_PAD - h));
    }
    return {x, y, w, h};
}

ExplainPopover::ExplainPopover(QWidget* host) : QWidget(host) {
    setGeometry(host->rect());
    // Needed for `event` to receive TouchBegin.
    setAttribute(Qt::WA_AcceptTouchEvents);

    KitPanel::Look look;
    look.fill = UiKit::PLATE_HI;
    look.fill_opacity = 0.97;
    look.radius = UiKit::ROUND_CARD;
    look.border = UiKit::EDGE;
    look.border_opacity = 0.85;
    look.border_width = 2;
    card_ = new KitPanel(look, this);
    auto* effect = new QGraphicsDropShadowEffect(card_);
    effect->setColor(QColor(0, 0, 0, 140));
    effect->setBlurRadius(UiKit::pxf(20));
    effect->setOffset(0, 0);
    card_->setGraphicsEffect(effect);
    auto* box = new QVBoxLayout(card_);
    box->setContentsMargins(UiKit::px(20), UiKit::px(14), UiKit::px(16), UiKit::px(16));
    box->setSpacing(UiKit::px(8));
    auto* heading = UiKit::row(10);
    title_ = heading->add(UiKit::title(QString(), UiKit::LEAD, UiKit::EDGE, true), 1);
    close_ = heading->add(UiKit::close_button([this] { dismiss(); }), 0, Qt::AlignTop);
    box->addWidget(heading);
    body_ = UiKit::label(QString(), UiKit::SMALL, UiKit::TEXT, true);
    box->addWidget(body_);
    host->installEventFilter(this);  // the card follows the view when it resizes
    raise();
    // A child added to a host that is already visible stays hidden until it is shown.
    show();
}

bool ExplainPopover::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && !closing_) place();
    return QWidget::eventFilter(watched, event);
}

void ExplainPopover::present(QRectF anchor, const QString& title, const QString& body) {
    anchor_ = anchor;
    title_->setText(title);
    body_->setText(body);
    place();
    QPointer<ExplainPopover> self(this);
    // The popover may be dismissed or deleted before the frame ends, so the second placing checks
    // for both.
    UiClock::shared().end_of_frame([self] {
        if (self && !self->closing()) self->place();
    });
}

void ExplainPopover::place() {
    if (QWidget* host = parentWidget()) setGeometry(host->rect());
    const QSizeF view(units(width()), units(height()));
    const double target = std::min(MAX_WIDTH, std::max(1.0, view.width() - 2 * EDGE_PAD));
    // The 36 is the card's left and right margins, 20 and 16. A view 400 wide gives a target of
    // 368 and an inner width of 332.
    const double inner = std::max(120.0, target - 36);
    // Widths are fixed before the height is read, since the height of wrapped text depends on
    // them. The title also leaves TOUCH plus the row's gap of 10 for the close button.
    title_->setFixedWidth(UiKit::px(std::max(80.0, inner - UiKit::TOUCH - 10)));
    body_->setFixedWidth(UiKit::px(inner));
    card_->setFixedWidth(UiKit::px(target));
    card_->layout()->activate();
    const int h_px = card_->layout()->totalHeightForWidth(UiKit::px(target));
    // The card's minimum may exceed the target; `compute_rect` still caps it to the view.
    const double w = std::max(target, units(card_->minimumSizeHint().width()));
    const QRectF r = compute_rect(anchor_, QSizeF(w, units(h_px)), view);
    card_->setFixedSize(UiKit::px(r.width()), UiKit::px(r.height()));
    card_->move(UiKit::px(r.x()), UiKit::px(r.y()));
}

void ExplainPopover::dismiss() {
    if (closing_) return;
    // Set before the signal, so a slot that calls `dismiss` again returns at once and `active_on`
    // no longer finds this popover. Deletion is deferred because this can run inside the popover's
    // own event handler or its close button's click.
    closing_ = true;
    Q_EMIT dismissed();
    hide();
    deleteLater();
}

void ExplainPopover::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), UiKit::alpha(UiKit::INK, 0.42));
}

void ExplainPopover::mousePressEvent(QMouseEvent* event) {
    event->accept();  // nothing beneath the popover takes a press
    if (!card_->geometry().contains(event->position().toPoint())) dismiss();
}

bool ExplainPopover::event(QEvent* event) {
    if (event->type() == QEvent::TouchBegin) {
        auto* e = static_cast<QTouchEvent*>(event);
        // A touch without points counts as outside the card and dismisses.
        const bool on_card = !e->points().isEmpty() &&
                             card_->geometry().contains(e->points().first().position().toPoint());
        if (!on_card) dismiss();
        event->accept();
        return true;
    }
    // Releases, moves and wheel turns end here too; left unaccepted, they would pass to the host.
    if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove ||
        event->type() == QEvent::Wheel) {
        event->accept();
        return true;
    }
    return QWidget::event(event);
}
