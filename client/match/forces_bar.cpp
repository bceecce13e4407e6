// The forces bar: its tiles, the roster button, its sizing, and the status of a field army.
#include "client/match/forces_bar.h"

#include <algorithm>

#include <QFile>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/match/turn_checklist.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/military/armies.h"

namespace {

// Order types that show under their own name. status_info upper-cases the type into the tag and
// status_text appends the tag to a text key, so "found" ends as FORCES_STATUS_FOUND; a type added
// here needs a text under such a key. A type outside the list shows as HOLD.
constexpr std::string_view ORDER_TAGS[] = {"move", "assault",   "hold",    "scout",
                                           "raid", "overwatch", "bombard", "found"};

// A free function, because the look goes to the KitPanel base before any member of ForcesBar
// exists.
KitPanel::Look bar_look() {
    KitPanel::Look look;
    look.fill = UiKit::PLATE;
    look.fill_opacity = 0.92;
    look.radius = UiKit::ROUND_CARD;
    look.border = UiKit::EDGE_DIM;
    look.border_opacity = 0.75;
    look.border_width = 2;
    return look;
}

// Lets clicks on the icons and labels inside a tile reach the button that holds them. Returns its
// argument so that the call can be nested in addWidget.
QWidget* transparent(QWidget* w) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents);
    return w;
}

}  // namespace

// Makes the layout once; show_forces later adds the scroller and the roster button to it through
// layout(). The margins and the gap are the PAD_X, PAD_Y and GAP that fit() counts, so layout and
// sum must change together.
ForcesBar::ForcesBar(QWidget* parent) : KitPanel(bar_look(), parent) {
    setObjectName(QStringLiteral("forces_bar"));
    auto* box = new QHBoxLayout(this);
    box->setContentsMargins(UiKit::px(PAD_X), UiKit::px(PAD_Y), UiKit::px(PAD_X), UiKit::px(PAD_Y));
    box->setSpacing(UiKit::px(GAP));
}

// The pointers lead into the view's own army list, so the view must outlive them and stay
// unchanged. An army without an owner reads as -2 while the callers read a missing seat as -1, so
// these two gaps do not match each other.
std::vector<const Value*> ForcesBar::player_armies(const Value& view, int64_t seat) {
    std::vector<const Value*> out;
    for (const Value& army : Val::get_list(view, "armies"))
        if (Val::get_int(army, "owner", -2) == seat && !Val::get_bool(army, "garrison"))
            out.push_back(&army);
    return out;
}

// The first case that holds wins, so the order of the tests is part of the result. An army in
// `engaged` with a move order is FIGHTING; one that recruits with no order or a hold is RECRUIT;
// one that recruits and moves gets past that test and can show MOVE.
ForcesBar::Status ForcesBar::status_info(const Value& view, const OrderDraft& draft,
                                         const Value& army, const std::set<int64_t>& engaged) {
    if (engaged.count(Val::get_int(army, "id")))
        return {QStringLiteral("FIGHTING"), UiKit::BAD, false};
    const Value order = draft.order_of(army);
    const std::string type = Val::get_text(order, "type", "none");
    const bool recruiting = !draft.recruit_of(army).empty();
    if (recruiting && (type == "none" || type == "hold"))
        return {QStringLiteral("RECRUIT"), UiKit::ENERGY, false};
    // Idleness is left to the checklist's own test, so that the tiles and the checklist agree on
    // which armies still wait for an order.
    if (TurnChecklist::is_idle_army(army, order, Val::get_int(view, "me", -1), engaged, recruiting))
        return {QStringLiteral("IDLE"), UiKit::EDGE, true};
    const bool known =
        std::find(std::begin(ORDER_TAGS), std::end(ORDER_TAGS), type) != std::end(ORDER_TAGS);
    // An army with no order that the idle test did not take also ends here, and shows HOLD because
    // "none" is not a listed type.
    return {known ? QString::fromStdString(type).toUpper() : QStringLiteral("HOLD"), UiKit::GOOD,
            false};
}

QString ForcesBar::status_text(const Status& status) {
    return UiKit::t(QStringLiteral("FORCES_STATUS_") + status.tag);
}

// Takes the first squad that counts as a lord. The result points into `army` and is null without a
// lord, so callers must test it.
const Value* ForcesBar::lord_of(const Value& army, const Value& content) {
    for (const Value& squad : Val::get_list(army, "squads"))
        if (Armies::character_kind(squad, content) == "lord") return &squad;
    return nullptr;
}

