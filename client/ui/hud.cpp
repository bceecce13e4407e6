// The preview overlay: the bands are placed by hand over the table and the overlay is masked to
// them, so the table under the open middle gets its touches directly.
#include "client/ui/hud.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <QAbstractButton>
#include <QPainter>
#include <QRegion>
#include <QResizeEvent>
#include <QVBoxLayout>

#include "client/ui/kit_box.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "platform/ui_clock.h"
#include "rules/base/hex.h"
#include "rules/map/map_gen.h"

namespace {

// A glass button without the kit's tap sound or vibration, as the preview's buttons are.
class HudButton : public QAbstractButton {
  public:
    // Expanding with a minimum width of 1 lets the row divide its width by stretch, whatever the
    // length of the texts; `paintEvent` shortens a text that doesn't fit.
    explicit HudButton(const QString& text) {
        setText(text);
        setFont(UiKit::bold_font(UiKit::LEAD));
        setFocusPolicy(Qt::NoFocus);
        setFixedHeight(UiKit::px(UiKit::TOUCH));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        setMinimumWidth(1);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double bw = UiKit::pxf(2);
        const double r = UiKit::pxf(UiKit::ROUND);
        const QColor glass = QColor::fromRgbF(0.62F, 0.68F, 0.82F);
        p.setPen(QPen(UiKit::alpha(glass, 0.24), bw));
        p.setBrush(UiKit::alpha(glass, isDown() ? 0.26 : 0.12));
        // The pen is centred on the outline, so the rectangle is inset by half the border. With a
        // border of 2 pixels, 1 would otherwise fall outside the widget and be cut off.
        p.drawRoundedRect(QRectF(rect()).adjusted(bw / 2, bw / 2, -bw / 2, -bw / 2), r, r);
        p.setPen(UiKit::TEXT);
        p.setFont(font());
        // The text keeps 8 units free on both sides and is elided to the remaining width.
        const QRect text_box = rect().adjusted(UiKit::px(8), 0, -UiKit::px(8), 0);
        p.drawText(text_box, Qt::AlignCenter | Qt::TextSingleLine,
                   fontMetrics().elidedText(text(), Qt::ElideRight, text_box.width()));
    }
};

// Makes a band without a parent; `_build` gives it one. The border is drawn on the side facing the
// open middle: the lower edge of the top band, the upper edge of the bottom one.
KitPanel* band(bool top) {
    KitPanel::Look look;
    look.fill = UiKit::PLATE;
    look.fill_opacity = Hud::PANEL_OPACITY;
    look.border = UiKit::LINE;
    look.border_width = 2;
    look.border_all = false;
    look.border_top = !top;
    look.border_bottom = top;
    auto* panel = new KitPanel(look);
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(UiKit::px(20), UiKit::px(12), UiKit::px(20), UiKit::px(14));
    box->setSpacing(UiKit::px(6));
    return panel;
}

}  // namespace

Hud::Hud(QWidget* parent) : QWidget(parent) {
    _build();
    _tick();
}

Hud::~Hud() {
    // The timer's callback holds a bare `this`, so a pending one must not outlive the overlay.
    if (tick_ != 0) UiClock::shared().cancel(tick_);
}

void Hud::set_frame_rate(std::function<double()> source) {
    // The source is called at each tick from then on, so whatever it captures must live as long as
    // the overlay or until it is replaced. An empty source reads as 0.
    frame_rate_ = std::move(source);
}

// A repeating timer for a label, re-armed at each tick while the overlay lives.
void Hud::_tick() {
    // The clock calls back once, so the callback arms the next tick itself. `tick_` is zero while
    // it runs, which tells the destructor that nothing is pending. The first text appears after
    // half a second.
    tick_ = UiClock::shared().after(FPS_SECONDS, [this] {
        tick_ = 0;
        const double fps = frame_rate_ ? frame_rate_() : 0.0;
        // The rate is cut, not rounded: 59.9 shows as "59 fps", and a negative rate as "0 fps".
        fps_text_ = QString::asprintf("%d fps", int(std::max(0.0, fps)));
        if (fps_label_) fps_label_->setText(fps_text_);
        _tick();
    });
}

