// The match layout: the arithmetic first, in design units and free of widgets, then the parts
// it builds and the placement that writes only the geometry that changed.
#include "client/match/match_layout.h"

#include <algorithm>
#include <cmath>

#include <QScrollArea>
#include <QVBoxLayout>

#include "client/app/screen_shape.h"
#include "client/home/chat_strip.h"
#include "client/map/hex_map_view.h"
#include "client/map/table_camera.h"
#include "client/match/forces_bar.h"
#include "client/match/match_screen.h"
#include "client/match/match_selection.h"
#include "client/match/nav_rail.h"
#include "client/match/turn_bar.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"

namespace {

// Computes where the parts of the match screen go and writes their geometry in pixels. build()
// creates the parts and has to run before place(), which takes a Frame from frame_of() and then
// works from the top bar down to the card, replacing the Frame's measured values with new ones as
// it goes. The functions that take a Frame are plain arithmetic in design units; scale() converts
// at the edges. The screen's settled() value remembers the last card placement, so that the camera
// is moved for a new situation and not on each call.
constexpr double GAP = MatchScreen::EDGE_GAP;
constexpr double RAIL = NavRail::WIDTH;

// The helpers here divide by this value, so a scale of zero or less is replaced by 1.
double scale() {
    const double s = ScreenShape::scale();
    return s > 0 ? s : 1.0;
}

// Writes the geometry only when it moved by a pixel or more.
void set_rect(QWidget* w, const QRect& r) {
    if (w && w->geometry() != r) w->setGeometry(r);
}

// Position and size are rounded separately, so a part keeps the same pixel size wherever it
// stands. A negative size becomes 0.
QRect px_rect(double x, double y, double w, double h) {
    const double s = scale();
    return QRect(int(std::lround(x * s)), int(std::lround(y * s)),
                 std::max(0, int(std::lround(w * s))), std::max(0, int(std::lround(h * s))));
}

// The widget's height at a width, in design units.
double natural_height(QWidget* w, double width) {
    if (!w) return 0;
    const int wpx = int(std::lround(width * scale()));
    // A widget with wrapped text reports its height through heightForWidth; others give their size
    // hint. A negative answer, Qt's sign for no preference, becomes 0.
    const int h = w->hasHeightForWidth() ? w->heightForWidth(wpx) : w->sizeHint().height();
    return std::max(0, h) / scale();
}

double frame_height(QWidget* w) {
    if (!w || !w->layout()) return 0;
    const QMargins m = w->layout()->contentsMargins();
    return (m.top() + m.bottom()) / scale();
}

bool card_shown(MatchScreen& screen) {
    // isHidden() tells whether the plate itself was hidden, while isVisible() would also be false
    // when a parent is not on show yet.
    return screen.hud().card_plate && !screen.hud().card_plate->isHidden() && screen.hud().card;
}

}  // namespace

