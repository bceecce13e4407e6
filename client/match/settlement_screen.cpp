// The settlement sheet's naming, plots and works: the keep and plot tiles, their details, the
// building picker and the one work a stronghold may draft.
#include "client/match/settlement_screen.h"

#include <algorithm>

#include <QGraphicsOpacityEffect>
#include <QGridLayout>
#include <QResizeEvent>
#include <QStringList>

#include "client/app/screen_shape.h"
#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/economy.h"
#include "rules/economy/settlements.h"
#include "rules/military/movement.h"

namespace {

// Lays out one stronghold's sheet from the stored match view and turns button presses into a work
// in the player's draft. open() stores the view, draft, content and hold id, and rebuild() does
// nothing while content_ is null. Changing the tab, opening or closing a plot, drafting and
// cancelling each update that state and then call rebuild(), which clears the widgets and lays
// them out again. Tiles and detail cards both take their case from plot_state() and their reasons
// from Settlements::build_problem(), so the two agree on what a plot is and whether a work can be
// ordered.
constexpr double TILE_HEIGHT = 236;
constexpr double TILE_ICON = 128;
constexpr double PICK_ICON = 64;
constexpr double LOCKED_OPACITY = 0.55;

QString key(const char* k) {
    return QString::fromLatin1(k);
}

// The record holds a translation key, so the shown name comes from UiKit::t and not from the
// content itself.
QString name_of(const Value& record) {
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

// The result is a reference reached through content, so it must not be kept longer than content.
const Value& building_rules(std::string_view id, const Value& content) {
    return Val::get_map(Val::get_map(content, "buildings"), id);
}

int64_t building_levels(std::string_view id, const Value& content) {
    return Val::size(Val::get_list(building_rules(id, content), "levels"));
}

const Value& settlement_levels(const Value& content) {
    return Val::get_list(Val::get_map(content, "settlement"), "levels");
}

// Levels count from 1 but the list counts from 0: level 3 reads index 2.
int64_t level_slots(const Value& content, int64_t level) {
    return Val::get_int(Val::at(settlement_levels(content), level - 1), "slots");
}

// Slots beyond the current level's own: a capital's extra slots.
int64_t extra_slots(const Value& hold, const Value& content) {
    // A hold with no level counts as level 1. If the rules allow 5 slots and its level lists 4,
    // the result is 1.
    return Settlements::slots(hold, content) - level_slots(content, Val::get_int(hold, "level", 1));
}

// The owner's seat is used directly as an index into the players list, and a hold without an owner
// asks Val::at for -1.
const Value& owner_player(const Value& view, const Value& hold) {
    return Val::at(Val::get_list(view, "players"), Val::get_int(hold, "owner", -1));
}

std::string owner_faction(const Value& view, const Value& hold) {
    return Val::get_text(owner_player(view, hold), "faction");
}

// A draft may lack this entry or hold something other than text there. Both come back as an empty
// string, which callers read as no building ordered.
std::string drafted_build(const Value& work) {
    return Val::is_text(Val::get(work, "build")) ? Val::get_text(work, "build") : std::string();
}

std::string drafted_demolish(const Value& work) {
    return Val::is_text(Val::get(work, "demolish")) ? Val::get_text(work, "demolish")
                                                    : std::string();
}

// Callers take an empty id to mean that no work is under way.
std::string work_id(const Value& hold) {
    return Val::get_text(Val::get_map(hold, "work"), "id");
}

// A button whose stacked content (an icon over two lines) takes no touches of its own.
KitButton* tile(const QString& icon, const QString& title, const QString& state,
                const QColor& state_color, bool active, std::function<void()> on_press) {
    // The button gets no text of its own, since the labels stacked inside it carry the title and
    // the state.
    auto* b = new KitButton(QString(), std::move(on_press), active);
    b->setMinimumHeight(UiKit::px(TILE_HEIGHT));
    auto* stack = new QVBoxLayout(b);
    stack->setContentsMargins(UiKit::px(10), UiKit::px(10), UiKit::px(10), UiKit::px(10));
    stack->setSpacing(UiKit::px(4));
    auto* art = new UiIcon(icon, active ? UiKit::INK : UiKit::EDGE, TILE_ICON);
    art->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(art, 0, Qt::AlignHCenter);
    // Unwrapped: a wrapping label would size the tile by its text rather than its least height.
    auto* head = new KitLabel(title, UiKit::bold_font(UiKit::SMALL),
                              active ? UiKit::INK : UiKit::TEXT, false);
    head->setAlignment(Qt::AlignHCenter);
    head->setAttribute(Qt::WA_TransparentForMouseEvents);
    stack->addWidget(head);
    // An empty state adds no second line, as on an empty plot in another player's hold.
    if (!state.isEmpty()) {
        // An active tile draws this line in INK, like its title, and ignores state_color.
        auto* line = new KitLabel(state, UiKit::body_font(UiKit::FINE),
                                  active ? UiKit::INK : state_color, false);
        line->setAlignment(Qt::AlignHCenter);
        line->setAttribute(Qt::WA_TransparentForMouseEvents);
        stack->addWidget(line);
    }
    // The stretch takes up the spare height, so the icon and lines stay at the top of the tile.
    stack->addStretch(1);
    return b;
}

KitButton* small_button(const QString& text, std::function<void()> on_press, bool active = false) {
    return MatchCards::small(UiKit::button(text, std::move(on_press), active));
}

// A 2-column grid (or 1) of the given widgets, each stretched to its cell.
QWidget* grid_of(const std::vector<QWidget*>& items, int columns) {
    // The holder has no parent yet; the caller must add it to a box. The items become its children
    // as the grid takes them.
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(UiKit::px(10));
    // Fills row by row: with 2 columns, item 3 goes to row 1, column 1. columns must be at least
    // 1, because it is the divisor.
    for (size_t i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], static_cast<int>(i) / columns, static_cast<int>(i) % columns);
    // Equal stretch gives the columns the same share of the width, whatever their contents ask
    // for.
    for (int c = 0; c < columns; ++c) grid->setColumnStretch(c, 1);
    return holder;
}

void art_head(KitBox* into, const QString& icon, const QString& title, const QString& chip = {}) {
    KitBox* row = into->add(UiKit::row(14));
    row->add(new UiIcon(icon, UiKit::EDGE, TILE_ICON));
    row->add(UiKit::title(title, UiKit::TITLE, UiKit::EDGE, true), 1);
    if (!chip.isEmpty()) row->add(UiKit::chip(chip));
}

// The card's button, when it has one.
KitButton* slot_card(KitBox* into, const QString& text, const QString& button_text = {},
                     std::function<void()> on_press = {}) {
    KitPanel* card = into->add(UiKit::card());
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);
    col->add(UiKit::label(text, UiKit::SMALL, UiKit::DIM, true));
    if (!button_text.isEmpty()) {
        KitButton* b = small_button(button_text, std::move(on_press), true);
        b->setFixedWidth(UiKit::px(SettlementScreen::SIDE_BUTTON + 60));
        col->add(b);
        return b;
    }
    // With no button text there is no button and on_press is dropped, so a caller that passes none
    // must not use the result.
    return nullptr;
}

}  // namespace