void Hud::_build() {
    // On the first build both pointers are null. On a rebuild the old bands are hidden at once but
    // deleted later, so a rebuild may start from a click on one of their own buttons.
    for (QWidget* w : {static_cast<QWidget*>(top_), static_cast<QWidget*>(bottom_)}) {
        if (!w) continue;
        w->hide();
        w->deleteLater();
    }
    // The old buttons live on until the deferred deletion, so they are dropped here; otherwise
    // `button` would find them before the new ones.
    buttons_.clear();
    top_ = band(true);
    top_->setParent(this);
    auto* head = UiKit::row(10);
    head->add(UiKit::title(UiKit::t(QStringLiteral("APP_TITLE")), UiKit::TITLE), 1);
    // Starts from the last tick's text, so a rebuild doesn't blank the frame rate until the next
    // tick.
    fps_label_ = head->add(UiKit::label(fps_text_, UiKit::SMALL, UiKit::DIM));
    top_->layout()->addWidget(head);
    map_label_ = UiKit::label({}, UiKit::SMALL, UiKit::TEXT, true);
    hash_label_ = UiKit::label({}, UiKit::SMALL, UiKit::DIM);
    top_->layout()->addWidget(map_label_);
    top_->layout()->addWidget(hash_label_);

    bottom_ = band(false);
    bottom_->setParent(this);
    info_title_label_ = UiKit::title({}, UiKit::LEAD, UiKit::EDGE, true);
    info_body_label_ = UiKit::label({}, UiKit::BODY, UiKit::TEXT, true);
    bottom_->layout()->addWidget(info_title_label_);
    bottom_->layout()->addWidget(info_body_label_);
    // Pairs a text key with the signal its button emits. The key is also the name by which
    // `button` finds it.
    struct Entry {
        const char* key;
        void (Hud::*signal)();
    };
    const std::vector<std::vector<Entry>> rows = {
        {{"HUD_NEW_MAP", &Hud::new_map_pressed},
         {"HUD_SEATS", &Hud::seats_pressed},
         {"HUD_SIZE", &Hud::size_pressed}},
        {{"HUD_RECENTER", &Hud::recenter_pressed}, {"BACK", &Hud::back_pressed}}};
    for (const auto& entries : rows) {
        auto* row = UiKit::row(10);
        for (const Entry& e : entries) {
            auto* b = row->add(new HudButton(UiKit::t(QLatin1String(e.key))), 1);
            // Copied out of the entry because the click handler runs long after `rows` is gone.
            const auto signal = e.signal;
            connect(b, &QAbstractButton::clicked, this, [this, signal] {
                Q_EMIT(this->*signal)();
            });
            buttons_.emplace_back(QLatin1String(e.key), b);
        }
        bottom_->layout()->addWidget(row);
    }
    // The labels were built empty; this fills them from the stored lines, which is how the texts
    // survive a rebuild.
    _refresh_texts();
    // Bands made while the overlay is already visible stay hidden until shown.
    top_->show();
    bottom_->show();
    _place();
}

void Hud::rebuild() {
    _build();
}

QAbstractButton* Hud::button(const QString& key) const {
    // Keys are compared in the order of building; an unknown key gives null.
    for (const auto& [k, b] : buttons_)
        if (k == key) return b;
    return nullptr;
}

void Hud::_refresh_texts() {
    if (map_label_) map_label_->setText(map_line_);
    if (hash_label_) hash_label_->setText(hash_line_);
    if (info_title_label_) info_title_label_->setText(info_title_);
    if (info_body_label_) info_body_label_->setText(info_body_);
    // Until `show_map` has stored a text, the seats and size buttons keep the one they were built
    // with.
    if (QAbstractButton* b = button(QStringLiteral("HUD_SEATS")); b && !seats_text_.isEmpty())
        b->setText(seats_text_);
    if (QAbstractButton* b = button(QStringLiteral("HUD_SIZE")); b && !size_text_.isEmpty())
        b->setText(size_text_);
    // New text can change the height of a wrapped label, so the bands and the mask are computed
    // again.
    _place();
}

void Hud::show_map(const Value& map, const QString& hash) {
    const int64_t players = Val::get_int(map, "players");
    map_line_ = UiKit::t(QStringLiteral("HUD_MAP_LINE"),
                         {{"seed", Val::get_int(map, "seed")},
                          {"players", players},
                          {"width", Val::get_int(map, "width")},
                          {"height", Val::get_int(map, "height")},
                          {"rivers", Val::size(Val::get_list(map, "rivers"))}});
    hash_line_ =
        UiKit::t(QStringLiteral("HUD_HASH_LINE"), {{"hash", hash.left(HASH_SHOWN).toStdString()}});
    seats_text_ = UiKit::t(QStringLiteral("HUD_SEATS"), {{"players", players}});
    // The size name in capitals completes a text key: a size of "small" would look up
    // "SIZE_SMALL".
    const QString size = QString::fromStdString(Val::get_text(map, "size")).toUpper();
    size_text_ = UiKit::t(QStringLiteral("HUD_SIZE"),
                          {{"size", UiKit::t(QStringLiteral("SIZE_") + size).toStdString()}});
    _refresh_texts();
}

// Replaces the info panel's title and body; the map's lines above stay as they are.
void Hud::show_hint() {
    info_title_ = UiKit::t(QStringLiteral("APP_SUBTITLE"));
    info_body_ = UiKit::t(QStringLiteral("HUD_HINT"));
    _refresh_texts();
}

