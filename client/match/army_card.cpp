// The army card: header, badges, details, and for an own field army its battle note or its status
// row, recruitment line and action grid; the verdict button for foreign armies.
#include "client/match/army_card.h"

#include <algorithm>

#include <QGridLayout>
#include <QStringList>

#include "client/match/match_cards.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "rules/diplomacy/diplomacy.h"
#include "rules/diplomacy/signatures.h"
#include "rules/economy/economy.h"
#include "rules/military/armies.h"

namespace {

// The two fallbacks differ on purpose of the comparison: an army without an owner (-1) and a view
// without a seat (-2) do not match each other. A garrison of the seat's own is not a field army,
// so it gets no order controls.
bool own_field(const Value& view, const Value& army) {
    return Val::get_int(army, "owner", -1) == Val::get_int(view, "me", -2) &&
           !Val::get_bool(army, "garrison");
}

const Value& own_faction(const Value& view, const Value& content) {
    const Value& me = Val::at(Val::get_list(view, "players"), Val::get_int(view, "me", -1));
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(me, "faction"));
}

// Adds a chip to the row and ties an explanation to it. `title` and `body` are text keys, and
// `values` fills the body alone. The chip is returned so that the caller can give it an object
// name.
KitChip* explained_chip(KitBox* row, const QString& text, const QColor& color, const char* title,
                        const char* body, const Value& values) {
    KitChip* chip = row->add(UiKit::chip(text, color));
    UiKit::attach_explain(chip, UiKit::t(title), UiKit::t(body, values));
    return chip;
}

// The cell of the last battle that names the army, else its own cell.
int64_t battle_cell(const Value& view, const Value& army) {
    const int64_t id = Val::get_int(army, "id");
    int64_t cell = Val::get_int(army, "cell", -1);
    // The loop runs to the end, so with several battles naming the army on either side ("a" or
    // "d") the last one wins. A battle without a cell of its own leaves the value found so far.
    for (const Value& battle : Val::get_list(view, "battles"))
        if (Val::get_int(battle, "a", -1) == id || Val::get_int(battle, "d", -1) == id)
            cell = Val::get_int(battle, "cell", cell);
    return cell;
}

}  // namespace

ArmyCard::ArmyCard(QWidget* parent) : KitBox(QBoxLayout::TopToBottom, 8, parent) {
    setObjectName(QStringLiteral("army_card"));
}

// Later tests override earlier ones, so their order is the precedence: a negative owner beats the
// garrison flag, and that beats own or enemy. A garrison with owner -1 therefore gets the wardens'
// title.
const char* ArmyCard::title_key(const Value& view, const Value& army) {
    const char* key = own_field(view, army) ? "ARMY_TITLE" : "ARMY_ENEMY_TITLE";
    if (Val::get_bool(army, "garrison")) key = "ARMY_GARRISON_TITLE";
    if (Val::get_int(army, "owner", -1) < 0) key = "ARMY_WARDENS_TITLE";
    return key;
}

// The seat's faction must have a non-empty verdict record, the army must be a field army of a
// real, hostile seat, and the seat must not have a verdict standing already. The cheap checks on
// the army come before the diplomacy lookup, which needs a valid owner index.
bool ArmyCard::offers_verdict(const Value& view, const Value& content, const Value& army) {
    if (Val::get_map(own_faction(view, content), "verdict").empty()) return false;
    const int64_t owner = Val::get_int(army, "owner", -1);
    if (Val::get_bool(army, "garrison") || owner < 0) return false;
    const int64_t me = Val::get_int(view, "me", -1);
    if (!Diplomacy::hostile(view, me, owner)) return false;
    return Signatures::verdict_by(view, me) == nullptr;
}