SettlementScreen::SettlementScreen(QWidget* parent) : KitPanel(UiKit::solid_look(), parent) {
    setObjectName(QStringLiteral("settlement_screen"));
}

// Naming ----------------------------------------------------------------------------------------

QString SettlementScreen::hold_name(const Value& view, const Value& hold) {
    // capital_of is the founder's seat, not the owner's. A capital founded by seat 1 and held by
    // seat 0 still takes its name from seat 1's faction.
    const int64_t founder = Val::get_int(hold, "capital_of", -1);
    if (founder >= 0) {
        const std::string faction =
            Val::get_text(Val::at(Val::get_list(view, "players"), founder), "faction");
        return UiKit::t(QStringLiteral("CAPITAL_NAME_") +
                        QString::fromStdString(faction).toUpper());
    }
    const int64_t id = Val::get_int(hold, "id");
    // The second modulo keeps n within 0 to NAMES - 1 even for a negative id, since % keeps the
    // sign. Were NAMES 10, id -3 would give -3, then 7, then 7. Ids that differ by a multiple of
    // NAMES share a name.
    const int64_t n = ((id % NAMES) + NAMES) % NAMES;
    return UiKit::t(QStringLiteral("SETTLEMENT_NAME_%1").arg(n));
}

QString SettlementScreen::level_name(int64_t level) {
    return UiKit::t(QStringLiteral("SETTLEMENT_LEVEL_%1").arg(level));
}

QString SettlementScreen::building_name(std::string_view id, const Value& content) {
    // The settlement's own level-up passes through the same work records as buildings, so its id
    // is caught here before the lookup in the building rules.
    if (id == Settlements::SETTLEMENT) return UiKit::t("SET_SETTLEMENT");
    return name_of(building_rules(id, content));
}

// Each effect's upper-cased name selects its sentence, with the signed amount as v: an effect
// "energy" uses SET_EFFECT_ENERGY. A record without effects gives an empty string, which callers
// test for before adding a label.
QString SettlementScreen::level_text(const Value& record) {
    QStringList parts;
    for (const auto& [name, amount] : Val::get_map(record, "effects").items()) {
        parts << UiKit::t(QStringLiteral("SET_EFFECT_") + QString::fromStdString(name).toUpper(),
                          {{"v", UiKit::signed_number(Val::to_int(amount)).toStdString()}});
    }
    return parts.join(QStringLiteral(". "));
}

QString SettlementScreen::unlock_text(const Value& record, std::string_view faction,
                                      const Value& content) {
    const Value& units = Val::get_map(content, "units");
    const Value& buildable =
        Val::get_list(Val::get_map(Val::get_map(content, "factions"), faction), "buildable");
    QStringList names;
    for (const Value& unit : Val::get_list(record, "unlocks")) {
        const std::string id = Val::to_text(unit);
        // A record may unlock units this faction cannot build; those are left out, so the text
        // lists only what the given faction gains.
        if (std::find(buildable.begin(), buildable.end(), unit) == buildable.end()) continue;
        const Value& rules = Val::get_map(units, id);
        // Units with the lord character are not named here, even when the faction can build them.
        if (Val::get_text(rules, "character") == "lord") continue;
        names << name_of(rules);
    }
    // An empty result lets _gives() leave the part out instead of showing a sentence with no units
    // in it.
    if (names.isEmpty()) return {};
    return UiKit::t("SET_UNLOCKS", {{"units", names.join(QStringLiteral(", ")).toStdString()}});
}

// The code from the rules becomes part of the translation key: "settlement" gives
// SET_WHY_SETTLEMENT. The name of the level is passed for every code, so callers supply the level
// that the work needs.
QString SettlementScreen::why_text(std::string_view code, int64_t level) {
    return UiKit::t(
        QStringLiteral("SET_WHY_") + QString::fromUtf8(code.data(), code.size()).toUpper(),
        {{"name", level_name(level).toStdString()}});
}

// What the sheet works out ----------------------------------------------------------------------

int64_t SettlementScreen::plot_count(const Value& hold, const Value& content) {
    // The largest slots of any level, since a level may hold fewer than the one before; and never
    // fewer than the buildings standing.
    int64_t most = 0;
    for (const Value& level : settlement_levels(content))
        most = std::max(most, Val::get_int(level, "slots"));
    const int64_t built = Val::size(Val::get_list(hold, "buildings"));
    // Counts the locked plots too. With levels of 2, 4 and 3 slots, one extra slot and one
    // building standing, this is max(4 + 1, 1) = 5.
    return std::max(most + extra_slots(hold, content), built);
}