namespace MatchLayout {

double dock_width(double view_width) {
    return std::clamp(std::round(view_width * MatchScreen::DOCK_SHARE), MatchScreen::DOCK_MIN,
                      MatchScreen::DOCK_MAX);
}

// On a wide screen the table ends where the dock begins, left of the safe area's right inset. On a
// narrow one it takes the full width.
double table_right(const Frame& f) {
    if (!f.wide) return f.view.width();
    return f.view.width() - dock_width(f.view.width()) - f.sides[1];
}

Band band(const Frame& f) {
    Band b;
    b.upper = f.top_end + f.strip;
    // The turn plate takes height from the table only on a narrow screen, as the wide layout puts
    // it in the dock's column. With a height of 800, an inset of 20 and a plate of 100, the band
    // ends at 680 when narrow and at 780 when wide.
    b.lower = f.wide ? f.view.height() - f.pad[1] : f.view.height() - f.plate - f.pad[1];
    return b;
}

double top_clear(const Frame& f) {
    // A negative forces_bottom means that no forces bar is shown, and the band's own upper edge
    // counts instead.
    return f.forces_bottom >= 0 ? f.forces_bottom : band(f).upper;
}

double card_width(const Frame& f) {
    if (f.wide) return dock_width(f.view.width()) - 2 * GAP;
    return f.view.width() - RAIL - NARROW_CARD_SPARE - 3 * GAP;
}

double card_top(const Frame& f) {
    return f.wide ? band(f).upper : top_clear(f);
}

double card_max_height(const Frame& f, double plate_top) {
    if (f.wide) return plate_top - f.top_end - 2 * GAP;
    // The floor keeps the card usable when the band is nearly used up; it may then be taller than
    // the band.
    return std::max(band(f).lower - card_top(f) - POPUP_ABOVE, CARD_MIN_HEIGHT);
}

QPointF card_popup(const Frame& f, QPointF cell, QSizeF plate) {
    const double lower = band(f).lower;
    const double top = card_top(f);
    // The inner max keeps the upper bound from falling below GAP, since std::clamp needs ordered
    // bounds. A plate too wide for the space starts at GAP.
    const double x = std::clamp(cell.x() - plate.width() / 2, GAP,
                                std::max(GAP, f.view.width() - RAIL - 2 * GAP - plate.width()));
    double y = cell.y() + POPUP_BELOW;
    // Below the cell is the first choice. With the band ending at 600, a cell at 500 and a plate
    // 200 high, the plate would pass the end, so it flips to 300 less POPUP_ABOVE. The clamp then
    // holds it in the band, and the top edge wins if the plate is too tall.
    if (y + plate.height() > lower - GAP) y = cell.y() - plate.height() - POPUP_ABOVE;
    y = std::clamp(y, top + GAP, std::max(lower - GAP - plate.height(), top + GAP));
    return {x, y};
}

QPointF free_middle(const Frame& f) {
    return {(table_right(f) - RAIL) / 2, (top_clear(f) + band(f).lower) / 2};
}

// Decides whether the camera must move for the selected cell. A wide screen asks only that the
// cell lies well inside the free table, since the card sits in the dock. A narrow one also needs
// room for the card above or below the cell.
Settle settle(const Frame& f, QPointF cell, QSizeF plate) {
    const double lower = band(f).lower;
    const double clear = top_clear(f);
    const double right = table_right(f);
    const bool below = cell.y() + POPUP_BELOW + plate.height() <= lower - GAP;
    const bool above = cell.y() - POPUP_ABOVE - plate.height() >= clear + GAP;
    const bool on_table = cell.y() > clear + ON_TABLE_Y && cell.y() < lower - ON_TABLE_Y &&
                          cell.x() > ON_TABLE_X && cell.x() < right - RAIL - ON_TABLE_X;
    Settle out;
    if (f.wide) {
        if (!on_table) out.kind = Settle::Kind::LOOK_AT;
        return out;
    }
    if (on_table && (below || above)) return out;
    // Room is the height left once the card and its gaps are taken. A share of it sets how far
    // down the cell goes; the clamp yields SETTLE_MIN even when room is negative.
    const double room = lower - clear - plate.height() - POPUP_BELOW - GAP;
    out.kind = Settle::Kind::PLACE;
    out.at = {(right - RAIL) / 2, clear + std::clamp(SETTLE_SHARE * room, SETTLE_MIN, SETTLE_MAX)};
    return out;
}

void build(MatchScreen& screen) {
    QWidget* layer = screen.layer();
    MatchScreen::Hud& hud = screen.hud();
    auto own = [layer](KitPanel* p, const char* name) {
        p->setParent(layer);
        p->setObjectName(QString::fromLatin1(name));
        // Touches on the HUD never reach the table's camera.
        p->setAttribute(Qt::WA_NoMousePropagation);
        // Qt hides a widget when its parent changes, so it has to be shown again.
        p->show();
        return p;
    };
    // Siblings made later lie above earlier ones in Qt. The dock comes first so that the turn
    // plate and the card, which share its column, are drawn over it.
    hud.dock = own(UiKit::panel(false, false, true), "dock");
    hud.top = own(UiKit::panel(false, true), "top_bar");
    hud.plate = own(UiKit::panel(true, false), "turn_plate");
    // Without a chat client there is no strip, and hud.strip has to be tested before use.
    if (ChatClient* chat = screen.chat()) {
        auto* strip = new ChatStrip(layer);
        strip->setObjectName(QStringLiteral("chat_strip"));
        strip->setAttribute(Qt::WA_NoMousePropagation);
        hud.strip = strip;
        // A new strip height shifts the band under it, so the whole screen is refreshed.
        QObject::connect(strip, &ChatStrip::resized_by_player, &screen, &MatchScreen::refresh);
        QObject::connect(strip, &ChatStrip::full_chat_requested, &screen, &MatchScreen::show_chat);
        strip->open(*chat);
        strip->show();
    }
    hud.rail_plate = own(UiKit::card(UiKit::EDGE_DIM, UiKit::PLATE), "rail_plate");
    KitPanel::Look rail_look = hud.rail_plate->look();
    rail_look.fill_opacity = 0.92;
    hud.rail_plate->set_look(rail_look);
    hud.rail_plate->layout()->setContentsMargins(UiKit::px(0), UiKit::px(8), UiKit::px(0),
                                                 UiKit::px(8));
    auto* forces = new ForcesBar(layer);
    forces->setAttribute(Qt::WA_NoMousePropagation);
    hud.forces = forces;
    // Connected once: the bar is refilled, never remade, on every refresh.
    QObject::connect(forces, &ForcesBar::army_selected, &screen, &MatchScreen::pick_army);
    // Passing the screen as context ends the connection when it is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(forces, &ForcesBar::roster_requested, &screen,
                     [s = &screen] { s->show_forces(QStringLiteral("armies")); });
    forces->hide();
    hud.card_plate = own(UiKit::card(UiKit::EDGE, UiKit::PLATE), "card_plate");
    KitPanel::Look card_look = hud.card_plate->look();
    card_look.fill_opacity = 0.97;
    hud.card_plate->set_look(card_look);
    // The card plate's height is capped in place(), so longer content scrolls vertically inside
    // it. The content follows the plate's width, which is why no horizontal bar is needed.
    hud.card_scroll = new QScrollArea;
    hud.card_scroll->setFrameShape(QFrame::NoFrame);
    hud.card_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    hud.card_scroll->setWidgetResizable(true);
    // Both the viewport and the area leave their background unpainted, letting the plate's own
    // fill show through.
    hud.card_scroll->viewport()->setAutoFillBackground(false);
    hud.card_scroll->setAutoFillBackground(false);
    hud.card_plate->layout()->addWidget(hud.card_scroll);
    hud.card_plate->hide();
    hud.dock->setVisible(screen.wide());
}

