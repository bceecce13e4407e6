// The kit's builders, the rebuild helper `clear`, the safe area and the sheet pattern.
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QLayout>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"

namespace {

// Assembles the kit's widgets: a builder fills a Look or picks a font, makes the widget and sets
// margins and sizes in pixels at the current scale, so a change of scale calls for a rebuild.
// Helpers that must outlive the call, such as the shadow effect, the width fitter and the badge
// pin, are children of the widget they serve and are destroyed with it. sheet() leans on
// fit_width(), whose fitter recomputes the side margins from safe_sides() when the owner is
// resized or shown. clear() empties a node for a rebuild but leaves its layout and such helpers in
// place.
QVBoxLayout* inner_box(QWidget* owner, double left, double top, double right, double bottom) {
    auto* box = new QVBoxLayout(owner);
    box->setContentsMargins(UiKit::px(left), UiKit::px(top), UiKit::px(right), UiKit::px(bottom));
    box->setSpacing(0);
    return box;
}

void shadow(QWidget* w, double opacity, double size) {
    auto* effect = new QGraphicsDropShadowEffect(w);
    // The alpha is cut to a whole number: opacity 0.45 gives 114.75, so 114.
    effect->setColor(QColor(0, 0, 0, static_cast<int>(opacity * 255)));
    effect->setBlurRadius(UiKit::pxf(size));
    effect->setOffset(0, 0);
    w->setGraphicsEffect(effect);
}

// Keeps the reading column of one owner centred as it resizes.
class WidthFitter : public QObject {
  public:
    // Being a child of the owner, the fitter is destroyed with it, which is what makes the raw
    // owner_ pointer usable. It applies once at the start because the owner may already have its
    // final size and get no further resize.
    WidthFitter(QWidget* owner, double margin, double read_width)
        : QObject(owner), owner_(owner), margin_(margin), read_width_(read_width) {
        owner->installEventFilter(this);
        apply();
    }
    void set(double margin, double read_width) {
        margin_ = margin;
        read_width_ = read_width;
        apply();
    }
    // Changes the left and right margins and leaves top and bottom as they are, so another
    // function may set those. Without a layout it does nothing until the next resize, show or
    // set(), so the owner should have its layout first.
    void apply() {
        QLayout* layout = owner_->layout();
        if (!layout) return;
        const auto [left, right] = UiKit::safe_sides(owner_);
        const double scale = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
        const double width = owner_->width() / scale;
        // Half of the width beyond the reading column goes to each side. With no insets, margin 20
        // and read_width 1000, an owner 1400 units wide gets spare 200 and side margins of 220; at
        // 800 units spare is held at 0 and the margins are 20.
        const double spare = std::max(0.0, (width - left - right - read_width_) / 2.0);
        QMargins m = layout->contentsMargins();
        m.setLeft(UiKit::px(margin_ + left + spare));
        m.setRight(UiKit::px(margin_ + right + spare));
        layout->setContentsMargins(m);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == owner_ &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
            apply();
        }
        // The filter only watches: the base class returns false, so the owner still gets its own
        // resize and show events.
        return QObject::eventFilter(watched, event);
    }

  private:
    QWidget* owner_;
    double margin_;
    double read_width_;
};

// A slim scroll bar in the kit's colours, painted rather than styled.
class KitScrollBar : public QScrollBar {
  public:
    KitScrollBar() : QScrollBar(Qt::Vertical) { setFixedWidth(UiKit::px(10)); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        const QRectF track = QRectF(rect()).adjusted(UiKit::pxf(2), 0, -UiKit::pxf(2), 0);
        const double r = track.width() / 2;
        p.setBrush(UiKit::alpha(UiKit::LINE, 0.5));
        p.drawRoundedRect(track, r, r);
        // Qt's scroll range leaves out one page, so the full content length is the range plus
        // pageStep. With range 0 to 600, page 200 and a track 200 high, span is 800 and the handle
        // 50 high, unless the minimum of twice its width is larger.
        const double span = maximum() - minimum() + pageStep();
        if (span <= 0) return;
        const double h = std::max(track.width() * 2, track.height() * pageStep() / span);
        // The handle travels over the height it leaves free, so the highest value puts its lower
        // end exactly at the end of the track: in the example above, y is 150 at value 600. The
        // divisor is at least 1 because minimum equals maximum when the content fits.
        const double y =
            (track.height() - h) * (value() - minimum()) / std::max(1, maximum() - minimum());
        p.setBrush(UiKit::EDGE_DIM);
        p.drawRoundedRect(QRectF(track.left(), y, track.width(), h), r, r);
    }
};