// Buildings fill the plots from index 0 in list order. With 2 built and 4 slots, plots 0 and 1 are
// built, plot 2 is rising, ordered or empty, plot 3 is empty and the rest are locked. The id is
// filled for built, rising and ordered plots, and needs only for locked ones.
SettlementScreen::PlotState SettlementScreen::plot_state(const Value& hold, int64_t index,
                                                         const Value& drafted_work, bool own,
                                                         const Value& content) {
    const Value& buildings = Val::get_list(hold, "buildings");
    const int64_t built = Val::size(buildings);
    if (index < built) return {"built", Val::get_text(Val::at(buildings, index), "id"), 0};
    // Only the first plot after the buildings can show a new one. This comes before the slot test,
    // so a building that is rising shows even where the plot would otherwise read as locked.
    if (index == built) {
        const std::string rising = work_id(hold);
        // Level 0 means the building does not stand yet. An upgrade of a standing building shows
        // on that building's plot, and a settlement work shows on the keep tile.
        if (!rising.empty() && rising != Settlements::SETTLEMENT &&
            Settlements::level_of(hold, rising) == 0)
            return {"rising", rising, 0};
        const std::string ordered = drafted_build(drafted_work);
        // A work already under way is tested first and wins over the draft, and the draft counts
        // only for the player's own hold.
        if (own && !ordered.empty() && ordered != Settlements::SETTLEMENT &&
            Settlements::level_of(hold, ordered) == 0)
            return {"ordered", ordered, 0};
    }
    if (index < Settlements::slots(hold, content)) return {"empty", "", 0};
    const Value& levels = settlement_levels(content);
    // The extra slots are added to every level below, since the level lists hold only each level's
    // own slots.
    const int64_t extra = extra_slots(hold, content);
    for (int64_t l = 0; l < Val::size(levels); ++l) {
        // Finds the first level that would open this plot, counted from 1. With slots 2, 4 and 6,
        // one extra and index 5, the totals are 3, 5 and 7, so level 3 is needed.
        if (Val::get_int(Val::at(levels, l), "slots") + extra > index) return {"locked", "", l + 1};
    }
    // No level reaches this index, so the top level is named, or 0 when the content lists no
    // levels.
    return {"locked", "", Val::size(levels)};
}

// Reads the materiel of the viewing player, found through "me", and not that of the hold's owner.
// The result is the purse that build_problem() judges costs against.
int64_t SettlementScreen::works_purse(const Value& view, const OrderDraft& draft,
                                      const Value& hold) {
    const Value& me = Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
    return Val::get_int(me, "materiel") - draft.works_cost(view, Val::get_int(hold, "id"));
}

// The sheet -------------------------------------------------------------------------------------

void SettlementScreen::open(const Value& view, OrderDraft* draft, const Value& content,
                            std::array<double, 2> pad, int64_t id) {
    view_ = view;
    // The pointer is kept, so the draft must outlive its use here. With a null draft _own() is
    // false for every hold, which leaves a sheet to read, without tabs or order buttons.
    draft_ = draft;
    // Only the address is kept: content must stay alive and in place while the sheet can still
    // rebuild.
    content_ = &content;
    pad_ = pad;
    id_ = id;
    // Clears what was left from the last hold shown, so a new one starts on its tiles and not
    // inside an old plot.
    open_.clear();
    plot_ = 0;
    tab_ = QStringLiteral("buildings");
    rebuild();
}

// In the tabbed layout, any name other than "lords" shows the buildings. The wide layout shows
// both parts side by side and does not read tab_.
void SettlementScreen::show_tab(const QString& tab) {
    tab_ = tab;
    rebuild();
}

// index must not be negative. It is not checked against the plot count: one past the last plot
// simply reads as locked in plot_state().
void SettlementScreen::open_plot(int64_t index) {
    open_ = QStringLiteral("plot");
    plot_ = index;
    rebuild();
}

// plot_ keeps its old value, which does no harm because _detail() tests for the keep before it
// reads plot_.
void SettlementScreen::open_keep() {
    open_ = QStringLiteral("keep");
    rebuild();
}

// Only the open plot is dropped; tab_ stays, so the player returns to the tab they came from.
void SettlementScreen::close_plot() {
    open_.clear();
    rebuild();
}

void SettlementScreen::resizeEvent(QResizeEvent* event) {
    KitPanel::resizeEvent(event);
    // Rebuilds only when the screen changes between the wide and narrow shape; the layouts handle
    // other size changes. rebuild() updates wide_, so the next resize in the same shape does
    // nothing here.
    if (content_ && isVisible() && ScreenShape::of(this) != wide_) rebuild();
}

// Points into view_, so the result holds only until view_ is next replaced. Null means that the
// view no longer lists this hold.
const Value* SettlementScreen::_hold() const {
    for (const Value& hold : Val::get_list(view_, "strongholds"))
        if (Val::get_int(hold, "id", -1) == id_) return &hold;
    return nullptr;
}

bool SettlementScreen::_own(const Value& hold) const {
    // The two defaults differ on purpose of the test: a hold without an owner and a view without
    // "me" give -1 and -2, which do not match.
    return draft_ && Val::get_int(hold, "owner", -1) == Val::get_int(view_, "me", -2);
}