// Falls back in steps: the lord's own name, then the name of its unit in the content, and for an
// army without a lord the plain heading with its id. Names in the state are text keys, so they too
// go through UiKit::t.
QString ForcesBar::lord_name(const Value& army, const Value& content) {
    const Value* lord = lord_of(army, content);
    if (!lord) return UiKit::t("FORCES_ARMY_HEAD", {{"id", Val::get_int(army, "id")}});
    const std::string name = Val::get_text(*lord, "name");
    if (!name.empty()) return UiKit::t(QString::fromStdString(name));
    return UiKit::t(QString::fromStdString(Val::get_text(
        Val::get_map(Val::get_map(content, "units"), Val::get_text(*lord, "unit")), "name_key")));
}

// Gives null without a lord, without a faction name or without a readable picture; callers then
// draw the army icon instead. The label has no parent until the caller puts it in a layout.
QWidget* ForcesBar::portrait(const Value& army, const Value& content, double side) {
    const Value* lord = lord_of(army, content);
    if (!lord || Val::get_text(*lord, "name").rfind("FACTION_", 0) != 0) return nullptr;
    // The faction comes from the Content's unit entry, never from text in the state.
    const std::string faction = Val::get_text(
        Val::get_map(Val::get_map(content, "units"), Val::get_text(*lord, "unit")), "faction");
    if (faction.empty()) return nullptr;
    const QString path = UiKit::packaged_path(
        QStringLiteral("assets/ui/portrait_%1.png").arg(QString::fromStdString(faction)));
    const QImage image(path);
    if (!QFile::exists(path) || image.isNull()) return nullptr;
    auto* label = new QLabel;
    const int px = UiKit::px(side);
    label->setPixmap(QPixmap::fromImage(image.scaled(px, px)));
    label->setFixedSize(px, px);
    return label;
}

// Works in design units. Three tiles need 3 * 114 + 2 * 8 = 358; with 1000 to spend the scroller
// gets all of it and the bar is 358 + 8 + 96 + 20 = 482 wide. With 300 the room is 280 - 96 - 8 =
// 176, so the strip scrolls and the bar fills the 300.
ForcesBar::Fit ForcesBar::fit(int64_t tiles, double max_width) {
    const double height = TILE_HEIGHT + 2 * PAD_Y;
    if (tiles <= 0) return {ROSTER_WIDTH + 2 * PAD_X, height, 0};
    // The roster button is never squeezed: below 116 units the bar stays 116 wide and exceeds
    // `max_width`.
    const double inner = std::max(max_width - 2 * PAD_X, ROSTER_WIDTH);
    const double row =
        static_cast<double>(tiles) * TILE_WIDTH + static_cast<double>(tiles - 1) * GAP;
    const double room = std::max(inner - ROSTER_WIDTH - GAP, 0.0);
    const double scroller = std::min(row, room);
    // Less than half a tile, 57 units, is not worth showing: a `max_width` of 170 leaves room for
    // 46, so only the roster button remains.
    if (scroller < TILE_WIDTH / 2) return {ROSTER_WIDTH + 2 * PAD_X, height, 0};
    return {scroller + GAP + ROSTER_WIDTH + 2 * PAD_X, height, scroller};
}

// Uses the tile count of the last show_forces, which builds a new scroller but does not size it,
// so this has to be called again after each show_forces. Before the first one the count is -1 and
// fit() gives the size for the roster button alone.
void ForcesBar::fit_width(double max_width) {
    const Fit f = fit(tiles_, max_width);
    setFixedSize(UiKit::px(f.width), UiKit::px(f.height));
    if (scroller_) {
        scroller_->setVisible(f.scroller > 0);
        scroller_->setFixedSize(UiKit::px(f.scroller), UiKit::px(TILE_HEIGHT));
    }
}

