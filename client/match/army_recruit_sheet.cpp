// The recruitment sheet: supply card and queue slots, then the unit buttons; it edits the queue
// through the draft and rebuilds after every edit.
#include "client/match/army_recruit_sheet.h"

#include <QGridLayout>
#include <QResizeEvent>
#include <QStringList>

#include "client/app/screen_shape.h"
#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/economy/economy.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace {

constexpr double UNIT_HEIGHT = 108;

QString name_of(const Value& record) {
    return UiKit::t(QString::fromStdString(Val::get_text(record, "name_key")));
}

const Value& unit_rules(std::string_view id, const Value& content) {
    return Val::get_map(Val::get_map(content, "units"), id);
}

const Value& army_rules(const Value& content) {
    return Val::get_map(Val::get_map(content, "rules"), "army");
}

// Sums the points of the waiting units, which the army's own total is added to separately. A unit
// queued twice counts twice: two units of 10 points give 20.
int64_t queued_points(const Value& queue, const Value& content) {
    int64_t pts = 0;
    for (const Value& unit : queue)
        pts += Val::get_int(unit_rules(Val::to_text(unit), content), "points");
    return pts;
}

}  // namespace

ArmyRecruitSheet::ArmyRecruitSheet(QWidget* parent) : ArmyDraftSheet(parent) {
    setObjectName(QStringLiteral("recruit_sheet"));
}