// Each path ends with one way out: BACK closes the sheet when the hold is gone, BACK returns to
// the tiles from a detail, and MATCH_DONE closes the sheet from the main page.
void SettlementScreen::rebuild() {
    if (!content_) return;
    UiKit::clear(this);
    // Set before anything is laid out, because the sheet's width and the picker's columns depend
    // on it. A sheet built while hidden takes the narrow form.
    wide_ = isVisible() && ScreenShape::of(this);
    KitBox* col = UiKit::sheet(this, pad_, wide_ ? WIDE_WIDTH : UiKit::READ_WIDTH);
    const Value* found = _hold();
    // The hold can vanish from the view while the sheet is in use. There is nothing to go back to
    // then, so this button emits closed() and does not call close_plot().
    if (!found) {
        col->add(UiKit::label(UiKit::t("SET_GONE"), UiKit::LEAD, UiKit::DIM, true));
        col->box()->addStretch(1);
        KitButton* back = col->add(UiKit::button(
            UiKit::t("BACK"), [this] { Q_EMIT closed(); }, true));
        back->setObjectName(QStringLiteral("BACK"));
        return;
    }
    // The record is read afresh from the kept view; copy it so a rebuild never reads freed nodes.
    const Value hold = *found;
    _header(col, hold);

    // Adds an expanding area that scrolls its contents, so a button added to col afterwards stays
    // below it and in reach however long the list grows.
    auto scrolling = [col](int stretch = 1) {
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        col->add(holder, stretch);
        return UiKit::scroll_column(holder);
    };

    // An open plot or keep replaces the tabs, tiles and lords until it is closed.
    if (!open_.isEmpty()) {
        _detail(scrolling(), hold);
        KitButton* back = col->add(UiKit::button(
            UiKit::t("BACK"), [this] { close_plot(); }, true));
        back->setObjectName(QStringLiteral("BACK"));
        return;
    }
    // A wide screen has room for the buildings and the lords next to each other, so no tabs are
    // needed.
    if (_own(hold) && wide_) {
        KitBox* halves = col->add(UiKit::row(20), 1);
        for (int half = 0; half < 2; ++half) {
            auto* holder = new QWidget;
            holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
            halves->add(holder, 1);
            KitBox* inner = UiKit::scroll_column(holder);
            if (half == 0) {
                _overview(inner, hold);
            } else {
                _lords(inner, hold);
            }
        }
    } else if (_own(hold)) {
        const int64_t me = Val::get_int(view_, "me", -1);
        // Both captions get the same set of counts, worked out from the stored view on each
        // rebuild.
        const Value values = {{"built", Val::size(Val::get_list(hold, "buildings"))},
                              {"slots", Settlements::slots(hold, *content_)},
                              {"active", Economy::active_lords(view_, me, *content_)},
                              {"cap", Economy::lord_cap(view_, me, *content_)}};
        KitBox* tabs = col->add(UiKit::row(10));
        for (const char* t : {"buildings", "lords"}) {
            const QString name = key(t);
            KitButton* b = small_button(
                UiKit::t(QStringLiteral("SET_TAB_") + name.toUpper(), values),
                [this, name] { show_tab(name); }, tab_ == name);
            b->setObjectName(QStringLiteral("SET_TAB_") + name.toUpper());
            tabs->add(b, 1);
        }
        KitBox* inner = scrolling();
        if (tab_ == QLatin1String("lords")) {
            _lords(inner, hold);
        } else {
            _overview(inner, hold);
        }
    } else {
        // Reached for another player's hold, or when there is no draft. The same tiles are shown,
        // but neither the lords nor any tabs.
        KitBox* inner = scrolling();
        _overview(inner, hold);
        inner->add(UiKit::label(UiKit::t("SET_ENEMY_NOTE"), UiKit::SMALL, UiKit::DIM, true));
    }
    KitButton* done = col->add(UiKit::button(
        UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true));
    done->setObjectName(QStringLiteral("MATCH_DONE"));
}

void SettlementScreen::_header(KitBox* into, const Value& hold) {
    const Value& content = *content_;
    const int64_t level = Val::get_int(hold, "level", 1);
    into->add(MatchCards::header(QStringLiteral("hold"), hold_name(view_, hold),
                                 UiKit::seat_color(Val::get_int(hold, "owner", -1)),
                                 UiKit::t("SET_LEVEL", {{"level", level}})));
    // Seats count from 0 in the view and from 1 on screen, so owner 0 reads as seat 1. The hex
    // name needs the map's width as well as the cell number.
    const Value place = {{"kind", level_name(level).toStdString()},
                         {"hex", UiKit::hex_name(Val::get_int(hold, "cell", -1),
                                                 Val::get_int(Val::get_map(view_, "map"), "width"))
                                     .toStdString()},
                         {"seat", Val::get_int(hold, "owner", -1) + 1}};
    into->add(UiKit::label(
        UiKit::t(Settlements::is_capital(hold) ? "SET_WHERE_CAPITAL" : "SET_WHERE", place),
        UiKit::SMALL, UiKit::DIM, true));
    const Value& rules = Val::get_map(Val::get_map(content, "rules"), "stronghold");
    // Each of the three figures is a base from the stronghold rules plus the effect reported for
    // this hold: a base of 3 and an effect of 2 show as +5.
    const int64_t materiel = Val::get_int(rules, "base_materiel") +
                             Settlements::effect(view_, hold, "materiel", content);
    const int64_t energy =
        Val::get_int(rules, "base_energy") + Settlements::effect(view_, hold, "energy", content);
    const int64_t cover =
        Val::get_int(rules, "walls_cover") + Settlements::effect(view_, hold, "walls", content);
    // The squads a garrison would raise here, as the rules count them.
    const int64_t squads =
        Val::size(Val::get_list(Movement::build_garrison(view_, hold, content, -1), "squads"));
    KitBox* facts = into->add(UiKit::row(18));
    facts->add(UiKit::stat(QStringLiteral("materiel"), UiKit::MATERIEL,
                           QStringLiteral("+") + UiKit::number(materiel), UiKit::SMALL));
    facts->add(UiKit::stat(QStringLiteral("energy"), UiKit::ENERGY,
                           QStringLiteral("+") + UiKit::number(energy), UiKit::SMALL));
    facts->add(
        UiKit::label(UiKit::t("SET_DEFENCE", {{"cover", cover},
                                              {"squads", squads},
                                              {"reach", Settlements::claim_radius(hold, content)}}),
                     UiKit::SMALL, UiKit::TEXT, true),
        1);
}