// Rebuilds the whole bar from the view and the draft: one tile per field army in a scroller, then
// the roster button. Nothing is updated in place, so a change of order, selection or round needs a
// new call.
void ForcesBar::show_forces(const Value& view, const Value& content, const OrderDraft& draft,
                            int64_t selected_army_id) {
    UiKit::clear(this);
    const int64_t me = Val::get_int(view, "me", -1);
    const std::set<int64_t> engaged = Armies::engaged_set(view);
    const std::vector<const Value*> armies = player_armies(view, me);
    tiles_ = static_cast<int64_t>(armies.size());
    const Value& army_rules = Val::get_map(Val::get_map(content, "rules"), "army");
    const int64_t max = Val::get_int(army_rules, "max_squads");
    const int64_t width = Val::get_int(Val::get_map(view, "map"), "width");

    auto* scroller = new QScrollArea;
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setWidgetResizable(true);
    scroller->viewport()->setAutoFillBackground(false);
    scroller->setAutoFillBackground(false);
    auto* strip = new KitBox(QBoxLayout::LeftToRight, GAP);
    strip->setAutoFillBackground(false);
    for (const Value* army : armies) {
        const int64_t id = Val::get_int(*army, "id");
        const Status status = status_info(view, draft, *army, engaged);
        const bool picked = id == selected_army_id;
        // On the picked tile this one ink replaces the seat and status colors in the icon, dot and
        // text.
        const QColor ink = picked ? UiKit::INK : UiKit::TEXT;
        // The click handler keeps the id and not the army pointer, which is good only as long as
        // the view it leads into.
        KitButton* tile = UiKit::button(
            QString(), [this, id] { Q_EMIT army_selected(id); }, picked);
        tile->setObjectName(QStringLiteral("tile/%1").arg(id));
        tile->setFixedSize(UiKit::px(TILE_WIDTH), UiKit::px(TILE_HEIGHT));
        auto* stack = new QVBoxLayout(tile);
        stack->setContentsMargins(UiKit::px(4), UiKit::px(4), UiKit::px(4), UiKit::px(4));
        stack->setSpacing(UiKit::px(1));
        auto* top = new QHBoxLayout;
        top->setSpacing(UiKit::px(5));
        top->addStretch(1);
        if (QWidget* face = portrait(*army, content, 32)) {
            top->addWidget(transparent(face));
        } else {
            top->addWidget(transparent(
                new UiIcon(QStringLiteral("army"), picked ? ink : UiKit::seat_color(me), 30)));
        }
        top->addWidget(
            transparent(new UiIcon(QStringLiteral("dot"), picked ? ink : status.color, 12)));
        if (draft.unspent_skill_points(*army) > 0)
            top->addWidget(
                transparent(new KitLabel(QStringLiteral("+"), UiKit::bold_font(UiKit::FINE),
                                         picked ? ink : UiKit::EDGE, false)));
        top->addStretch(1);
        stack->addLayout(top);
        const int64_t squads = Val::size(Val::get_list(*army, "squads"));
        for (const auto& [text, color] :
             {std::pair{
                  UiKit::t("FORCES_ARMY_TILE", {{"id", id}, {"squads", squads}, {"max", max}}),
                  ink},
              std::pair{status_text(status), picked ? ink : status.color}}) {
            auto* line = new KitLabel(text, UiKit::body_font(UiKit::FINE), color, false);
            line->setAlignment(Qt::AlignHCenter);
            stack->addWidget(transparent(line));
        }
        UiKit::attach_explain(
            tile, UiKit::t("FORCES_ARMY_HEAD", {{"id", id}}),
            UiKit::t(
                "FORCES_EXPLAIN_TILE",
                {{"lord", lord_name(*army, content).toStdString()},
                 {"squads", squads},
                 {"max", max},
                 {"pts", Armies::points(*army, content)},
                 {"cap", Val::get_int(army_rules, "points_cap")},
                 {"hex", UiKit::hex_name(Val::get_int(*army, "cell", -1), width).toStdString()},
                 {"order",
                  MatchCards::order_summary(draft.order_of(*army), view, content).toStdString()}}));
        strip->add(tile);
    }
    strip->box()->addStretch(1);
    scroller->setWidget(strip);
    // QScrollArea::setWidget turns the background fill on again, so it has to be switched off
    // after that call as well.
    strip->setAutoFillBackground(false);
    scroller->setVisible(!armies.empty());
    layout()->addWidget(scroller);
    scroller_ = scroller;

    KitButton* roster = UiKit::button(QString(), [this] { Q_EMIT roster_requested(); });
    roster->setObjectName(QStringLiteral("roster"));
    roster->setFixedSize(UiKit::px(ROSTER_WIDTH), UiKit::px(TILE_HEIGHT));
    auto* stack = new QVBoxLayout(roster);
    stack->setContentsMargins(0, UiKit::px(4), 0, UiKit::px(4));
    stack->addStretch(1);
    stack->addWidget(transparent(new UiIcon(QStringLiteral("army"), UiKit::EDGE, 40)), 0,
                     Qt::AlignHCenter);
    auto* caption =
        new KitLabel(UiKit::t("FORCES_BTN"), UiKit::bold_font(UiKit::FINE), UiKit::TEXT, false);
    caption->setAlignment(Qt::AlignHCenter);
    stack->addWidget(transparent(caption));
    stack->addStretch(1);
    layout()->addWidget(roster);
    roster_ = roster;
}