QString text_of_count(int n) {
    return QString::number(n);
}

}  // namespace

KitPanel::Look UiKit::solid_look() {
    KitPanel::Look look;
    look.fill = SOLID;
    return look;
}

KitPanel* UiKit::panel(bool edge_top, bool edge_bottom, bool solid) {
    KitPanel::Look look;
    look.fill = solid ? SOLID : PLATE;
    look.fill_opacity = solid ? 1.0 : 0.97;
    look.border = LINE;
    look.border_width = (edge_top || edge_bottom) ? 2 : 0;
    look.border_all = false;
    look.border_top = edge_top;
    look.border_bottom = edge_bottom;
    auto* p = new KitPanel(look);
    inner_box(p, 20, 14, 20, 16);
    if (!solid) shadow(p, 0.45, 18);
    return p;
}

KitPanel* UiKit::card(const QColor& accent, const QColor& fill) {
    KitPanel::Look look;
    look.fill = fill;
    look.radius = ROUND_CARD;
    look.border = accent;
    look.border_opacity = accent == LINE ? 1.0 : 0.75;
    look.border_width = 2;
    auto* c = new KitPanel(look);
    c->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    inner_box(c, 18, 14, 16, 14);
    return c;
}

KitLabel* UiKit::label(const QString& text, double size, const QColor& color, bool wrap) {
    return new KitLabel(text, body_font(size), color, wrap);
}

KitLabel* UiKit::title(const QString& text, double size, const QColor& color, bool wrap) {
    return new KitLabel(text, bold_font(size), color, wrap);
}

KitLabel* UiKit::wordmark(const QString& text, double size) {
    auto* w = new KitLabel(text.toUpper(), wide_font(size), EDGE, false);
    w->setAlignment(Qt::AlignCenter);
    // Clipped rather than wrapped: the label may be narrower than its text.
    w->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    w->setMinimumWidth(1);
    return w;
}

KitBox* UiKit::section(const QString& text) {
    auto* box = column(4);
    box->add(new KitLabel(text.toUpper(), wide_font(FINE), DIM, false));
    KitPanel::Look look;
    look.fill = LINE;
    look.fill_opacity = 0.7;
    auto* rule = box->add(new KitPanel(look));
    // px() gives at least one pixel for a positive size, so the rule does not vanish at a small
    // scale.
    rule->setFixedHeight(px(2));
    return box;
}

KitButton* UiKit::button(const QString& text, std::function<void()> on_press, bool active) {
    return new KitButton(text, std::move(on_press), active);
}

KitChip* UiKit::chip(const QString& text, const QColor& color, bool filled) {
    return new KitChip(text, color, filled);
}

KitBar* UiKit::bar(double value, double full, const QColor& color, double height) {
    return new KitBar(value, full, color, height);
}

KitBox* UiKit::stat(const QString& icon, const QColor& color, const QString& text, double size) {
    auto* box = row(6);
    box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    // The icon is a little larger than its text: the default size 26 gives 40, which is under
    // UiIcon::CRISP_SIZE and so is sampled smoothly.
    box->add(new UiIcon(icon, color, size + 14), 0, Qt::AlignVCenter);
    box->add(new KitLabel(text, bold_font(size), TEXT, false), 0, Qt::AlignVCenter);
    return box;
}

KitBox* UiKit::row(double separation) {
    return new KitBox(QBoxLayout::LeftToRight, separation);
}

KitBox* UiKit::column(double separation) {
    auto* box = new KitBox(QBoxLayout::TopToBottom, separation);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return box;
}

QWidget* UiKit::spacer(double height) {
    auto* w = new QWidget;
    w->setFixedHeight(px(height));
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    return w;
}