void SettlementScreen::_overview(KitBox* into, const Value& hold) {
    const Value& content = *content_;
    into->add(UiKit::section(
        UiKit::t("SET_BUILDINGS", {{"built", Val::size(Val::get_list(hold, "buildings"))},
                                   {"slots", Settlements::slots(hold, content)}})));
    const std::string rising = work_id(hold);
    // The work line is shown for any hold with a work under way, whoever owns it.
    if (!rising.empty()) {
        into->add(UiKit::label(
            UiKit::t("SET_WORK", {{"name", building_name(rising, content).toStdString()},
                                  {"level", Settlements::next_level(hold, rising)},
                                  {"left", Val::get_int(Val::get_map(hold, "work"), "left")}}),
            UiKit::SMALL, UiKit::GOOD, true));
    }
    // The 0 without a draft is never weighed against a cost, because the tiles call
    // build_problem() only when _own() is true, and that needs a draft.
    const int64_t purse = draft_ ? works_purse(view_, *draft_, hold) : 0;
    // The keep goes first, so in the two-column grid plot 0 sits to its right and plots 1 and 2
    // share the next row.
    std::vector<QWidget*> tiles{_keep_tile(hold, purse)};
    for (int64_t i = 0; i < plot_count(hold, content); ++i)
        tiles.push_back(_plot_tile(hold, i, purse));
    into->add(grid_of(tiles, 2));
    if (_own(hold))
        into->add(UiKit::label(UiKit::t("SET_PLOTS_HELP"), UiKit::SMALL, UiKit::DIM, true));
}

QWidget* SettlementScreen::_keep_tile(const Value& hold, int64_t purse) {
    const Value& content = *content_;
    const int64_t level = Val::get_int(hold, "level", 1);
    // Without a draft an empty object stands in, and drafted_build() then reports nothing ordered.
    const Value work = draft_ ? draft_->work_of(hold) : Value::object();
    QString state = UiKit::t("SET_LEVEL", {{"level", level}});
    QColor color = UiKit::DIM;
    bool active = false;
    // The cases run from the most settled to the least: a work under way, then a drafted one, then
    // one that could be ordered. Otherwise the tile keeps the plain level.
    if (work_id(hold) == Settlements::SETTLEMENT) {
        state = UiKit::t("SET_TILE_RISING",
                         {{"left", Val::get_int(Val::get_map(hold, "work"), "left")}});
        color = UiKit::GOOD;
    } else if (_own(hold) && drafted_build(work) == Settlements::SETTLEMENT) {
        state = UiKit::t("SET_ORDERED_SHORT");
        color = UiKit::GOOD;
        // Only a drafted work makes the tile active; one already rising just gets the green line.
        active = true;
    } else if (_own(hold) &&
               Settlements::build_problem(view_, hold, Settlements::SETTLEMENT, content, purse)
                   .empty()) {
        // An empty problem string means that the rules allow the work with this purse.
        state = UiKit::t("SET_TILE_CAN_RAISE");
        color = UiKit::GOOD;
    }
    KitButton* b = tile(QStringLiteral("settlement_%1").arg(level), level_name(level), state, color,
                        active, [this] { open_keep(); });
    b->setObjectName(QStringLiteral("keep"));
    return b;
}

QWidget* SettlementScreen::_plot_tile(const Value& hold, int64_t index, int64_t purse) {
    const Value& content = *content_;
    const Value work = draft_ ? draft_->work_of(hold) : Value::object();
    const bool own = _own(hold);
    const PlotState plot = plot_state(hold, index, work, own, content);
    const QString icon = plot.id.empty()
                             ? QStringLiteral("plot_empty")
                             : QStringLiteral("building_") + QString::fromStdString(plot.id);
    // Empty and locked plots have no id, so the name looked up here means nothing for them; their
    // branches below set the title again.
    QString title = building_name(plot.id, content);
    QString state;
    QColor color = UiKit::DIM;
    bool active = false;
    const QString left_text =
        UiKit::t("SET_TILE_RISING", {{"left", Val::get_int(Val::get_map(hold, "work"), "left")}});
    if (plot.kind == "built") {
        // A standing building can also be the one being worked on, as in an upgrade. That is shown
        // in place of its level.
        if (work_id(hold) == plot.id) {
            state = left_text;
            color = UiKit::GOOD;
        } else if (own && drafted_demolish(work) == plot.id) {
            state = UiKit::t("SET_DEMOLISH_ORDERED");
            // The tile turns active here, so its text is drawn in INK and the DIM left in color is
            // not used.
            active = true;
        } else if (own && drafted_build(work) == plot.id) {
            state = UiKit::t("SET_ORDERED_SHORT");
            active = true;
        } else if (own &&
                   Settlements::build_problem(view_, hold, plot.id, content, purse).empty()) {
            state = UiKit::t("SET_TILE_CAN_RAISE");
            color = UiKit::GOOD;
        } else {
            // With nothing under way, drafted or possible, the tile shows the level against the
            // highest one, such as 1 of 3.
            state = UiKit::t("SET_BUILDING_LEVEL", {{"level", Settlements::level_of(hold, plot.id)},
                                                    {"max", building_levels(plot.id, content)}});
        }
    } else if (plot.kind == "rising") {
        state = left_text;
        color = UiKit::GOOD;
    } else if (plot.kind == "ordered") {
        state = UiKit::t("SET_ORDERED_SHORT");
        color = UiKit::GOOD;
        active = true;
    } else if (plot.kind == "empty") {
        title = UiKit::t("SET_TILE_EMPTY");
        // Another player's empty plot gets only its title, since nothing can be built there from
        // this sheet.
        if (own) {
            state = UiKit::t("SET_TILE_BUILD");
            color = UiKit::EDGE;
        }
    } else {
        title = UiKit::t("SET_TILE_LOCKED");
        state = why_text("settlement", plot.needs);
    }
    // A locked tile can be pressed too; its detail tells which level opens the plot.
    KitButton* b = tile(icon, title, state, color, active, [this, index] { open_plot(index); });
    b->setObjectName(QStringLiteral("plot/%1").arg(index));
    if (plot.kind == "locked") {
        // The effect fades the whole button with its icon and labels together. The button takes
        // ownership of it through setGraphicsEffect().
        auto* fade = new QGraphicsOpacityEffect(b);
        fade->setOpacity(LOCKED_OPACITY);
        b->setGraphicsEffect(fade);
    }
    return b;
}

