/*
 * Pins the exact JSON text of the records that the RoundEvents builders return. Each row calls a
 * builder with fixed arguments and holds the text it must produce; the loop then dumps the record
 * and compares the two strings. Because text is compared, a renamed key, a changed order, an extra
 * or dropped key or a number turned into a string fails the row. The builders are called directly
 * with literal values and a few parsed lists, so no match state is needed.
 */
#include "rules/match/round_events.h"

#include <gtest/gtest.h>

#include "tests/support/test_data.h"

namespace {

namespace E = RoundEvents;

using TestData::parse;

// The dump keeps insertion order, so these lines also fix the order of the keys.
TEST(RoundEvents, RecordsAndKeyOrder) {
    struct Case {
        // Names the row instead of relying on the record's "t", which is not unique here:
        // build_waiting and build_blocked each appear twice, once with a stronghold key and once
        // with an army key.
        const char* name;
        // Built while the table is being initialised, before the loop starts. A builder that
        // throws therefore ends the test before a single row is compared, and no row name is
        // attached to the failure.
        Value event;
        // Compact JSON with no spaces between tokens. Long texts are split into adjacent raw
        // literals, which the compiler joins with nothing in between, so the comma that separates
        // two keys has to stand inside one of the pieces, as after "hit_on":4 in the attack row.
        const char* want;
    };
    // Rolls are recorded as given and the totals come in as separate arguments. The charge row
    // shows this: its dice 3 and 5 add up to 8, yet it passes 9 and expects "total":9. The outcome
    // of a charge or morale test is likewise passed in by the caller.
    const Value dice = parse("[3, 5]");
    // Fills side "a" of battle_state, while side "d" gets an empty array. An empty list must still
    // be written as [], as must the empty save rolls in the attack row. The sides themselves come
    // from battle_side, whose result has no "t" because it is nested inside a record.
    const Value squads = parse(R"([{"unit": "u", "pool": 4}])");
    // Neighbouring integer arguments differ in each row, so swapping two of them, which would
    // still compile, changes the text. Argument order is not key order: stopped takes the army
    // first, while built takes the player first. Seat pairs are sorted by treaty_made (3, 1
    // becomes [1,3]), but treaty_offered, treaty_broken and pact_violated keep the order given. An
    // empty term drops its key, whereas battle_continues writes an empty winner. Some pairs are
    // derived: bombarded puts its player, 0, and its last argument, 1, into "players":[0,1]. A
    // seat of -1 is written as a plain number.
    const Case cases[] = {
        {"round_started", E::round_started(3), R"({"t":"round_started","round":3})"},
        {"order_rejected", E::order_rejected(1, "diplomacy", "unknown treaty type"),
         R"({"t":"order_rejected","player":1,"what":"diplomacy","why":"unknown treaty type"})"},
        {"treaty_broken", E::treaty_broken(2, 0),
         R"({"t":"treaty_broken","player":2,"with":0,"players":[2,0]})"},
        {"treaty_made puts the lower seat first", E::treaty_made("alliance", 3, 1, ""),
         R"({"t":"treaty_made","type":"alliance","players":[1,3]})"},
        {"treaty_made with term", E::treaty_made("ceasefire", 0, 2, "no_relic_poach"),
         R"({"t":"treaty_made","type":"ceasefire","players":[0,2],"term":"no_relic_poach"})"},
        {"treaty_offered keeps from first", E::treaty_offered("ceasefire", 2, 0, ""),
         R"({"t":"treaty_offered","type":"ceasefire","players":[2,0],"from":2})"},
        {"treaty_offered with term", E::treaty_offered("alliance", 0, 1, "no_near_capital"),
         R"({"t":"treaty_offered","type":"alliance","players":[0,1],"from":0,"term":"no_near_capital"})"},
        {"whisper_result", E::whisper_result(0, 2, "armies"),
         R"({"t":"whisper_result","player":0,"target":2,"kind":"armies"})"},
        {"doctrine_chosen", E::doctrine_chosen(1, "iron_rule"),
         R"({"t":"doctrine_chosen","player":1,"doctrine":"iron_rule"})"},
        {"verdict_pronounced", E::verdict_pronounced(0, 9, 1, 33, 7),
         R"({"t":"verdict_pronounced","player":0,"target":9,"owner":1,"cell":33,"until":7})"},
        {"skill_learned", E::skill_learned(1, 9, "lord", "rally"),
         R"({"t":"skill_learned","player":1,"army":9,"unit":"lord","skill":"rally"})"},
        {"demolished", E::demolished(1, 4, "court"),
         R"({"t":"demolished","player":1,"stronghold":4,"building":"court"})"},
        {"income", E::income(0, 12, 5, 3, 1),
         R"({"t":"income","player":0,"materiel":12,"energy":5,"upkeep":3,"squads_off":1})"},
        {"character_returned", E::character_returned(1, "lord", "N1", 33),
         R"({"t":"character_returned","player":1,"unit":"lord","name":"N1","cell":33})"},
        {"work_done", E::work_done(1, 4, "settlement", 3),
         R"({"t":"work_done","player":1,"stronghold":4,"building":"settlement","level":3})"},
        {"lord_raised", E::lord_raised(1, 4, 9, "lord", "N1", 33, true),
         R"({"t":"lord_raised","player":1,"stronghold":4,"army":9,"unit":"lord","name":"N1","cell":33,"recovered":true})"},
        {"build_waiting at a stronghold", E::build_waiting_at_stronghold(1, 4),
         R"({"t":"build_waiting","player":1,"stronghold":4})"},
        {"build_blocked in an army", E::build_blocked_in_army(1, 9),
         R"({"t":"build_blocked","player":1,"army":9})"},
        {"build_waiting in an army", E::build_waiting_in_army(1, 9),
         R"({"t":"build_waiting","player":1,"army":9})"},
        {"build_blocked at a stronghold", E::build_blocked_at_stronghold(1, 4),
         R"({"t":"build_blocked","player":1,"stronghold":4})"},
        {"built", E::built(1, 9, 4, "u"),
         R"({"t":"built","player":1,"army":9,"stronghold":4,"unit":"u"})"},
        {"grief_levy", E::grief_levy(1, 9, "u"),
         R"({"t":"grief_levy","player":1,"army":9,"unit":"u"})"},
        {"researched", E::researched(0, "drill"),
         R"({"t":"researched","player":0,"tech":"drill"})"},
        {"moved", E::moved(9, 1, 33), R"({"t":"moved","army":9,"player":1,"cell":33})"},
        {"stopped", E::stopped(9, 1, 33, "M1", "impassable"),
         R"({"t":"stopped","army":9,"player":1,"cell":33,"rule":"M1","why":"impassable"})"},
        {"scout_evaded", E::scout_evaded(9, 1, 33),
         R"({"t":"scout_evaded","army":9,"player":1,"cell":33})"},
        {"raid_evaded", E::raid_evaded(9, 1, 33),
         R"({"t":"raid_evaded","army":9,"player":1,"cell":33})"},
        {"engaged", E::engaged(33, 9, 4, 1, -1, true, "M2"),
         R"({"t":"engaged","cell":33,"a":9,"d":4,"players":[1,-1],"meeting":true,"rule":"M2"})"},
        {"overwatch_fired", E::overwatch_fired(1, 8, 9, 33, 3, 1, -1),
         R"({"t":"overwatch_fired","player":1,"army":8,"target_army":9,"cell":33,"wounds":3,"kills":1,"players":[1,-1]})"},
        {"bombarded", E::bombarded(0, 8, 9, 33, 6, 2, 1),
         R"({"t":"bombarded","player":0,"army":8,"target_army":9,"cell":33,"wounds":6,"kills":2,"players":[0,1]})"},
        {"army_destroyed", E::army_destroyed(9, -1),
         R"({"t":"army_destroyed","army":9,"player":-1})"},
        {"battle_state",
         E::battle_state(33, 0, 1, false, 2, parse("[[0, 1]]"),
                         E::battle_side(9, 1, false, "assault", squads),
                         E::battle_side(4, 0, true, "hold", Value::array())),
         R"({"t":"battle_state","cell":33,"round":0,"age":1,"meeting":false,"cover":2,"locks":[[0,1]],)"
         R"("a":{"army":9,"owner":1,"garrison":false,"stance":"assault","squads":[{"unit":"u","pool":4}]},)"
         R"("d":{"army":4,"owner":0,"garrison":true,"stance":"hold","squads":[]}})"},
        {"charge", E::charge(33, "a", 0, 1, dice, 9, 7, true),
         R"({"t":"charge","cell":33,"side":"a","squad":0,"target":1,"dice":[3,5],"total":9,"need":7,"ok":true})"},
        {"attack",
         E::attack(33, 2, "fight", "d", 1, 0, 4, dice, 3, parse("[6]"), 7, Value::array(), 2),
         R"({"t":"attack","cell":33,"round":2,"phase":"fight","side":"d","squad":1,"target":0,"hit_on":4,)"
         R"("hit":[3,5],"wound_on":3,"wound":[6],"save_on":7,"save":[],"damage":2})"},
        {"morale", E::morale(33, 1, "a", 0, dice, 8, 7, "shaken"),
         R"({"t":"morale","cell":33,"round":1,"side":"a","squad":0,"dice":[3,5],"total":8,"leadership":7,"result":"shaken"})"},
        {"slipped", E::slipped(9, 1, 33), R"({"t":"slipped","army":9,"player":1,"cell":33})"},
        {"battle_continues", E::battle_continues(33, 9, 4, 1, 0, 2, 3),
         R"({"t":"battle_continues","cell":33,"a":9,"d":4,"players":[1,0],"winner":"","lost_a":2,"lost_d":3})"},
        {"battle_ended", E::battle_ended(33, 9, 4, 1, 0, "d", 2, 3, false, "a"),
         R"({"t":"battle_ended","cell":33,"a":9,"d":4,"players":[1,0],"winner":"d","lost_a":2,"lost_d":3,"stalled":false,"slipped":"a"})"},
        {"looted", E::looted(0, 7, 33), R"({"t":"looted","player":0,"materiel":7,"cell":33})"},
        {"character_wounded", E::character_wounded(1, "lord", "N1", 9, 8),
         R"({"t":"character_wounded","player":1,"unit":"lord","name":"N1","army":9,"back":8})"},
        {"lord_replaced", E::lord_replaced(1, 9, "lord", "N2", 33),
         R"({"t":"lord_replaced","player":1,"army":9,"unit":"lord","name":"N2","cell":33})"},
        {"wreck_left", E::wreck_left(1, "u", 33),
         R"({"t":"wreck_left","player":1,"unit":"u","cell":33})"},
        {"retreated", E::retreated(9, 1, 34), R"({"t":"retreated","army":9,"player":1,"cell":34})"},
        {"found_failed", E::found_failed(9, 1, "too_close"),
         R"({"t":"found_failed","army":9,"player":1,"why":"too_close"})"},
        {"founded", E::founded(1, 10, 33),
         R"({"t":"founded","player":1,"stronghold":10,"cell":33})"},
        {"raided", E::raided(1, 0, 33, 5),
         R"({"t":"raided","player":1,"from":0,"cell":33,"materiel":5})"},
        {"captured", E::captured(4, 33, 0, 1, true),
         R"({"t":"captured","stronghold":4,"cell":33,"from":0,"player":1,"capital":true})"},
        {"eliminated", E::eliminated(0), R"({"t":"eliminated","player":0})"},
        {"wreck_rebuilt", E::wreck_rebuilt(1, 9, "u", 4, 33),
         R"({"t":"wreck_rebuilt","player":1,"army":9,"unit":"u","materiel":4,"cell":33})"},
        {"wreck_scrapped", E::wreck_scrapped(1, 0, "u", 2, 33),
         R"({"t":"wreck_scrapped","player":1,"from":0,"unit":"u","materiel":2,"cell":33})"},
        {"verdict_fulfilled", E::verdict_fulfilled(0, 9),
         R"({"t":"verdict_fulfilled","player":0,"army":9})"},
        {"verdict_lapsed", E::verdict_lapsed(0, 9, 2),
         R"({"t":"verdict_lapsed","player":0,"army":9,"command":2})"},
        {"plundered", E::plundered(1, 0, 5, 33),
         R"({"t":"plundered","player":1,"from":0,"materiel":5,"cell":33})"},
        {"relic_taken", E::relic_taken(33, 1, -1),
         R"({"t":"relic_taken","cell":33,"player":1,"from":-1})"},
        {"scored", E::scored(1, 3), R"({"t":"scored","player":1,"vp":3})"},
        {"pact_violated", E::pact_violated(1, 0, "no_near_capital"),
         R"({"t":"pact_violated","player":1,"with":0,"term":"no_near_capital","players":[1,0]})"},
        {"agenda_scored", E::agenda_scored(1, "hold_relics", 4),
         R"({"t":"agenda_scored","player":1,"agenda":"hold_relics","vp":4})"},
        {"match_finished", E::match_finished("vp_target", parse("[0, 2]")),
         R"({"t":"match_finished","reason":"vp_target","winners":[0,2]})"},
    };
    for (const Case& c : cases) {
        // The trace puts the row's name into a failure message. As the check below is an EXPECT, a
        // failed row does not stop the rest, and one run lists each record that changed.
        SCOPED_TRACE(c.name);
        // Calling dump() without an indent gives the single-line form that the table holds. When a
        // key is added to a record or moved within it, the builder and the expected text have to
        // change together.
        EXPECT_EQ(c.event.dump(), c.want);
    }
}

}  // namespace