// Decides text and lock of one unit button. The checks run from the broadest obstacle to the
// narrowest and the first that applies returns, so their order decides which reason the player
// reads. Moving one changes the message even where the button stays locked.
ArmyRecruitSheet::Offer ArmyRecruitSheet::unit_offer(const Value& view, const Value& content,
                                                     const Value& army, const Value& queue,
                                                     std::string_view unit_id) {
    const Value& unit = unit_rules(unit_id, content);
    const int64_t me = Val::get_int(view, "me", -1);
    const Value& player = Val::at(Val::get_list(view, "players"), me);
    // Null when no hold in supply can provide this unit. Cost and build time then come from the
    // general rules, so that a locked button can still show figures.
    const Value* best = Economy::supply_hold_for(view, army, unit_id, content);
    const int64_t command = Val::get_int(unit, "cost_command");
    Value values = {
        {"unit", name_of(unit).toStdString()},
        {"materiel", best ? Economy::unit_cost_at(view, *best, unit_id, content)
                          : Economy::unit_cost(view, me, unit_id, content)},
        {"command", command == 0
                        ? std::string()
                        : UiKit::t("HOLD_UNIT_COMMAND", {{"command", command}}).toStdString()},
        {"rounds", best ? Economy::unit_rounds_at(view, *best, unit_id, content)
                        : Val::get_int(unit, "build_rounds")},
        {"pts", Val::get_int(unit, "points")}};
    // Being in battle has no reason text here. It merely locks the two offers at the end that
    // would otherwise be open; the supply card tells the player about the battle.
    const bool engaged = Armies::engaged_set(view).count(Val::get_int(army, "id")) > 0;
    const Value& rules = army_rules(content);
    // Queued units already take up room. The squad test asks whether a place is left: with a limit
    // of 8, six squads and two queued are full. The points test includes this unit and allows the
    // cap itself: with a cap of 100, 85 points and 10 queued, a unit of 5 still fits and one of 6
    // does not.
    const bool full = Val::size(Val::get_list(army, "squads")) + Val::size(queue) >=
                          Val::get_int(rules, "max_squads") ||
                      Armies::points(army, content) + queued_points(queue, content) +
                              Val::get_int(unit, "points") >
                          Val::get_int(rules, "points_cap");
    // Fills a text from the common values plus those in `with`, which replace entries of the same
    // name. It works on a copy, so one offer's extras do not leak into `values`.
    auto offer = [&](const char* key, bool locked, const Value& with = Value::object()) {
        Value filled = values;
        for (const auto& [k, v] : with.items()) filled[k] = v;
        return Offer{QString::fromLatin1(key), UiKit::t(key, filled), locked};
    };
    if (!Armies::has_lord(army, content)) return offer("ARMY_UNIT_NO_LORD", true);
    if (Economy::supply_holds(view, army, content).empty())
        return offer("ARMY_UNIT_NO_RANGE", true);
    // Checked ahead of the missing building, so a unit that still needs its tech names the tech
    // first.
    if (!Economy::can_build(player, unit_id, content)) {
        const std::string tech = Val::get_text(unit, "requires_tech");
        const QString tech_name = name_of(Val::get_map(Val::get_map(content, "techs"), tech));
        return Offer{QStringLiteral("HOLD_UNIT_LOCKED"),
                     UiKit::t("HOLD_UNIT_LOCKED", {{"unit", name_of(unit).toStdString()},
                                                   {"tech", tech_name.toStdString()}}),
                     true};
    }
    // Supply exists at this point, since an empty list of holds has returned above; what is
    // missing is a hold that can provide this unit. A required level of 1 uses the shorter text
    // without a level, and a record without a level counts as 1.
    if (!best) {
        const Value& need = Val::get_map(Val::get_map(content, "unit_building"), unit_id);
        const int64_t level = Val::get_int(need, "level", 1);
        const Value with = {
            {"building",
             SettlementScreen::building_name(Val::get_text(need, "id"), content).toStdString()},
            {"level", level}};
        return offer(level == 1 ? "HOLD_UNIT_NEEDS" : "HOLD_UNIT_NEEDS_LEVEL", true, with);
    }
    // Heroes have limits of their own, tested before the general one: first the seat's character
    // rules, then the room in this army. A full army therefore shows the hero reason if both
    // apply.
    if (StateQuery::character_kind(unit_id, content) == "hero") {
        const Value with = {{"kind", UiKit::t("CHARACTER_HERO").toStdString()}};
        if (!Economy::character_problem(view, me, unit_id, content).empty())
            return offer("HOLD_CHARACTER_CAP", true, with);
        bool hero_queued = false;
        // One queued hero blocks a further one, even while the army itself still has room for it.
        for (const Value& q : queue)
            hero_queued =
                hero_queued || StateQuery::character_kind(Val::to_text(q), content) == "hero";
        if (!Armies::has_room_for(army, unit_id, content) || hero_queued)
            return offer("HOLD_CHARACTER_HERE", true, with);
        if (full) return offer("ARMY_UNIT_FULL", true, with);
        return offer("HOLD_CHARACTER", engaged, with);
    }
    if (full) return offer("ARMY_UNIT_FULL", true);
    return offer("HOLD_UNIT", engaged);
}