void SettlementScreen::_detail(KitBox* into, const Value& hold) {
    const Value& content = *content_;
    const int64_t purse = draft_ ? works_purse(view_, *draft_, hold) : 0;
    const int64_t level = Val::get_int(hold, "level", 1);
    if (open_ == QLatin1String("keep")) {
        art_head(into, QStringLiteral("settlement_%1").arg(level), level_name(level));
        _settlement_card(into, hold, purse);
        return;
    }
    const Value work = draft_ ? draft_->work_of(hold) : Value::object();
    // The state is worked out afresh on each rebuild and not carried over from the tile, so the
    // detail follows any change to the draft.
    const PlotState plot = plot_state(hold, plot_, work, _own(hold), content);
    const QString name = building_name(plot.id, content);
    const QString icon = QStringLiteral("building_") + QString::fromStdString(plot.id);
    if (plot.kind == "built") {
        _building_card(into, hold, plot.id, purse);
    } else if (plot.kind == "rising") {
        art_head(into, icon, name);
        slot_card(into, UiKit::t("SET_SLOT_WORK",
                                 {{"name", name.toStdString()},
                                  {"left", Val::get_int(Val::get_map(hold, "work"), "left")}}));
    } else if (plot.kind == "ordered") {
        art_head(into, icon, name);
        // Cancelling keeps the plot open. Once the draft is cleared the plot no longer reads as
        // ordered, and if it is within the hold's slots the rebuild shows the picker in its place.
        slot_card(into, UiKit::t("SET_SLOT_ORDERED", {{"name", name.toStdString()}}),
                  UiKit::t("SET_CANCEL"), [this, hold] { _cancel_work(hold); })
            ->setObjectName(QStringLiteral("SET_CANCEL"));
    } else if (plot.kind == "empty") {
        if (_own(hold)) {
            _picker(into, hold, purse);
        } else {
            slot_card(into, UiKit::t("SET_TILE_EMPTY"));
        }
    } else {
        art_head(into, QStringLiteral("plot_empty"), UiKit::t("SET_TILE_LOCKED"));
        slot_card(into,
                  UiKit::t("SET_LOCKED_HELP", {{"name", level_name(plot.needs).toStdString()}}));
        // Raising the settlement is what opens locked plots, so the card for it is offered here as
        // well as under the keep.
        _settlement_card(into, hold, purse);
    }
}

// The effects come first, then the unlocks for the faction of the hold's owner, who need not be
// the viewer. When there is neither, the result is empty and lead is not used, so no sentence
// wraps an empty list.
QString SettlementScreen::_gives(const Value& record, const Value& hold,
                                 const QString& lead) const {
    QStringList parts;
    const QString effects = level_text(record);
    if (!effects.isEmpty()) parts << effects;
    const QString unlocks = unlock_text(record, owner_faction(view_, hold), *content_);
    if (!unlocks.isEmpty()) parts << unlocks;
    if (parts.isEmpty()) return {};
    const QString gives = parts.join(QStringLiteral(". "));
    return lead.isEmpty() ? gives : UiKit::t(lead, {{"gives", gives.toStdString()}});
}

// Lists each condition in the record with whether the hold meets it now. This only informs:
// whether a button can be pressed is decided by build_problem() in the cards.
void SettlementScreen::_requirements(KitBox* into, const Value& hold, std::string_view id,
                                     const Value& record) {
    // The settlement has no entry among the building rules and its card names the next level
    // itself, so it gets no list.
    if (id == Settlements::SETTLEMENT) return;
    const Value& content = *content_;
    // what is the translated text of the condition; met picks its wording and its colour.
    struct Need {
        QString what;
        bool met;
    };
    std::vector<Need> needs;
    if (Val::get_bool(building_rules(id, content), "capital_only")) {
        // The capital must still belong to its founder. One founded by seat 0 and now held by seat
        // 1 shows as missing, and the unequal defaults keep two absent values from matching.
        needs.push_back({UiKit::t("SET_REQ_CAPITAL"),
                         Val::get_int(hold, "capital_of", -1) == Val::get_int(hold, "owner", -2)});
    }
    const int64_t settlement = Val::get_int(record, "settlement_level", 1);
    // Every hold counts as at least level 1 here, so a need of 1 is not worth a line.
    if (settlement > 1) {
        needs.push_back(
            {UiKit::t("SET_REQ_SETTLEMENT", {{"name", level_name(settlement).toStdString()}}),
             Val::get_int(hold, "level", 1) >= settlement});
    }
    const std::string tech = Val::get_text(record, "requires_tech");
    if (!tech.empty()) {
        const Value& techs = Val::get_list(owner_player(view_, hold), "techs");
        // Looks in the techs of the hold's owner, as the view gives them.
        const bool known = std::find(techs.begin(), techs.end(), Value(tech)) != techs.end();
        needs.push_back(
            {UiKit::t(
                 "SET_REQ_TECH",
                 {{"name",
                   name_of(Val::get_map(Val::get_map(content, "techs"), tech)).toStdString()}}),
             known});
    }
    const std::string building = Val::get_text(record, "requires_building");
    if (!building.empty()) {
        // A record that names a building but no level asks for level 1, which means that the
        // building must stand.
        const int64_t want = Val::get_int(record, "requires_level", 1);
        needs.push_back(
            {UiKit::t("SET_REQ_BUILDING",
                      {{"name", building_name(building, content).toStdString()}, {"level", want}}),
             Settlements::level_of(hold, building) >= want});
    }
    // Returns before the title is added, so no heading stands over an empty list.
    if (needs.empty()) return;
    into->add(UiKit::label(UiKit::t("SET_REQ_TITLE"), UiKit::FINE, UiKit::DIM));
    for (const Need& n : needs) {
        into->add(UiKit::label(
            UiKit::t(n.met ? "SET_REQ_MET" : "SET_REQ_MISSING", {{"what", n.what.toStdString()}}),
            UiKit::SMALL, n.met ? UiKit::GOOD : UiKit::BAD, true));
    }
}