// Fills the card from top to bottom by appending, so it expects an empty card. A foreign army or
// garrison ends after its details and the possible verdict button; an own army in battle ends
// after the battle note. What remains, the status row, recruitment line and actions, is reached by
// an own field army that is free to take orders.
void ArmyCard::show_army(const Value& view, const Value& content, const Value& army,
                         const Value& order, bool drafted, bool wide, const Value& recruit_queue,
                         int64_t skill_pts, int64_t drafted_verdict) {
    const int64_t owner = Val::get_int(army, "owner", -1);
    const bool own = own_field(view, army);
    const Value title_values = {{"id", Val::get_int(army, "id")},
                                {"seat", owner + 1},
                                {"squads", Val::size(Val::get_list(army, "squads"))},
                                {"move", Armies::move_of(army, content)}};
    add(MatchCards::header(QStringLiteral("army"), UiKit::t(title_key(view, army), title_values),
                           UiKit::seat_color(owner)));

    // Built without a parent because it may stay empty. It joins the card once it holds a chip and
    // is deleted here otherwise, which avoids an empty, spaced row.
    auto* badges = new KitBox(QBoxLayout::LeftToRight, 10);
    if (own && skill_pts > 0)
        badges->add(UiKit::chip(UiKit::t("ARMY_SKILL_CHIP", {{"n", skill_pts}}), UiKit::EDGE))
            ->setObjectName(QStringLiteral("skill_chip"));
    // Not limited to own armies: a verdict lying on a foreign army is shown as well. With several
    // verdicts the chip explains the first one's end round.
    const std::vector<const Value*> verdicts =
        Signatures::verdicts_on(view, Val::get_int(army, "id"));
    if (!verdicts.empty()) {
        explained_chip(badges, UiKit::t("ARMY_VERDICT_CHIP"), UiKit::BAD, "EXPLAIN_VERDICT_TITLE",
                       "EXPLAIN_VERDICT_BODY",
                       {{"round", Val::get_int(*verdicts.front(), "until")}})
            ->setObjectName(QStringLiteral("verdict_chip"));
    }
    // Counted before the stretch goes in, because a stretch is a layout item too and would make an
    // empty row look filled.
    if (badges->box()->count() > 0) {
        badges->box()->addStretch(1);
        add(badges);
    } else {
        delete badges;
    }

    // Kept as a lambda because its place varies: a foreign or narrow card shows the details ahead
    // of the controls, while a wide card of an own army puts them below the action grid.
    auto details = [&] {
        add(MatchCards::character_lines(army, content));
        add(MatchCards::squad_grid(army, content));
    };
    if (!(own && wide)) details();
    if (!own) {
        _verdict_button(view, content, army, drafted_verdict);
        return;
    }
    // A fighting army gets the note in place of its status row and buttons, so no order can be
    // requested from this card during the battle.
    if (Armies::engaged_set(view).count(Val::get_int(army, "id"))) {
        KitPanel* note = add(UiKit::card(UiKit::BAD));
        note->setObjectName(QStringLiteral("in_battle"));
        note->layout()->addWidget(UiKit::label(
            UiKit::t("ARMY_IN_BATTLE",
                     {{"hex", UiKit::hex_name(battle_cell(view, army),
                                              Val::get_int(Val::get_map(view, "map"), "width"))
                                  .toStdString()}}),
            UiKit::BODY, UiKit::TEXT, true));
        return;
    }
    _status_row(view, content, army, order);
    if (!recruit_queue.empty()) {
        QStringList names;
        const Value& units = Val::get_map(content, "units");
        for (const Value& unit : recruit_queue)
            names << UiKit::t(QString::fromStdString(
                Val::get_text(Val::get_map(units, Val::to_text(unit)), "name_key")));
        // Recruitment counts as running under "hold" or with no order at all; a missing type reads
        // as "none". With an order such as "scout" the same unit names appear in the dimmed,
        // paused wording.
        const std::string type = Val::get_text(order, "type", "none");
        const bool paused = type != "hold" && type != "none";
        add(UiKit::label(UiKit::t(paused ? "ARMY_RECRUIT_PAUSED" : "ARMY_RECRUIT_LINE",
                                  {{"units", names.join(QStringLiteral(", ")).toStdString()}}),
                         UiKit::FINE, paused ? UiKit::DIM : UiKit::GOOD, true))
            ->setObjectName(QStringLiteral("recruit_line"));
    }
    _actions(order, drafted, recruit_queue, skill_pts);
    if (wide) details();
}