// Measures the parts as they stand now, so after a change of size the values are those of the last
// placement. Hidden parts leave their fields at the defaults.
Frame frame_of(MatchScreen& screen) {
    Frame f;
    QWidget* layer = screen.layer();
    const double s = scale();
    f.view = layer ? QSizeF(layer->width() / s, layer->height() / s) : QSizeF();
    f.wide = screen.wide();
    f.pad = UiKit::safe_padding(&screen);
    f.sides = UiKit::safe_sides(&screen);
    const MatchScreen::Hud& hud = screen.hud();
    if (hud.top) f.top_end = (hud.top->geometry().y() + hud.top->height()) / s;
    if (hud.plate) f.plate = hud.plate->height() / s;
    f.rail = hud.rail_plate && !hud.rail_plate->isHidden();
    if (hud.strip && !hud.strip->isHidden()) f.strip = hud.strip->height() / s;
    if (hud.forces && !hud.forces->isHidden())
        f.forces_bottom = (hud.forces->geometry().y() + hud.forces->height()) / s;
    return f;
}

void fit_top(MatchScreen& screen) {
    Frame f = frame_of(screen);
    QWidget* top = screen.hud().top;
    const double width = f.view.width() - f.sides[0] - f.sides[1];
    // A missing top bar needs no test here: natural_height gives 0 for null and set_rect ignores
    // it.
    set_rect(top, px_rect(f.sides[0], f.pad[0], width, natural_height(top, width)));
}

void dock_bottom(MatchScreen& screen) {
    // The shape is stored first because the dock's visibility below reads it back through wide().
    screen.set_wide(ScreenShape::of(&screen));
    MatchScreen::Hud& hud = screen.hud();
    if (hud.dock) hud.dock->setVisible(screen.wide());
}