void SettlementScreen::_building_card(KitBox* into, const Value& hold, std::string_view id,
                                      int64_t purse) {
    const Value& content = *content_;
    // An own copy of the id for the button callbacks. They run after this call has returned, when
    // the text behind the string_view may be gone.
    const std::string bid(id);
    // A building can stand and still do nothing for its owner. It then gets another border and a
    // notice in place of its effects.
    const bool idle = !Settlements::works_for(view_, hold, id, content);
    KitPanel* card = into->add(UiKit::card(idle ? UiKit::LINE : UiKit::EDGE_DIM));
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);
    const int64_t built = Settlements::level_of(hold, id);
    const int64_t levels = building_levels(id, content);
    art_head(col, QStringLiteral("building_") + QString::fromStdString(bid),
             name_of(building_rules(id, content)),
             UiKit::t("SET_BUILDING_LEVEL", {{"level", built}, {"max", levels}}));
    if (idle) {
        col->add(UiKit::label(UiKit::t("SET_IDLE"), UiKit::SMALL, UiKit::BAD, true));
    } else {
        // built is at least 1, because only plots in the "built" state come here; level 1 reads
        // index 0.
        const Value& current =
            Val::at(Val::get_list(building_rules(id, content), "levels"), built - 1);
        const QString gives = _gives(current, hold);
        if (!gives.isEmpty()) col->add(UiKit::label(gives, UiKit::SMALL, UiKit::TEXT, true));
    }
    // From here on draft_ is used without a check, which holds because _own() is true only when
    // draft_ is set.
    if (!_own(hold)) return;
    const Value work = draft_->work_of(hold);
    // Null when the building is at its top level.
    const Value* next = Settlements::next_rules(hold, id, content);
    // The preview of the next level is left out for an idle building, and once the upgrade is
    // drafted.
    if (next && !idle && drafted_build(work) != bid) {
        const QString gives = _gives(*next, hold, QStringLiteral("SET_NEXT"));
        if (!gives.isEmpty()) col->add(UiKit::label(gives, UiKit::SMALL, UiKit::DIM, true));
        _requirements(col, hold, id, *next);
    }
    KitBox* buttons = col->add(UiKit::row(10));
    // One button has three forms: drafted, where a press cancels; top level, which is disabled;
    // and upgrade, which shows the cost and time. The last may read *next because the second has
    // already taken the null case.
    if (drafted_build(work) == bid) {
        KitButton* b =
            buttons->add(small_button(
                             UiKit::t("SET_ORDERED"), [this, hold] { _cancel_work(hold); }, true),
                         1);
        // The hold is captured by value, here and in the other callbacks, because the local copy
        // in rebuild() is gone by the time the button is pressed.
        b->setObjectName(QStringLiteral("SET_ORDERED"));
    } else if (!next) {
        KitButton* b = buttons->add(small_button(UiKit::t("SET_WHY_MAX"), {}), 1);
        b->setEnabled(false);
        b->setObjectName(QStringLiteral("SET_WHY_MAX"));
    } else {
        QString text = UiKit::t("SET_UPGRADE", {{"level", built + 1},
                                                {"materiel", Val::get_int(*next, "cost_materiel")},
                                                {"rounds", Val::get_int(*next, "build_rounds")}});
        const std::string why = Settlements::build_problem(view_, hold, id, content, purse);
        // The reason goes on a second line of the button, which is also disabled below, so the
        // player sees the price and the obstacle together.
        if (!why.empty())
            text += QLatin1Char('\n') + why_text(why, Val::get_int(*next, "settlement_level", 1));
        KitButton* b = buttons->add(small_button(text,
                                                 [this, hold, bid] {
                                                     _draft_work(hold, {{"build", bid}});
                                                 }),
                                    1);
        b->setEnabled(why.empty());
        b->setObjectName(QStringLiteral("SET_UPGRADE"));
    }
    const bool demolishing = drafted_demolish(work) == bid;
    KitButton* demolish = demolishing ? small_button(
                                            UiKit::t("SET_DEMOLISH_ORDERED"),
                                            [this, hold] { _cancel_work(hold); }, true)
                                      : small_button(UiKit::t("SET_DEMOLISH"), [this, hold, bid] {
                                            _draft_work(hold, {{"demolish", bid}});
                                        });
    demolish->setFixedWidth(UiKit::px(SIDE_BUTTON));
    // A drafted demolition can always be taken back, so the button stays enabled then, whatever
    // demolish_problem() says.
    demolish->setEnabled(demolishing || Settlements::demolish_problem(hold, id).empty());
    demolish->setObjectName(demolishing ? QStringLiteral("SET_DEMOLISH_ORDERED")
                                        : QStringLiteral("SET_DEMOLISH"));
    buttons->add(demolish);
}