// Lays the whole sheet out again from the view and the draft; it runs on opening, after an edit
// and when the screen shape changes. Nothing on the sheet is updated in place, so slots, totals
// and locks cannot drift apart.
void ArmyRecruitSheet::rebuild() {
    if (!content_) return;
    const Value& content = *content_;
    const Value* found = nullptr;
    KitBox* col = begin_column("ARMY_RECRUIT_GONE", found);
    if (!found) return;
    const Value army = *found;
    // The drafted queue, not the one stored on the army. The draft pointer needs no test here,
    // because begin_column() yields no army without a draft.
    const Value queue = draft_->recruit_of(army);
    const Value& rules = army_rules(content);
    QString title = UiKit::t("ARMY_TITLE_SHORT", {{"id", army_id_}});
    // The title goes from general to particular: the army's number without a lord, the name of the
    // lord's unit if he has no name, else his own name, which is looked up as a text key.
    if (const Value* lord = Armies::lord_of(army, content)) {
        const std::string name = Val::get_text(*lord, "name");
        title = name.empty() ? name_of(unit_rules(Val::get_text(*lord, "unit"), content))
                             : UiKit::t(QString::fromStdString(name));
    }
    const Value chip = {{"squads", Val::size(Val::get_list(army, "squads"))},
                        {"q", Val::size(queue)},
                        {"max", Val::get_int(rules, "max_squads")},
                        {"pts", Armies::points(army, content)},
                        {"qpts", queued_points(queue, content)},
                        {"cap", Val::get_int(rules, "points_cap")}};
    col->add(MatchCards::header(
        QStringLiteral("army"), title, UiKit::seat_color(Val::get_int(army, "owner", -1)),
        UiKit::t(queue.empty() ? "ARMY_RECRUIT_CAP" : "ARMY_RECRUIT_CAP_QUEUED", chip)));
    // Makes a scroll area that takes the free space of its parent and returns the column inside
    // it.
    auto scrolling = [](KitBox* into) {
        auto* holder = new QWidget;
        holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        into->add(holder, 1);
        return UiKit::scroll_column(holder);
    };
    // On a wide screen the two halves scroll independently; otherwise supply and units follow each
    // other in one scroll. begin_column() has just set wide_ for this layout.
    if (wide_) {
        KitBox* halves = col->add(UiKit::row(20), 1);
        _supply(scrolling(halves), army, queue);
        _units(scrolling(halves), army, queue);
    } else {
        KitBox* body = scrolling(col);
        _supply(body, army, queue);
        _units(body, army, queue);
    }
    // Added to the outer column and not to a scrolling one, so it stays in place while the lists
    // move.
    col->add(UiKit::button(
                 UiKit::t("MATCH_DONE"), [this] { Q_EMIT closed(); }, true))
        ->setObjectName(QStringLiteral("MATCH_DONE"));
}

// Builds the card on supply and the row of queue slots. Battle is tested before missing supply, so
// an army with both troubles reads about the battle.
void ArmyRecruitSheet::_supply(KitBox* into, const Value& army, const Value& queue) {
    const Value& content = *content_;
    const bool engaged = Armies::engaged_set(view_).count(army_id_) > 0;
    const std::vector<const Value*> holds = Economy::supply_holds(view_, army, content);
    KitPanel* card =
        into->add(UiKit::card(engaged || holds.empty() ? UiKit::BAD : UiKit::EDGE_DIM));
    auto* inner = UiKit::column(6);
    card->layout()->addWidget(inner);
    if (engaged) {
        inner->add(UiKit::label(
            UiKit::t("ARMY_IN_BATTLE",
                     {{"hex", UiKit::hex_name(Val::get_int(army, "cell", -1),
                                              Val::get_int(Val::get_map(view_, "map"), "width"))
                                  .toStdString()}}),
            UiKit::SMALL, UiKit::BAD, true));
    } else if (holds.empty()) {
        inner->add(UiKit::label(UiKit::t("ARMY_RECRUIT_NO_RANGE"), UiKit::SMALL, UiKit::BAD, true));
    } else {
        QStringList names;
        for (const Value* hold : holds) names << SettlementScreen::hold_name(view_, *hold);
        inner->add(
            UiKit::label(UiKit::t("ARMY_RECRUIT_SUPPLY",
                                  {{"holds", names.join(QStringLiteral(", ")).toStdString()}}),
                         UiKit::SMALL, UiKit::GOOD, true));
        inner->add(UiKit::label(UiKit::t("ARMY_RECRUIT_HOLD_NOTE"), UiKit::FINE, UiKit::DIM, true));
    }
    const int64_t queue_max = Val::get_int(army_rules(content), "queue_max");
    into->add(UiKit::section(
        UiKit::t("ARMY_RECRUIT_QUEUE", {{"n", Val::size(queue)}, {"max", queue_max}})));
    KitBox* slots = into->add(UiKit::row(8));
    const Value& standing = Val::get_list(army, "queue");
    const int64_t progress = Val::get_int(army, "progress");
    // Draws queue_max slots however short the queue is; the places past its end are disabled,
    // numbered from 1.
    for (int64_t i = 0; i < queue_max; ++i) {
        KitButton* slot = nullptr;
        if (i >= Val::size(queue)) {
            slot =
                MatchCards::small(UiKit::button(UiKit::t("HOLD_SLOT_EMPTY", {{"n", i + 1}}), {}));
            slot->setEnabled(false);
        } else {
            const std::string unit = Val::to_text(Val::at(queue, i));
            const QString name = name_of(unit_rules(unit, content));
            QString text = QStringLiteral("%1. %2").arg(i + 1).arg(name);
            // Progress belongs to the unit at the head of the army's stored queue, so it is shown
            // only while the draft still starts with the same unit. With a stored queue of A, B
            // and progress 1, a draft starting with B shows plain names.
            if (i == 0 && !standing.empty() && Val::to_text(Val::at(standing, 0)) == unit &&
                progress > 0) {
                const Value* hold = Economy::supply_hold_for(view_, army, unit, content);
                const int64_t rounds =
                    hold ? Economy::unit_rounds_at(view_, *hold, unit, content)
                         : Val::get_int(unit_rules(unit, content), "build_rounds");
                text = UiKit::t(
                    "HOLD_BUILDING",
                    {{"unit", name.toStdString()}, {"done", progress}, {"rounds", rounds}});
            }
            slot = MatchCards::small(UiKit::button(
                text,
                [this, army, i] {
                    draft_->recruit_remove(army, i);
                    rebuild();
                },
                true));
        }
        slot->setObjectName(QStringLiteral("slot/%1").arg(i));
        slots->add(slot, 1);
    }
    // The hint to pick a unit is left out when battle or missing supply would prevent recruiting
    // anyway.
    if (queue.empty() && !holds.empty() && !engaged)
        into->add(UiKit::label(UiKit::t("ARMY_RECRUIT_EMPTY"), UiKit::SMALL, UiKit::DIM, true));
}