void size_card(MatchScreen& screen) {
    const Frame f = frame_of(screen);
    QWidget* plate = screen.hud().card_plate;
    // Sets the width alone; the height stays 0 until place() works it out.
    if (plate) plate->resize(int(std::lround(card_width(f) * scale())), 0);
    // An empty array never equals the six numbers that place() compares, so the next placement of
    // a card checks the camera again.
    screen.settled() = Value::array();
}

void look_at(MatchScreen& screen, QVector3D point, double closeness) {
    TableCamera* camera = screen.camera();
    if (!camera) return;
    camera->look_at_point(point, closeness);
    // The dock covers the right of a wide screen, so the point is shifted from the camera's own
    // aim to the middle of the free table. That middle is in design units and the camera takes
    // pixels.
    if (screen.wide()) camera->place_on_screen(point, free_middle(frame_of(screen)) * scale());
}

void place(MatchScreen& screen) {
    MatchScreen::Hud& hud = screen.hud();
    // No rail plate means that build() has not run yet. During an animation nothing is placed.
    if (!hud.rail_plate || !screen.opened() || screen.animating()) return;
    Frame f = frame_of(screen);
    const double W = f.view.width();
    const double H = f.view.height();

    // Top bar across the top, inside the safe area.
    const double top_width = W - f.sides[0] - f.sides[1];
    const double top_height = natural_height(hud.top, top_width);
    set_rect(hud.top, px_rect(f.sides[0], f.pad[0], top_width, top_height));
    f.top_end = f.pad[0] + top_height;

    // Turn plate: across the bottom, or at the foot of the dock's column.
    const double dock = dock_width(W);
    const double plate_x = f.wide ? W - dock - f.sides[1] : f.sides[0];
    const double plate_w = f.wide ? dock : top_width;
    TurnBar* bar = hud.bar;
    if (f.wide && bar && bar->scroll()) {
        // The free height of the dock's column between the top bar and the bottom inset. Room is
        // the part left for the words after the plate's margins and the action buttons; with a
        // card on show it is cut to a share so that the card keeps its place.
        const double free = H - f.pad[1] - f.top_end - GAP;
        double room = free - frame_height(hud.plate) -
                      natural_height(bar->actions(), plate_w - frame_height(hud.plate)) - 10;
        if (card_shown(screen)) room = std::min(room, WORDS_SHARE_WITH_CARD * free);
        // The words' real width once laid out; before that, the plate's less its margins.
        const int laid = bar->scroll()->viewport()->width();
        const double inner = laid > 1 ? laid / scale() : plate_w - 40;
        // The scroll area never shows its words below their least height, so ask for it too.
        const double words = std::max(natural_height(bar->words(), inner),
                                      bar->words()->minimumSizeHint().height() / scale());
        // Words of 90 in a room of 180 get 90; words of 300 get 180 and scroll. The inner max
        // keeps the bounds in order when room is negative.
        const int h = int(std::lround(std::clamp(words, 0.0, std::max(0.0, room)) * scale()));
        // Setting a fixed height asks for a new layout, so it is done only when the height
        // differs.
        if (bar->scroll()->height() != h || bar->scroll()->minimumHeight() != h)
            bar->scroll()->setFixedHeight(h);
    }
    double plate_h = natural_height(hud.plate, plate_w);
    if (f.wide && bar && bar->scroll()) {
        // Summed here: the layouts' cached heights lag behind the words' new height.
        plate_h = frame_height(hud.plate) + bar->scroll()->height() / scale() + 10 +
                  natural_height(bar->actions(), plate_w - 40);
    }
    // The plate hangs from the bottom inset and grows upwards: at a height of 800, an inset of 20
    // and a plate of 150 it starts at 630.
    set_rect(hud.plate, px_rect(plate_x, H - f.pad[1] - plate_h, plate_w, plate_h));
    f.plate = plate_h;

    const double right = table_right(f);
    if (hud.dock) {
        hud.dock->setVisible(f.wide);
        // The dock runs to the screen's edge and so fills the safe area's side and bottom insets,
        // while the plate and card on it stay clear of them.
        if (f.wide) set_rect(hud.dock, px_rect(right, f.top_end, W - right, H - f.top_end));
    }
    // Chat strip: across the table under the top bar, clear of the wide layout's rail.
    if (ChatStrip* strip = hud.strip) {
        const bool shown = !screen.selection().moving();
        // isHidden() equal to shown means that the strip is in the wrong state, so it is switched
        // only then.
        if (strip->isHidden() == shown) strip->setVisible(shown);
        // Drops the height measured by frame_of(), which would otherwise still push the band down
        // after the strip is hidden.
        f.strip = 0;
        if (shown) {
            // The rail's real width: a long caption widens it past RAIL.
            const double rail_w =
                f.rail ? std::max(RAIL, hud.rail_plate->sizeHint().width() / scale()) : 0;
            const double width = f.wide && f.rail ? right - rail_w - 2 * GAP : right;
            const double height = natural_height(strip, width);
            const int h = int(std::lround(height * scale()));
            if (strip->minimumHeight() != h || strip->maximumHeight() != h)
                strip->setFixedHeight(h);
            set_rect(strip, px_rect(0, f.top_end, width, height));
            f.strip = height;
        }
    }
    // Taken only now, because it depends on the top bar, turn plate and strip heights replaced
    // above.
    const Band b = band(f);

    // Rail: its lower right corner beside the table's right edge, above the band's foot.
    if (f.rail) {
        const QSize hint = hud.rail_plate->sizeHint();
        const double rw = std::max(RAIL, hint.width() / scale());
        const double rh = hint.height() / scale();
        set_rect(hud.rail_plate, px_rect(right - GAP - rw, b.lower - GAP - rh, rw, rh));
    }

    // Forces bar: below the band's upper row, left of the rail.
    ForcesBar* bar_forces = hud.forces;
    if (bar_forces && !bar_forces->isHidden()) {
        double widest = right - f.sides[0] - 2 * GAP;
        if (f.rail) widest -= RAIL + GAP;
        bar_forces->fit_width(widest);
        // Read after fit_width, which may change the bar's height.
        const double fh = bar_forces->height() / scale();
        set_rect(bar_forces,
                 px_rect(f.sides[0] + GAP, b.upper + GAP, bar_forces->width() / scale(), fh));
        // The card's upper limit and the camera's target both start from this edge, so it must be
        // set before the card is handled.
        f.forces_bottom = b.upper + GAP + fh;
    }

    // Card plate, beside the selected cell or at the top of the dock.
    const int64_t cell = screen.selection().cell();
    // The rest concerns the card alone; a negative cell means that none is selected.
    if (!card_shown(screen) || cell < 0) return;
    const double cw = card_width(f);
    const double top = card_top(f);
    const double plate_top = H - f.pad[1] - plate_h;
    const double need = frame_height(hud.card_plate) + natural_height(hud.card, cw - 40);
    const double ch = std::min(need, card_max_height(f, plate_top));
    const QPointF on_screen =
        screen.camera()->screen_of(screen.table()->cell_position(cell)) / scale();
    // These rounded numbers describe the situation the camera was last settled for. While they
    // stay the same, the camera is left where it is, even if the table has been moved since.
    Value state = {std::lround(cw),  std::lround(ch),      cell,
                   std::lround(top), std::lround(b.upper), std::lround(b.lower)};
    if (state != screen.settled()) {
        screen.settled() = state;
        const Settle s = settle(f, on_screen, QSizeF(cw, ch));
        const QVector3D point = screen.table()->cell_position(cell);
        // look_at() measures the frame anew, which works because the bars and plates above already
        // have their new geometry.
        if (s.kind == Settle::Kind::LOOK_AT) look_at(screen, point, 0);
        if (s.kind == Settle::Kind::PLACE) screen.camera()->place_on_screen(point, s.at * scale());
    }
    // The cell's screen position is asked for again in the narrow case, since the camera may just
    // have moved and on_screen would be out of date.
    const QPointF at =
        f.wide ? QPointF(right + GAP, f.top_end + GAP)
               : card_popup(
                     f, screen.camera()->screen_of(screen.table()->cell_position(cell)) / scale(),
                     QSizeF(cw, ch));
    set_rect(hud.card_plate, px_rect(at.x(), at.y(), cw, ch));
}

}  // namespace MatchLayout