// Serves both the keep's detail and a locked plot's. Another player's hold gets the description of
// the next level without a button.
void SettlementScreen::_settlement_card(KitBox* into, const Value& hold, int64_t purse) {
    const Value& content = *content_;
    KitPanel* card = into->add(UiKit::card(UiKit::EDGE_DIM));
    auto* col = UiKit::column(8);
    card->layout()->addWidget(col);
    const int64_t level = Val::get_int(hold, "level", 1);
    const Value* next = Settlements::next_rules(hold, Settlements::SETTLEMENT, content);
    // At the top level there is nothing to raise, so the card holds one line and no button.
    if (!next) {
        col->add(
            UiKit::label(UiKit::t("SET_RAISE_TOP", {{"name", level_name(level).toStdString()}}),
                         UiKit::SMALL, UiKit::DIM, true));
        return;
    }
    const int64_t target = level + 1;
    const Value& current = Val::at(settlement_levels(content), level - 1);
    QStringList gives;
    // Shows the change in slots and not the new total: going from 3 to 5 gives 2. It falls below
    // zero when the next level holds fewer.
    gives << UiKit::t("SET_RAISE_SLOTS",
                      {{"n", Val::get_int(*next, "slots") - Val::get_int(current, "slots")}});
    const QString effects = level_text(*next);
    if (!effects.isEmpty()) gives << effects;
    // The claim is mentioned only when the bonus grows from this level to the next.
    if (Val::get_int(*next, "claim_bonus") > Val::get_int(current, "claim_bonus"))
        gives << UiKit::t("SET_RAISE_CLAIM");
    col->add(UiKit::label(
        UiKit::t("SET_RAISE_INFO", {{"name", level_name(target).toStdString()},
                                    {"gives", gives.join(QStringLiteral(". ")).toStdString()}}),
        UiKit::SMALL, UiKit::TEXT, true));
    // The lines below read draft_ directly and rely on this check, as in _building_card().
    if (!_own(hold)) return;
    const Value work = draft_->work_of(hold);
    // Once the raise is drafted, its button becomes the way to cancel it and the price is no
    // longer shown.
    if (drafted_build(work) == Settlements::SETTLEMENT) {
        KitButton* b = col->add(small_button(
            UiKit::t("SET_ORDERED"), [this, hold] { _cancel_work(hold); }, true));
        b->setObjectName(QStringLiteral("SET_ORDERED"));
        return;
    }
    QString text = UiKit::t("SET_RAISE", {{"name", level_name(target).toStdString()},
                                          {"materiel", Val::get_int(*next, "cost_materiel")},
                                          {"rounds", Val::get_int(*next, "build_rounds")}});
    const std::string why =
        Settlements::build_problem(view_, hold, Settlements::SETTLEMENT, content, purse);
    // target is the level being raised to, so a reason that names a level names that one.
    if (!why.empty()) text += QLatin1Char('\n') + why_text(why, target);
    KitButton* b = col->add(small_button(text, [this, hold] {
        _draft_work(hold, {{"build", std::string(Settlements::SETTLEMENT)}});
    }));
    b->setEnabled(why.empty());
    b->setObjectName(QStringLiteral("SET_RAISE"));
}

void SettlementScreen::_picker(KitBox* into, const Value& hold, int64_t purse) {
    const Value& content = *content_;
    into->add(UiKit::section(UiKit::t("SET_PICK_TITLE")));
    const std::string faction = owner_faction(view_, hold);
    std::vector<QWidget*> cards;
    // The content's building_order sets the order of the cards; a building missing from that list
    // is never offered.
    for (const Value& entry : Val::get_list(content, "building_order")) {
        const std::string id = Val::to_text(entry);
        const Value& rules = building_rules(id, content);
        const std::string own_faction = Val::get_text(rules, "faction");
        // A building that already stands is upgraded from its own plot, so it is not offered a
        // second time.
        if (Settlements::level_of(hold, id) > 0) continue;
        // A building with no faction is open to everyone; one with a faction shows only when the
        // hold's owner belongs to it.
        if (!own_faction.empty() && own_faction != faction) continue;
        // A new building starts at level 1, so its price, needs and effects come from index 0.
        const Value& first = Val::at(Val::get_list(rules, "levels"), 0);
        KitPanel* card = UiKit::card(UiKit::EDGE_DIM);
        auto* col = UiKit::column(8);
        card->layout()->addWidget(col);
        KitBox* head = col->add(UiKit::row(12));
        head->add(new UiIcon(QStringLiteral("building_") + QString::fromStdString(id), UiKit::EDGE,
                             PICK_ICON));
        head->add(UiKit::title(name_of(rules), UiKit::LEAD, UiKit::EDGE, true), 1);
        head->add(UiKit::chip(UiKit::t("SET_LEVELS", {{"max", building_levels(id, content)}})));
        const QString gives = _gives(first, hold);
        if (!gives.isEmpty()) col->add(UiKit::label(gives, UiKit::SMALL, UiKit::TEXT, true));
        _requirements(col, hold, id, first);
        QString text = UiKit::t("SET_BUILD", {{"materiel", Val::get_int(first, "cost_materiel")},
                                              {"rounds", Val::get_int(first, "build_rounds")}});
        const std::string why = Settlements::build_problem(view_, hold, id, content, purse);
        if (!why.empty())
            text += QLatin1Char('\n') + why_text(why, Val::get_int(first, "settlement_level", 1));
        KitButton* b = col->add(small_button(text, [this, hold, id] {
            _draft_work(hold, {{"build", id}});
            // _draft_work() rebuilds with this plot still open. Closing it afterwards returns the
            // player to the tiles, where the order is shown.
            close_plot();
        }));
        // Buildings that cannot be ordered now stay in the list with their reason, but their
        // button is disabled.
        b->setEnabled(why.empty());
        // The id is part of the object name, so each card's button can be told apart from the
        // others.
        b->setObjectName(QStringLiteral("SET_BUILD/") + QString::fromStdString(id));
        cards.push_back(card);
    }
    // The cards had no parent until now; the grid takes them over. With nothing left to build it
    // is simply empty.
    into->add(grid_of(cards, wide_ ? 2 : 1));
}

// order holds a single "build" or "demolish" entry naming the building. The draft must change
// before rebuild(), which reads it again for the tiles and buttons.
void SettlementScreen::_draft_work(const Value& hold, Value order) {
    if (!draft_) return;
    draft_->set_work(hold, std::move(order));
    Sfx::play(QStringLiteral("build"));
    rebuild();
}

// Leaves open_ alone, so the player stays on the same card and sees it change back to what can be
// ordered.
void SettlementScreen::_cancel_work(const Value& hold) {
    if (!draft_) return;
    draft_->clear_work(hold);
    rebuild();
}
