// The computer player's first steps: raising lords, works in strongholds, recruitment queues,
// and research, doctrine and agendas.
#include <algorithm>
#include <array>

#include "ai/simple_bot.h"
#include "rules/economy/economy.h"
#include "rules/economy/research.h"
#include "rules/economy/settlements.h"
#include "rules/match/state_query.h"
#include "rules/military/armies.h"

namespace SimpleBot {

namespace {

// Materiel a seat that already has a lord holds back before raising another.
constexpr int64_t LORD_RESERVE = 16;
// An army with fewer squads than this that still has a supplying hold makes the seat put off
// buying another lord.
constexpr int64_t SMALL_ARMY = 3;
// The number of lords aimed at even with a single hold, as far as the lord cap allows.
constexpr int64_t MIN_LORDS = 2;
// Recruiting tops a queue up to this length; a longer queue that is still valid is not cut down to
// it.
constexpr int64_t QUEUE_WANTED = 2;
// An army that has a queue and progress above zero keeps mustering until it reaches this many
// squads.
constexpr int64_t FILLING_SQUADS = 5;
// With nothing queued, an army waits only while it has fewer squads than this.
constexpr int64_t LONE_SQUADS = 2;
// From this round on, lord purchases leave the cost of founding a stronghold untouched while the
// seat has fewer holds than it wants.
constexpr int64_t FOUNDING_ROUND = 3;
constexpr std::string_view SIEGECRAFT = "siegecraft";

// Lists the works a focus asks for, in the order they are wanted. The levels of one work must rise
// step by step, because _plan_works takes a step only when it is the hold's next level. The lists
// are static, so the returned reference outlives the call; an unknown focus gives the empty list,
// which _work_order treats as having no focus.
const std::vector<WorkStep>& _focus_steps(std::string_view focus) {
    static const std::vector<WorkStep> defence = {
        {"ramparts", 1}, {"ramparts", 2},   {"settlement", 2}, {"tithe_barn", 1},
        {"court", 1},    {"settlement", 3}, {"ramparts", 3}};
    static const std::vector<WorkStep> military = {{"muster_hall", 1},
                                                   {"war_yard", 1},
                                                   {"muster_hall", 2},
                                                   {"settlement", 2},
                                                   {"war_yard", 2}};
    static const std::vector<WorkStep> economy = {{"tithe_barn", 1}, {"settlement", 2},
                                                  {"tithe_barn", 2}, {"court", 1},
                                                  {"ley_well", 1},   {"settlement", 3}};
    static const std::vector<WorkStep> none;
    if (focus == "defence") return defence;
    if (focus == "military") return military;
    if (focus == "economy") return economy;
    return none;
}

const Value& _faction_of(const Value& player, const Value& content) {
    return Val::get_map(Val::get_map(content, "factions"), Val::get_text(player, "faction"));
}

const Value& _tech(const Value& content, std::string_view id) {
    return Val::get_map(Val::get_map(content, "techs"), id);
}

int64_t _unit_points(const Value& content, std::string_view unit) {
    return Val::get_int(Val::get_map(Val::get_map(content, "units"), unit), "points");
}

// Orders are keyed by hold id, so a hold can take one lord a round.
bool _has_lord_order(const Value& orders, const Value& hold) {
    return Val::has(Val::get_map(orders, "raise_lords"), Val::id_key(Val::get_int(hold, "id")));
}

bool _small_army_near_home(const Value& view, int64_t seat, const Value& content) {
    for (const Value* army : _field_armies(view, seat)) {
        if (Val::size(Val::get_list(*army, "squads")) < SMALL_ARMY &&
            !Economy::supply_holds(view, *army, content).empty()) {
            return true;
        }
    }
    return false;
}

// A tech without a faction never counts. Without the check for empty text, a player with no
// faction would match it, as two empty texts are equal.
bool _is_own_faction_tech(const Value& player, std::string_view id, const Value& content) {
    const Value& tech = _tech(content, id);
    const std::string faction = Val::get_text(tech, "faction");
    return !faction.empty() && faction == Val::get_text(player, "faction");
}

}  // namespace

// Places lords in two passes: first those already waiting in ready_lords, then new ones bought
// from the faction's list. The returned cost covers the second pass alone, so an empty result can
// still come with ready lords written into the orders. The works and army steps take this cost
// into account.
LordCost _plan_raise_lords(const Value& view, const Value& content, const Value& style,
                           Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    const std::vector<const Value*> holds = _own_holds(view, seat);
    if (!me || holds.empty()) return {};
    const int64_t active = Economy::active_lords(view, seat, content);
    const int64_t cap = Economy::lord_cap(view, seat, content);
    int64_t planned = 0;
    Value& raise = orders["raise_lords"];

    const Value& ready = Val::get_list(*me, "ready_lords");
    for (int64_t i = 0; i < Val::size(ready); ++i) {
        if (active + planned >= cap) break;
        // A ready lord is named by its place in the list, so the first one is "ready:0". The index
        // has to follow the player's own list unfiltered.
        const std::string key = "ready:" + std::to_string(i);
        // The lord goes to the first hold that has no lord order yet and reports no problem. If
        // none will take it, the loop moves on to the next ready lord.
        for (const Value* hold : holds) {
            if (_has_lord_order(orders, *hold)) continue;
            if (!Economy::raise_lord_problem(view, *hold, key, content, planned).empty()) continue;
            raise[Val::id_key(Val::get_int(*hold, "id"))] = key;
            ++planned;
            break;
        }
    }

    const int64_t count = static_cast<int64_t>(holds.size());
    // One lord more than there are holds, but at least two and never above the cap: one hold asks
    // for 2, three holds ask for 4, and with a cap of 3 those three holds ask for 3.
    const int64_t desired = std::min(std::max(MIN_LORDS, count + 1), cap);
    if (active + planned >= desired) return {};
    // The first lord is exempt from this wait, so a seat without lords can always try to get one.
    if (active + planned > 0 && _small_army_near_home(view, seat, content)) return {};

    int64_t materiel = Val::get_int(*me, "materiel");
    int64_t command = Val::get_int(*me, "command");
    // The reserves are held back only once the seat has a lord or has just placed a ready one; a
    // seat with none may spend all its materiel on the first.
    if (active + planned > 0) {
        materiel -= LORD_RESERVE;
        if (count < _wanted_holds(view, style) && Val::get_int(view, "round") >= FOUNDING_ROUND) {
            materiel -= Val::get_int(_rules_group(content, "stronghold"), "found_materiel");
        }
    }
    const Value& lords = Val::get_list(_faction_of(*me, content), "lords");
    // The list's size is the divisor in the loop below, so an empty list has to stop here.
    if (lords.empty()) return {};

    LordCost total;
    for (const Value* hold : holds) {
        if (_has_lord_order(orders, *hold) || active + planned >= desired) break;
        // Walks through the faction's lords in turn by the number already active or planned. With
        // three lords in the list and four in play the index is 4 % 3 = 1, the second lord.
        const std::string key =
            Val::get_text(Val::at(lords, (active + planned) % Val::size(lords)), "id");
        if (!Economy::raise_lord_problem(view, *hold, key, content, planned).empty()) continue;
        const Value cost = Economy::raise_lord_cost(view, *hold, key, content);
        const int64_t cost_materiel = Val::get_int(cost, "materiel");
        const int64_t cost_command = Val::get_int(cost, "command");
        // The cost is asked for each hold, so one that is too dear is passed over and a later hold
        // may still be affordable.
        if (materiel < cost_materiel || command < cost_command) continue;
        raise[Val::id_key(Val::get_int(*hold, "id"))] = key;
        ++planned;
        materiel -= cost_materiel;
        command -= cost_command;
        total.materiel += cost_materiel;
        total.command += cost_command;
    }
    return total;
}

// A radius of zero or less turns the threat check off for the style.
bool _is_threatened(const Value& view, const Value& hold, const Value& style) {
    const int64_t radius = Val::get_int(style, "threat_radius");
    return radius > 0 && _enemy_near(view, Val::get_int(hold, "cell"), radius);
}

// The tech being researched counts like a known one, so the works that go with it can be put in
// hand before the research is done.
bool _has_faction_tech(const Value& player, const Value& content) {
    for (const Value& id : Val::get_list(player, "techs")) {
        if (_is_own_faction_tech(player, Val::to_text(id), content)) return true;
    }
    return _is_own_faction_tech(player, Val::get_text(player, "research"), content);
}

// One and the same tech must belong to the faction and reach the tier; a faction tech of tier 1
// beside a general tech of tier 3 does not qualify. Research in progress counts here too.
bool _has_faction_tier(const Value& player, int64_t tier, const Value& content) {
    auto qualifies = [&](std::string_view id) {
        return _is_own_faction_tech(player, id, content) &&
               Val::get_int(_tech(content, id), "tier") >= tier;
    };
    for (const Value& id : Val::get_list(player, "techs")) {
        if (qualifies(Val::to_text(id))) return true;
    }
    return qualifies(Val::get_text(player, "research"));
}

// Gathers the steps by urgency: defence against a threat, works for faction techs, the style's
// focus, then the general order from the content. The same step may appear twice without effect,
// since _plan_works stops at the first one that suits the hold.
std::vector<WorkStep> _work_order(const Value& view, const Value& hold, bool threatened,
                                  const Value& content, const Value& style) {
    std::vector<WorkStep> steps;
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    const Value& player = me ? *me : Val::empty_map();

    const int64_t ramparts = Settlements::level_of(hold, "ramparts");
    // Asks for the next rampart level only, and only up to level 2: a threatened hold at level 1
    // gets the step for level 2 at the front of the list.
    if (threatened && ramparts < 2) steps.emplace_back("ramparts", ramparts + 1);
    const int64_t war_yard = Settlements::level_of(hold, "war_yard");
    if (_has_faction_tech(player, content) && war_yard == 0) {
        // The muster hall is put ahead of the war yard, so a hold lacking both is offered the hall
        // first and reaches the yard in a later round.
        if (Settlements::level_of(hold, "muster_hall") == 0) steps.emplace_back("muster_hall", 1);
        steps.emplace_back("war_yard", 1);
    } else if (_has_faction_tier(player, 3, content) && war_yard == 1) {
        steps.emplace_back("war_yard", 2);
    }

    const std::string focus = Val::get_text(style, "building_focus");
    const std::vector<WorkStep>& focused = _focus_steps(focus);
    if (!focused.empty()) {
        steps.insert(steps.end(), focused.begin(), focused.end());
    } else if (!threatened && Val::get_int(hold, "capital_of", -1) < 0) {
        // Without a focus, a quiet hold that is no capital is offered a tithe barn early, but only
        // when at least one of the seat's holds already has a muster hall.
        bool muster = false;
        for (const Value* own : _own_holds(view, seat)) {
            muster = muster || Settlements::level_of(*own, "muster_hall") > 0;
        }
        if (muster) steps.emplace_back("tithe_barn", 1);
    }

    // The general order goes last, as the fallback once the more pressing steps are built or ruled
    // out.
    for (const Value& step : Val::get_list(Val::get_map(content, "building_bot"), "order")) {
        steps.emplace_back(Val::to_text(Val::at(step, 0)), Val::to_int(Val::at(step, 1)));
    }
    return steps;
}

// Tells whether the next level would do this player any good. A settlement always does; another
// work needs effects of its own or at least one unlocked unit that the player can build, so a
// level that only unlocks units closed to this player is passed over.
bool _worth_building(const Value& view, const Value& hold, std::string_view id,
                     const Value& content) {
    if (id == SETTLEMENT) return true;
    const Value* next = Settlements::next_rules(hold, id, content);
    if (!next) return false;
    if (!Val::get_map(*next, "effects").empty()) return true;
    const Value* me = StateQuery::player_of(view, Val::get_int(view, "me", -1));
    if (!me) return false;
    for (const Value& unit : Val::get_list(*next, "unlocks")) {
        if (Economy::can_build(*me, Val::to_text(unit), content)) return true;
    }
    return false;
}

// Orders at most one new work for each hold. All holds draw on one purse in list order, so an
// earlier hold has first claim on the materiel.
void _plan_works(const Value& view, const Value& content, const Value& style,
                 int64_t lords_materiel, Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    if (!me) return;
    const std::vector<const Value*> holds = _own_holds(view, seat);
    // Takes off the fixed reserve and what the new lords will cost: 60 materiel with a reserve of
    // 10 and lords for 20 leaves 30 for works.
    int64_t purse = Val::get_int(*me, "materiel") -
                    Val::get_int(Val::get_map(content, "building_bot"), "reserve") - lords_materiel;
    // While the seat has fewer holds than it wants, the price of founding one is kept out of the
    // purse. Unlike in the lord step, this holds from the first round.
    if (static_cast<int64_t>(holds.size()) < _wanted_holds(view, style)) {
        purse -= Val::get_int(_rules_group(content, "stronghold"), "found_materiel");
    }
    Value& works = orders["works"];
    for (const Value* hold : holds) {
        // A hold with a work under way gets no further order.
        if (!Val::get_text(Val::get_map(*hold, "work"), "id").empty()) continue;
        const bool threatened = _is_threatened(view, *hold, style);
        for (const auto& [id, level] : _work_order(view, *hold, threatened, content, style)) {
            if (Settlements::next_level(*hold, id) != level) continue;
            const std::string why = Settlements::build_problem(view, *hold, id, content, purse);
            // A step that fails only for lack of materiel is not skipped. It reaches the break
            // below without an order, so the hold saves for it instead of spending on something
            // less wanted further down the list.
            if (!why.empty() && why != "materiel") continue;
            if (!_worth_building(view, *hold, id, content)) continue;
            if (why.empty()) {
                works[Val::id_key(Val::get_int(*hold, "id"))] = Value{{"build", id}};
                const Value* next = Settlements::next_rules(*hold, id, content);
                // The orders are not carried out yet and the view still shows the full stock, so
                // the purse has to be reduced here or two holds could spend the same materiel.
                purse -= next ? Val::get_int(*next, "cost_materiel") : 0;
            }
            break;
        }
    }
}

// Rebuilds the recruitment queue of each field army that can recruit, and returns the ids of the
// armies that should wait for more squads, for the army step to use. Existing entries are kept
// where they still fit, then the queue is topped up with a hero or with line units.
std::set<int64_t> _plan_recruit(const Value& view, const Value& content, const Value& style,
                                RulesRng& rng, Value& orders) {
    std::set<int64_t> mustering;
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    if (!me) return mustering;
    const Value& army_rules = _rules_group(content, "army");
    const int64_t max_squads = Val::get_int(army_rules, "max_squads");
    const int64_t points_cap = Val::get_int(army_rules, "points_cap");
    const int64_t queue_max = Val::get_int(army_rules, "queue_max");
    const int64_t muster_target = Val::get_text(style, "building_focus") == "defence" ? 4 : 3;
    const Value& buildable = Val::get_list(_faction_of(*me, content), "buildable");
    const std::set<int64_t> engaged = Armies::engaged_set(view);
    // Shared by all armies in the loop, so a hero queued for one army is not offered to a later
    // one in the same round.
    std::set<std::string> heroes_queued;

    for (const Value* army : _field_armies(view, seat)) {
        const int64_t id = Val::get_int(*army, "id");
        // Armies that are engaged, without a lord or out of supply get no queue order and are
        // never reported as mustering.
        if (engaged.count(id) || !Armies::has_lord(*army, content)) continue;
        if (Economy::supply_holds(view, *army, content).empty()) continue;
        const int64_t squads = Val::size(Val::get_list(*army, "squads"));
        const int64_t points = Armies::points(*army, content);
        const std::vector<std::string> existing = Val::text_list(Val::get_list(*army, "queue"));

        std::vector<std::string> lines, heroes;
        for (const Value& unit_value : buildable) {
            const std::string unit = Val::to_text(unit_value);
            const std::string kind = StateQuery::character_kind(unit, content);
            // Lords come through _plan_raise_lords, not through a queue.
            if (kind == "lord") continue;
            if (!Economy::supply_hold_for(view, *army, unit, content)) continue;
            if (!Economy::can_build(*me, unit, content)) continue;
            if (kind.empty()) {
                lines.push_back(unit);
            } else if (kind == "hero" && !heroes_queued.count(unit) &&
                       Armies::has_room_for(*army, unit, content) &&
                       Economy::character_problem(view, seat, unit, content).empty()) {
                heroes.push_back(unit);
            }
        }
        auto listed = [](const std::vector<std::string>& list, const std::string& unit) {
            return std::find(list.begin(), list.end(), unit) != list.end();
        };

        // With a queue limit of 5 and 12 squads allowed, an army of 10 has room for 2. The lower
        // bound of zero covers an army already above the limit.
        const int64_t room = std::max<int64_t>(std::min(queue_max, max_squads - squads), 0);
        std::vector<std::string> queue;
        int64_t queued_points = 0;
        bool hero_in_queue = false;
        for (const std::string& unit : existing) {
            if (static_cast<int64_t>(queue.size()) >= room) break;
            const bool is_hero = listed(heroes, unit);
            if (!is_hero && !listed(lines, unit)) continue;
            const int64_t unit_points = _unit_points(content, unit);
            // Counts the army, the entries kept so far and this unit: 80 + 15 + 10 goes past a cap
            // of 100, so the unit is dropped. The loop goes on, as a cheaper entry behind it may
            // still fit.
            if (points + queued_points + unit_points > points_cap) continue;
            if (is_hero) {
                // One hero to a queue; further ones already listed are dropped.
                if (hero_in_queue) continue;
                hero_in_queue = true;
                heroes_queued.insert(unit);
            }
            queue.push_back(unit);
            queued_points += unit_points;
        }

        const int64_t wanted = std::min(QUEUE_WANTED, room);
        // A hero takes a free place before any line unit. Only the first candidate is tried, and
        // if it breaks the points cap the place falls to the line units below.
        if (static_cast<int64_t>(queue.size()) < wanted && !hero_in_queue && !heroes.empty()) {
            const std::string& hero = heroes.front();
            const int64_t hero_points = _unit_points(content, hero);
            if (points + queued_points + hero_points <= points_cap) {
                queue.push_back(hero);
                queued_points += hero_points;
                heroes_queued.insert(hero);
            }
        }
        // Each turn adds one unit or leaves the loop when nothing fits under the points cap, so it
        // always ends.
        while (static_cast<int64_t>(queue.size()) < wanted) {
            std::vector<const std::string*> fitting;
            for (const std::string& unit : lines) {
                if (points + queued_points + _unit_points(content, unit) <= points_cap) {
                    fitting.push_back(&unit);
                }
            }
            if (fitting.empty()) break;
            const int64_t n = static_cast<int64_t>(fitting.size());
            const int64_t a = rng.below(n);
            // Zero means the first fitting unit, anything else the random one, which favours units
            // early in the faction's list. With four fitting units the first is taken in 1/3 + 2/3
            // * 1/4 = 1/2 of cases, with two in 3/4. Both numbers are drawn even when the first is
            // not used.
            const int64_t b = rng.below(n >= 3 ? 3 : 2);
            const std::string& unit = *fitting[static_cast<std::size_t>(b == 0 ? 0 : a)];
            queue.push_back(unit);
            queued_points += _unit_points(content, unit);
        }

        // An unchanged queue needs no order. A queue whose entries were all dropped differs from
        // the old one and is sent as an empty list.
        if (queue != existing) {
            Value list = Value::array();
            for (const std::string& unit : queue) list.push_back(unit);
            orders["recruit"][Val::id_key(id)] = std::move(list);
        }
        const bool filling = Val::get_int(*army, "progress") > 0 && squads < FILLING_SQUADS;
        // An army of 1 with an empty queue waits, while one of 2 is free to go. With a queue, an
        // army of 3 waits if the target is 4, or if it has progress and is still under five
        // squads.
        if (queue.empty() ? squads < LONE_SQUADS : (squads < muster_target || filling)) {
            mustering.insert(id);
        }
    }
    return mustering;
}

// Chooses research, a doctrine and, in the first round, the agendas. Each is written only when
// there is something to choose.
void _plan_command(const Value& view, const Value& content, RulesRng& rng, Value& orders) {
    const int64_t seat = Val::get_int(view, "me", -1);
    const Value* me = StateQuery::player_of(view, seat);
    if (!me) return;

    if (Val::get_text(*me, "research").empty()) {
        const std::vector<std::string> open = Research::available(*me, content);
        if (!open.empty()) {
            // A random pick stands as the fallback; the faction techs in the loop below may
            // replace it.
            std::string choice =
                open[static_cast<std::size_t>(rng.below(static_cast<int64_t>(open.size())))];
            bool siegecraft = false;
            for (const Value& known : Val::get_list(*me, "techs")) {
                siegecraft = siegecraft || Val::to_text(known) == SIEGECRAFT;
            }
            for (const std::string& id : open) {
                const Value& tech = _tech(content, id);
                if (Val::get_text(tech, "faction").empty()) continue;
                const int64_t tier = Val::get_int(tech, "tier");
                // Tier 1 always replaces the choice, and so does tier 3 or higher once siegecraft
                // is known; other faction techs do so on a coin toss. The last one to pass wins,
                // and a coin is tossed only when the tier has not already settled it.
                if (tier == 1 || (tier >= 3 && siegecraft) || rng.below(2) == 0) choice = id;
            }
            orders["research"] = choice;
        }
    }

    const std::vector<std::string> doctrines = Research::open_doctrines(view, *me, content);
    if (!doctrines.empty()) {
        orders["doctrine"] =
            doctrines[static_cast<std::size_t>(rng.below(static_cast<int64_t>(doctrines.size())))];
    }

    const int64_t pick = Val::get_int(_rules_group(content, "agendas"), "pick");
    if (Val::get_int(view, "round") == 1 && Val::get_list(*me, "agendas").empty() && pick > 0) {
        std::vector<std::string> agendas = Val::text_list(Val::get_list(content, "agenda_order"));
        // Shuffling and taking from the front picks no list entry twice. If the list is shorter
        // than the number to pick, all of it is taken.
        rng.shuffle(agendas);
        Value chosen = Value::array();
        for (int64_t i = 0; i < pick && i < static_cast<int64_t>(agendas.size()); ++i) {
            chosen.push_back(agendas[static_cast<std::size_t>(i)]);
        }
        orders["agendas"] = std::move(chosen);
    }
}

}  // namespace SimpleBot