// Nests a column in a holder and the holder in a scroll area. The caller gets the inner column, so
// what it adds there scrolls, while the area itself sits in the layout of `into`.
KitBox* UiKit::scroll_column(QWidget* into, double separation) {
    auto* area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBar(new KitScrollBar);
    // The holder follows the width of the viewport. As the horizontal bar is off, content wider
    // than that could not be scrolled to.
    area->setWidgetResizable(true);
    area->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    area->viewport()->setAutoFillBackground(false);
    area->setAutoFillBackground(false);
    auto* col = column(separation);
    auto* holder = new QWidget;
    holder->setAutoFillBackground(false);
    auto* holder_box = new QVBoxLayout(holder);
    holder_box->setContentsMargins(0, 0, 0, 0);
    holder_box->addWidget(col);
    // The stretch takes the surplus height, so a short list stays at the top instead of being
    // spread over the area.
    holder_box->addStretch(1);
    area->setWidget(holder);
    holder->setAutoFillBackground(false);  // setWidget turns it on; the sheet shows through
    if (into) {
        // A widget can hold one layout, so a new one is made only when there is none.
        if (!into->layout()) inner_box(into, 0, 0, 0, 0);
        // Stretch factors exist only in box layouts. There the factor 1 gives the area the height
        // left by siblings with factor 0; another kind of layout places it by its own rules.
        if (auto* box = qobject_cast<QBoxLayout*>(into->layout())) {
            box->addWidget(area, 1);
        } else {
            into->layout()->addWidget(area);
        }
    }
    return col;
}

KitButton* UiKit::close_button(std::function<void()> on_press) {
    auto* b = new KitButton(QStringLiteral("\u00d7"), std::move(on_press));
    b->set_text_size(DISPLAY);
    b->setFixedSize(px(TOUCH), px(TOUCH));
    b->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return b;
}

KitButton* UiKit::nav_button(const QString& icon, const QString& text,
                             std::function<void()> on_press, int badge, bool active) {
    // The button's own text is empty; the icon and caption are child widgets stacked in a layout
    // on top of it.
    auto* b = new KitButton(QString(), std::move(on_press), active);
    b->setMinimumHeight(px(112));
    auto* stack = new QVBoxLayout(b);
    stack->setContentsMargins(px(8), 0, px(8), 0);
    stack->setSpacing(px(2));
    stack->addStretch(1);
    // At 64 the icon reaches UiIcon::CRISP_SIZE, so an image is drawn unsmoothed.
    stack->addWidget(new UiIcon(icon, active ? INK : EDGE, 64), 0, Qt::AlignHCenter);
    auto* caption = new KitLabel(text, bold_font(FINE), active ? INK : TEXT, false);
    caption->setAlignment(Qt::AlignHCenter);
    // A press on the caption has to reach the button beneath it; the badge below is set the same
    // way.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(caption, 0, Qt::AlignHCenter);
    stack->addStretch(1);
    if (badge > 0) {
        auto* pip = new KitChip(text_of_count(badge), BAD, true, b);
        pip->setObjectName(QStringLiteral("badge"));
        pip->setAttribute(Qt::WA_TransparentForMouseEvents);
        // The badge is a child of the button but not in its layout, so nothing else gives it a
        // size or a place.
        pip->resize(pip->sizeHint());
        // Pinned near the top right corner at every resize of the button.
        struct Pin : QObject {
            // Becomes null when the chip is deleted, so a later resize skips the move.
            QPointer<KitChip> chip;
            using QObject::QObject;
            // Installed on the button alone, which is why the cast to QWidget holds. Returning
            // false lets the button handle the resize as well.
            bool eventFilter(QObject* o, QEvent* e) override {
                if (e->type() == QEvent::Resize && chip) {
                    auto* w = static_cast<QWidget*>(o);
                    chip->move(w->width() - UiKit::px(52), UiKit::px(6));
                    chip->raise();
                }
                return false;
            }
        };
        auto* pin = new Pin(b);
        pin->chip = pip;
        b->installEventFilter(pin);
        // A first place from the width the button has now; the resize that comes with its real
        // width corrects it through the pin.
        pip->move(b->width() - px(52), px(6));
    }
    return b;
}

KitBox* UiKit::sound_switches(std::function<void()> on_change) {
    auto* box = row(8);
    for (std::string_view name : Sfx::KINDS) {
        const QString kind = QString::fromLatin1(name.data(), qsizetype(name.size()));
        const bool on = Sfx::is_on(kind);
        // The key serves both as the translation key and as the object name; a kind "chat" would
        // give SOUND_CHAT.
        const QString key = QStringLiteral("SOUND_") + kind.toUpper();
        auto* b = button(
            t(key) + QLatin1Char('\n') +
                t(on ? QStringLiteral("SOUND_ON") : QStringLiteral("SOUND_OFF")),
            [kind, on_change] {
                // The state is read again at the press, as it may have changed since the row was
                // built. The label is worked out once at build time and not rewritten here, so a
                // caller that wants it to follow rebuilds the row in on_change.
                Sfx::set_on(kind, !Sfx::is_on(kind));
                if (on_change) on_change();
            },
            on);
        b->set_text_size(SMALL);
        b->setObjectName(key);
        box->add(b, 1);
    }
    return box;
}