void Hud::show_hex(const Value& map, const Value& content, int64_t cell) {
    const int64_t width = Val::get_int(map, "width");
    // The map stores a terrain number per cell, and that number indexes the content's terrain
    // list. The -1 is the fallback for a value that doesn't convert.
    const int64_t number = Val::to_int(Val::at(Val::get_list(map, "terrain"), cell), -1);
    const Value& terrain = Val::at(Val::get_list(content, "terrain"), number);
    info_title_ = UiKit::t(
        QStringLiteral("HUD_HEX_TITLE"),
        {{"terrain",
          UiKit::t(QString::fromStdString(Val::get_text(terrain, "name_key"))).toStdString()},
         {"col", width > 0 ? Hex::cell_col(cell, width) : 0},
         {"row", width > 0 ? Hex::cell_row(cell, width) : 0}});
    QStringList lines;
    if (Val::get_bool(terrain, "passable")) {
        lines << UiKit::t(QStringLiteral("HUD_HEX_PASSABLE"),
                          {{"cost", Val::get_int(terrain, "move_cost")},
                           {"cover", Val::get_int(terrain, "cover")},
                           {"materiel", Val::get_int(terrain, "yield_materiel")},
                           {"energy", Val::get_int(terrain, "yield_energy")}});
    } else {
        lines << UiKit::t(QStringLiteral("HUD_HEX_IMPASSABLE"));
    }
    if (Val::get_bool(terrain, "blocks_los"))
        lines << UiKit::t(QStringLiteral("HUD_HEX_BLOCKS_LOS"));
    const Value& starts = Val::get_list(map, "starts");
    for (size_t seat = 0; seat < starts.size(); ++seat) {
        // Seats are stored from 0 and shown from 1, so a cell found at index 0 reads as seat 1.
        // The first match ends the search.
        if (Val::as_int(starts[seat]) != cell) continue;
        lines << UiKit::t(QStringLiteral("HUD_HEX_START"), {{"seat", int64_t(seat) + 1}});
        break;
    }
    if (MapGen::river_set(map, content).count(cell) != 0)
        lines << UiKit::t(QStringLiteral("HUD_HEX_RIVER"));
    for (const Value& relic : Val::get_list(map, "relics")) {
        // Stops at the first match, so a cell listed twice still gets one relic line.
        if (Val::as_int(relic) == cell) {
            lines << UiKit::t(QStringLiteral("HUD_HEX_RELIC"));
            break;
        }
    }
    info_body_ = lines.join(QLatin1Char('\n'));
    _refresh_texts();
}

// Errors share the info panel with the hint and the hex facts, so the next `show_hint` or
// `show_hex` overwrites them.
void Hud::show_error(const QString& heading, const QStringList& lines) {
    info_title_ = heading;
    info_body_ = lines.join(QLatin1Char('\n'));
    _refresh_texts();
}

void Hud::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // A new width can wrap the texts differently, and the bottom band hangs from the overlay's
    // height, so both bands are placed again.
    _place();
}

QRect Hud::top_band() const {
    return top_ ? top_->geometry() : QRect();
}

QRect Hud::bottom_band() const {
    return bottom_ ? bottom_->geometry() : QRect();
}

void Hud::_place() {
    // Without both bands there is nothing to place or mask.
    if (!top_ || !bottom_) return;
    // The display's insets in window pixels, taken to the overlay's own units.
    double top_inset = 0, bottom_inset = 0;
    const QWidget* win = window();
    if (Device::is_mobile() && win && win->height() > 0) {
        // An overlay 1000 high in a window of 2000 gives 0.5, so an inset of 80 becomes 40.
        // Negative insets count as 0.
        const double per = double(height()) / double(win->height());
        const QMargins insets = Device::safe_insets();
        top_inset = std::max(0, insets.top()) * per;
        bottom_inset = std::max(0, insets.bottom()) * per;
    }
    const int w = width();
    // `heightForWidth` gives -1 for a widget whose height doesn't depend on its width; the size
    // hint's height is used then.
    const int top_h =
        top_->heightForWidth(w) > 0 ? top_->heightForWidth(w) : top_->sizeHint().height();
    const int bottom_h =
        bottom_->heightForWidth(w) > 0 ? bottom_->heightForWidth(w) : bottom_->sizeHint().height();
    top_->setGeometry(0, int(std::lround(top_inset)), w, top_h);
    // Measured up from the lower edge: with a height of 1000, an inset of 40 and a band of 200,
    // the band starts at 760.
    bottom_->setGeometry(0, height() - int(std::lround(bottom_inset)) - bottom_h, w, bottom_h);
    // The mask must follow each change of geometry. With an old mask, a band that has grown would
    // be cut off, and presses on its new part would go to the table.
    setMask(QRegion(top_->geometry()) + QRegion(bottom_->geometry()));
}