// The order summary comes first, then one row of chips. Points and supply are shown in any case;
// rank and count appear when they are above 0, which is why there may be two to four chips.
void ArmyCard::_status_row(const Value& view, const Value& content, const Value& army,
                           const Value& order) {
    // Beside four chips a plate of either shape leaves the summary too little room, and a row
    // does not grow for its wrapped lines: it takes its own line, above the chips.
    add(UiKit::label(MatchCards::order_summary(order, view, content), UiKit::SMALL, UiKit::TEXT,
                     true));
    KitBox* row = add(UiKit::row(8));
    const Value& army_rules = Val::get_map(Val::get_map(content, "rules"), "army");
    const int64_t pts = Armies::points(army, content);
    const int64_t cap = Val::get_int(army_rules, "points_cap");
    explained_chip(row, UiKit::t("ARMY_PTS_CHIP", {{"pts", pts}, {"cap", cap}}), UiKit::EDGE,
                   "EXPLAIN_POINTS_TITLE", "EXPLAIN_POINTS_BODY",
                   {{"pts", pts},
                    {"cap", cap},
                    {"squads", Val::size(Val::get_list(army, "squads"))},
                    {"max", Val::get_int(army_rules, "max_squads")}});
    // The army is shown with the rank of its best squad, so ranks 0, 2 and 1 give 2. Starting from
    // 0 also covers an army without squads, which then has no rank chip.
    int64_t rank = 0;
    for (const Value& squad : Val::get_list(army, "squads"))
        rank = std::max(rank, Val::get_int(squad, "rank"));
    if (rank > 0) {
        // Builds a string of repeated star characters. The cap applies to the stars and not to the
        // explanation: rank 5 draws three stars, but its text still receives 5.
        explained_chip(row, QString(static_cast<int>(std::min(rank, MAX_STARS)), QChar(0x2605)),
                       UiKit::EDGE, "EXPLAIN_RANK_TITLE", "EXPLAIN_RANK_BODY", {{"rank", rank}})
            ->setObjectName(QStringLiteral("rank_chip"));
    }
    const int64_t owner = Val::get_int(army, "owner", -1);
    const int64_t bonus = Signatures::count_bonus(view, owner, content);
    if (bonus > 0) {
        const Value& player = Val::at(Val::get_list(view, "players"), owner);
        explained_chip(row, UiKit::t("ARMY_COUNT_CHIP", {{"n", bonus}}), UiKit::EDGE,
                       "EXPLAIN_COUNT_TITLE", "EXPLAIN_COUNT_BODY",
                       {{"n", bonus}, {"grief", Val::get_int(player, "grief_total")}});
    }
    // An empty list means that no hold supplies the army. The chip then turns dim and uses the
    // "out" text; otherwise the explanation lists the names of the supplying holds.
    const std::vector<const Value*> holds = Economy::supply_holds(view, army, content);
    QStringList names;
    for (const Value* hold : holds) names << SettlementScreen::hold_name(view, *hold);
    KitChip* supply =
        holds.empty() ? explained_chip(row, UiKit::t("ARMY_SUPPLY_OUT"), UiKit::DIM,
                                       "EXPLAIN_SUPPLY_TITLE", "EXPLAIN_SUPPLY_BODY_OUT", {})
                      : explained_chip(row, UiKit::t("ARMY_SUPPLY_OK"), UiKit::GOOD,
                                       "EXPLAIN_SUPPLY_TITLE", "EXPLAIN_SUPPLY_BODY_OK",
                                       {{"holds", names.join(QStringLiteral(", ")).toStdString()}});
    supply->setObjectName(QStringLiteral("supply_chip"));
    row->box()->addStretch(1);
}