// Works in two passes. Deleting a layout item does not delete its widget, so the first pass only
// empties the layout, and the second removes the child widgets, including those that were in no
// layout.
void UiKit::clear(QWidget* node) {
    if (!node) return;
    if (QLayout* layout = node->layout()) {
        // Items out of the layout now, so a rebuild in the same frame lays out alone.
        while (QLayoutItem* item = layout->takeAt(0)) {
            // A nested layout is its own item, so it is emptied first and then freed by the delete
            // below. Its widgets are children of the node and are dealt with in the second pass.
            if (QLayout* sub = item->layout()) {
                while (QLayoutItem* inner = sub->takeAt(0)) {
                    if (inner->widget()) inner->widget()->hide();
                    delete inner;
                }
            }
            delete item;
        }
    }
    // A copy: taking a child out of the node changes the node's own list.
    const QObjectList children = node->children();
    for (QObject* child : children) {
        // Children that are not widgets stay: the node's layout, ready to be filled again, and
        // helpers such as a WidthFitter, so fit_width still holds after a rebuild.
        if (!child->isWidgetType()) continue;
        auto* w = static_cast<QWidget*>(child);
        // Hidden before it loses its parent, since a widget without one counts as a window.
        // Deletion is deferred because the press handler of one of these very widgets may be what
        // called clear().
        w->hide();
        w->setParent(nullptr);
        w->deleteLater();
    }
}

std::array<double, 2> UiKit::safe_padding(const QWidget* viewport) {
    // window() returns the widget itself while it has no parent, so the height tested below is
    // then the widget's own.
    const QWidget* window = viewport ? viewport->window() : nullptr;
    if (!Device::is_mobile() || !window || window->height() <= 0) return {0, 0};
    const double s = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
    const QMargins insets = Device::safe_insets();
    // The division turns pixels into design units: a top inset of 88 at scale 2 gives 44, which
    // px() later turns back into 88. Negative insets count as 0.
    return {std::max(0, insets.top()) / s, std::max(0, insets.bottom()) / s};
}

std::array<double, 2> UiKit::safe_sides(const QWidget* viewport) {
    const QWidget* window = viewport ? viewport->window() : nullptr;
    if (!Device::is_mobile() || !window || window->width() <= 0) return {0, 0};
    const double s = ScreenShape::scale() > 0 ? ScreenShape::scale() : 1.0;
    const QMargins insets = Device::safe_insets();
    return {std::max(0, insets.left()) / s, std::max(0, insets.right()) / s};
}

void UiKit::fit_width(QWidget* owner, double margin, double read_width) {
    if (!owner) return;
    for (QObject* child : owner->children()) {
        // A second call updates the fitter already there; two of them would overwrite each other's
        // margins at every resize. WidthFitter has no Q_OBJECT, so qobject_cast cannot find it.
        if (auto* fitter = dynamic_cast<WidthFitter*>(child)) {
            fitter->set(margin, read_width);
            return;
        }
    }
    new WidthFitter(owner, margin, read_width);
}

// Each call adds a further column under what the layout already holds, so a rebuild has to clear
// the owner first.
KitBox* UiKit::sheet(KitPanel* owner, std::array<double, 2> padding, double read_width) {
    KitPanel::Look look = owner->look();
    look.fill = SOLID;
    look.fill_opacity = 1.0;
    look.radius = 0;
    look.border_width = 0;
    owner->set_look(look);
    // Qt deletes the old effect here, such as the shadow that panel() put on the owner.
    owner->setGraphicsEffect(nullptr);
    owner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    if (!owner->layout()) inner_box(owner, 0, 0, 0, 0);
    // This must come before fit_width, which keeps the top and bottom set here and replaces both
    // sides. In the other order the sides would fall back to 20 until the next resize. A top
    // padding of 44 gives a margin of 60 units.
    owner->layout()->setContentsMargins(px(20), px(padding[0] + 16), px(20), px(padding[1] + 14));
    fit_width(owner, 20, read_width);
    auto* col = column(10);
    owner->layout()->addWidget(col);
    return col;
}

ExplainPopover::Trigger* UiKit::attach_explain(QWidget* control, const QString& title,
                                               const QString& body) {
    return ExplainPopover::attach(control, title, body);
}