void ArmyRecruitSheet::_units(KitBox* into, const Value& army, const Value& queue) {
    const Value& content = *content_;
    into->add(UiKit::section(UiKit::t("ARMY_RECRUIT_TROOPS")));
    auto* holder = new QWidget;
    auto* grid = new QGridLayout(holder);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(UiKit::px(8));
    const Value& me = Val::at(Val::get_list(view_, "players"), Val::get_int(view_, "me", -1));
    const Value& faction =
        Val::get_map(Val::get_map(content, "factions"), Val::get_text(me, "faction"));
    // A full queue disables the buttons without changing their texts: the offer describes the unit
    // and the army's limits, while the queue length is applied here.
    const bool queue_full = Val::size(queue) >= Val::get_int(army_rules(content), "queue_max");
    int n = 0;
    for (const Value& entry : Val::get_list(faction, "buildable")) {
        const std::string unit = Val::to_text(entry);
        // Lords are not recruited through this sheet.
        if (StateQuery::character_kind(unit, content) == "lord") continue;
        const Offer offer = unit_offer(view_, content, army, queue, unit);
        KitButton* b = MatchCards::small(UiKit::button(offer.text, [this, army, unit] {
            // The sound plays when the draft accepts the unit. The rebuild follows in both cases,
            // so the buttons match the draft again.
            if (draft_->recruit_add(army, unit)) Sfx::play(QStringLiteral("build"));
            rebuild();
        }));
        b->setMinimumHeight(UiKit::px(UNIT_HEIGHT));
        b->setEnabled(!offer.locked && !queue_full);
        b->setObjectName(QStringLiteral("unit/") + QString::fromStdString(unit));
        // `n` counts buttons and not list entries, so a skipped lord leaves no gap. The third
        // button, n = 2, opens row 1 at column 0.
        grid->addWidget(b, n / 2, n % 2);
        ++n;
    }
    // Equal stretch keeps both columns the same width when their texts differ in length, and holds
    // the second column open if there is a single button.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    into->add(holder);
}