// Lays out the six actions from a table, so that text, signal and state of a button sit together.
// The buttons change nothing themselves; whoever receives the signals edits the order.
void ArmyCard::_actions(const Value& order, bool drafted, const Value& recruit_queue,
                        int64_t skill_pts) {
    const std::string type = Val::get_text(order, "type", "none");
    // These order types have no button of their own in the grid, so the "more" button lights up
    // for them. A chosen stratagem or unspent skill points light it as well.
    const bool busy_more = !Val::get_text(order, "stratagem").empty() || type == "found" ||
                           type == "overwatch" || type == "bombard" || type == "scout" ||
                           type == "raid" || skill_pts > 0;
    const QString stance =
        UiKit::t(QStringLiteral("STANCE_") +
                 QString::fromStdString(Val::get_text(order, "stance")).toUpper());
    // `signal` points to the ArmyCard signal to emit, `active` marks the button as the current
    // choice, and `enabled` decides whether it can be pressed.
    struct Action {
        const char* name;
        QString text;
        void (ArmyCard::*signal)();
        bool active;
        bool enabled;
    };
    // The order of the entries is the order in the grid. Clear is the one entry that can be
    // disabled, when nothing has been drafted that it could undo.
    const Action actions[] = {
        {"ARMY_MOVE", UiKit::t("ARMY_MOVE"), &ArmyCard::move_requested,
         !Val::get_list(order, "path").empty(), true},
        {"ARMY_RECRUIT", UiKit::t("ARMY_RECRUIT"), &ArmyCard::recruit_requested,
         !recruit_queue.empty(), true},
        {"ARMY_HOLD", UiKit::t("ARMY_HOLD"), &ArmyCard::hold_requested, type == "hold", true},
        {"ARMY_STANCE", UiKit::t("ARMY_STANCE", {{"stance", stance.toStdString()}}),
         &ArmyCard::stance_requested, false, true},
        {"ARMY_MORE", UiKit::t("ARMY_MORE"), &ArmyCard::more_requested, busy_more, true},
        {"ARMY_CLEAR", UiKit::t("ARMY_CLEAR"), &ArmyCard::undo_requested, false, drafted},
    };
    auto* grid_holder = new QWidget;
    auto* grid = new QGridLayout(grid_holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(UiKit::px(8));
    int i = 0;
    for (const Action& a : actions) {
        // Copied out because the table is local to this call, while the press comes later: the
        // lambda must own the pointer and not refer back to the entry.
        auto signal = a.signal;
        KitButton* b = MatchCards::small(UiKit::button(
            a.text,
            [this, signal] {
                Q_EMIT(this->*signal)
                ();
            },
            a.active));
        b->setObjectName(QString::fromLatin1(a.name));
        b->setEnabled(a.enabled);
        // Three to a row: entry 4, the "more" button, lands in row 1, column 1.
        grid->addWidget(b, i / 3, i % 3);
        ++i;
    }
    add(grid_holder);
}

void ArmyCard::_verdict_button(const Value& view, const Value& content, const Value& army,
                               int64_t drafted_verdict) {
    if (!offers_verdict(view, content, army)) return;
    const Value& verdict = Val::get_map(own_faction(view, content), "verdict");
    // The draft names its target by army id, so the button is lit on the card of that one army. A
    // press emits the same signal in both states, and the receiver has to tell a new verdict from
    // one already drafted.
    const bool drafted = drafted_verdict == Val::get_int(army, "id");
    KitButton* b = add(UiKit::button(
        drafted
            ? UiKit::t("ARMY_VERDICT_DRAFTED")
            : UiKit::t("ARMY_VERDICT_BTN", {{"rounds", Val::get_int(verdict, "rounds")},
                                            {"penalty", Val::get_int(verdict, "penalty_command")}}),
        [this] { Q_EMIT verdict_requested(); }, drafted));
    b->setObjectName(QStringLiteral("verdict"));
}
