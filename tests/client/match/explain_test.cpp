/*
 * Checks how the events of a round become words for one seat: news lines, a single headline, and
 * battle summaries. Events are written as JSON, parsed by ev and handed to Explain for seat 0 on a
 * map ten cells wide; the results are compared as joined text or as whole values. The fixture
 * loads texts that echo their key and values before a test and puts the shipped ones back after
 * it, since the texts are shared state. The last test works without the fixture, because it looks
 * up the composed keys in the shipped texts.
 */
#include "client/match/explain.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "client/ui/ui_kit.h"
#include "tests/support/test_data.h"
#include "tests/support/test_texts.h"

namespace {

// Cells run row by row, so a hex reads as cell % 10 and then cell / 10: 13 is "3-1", 22 is "2-2"
// and 3 is "3-0". Each cell number in the events below has to be read this way to follow the
// expected lines.
constexpr int64_t WIDTH = 10;  // cell 21 is hex "1-2"

// Texts that name their placeholders, so a line shows which values it was given.
const char* const TEXTS = R"({
  "EV_STOP_way_blocked": "EV_STOP_way_blocked {army} {hex}",
  "EV_ENGAGED_M2": "EV_ENGAGED_M2 {army} {seat} {hex}",
  "EV_ENGAGED_M4": "EV_ENGAGED_M4 {army} {seat} {hex}",
  "EV_ENGAGED_A_M3": "EV_ENGAGED_A_M3 {army} {seat} {hex}",
  "EV_ENGAGED_D_M3": "EV_ENGAGED_D_M3 {army} {seat} {hex}",
  "EV_ENGAGED_WARDENS": "EV_ENGAGED_WARDENS {army} {hex}",
  "EV_RETREATED": "EV_RETREATED {army} {hex}",
  "EV_ENEMY_RETREATED": "EV_ENEMY_RETREATED {hex}",
  "EV_SLIPPED": "EV_SLIPPED {army} {hex}",
  "EV_ENEMY_SLIPPED": "EV_ENEMY_SLIPPED {hex}",
  "EV_SCOUT_EVADED": "EV_SCOUT_EVADED {army} {hex}",
  "EV_RAID_EVADED": "EV_RAID_EVADED {army} {hex}",
  "EV_BATTLE_STALLED_A": "EV_BATTLE_STALLED_A {hex} {mine} {theirs}",
  "EV_BATTLE_STALLED_D": "EV_BATTLE_STALLED_D {hex} {mine} {theirs}",
  "EV_BATTLE_WON": "EV_BATTLE_WON {hex} {mine} {theirs}",
  "EV_BATTLE_LOST": "EV_BATTLE_LOST {hex} {mine} {theirs}",
  "EV_BATTLE_ON": "EV_BATTLE_ON {hex}",
  "EV_DESTROYED": "EV_DESTROYED {army}",
  "EV_ENEMY_DESTROYED": "EV_ENEMY_DESTROYED",
  "EV_OVERWATCH_MINE": "EV_OVERWATCH_MINE {army} {hex} {wounds} {kills}",
  "EV_OVERWATCH_THEIRS": "EV_OVERWATCH_THEIRS {army} {hex} {wounds} {kills}",
  "EV_BOMBARDED_MINE": "EV_BOMBARDED_MINE {army} {hex} {wounds} {kills}",
  "EV_BOMBARDED_THEIRS": "EV_BOMBARDED_THEIRS {army} {hex} {wounds} {kills}",
  "EV_LOOTED": "EV_LOOTED {materiel} {hex}",
  "EV_PLUNDERED": "EV_PLUNDERED {materiel} {hex} {seat}",
  "EV_PLUNDERED_FROM": "EV_PLUNDERED_FROM {materiel} {hex} {seat}",
  "EV_RAIDED_MINE": "EV_RAIDED_MINE {materiel} {hex} {seat}",
  "EV_RAIDED_FROM": "EV_RAIDED_FROM {materiel} {hex} {seat}",
  "EV_CAPTURED_BY_ME": "EV_CAPTURED_BY_ME {seat} {hex}",
  "EV_CAPTURED_FROM_ME": "EV_CAPTURED_FROM_ME {seat} {hex}",
  "EV_CAPTURED_OTHER": "EV_CAPTURED_OTHER {seat} {from}",
  "EV_RELIC_MINE": "EV_RELIC_MINE {hex}",
  "EV_RELIC_LOST": "EV_RELIC_LOST {seat} {hex}",
  "EV_FOUNDED": "EV_FOUNDED {hex}",
  "EV_FOUND_FAILED": "EV_FOUND_FAILED {why}",
  "EV_ELIMINATED": "EV_ELIMINATED {seat}",
  "EV_INCOME": "EV_INCOME {materiel} {energy} {upkeep}",
  "EV_SQUADS_OFF": "EV_SQUADS_OFF {count}",
  "EV_BUILT": "EV_BUILT {unit}",
  "EV_GRIEF": "EV_GRIEF {unit}",
  "EV_BUILD_WAITING": "EV_BUILD_WAITING",
  "EV_BUILD_BLOCKED": "EV_BUILD_BLOCKED",
  "EV_WORK_DONE": "EV_WORK_DONE {name} {level}",
  "EV_DEMOLISHED": "EV_DEMOLISHED {name}",
  "EV_RESEARCHED": "EV_RESEARCHED {tech}",
  "EV_DOCTRINE": "EV_DOCTRINE {name}",
  "EV_REJECTED": "EV_REJECTED {why}",
  "EV_LORD_DEPLOYED": "EV_LORD_DEPLOYED {name} {hex}",
  "EV_LORD_RAISED": "EV_LORD_RAISED {name} {hex}",
  "EV_LORD_REPLACED": "EV_LORD_REPLACED {name} {army}",
  "EV_CHARACTER_WOUNDED": "EV_CHARACTER_WOUNDED {name} {round}",
  "EV_CHARACTER_RETURNED": "EV_CHARACTER_RETURNED {name} {hex}",
  "EV_SKILL_LEARNED": "EV_SKILL_LEARNED {unit} {skill}",
  "EV_TREATY_OFFERED_OUT": "EV_TREATY_OFFERED_OUT {seat} {type}",
  "EV_TREATY_OFFERED_IN": "EV_TREATY_OFFERED_IN {seat} {type}",
  "EV_TREATY_OFFERED_OUT_TERM": "EV_TREATY_OFFERED_OUT_TERM {seat} {type} {term}",
  "EV_TREATY_OFFERED_IN_TERM": "EV_TREATY_OFFERED_IN_TERM {seat} {type} {term}",
  "EV_TREATY_MADE": "EV_TREATY_MADE {a} {b} {type}",
  "EV_TREATY_MADE_TERM": "EV_TREATY_MADE_TERM {a} {b} {type} {term}",
  "EV_TREATY_BROKEN": "EV_TREATY_BROKEN {seat} {with}",
  "EV_PACT_VIOLATED": "EV_PACT_VIOLATED {seat} {with} {term}",
  "EV_WHISPER_RESULT": "EV_WHISPER_RESULT {seat} {kind}",
  "EV_VERDICT_PRONOUNCED": "EV_VERDICT_PRONOUNCED {seat} {army} {owner} {until}",
  "EV_VERDICT_FULFILLED": "EV_VERDICT_FULFILLED {seat} {army}",
  "EV_VERDICT_LAPSED": "EV_VERDICT_LAPSED {seat} {army} {command}",
  "EV_WRECK_LEFT": "EV_WRECK_LEFT {unit} {hex}",
  "EV_WRECK_REBUILT": "EV_WRECK_REBUILT {unit} {materiel} {hex}",
  "EV_WRECK_SCRAPPED_MINE": "EV_WRECK_SCRAPPED_MINE {unit} {materiel} {hex} {seat}",
  "EV_WRECK_SCRAPPED_FROM": "EV_WRECK_SCRAPPED_FROM {unit} {materiel} {hex} {seat}",
  "EV_SCORED": "EV_SCORED {vp}",
  "EV_AGENDA": "EV_AGENDA {seat} {vp}",
  "EV_ADVANCED": "EV_ADVANCED {army} {hex}",
  "HEAD_BATTLE_WON": "HEAD_BATTLE_WON {hex}",
  "HEAD_BATTLE_LOST": "HEAD_BATTLE_LOST {hex}",
  "HEAD_BATTLE_ON": "HEAD_BATTLE_ON {hex}",
  "UNIT_WRIT": "Writ", "TECH_DRILL": "Drill", "SKILL_IRON": "Iron",
  "DOCTRINE_RIGOUR": "Rigour", "BUILDING_KILN": "Kiln", "SET_SETTLEMENT": "Town",
  "TYPE_ALLIANCE": "Alliance", "TERM_NO_RELIC_POACH": "NoPoach",
  "WHISPER_KIND_ARMIES": "Armies", "LORD_ODO": "Odo"
})";

class ExplainTest : public ::testing::Test {
  protected:
    // If the texts fail to load the test body is skipped, for without them lines would lack the
    // values that the tests compare.
    void SetUp() override { ASSERT_TRUE(TestTexts::load(dir_, TEXTS)); }
    void TearDown() override { UiKit::load_default_translations(); }
    // QTemporaryDir deletes its directory when destroyed. As a member it lasts through the test
    // body and TearDown.
    QTemporaryDir dir_;
};

Value ev(const char* text) {
    return TestData::parse(text);
}

// Each row of the news table, for me (seat 0) and for another seat's event.
TEST_F(ExplainTest, EveryNewsRowGivesItsLine) {
    // Each case is a round of one event, so its line cannot depend on neighbours. Effects that
    // need several events, such as an advance that ends in a fight, are left to the next test.
    struct Case {
        // Where an event has two parties, players lists their seats in the order a, d. With "a":4,
        // "d":9 and [0,2], army 4 is mine; with "a":9, "d":4 and [2,0] it is mine again, now on
        // the other side. Both name army 4 and the opponent's seat, and for rule M3 the side also
        // picks the key, A or D. An opponent of -1 gives the wardens' line, which has no seat to
        // name.
        const char* event;
        const char* want;  // "" for no line
    };
    const Case cases[] = {
        {R"({"t":"stopped","army":4,"player":0,"cell":21,"why":"way_blocked"})",
         "EV_STOP_way_blocked 4 1-2"},
        {R"({"t":"engaged","cell":21,"a":4,"d":9,"players":[0,2],"rule":"M2"})",
         "EV_ENGAGED_M2 4 3 1-2"},
        {R"({"t":"engaged","cell":21,"a":9,"d":4,"players":[2,0],"rule":"M4"})",
         "EV_ENGAGED_M4 4 3 1-2"},
        {R"({"t":"engaged","cell":21,"a":4,"d":9,"players":[0,2],"rule":"M3"})",
         "EV_ENGAGED_A_M3 4 3 1-2"},
        {R"({"t":"engaged","cell":21,"a":9,"d":4,"players":[2,0],"rule":"M3"})",
         "EV_ENGAGED_D_M3 4 3 1-2"},
        {R"({"t":"engaged","cell":21,"a":4,"d":9,"players":[0,-1],"rule":"M3"})",
         "EV_ENGAGED_WARDENS 4 1-2"},
        {R"({"t":"retreated","army":4,"player":0,"cell":21})", "EV_RETREATED 4 1-2"},
        {R"({"t":"retreated","army":9,"player":2,"cell":21})", "EV_ENEMY_RETREATED 1-2"},
        {R"({"t":"slipped","army":4,"player":0,"cell":21})", "EV_SLIPPED 4 1-2"},
        {R"({"t":"slipped","army":9,"player":2,"cell":21})", "EV_ENEMY_SLIPPED 1-2"},
        {R"({"t":"scout_evaded","army":4,"player":0,"cell":21})", "EV_SCOUT_EVADED 4 1-2"},
        {R"({"t":"raid_evaded","army":4,"player":0,"cell":21})", "EV_RAID_EVADED 4 1-2"},
        {R"({"t":"battle_ended","cell":21,"players":[0,2],"winner":"d","stalled":true,
             "lost_a":3,"lost_d":1})",
         "EV_BATTLE_STALLED_A 1-2 3 1"},
        {R"({"t":"battle_ended","cell":21,"players":[2,0],"winner":"d","stalled":true,
             "lost_a":3,"lost_d":1})",
         "EV_BATTLE_STALLED_D 1-2 1 3"},
        {R"({"t":"battle_ended","cell":21,"players":[2,0],"winner":"d","lost_a":5,"lost_d":2})",
         "EV_BATTLE_WON 1-2 2 5"},
        {R"({"t":"battle_ended","cell":21,"players":[0,2],"winner":"d","lost_a":5,"lost_d":2})",
         "EV_BATTLE_LOST 1-2 5 2"},
        {R"({"t":"battle_continues","cell":21,"players":[0,2]})", "EV_BATTLE_ON 1-2"},
        {R"({"t":"army_destroyed","army":4,"player":0})", "EV_DESTROYED 4"},
        {R"({"t":"army_destroyed","army":9,"player":2})", "EV_ENEMY_DESTROYED"},
        {R"({"t":"overwatch_fired","army":4,"player":0,"cell":21,"wounds":6,"kills":2})",
         "EV_OVERWATCH_MINE 4 1-2 6 2"},
        {R"({"t":"overwatch_fired","army":9,"player":2,"cell":21,"wounds":6,"kills":2})",
         "EV_OVERWATCH_THEIRS 9 1-2 6 2"},
        {R"({"t":"bombarded","army":4,"player":0,"cell":21,"wounds":6,"kills":2})",
         "EV_BOMBARDED_MINE 4 1-2 6 2"},
        {R"({"t":"bombarded","army":9,"player":2,"cell":21,"wounds":6,"kills":2})",
         "EV_BOMBARDED_THEIRS 9 1-2 6 2"},
        {R"({"t":"looted","player":0,"materiel":8,"cell":21})", "EV_LOOTED 8 1-2"},
        {R"({"t":"plundered","player":0,"from":2,"materiel":8,"cell":21})", "EV_PLUNDERED 8 1-2 1"},
        {R"({"t":"plundered","player":2,"from":0,"materiel":8,"cell":21})",
         "EV_PLUNDERED_FROM 8 1-2 3"},
        {R"({"t":"raided","player":0,"from":2,"materiel":8,"cell":21})", "EV_RAIDED_MINE 8 1-2 1"},
        {R"({"t":"raided","player":2,"from":0,"materiel":8,"cell":21})", "EV_RAIDED_FROM 8 1-2 3"},
        {R"({"t":"captured","player":0,"from":2,"cell":21})", "EV_CAPTURED_BY_ME 3 1-2"},
        {R"({"t":"captured","player":2,"from":0,"cell":21})", "EV_CAPTURED_FROM_ME 3 1-2"},
        {R"({"t":"captured","player":2,"from":1,"cell":21})", "EV_CAPTURED_OTHER 3 2"},
        {R"({"t":"relic_taken","player":0,"from":-1,"cell":21})", "EV_RELIC_MINE 1-2"},
        {R"({"t":"relic_taken","player":2,"from":-1,"cell":21})", "EV_RELIC_LOST 3 1-2"},
        {R"({"t":"founded","player":0,"cell":21})", "EV_FOUNDED 1-2"},
        {R"({"t":"found_failed","player":0,"why":"too_close"})", "EV_FOUND_FAILED too_close"},
        {R"({"t":"eliminated","player":0})", "EV_ELIMINATED 1"},
        {R"({"t":"eliminated","player":2})", "EV_ELIMINATED 3"},
        {R"({"t":"income","player":0,"materiel":30,"energy":4,"upkeep":6,"squads_off":0})",
         "EV_INCOME 30 4 6"},
        {R"({"t":"income","player":0,"materiel":30,"energy":4,"upkeep":6,"squads_off":2})",
         "EV_INCOME 30 4 6 EV_SQUADS_OFF 2"},
        {R"({"t":"built","player":0,"unit":"writ"})", "EV_BUILT Writ"},
        {R"({"t":"grief_levy","player":0,"unit":"writ"})", "EV_GRIEF Writ"},
        {R"({"t":"build_waiting","player":0})", "EV_BUILD_WAITING"},
        {R"({"t":"build_blocked","player":0})", "EV_BUILD_BLOCKED"},
        {R"({"t":"work_done","player":0,"building":"kiln","level":2})", "EV_WORK_DONE Kiln 2"},
        {R"({"t":"work_done","player":0,"building":"settlement","level":3})",
         "EV_WORK_DONE Town 3"},
        {R"({"t":"demolished","player":0,"building":"kiln"})", "EV_DEMOLISHED Kiln"},
        {R"({"t":"researched","player":0,"tech":"drill"})", "EV_RESEARCHED Drill"},
        {R"({"t":"doctrine_chosen","player":0,"doctrine":"rigour"})", "EV_DOCTRINE Rigour"},
        {R"({"t":"order_rejected","player":0,"why":"this order needs a path {hex}"})",
         "EV_REJECTED this order needs a path {hex}"},
        {R"({"t":"lord_raised","player":0,"unit":"writ","name":"LORD_ODO","cell":21,
             "recovered":true})",
         "EV_LORD_DEPLOYED Odo 1-2"},
        {R"({"t":"lord_raised","player":0,"unit":"writ","name":"","cell":21})",
         "EV_LORD_RAISED Writ 1-2"},
        {R"({"t":"lord_replaced","player":0,"army":4,"unit":"writ","name":"LORD_ODO"})",
         "EV_LORD_REPLACED Odo 4"},
        {R"({"t":"character_wounded","player":0,"unit":"writ","name":"","back":7})",
         "EV_CHARACTER_WOUNDED Writ 7"},
        {R"({"t":"character_returned","player":0,"unit":"writ","name":"LORD_ODO","cell":21})",
         "EV_CHARACTER_RETURNED Odo 1-2"},
        {R"({"t":"skill_learned","player":0,"unit":"writ","skill":"iron"})",
         "EV_SKILL_LEARNED Writ Iron"},
        {R"({"t":"treaty_offered","from":0,"players":[0,2],"type":"alliance"})",
         "EV_TREATY_OFFERED_OUT 3 Alliance"},
        {R"({"t":"treaty_offered","from":2,"players":[2,0],"type":"alliance"})",
         "EV_TREATY_OFFERED_IN 3 Alliance"},
        {R"({"t":"treaty_offered","from":0,"players":[0,2],"type":"alliance",
             "term":"no_relic_poach"})",
         "EV_TREATY_OFFERED_OUT_TERM 3 Alliance NoPoach"},
        {R"({"t":"treaty_offered","from":2,"players":[2,0],"type":"alliance",
             "term":"no_relic_poach"})",
         "EV_TREATY_OFFERED_IN_TERM 3 Alliance NoPoach"},
        {R"({"t":"treaty_made","players":[1,2],"type":"alliance","term":""})",
         "EV_TREATY_MADE 2 3 Alliance"},
        {R"({"t":"treaty_made","players":[1,2],"type":"alliance","term":"no_relic_poach"})",
         "EV_TREATY_MADE_TERM 2 3 Alliance NoPoach"},
        {R"({"t":"treaty_broken","player":2,"with":0})", "EV_TREATY_BROKEN 3 1"},
        {R"({"t":"pact_violated","player":2,"with":0,"term":"no_relic_poach"})",
         "EV_PACT_VIOLATED 3 1 NoPoach"},
        {R"({"t":"whisper_result","player":0,"target":2,"kind":"armies"})",
         "EV_WHISPER_RESULT 3 Armies"},
        {R"({"t":"verdict_pronounced","player":0,"target":9,"owner":2,"cell":21,"until":6})",
         "EV_VERDICT_PRONOUNCED 1 9 3 6"},
        {R"({"t":"verdict_fulfilled","player":0,"army":9})", "EV_VERDICT_FULFILLED 1 9"},
        {R"({"t":"verdict_lapsed","player":0,"army":9,"command":2})", "EV_VERDICT_LAPSED 1 9 2"},
        {R"({"t":"wreck_left","player":0,"unit":"writ","cell":21})", "EV_WRECK_LEFT Writ 1-2"},
        {R"({"t":"wreck_rebuilt","player":0,"unit":"writ","materiel":12,"cell":21})",
         "EV_WRECK_REBUILT Writ 12 1-2"},
        {R"({"t":"wreck_scrapped","player":0,"from":2,"unit":"writ","materiel":5,"cell":21})",
         "EV_WRECK_SCRAPPED_MINE Writ 5 1-2 1"},
        {R"({"t":"wreck_scrapped","player":2,"from":0,"unit":"writ","materiel":5,"cell":21})",
         "EV_WRECK_SCRAPPED_FROM Writ 5 1-2 3"},
        {R"({"t":"scored","player":0,"vp":4})", "EV_SCORED 4"},
        {R"({"t":"scored","player":2,"vp":4})", ""},
        {R"({"t":"agenda_scored","player":2,"vp":5})", "EV_AGENDA 3 5"},
        {R"({"t":"round_started","round":3})", ""},
        {R"({"t":"match_finished","winners":[0]})", ""},
        {R"({"t":"battle_state","cell":21})", ""},
        {R"({"t":"no_such_kind","player":0})", ""},
    };
    // Whose event it is picks the text, and sometimes whether there is a line. A retreat by seat 2
    // is told without the army's number, its scored points are left out, but its agenda points are
    // reported. Kinds such as round_started and battle_state give nothing, and neither does a kind
    // that Explain does not know.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        const Value e = ev(c.event);
        // A case whose text did not parse to an object could give no line and so match a want of
        // "" for the wrong reason.
        ASSERT_TRUE(e.is_object());
        // Names are found in several ways. LORD_ODO is itself a text key and shows as Odo; an
        // empty name falls back to the unit, so writ shows as Writ; the building id settlement
        // takes SET_SETTLEMENT instead of a BUILDING_ key. An empty term counts as no term, and
        // squads_off adds its own text after a space when it is 2 but not when it is 0.
        const QStringList got = Explain::lines(Value::array({e}), 0, WIDTH);
        // Joining with a bar would expose a second line from one event, and an empty list joins to
        // "", the mark for no line.
        EXPECT_EQ(got.join(QStringLiteral("|")).toStdString(), c.want);
    }
}

// Moves are not told one by one. They are gathered per army into a single line with the last cell
// reached, and an army that was halted in the round gets no such line, because its halt has been
// told already.
TEST_F(ExplainTest, AdvanceLinesFollowTheFirstMoveAndStopAtAHalt) {
    // Army 7 moves to 11 and then 21, army 5 to 12 and then 22, with other events in between. Army
    // 8 ends in a fight and army 6 is stopped, so both drop out; army 9 belongs to seat 2 and its
    // move is not mine to report.
    const Value events = ev(R"([
        {"t":"moved","army":7,"player":0,"cell":11},
        {"t":"moved","army":5,"player":0,"cell":12},
        {"t":"moved","army":8,"player":0,"cell":13},
        {"t":"moved","army":9,"player":2,"cell":14},
        {"t":"moved","army":7,"player":0,"cell":21},
        {"t":"engaged","cell":13,"a":8,"d":9,"players":[0,2],"rule":"M2"},
        {"t":"moved","army":6,"player":0,"cell":15},
        {"t":"stopped","army":6,"player":0,"cell":15,"why":"way_blocked"},
        {"t":"moved","army":5,"player":0,"cell":22}
    ])");
    const QStringList got = Explain::lines(events, 0, WIDTH);
    // The halts come first, in event order, and the advances after them. Army 7 stands before army
    // 5 because it moved first, although the last move in the list is army 5's. The hexes are the
    // final ones: 21 is "1-2" and 22 is "2-2".
    EXPECT_EQ(got.join(QStringLiteral("|")).toStdString(),
              "EV_ENGAGED_M2 8 3 3-1|EV_STOP_way_blocked 6 5-1|EV_ADVANCED 7 1-2|"
              "EV_ADVANCED 5 2-2");
}

// The headline is one event out of the whole round: the heaviest wins, and among equals the one
// that came first. Events that do not concern me, or had no effect, must not take part, which the
// quiet cases pin down.
TEST_F(ExplainTest, HeadlinesWeighEventsAndKeepTheEarlierOnATie) {
    const char* const lost_battle =
        R"({"t":"battle_ended","cell":21,"players":[0,2],"winner":"d"})";
    const char* const won_battle = R"({"t":"battle_ended","cell":22,"players":[0,2],"winner":"a"})";
    // Being in players is what makes a broken treaty a betrayal of me: the case with [1,2] names
    // two other seats and leaves the round quiet.
    const char* const betrayed = R"({"t":"treaty_broken","player":2,"with":0,"players":[2,0]})";
    const char* const capture = R"({"t":"captured","player":0,"from":2,"cell":5})";
    struct Case {
        const char* name;
        // The order of this list is part of a case, as it decides ties.
        std::vector<const char*> events;
        const char* want;
    };
    // In the cases that compare weights the heavier event comes second, so position alone cannot
    // explain the result: betrayal beats an earlier battle, a capture beats an earlier betrayal,
    // and a running battle beats an earlier founding. Two battles weigh the same, so there the
    // first one stands. Most keys here have no entry in TEXTS and show as themselves; the battle
    // ones add the hex.
    const Case cases[] = {
        {"no events", {}, "HEAD_QUIET"},
        {"the first of two battles", {lost_battle, won_battle}, "HEAD_BATTLE_LOST 1-2"},
        {"a won battle", {won_battle}, "HEAD_BATTLE_WON 2-2"},
        {"betrayal over a battle", {won_battle, betrayed}, "HEAD_BETRAYED"},
        {"a capture over betrayal", {betrayed, capture}, "HEAD_CAPTURED"},
        {"a capital lost",
         {R"({"t":"captured","player":2,"from":0,"capital":true})"},
         "HEAD_CAPITAL_LOST"},
        {"a non-capital lost has no headline",
         {R"({"t":"captured","player":2,"from":0,"capital":false})"},
         "HEAD_QUIET"},
        {"betrayal of others", {R"({"t":"treaty_broken","players":[1,2]})"}, "HEAD_QUIET"},
        {"lost match", {R"({"t":"match_finished","winners":[2]})"}, "HEAD_LOST_MATCH"},
        {"won match", {R"({"t":"match_finished","winners":[0]})"}, "HEAD_WON_MATCH"},
        {"shared match", {R"({"t":"match_finished","winners":[0,2]})"}, "HEAD_SHARED_MATCH"},
        {"knocked out", {R"({"t":"eliminated","player":0})"}, "HEAD_KNOCKED_OUT"},
        {"another knocked out", {R"({"t":"eliminated","player":1})"}, "HEAD_QUIET"},
        {"bombardment without wounds",
         {R"({"t":"bombarded","player":0,"wounds":0})"},
         "HEAD_QUIET"},
        {"overwatch with wounds",
         {R"({"t":"overwatch_fired","player":2,"wounds":1})"},
         "HEAD_OVERWATCH"},
        {"relic of another", {R"({"t":"relic_taken","player":2})"}, "HEAD_RELIC_LOST"},
        {"battle on over a founding",
         {R"({"t":"founded","player":0})", R"({"t":"battle_continues","cell":3})"},
         "HEAD_BATTLE_ON 3-0"},
        {"another's whisper", {R"({"t":"whisper_result","player":1})"}, "HEAD_QUIET"},
        {"a grief levy", {R"({"t":"grief_levy","player":0})"}, "HEAD_BUILT"},
    };
    // Some conditions lie in a field and not in the kind. A settlement taken from me makes a
    // headline when capital is true and none when it is false; a bombardment with 0 wounds is
    // passed over, while overwatch with 1 wound counts although seat 2 fired. A relic taken by
    // another seat reads as lost, and a grief levy shares the headline of something built.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts as an empty array, so the case without events passes a real empty list and not a
        // null value.
        Value events = Value::array();
        for (const char* e : c.events) events.push_back(ev(e));
        EXPECT_EQ(Explain::headline(events, 0, WIDTH).toStdString(), c.want);
    }
}

TEST_F(ExplainTest, BattleSummariesFromMySide) {
    const Value events = ev(R"([
        {"t":"battle_ended","cell":21,"players":[0,2],"winner":"a","lost_a":1,"lost_d":4},
        {"t":"moved","army":7,"player":0,"cell":11},
        {"t":"battle_continues","cell":22,"players":[2,0],"lost_a":3,"lost_d":2},
        {"t":"battle_ended","cell":23,"players":[2,0],"winner":"d","stalled":true,"lost_a":2},
        {"t":"battle_ended","cell":24,"players":[0,2],"winner":"d","stalled":true},
        {"t":"battle_ended","cell":25,"players":[2,0],"winner":"a"}
    ])");
    // Whole values are compared, so an extra field, a missing one or another order of battles
    // fails as well. The cell has to be kept: the round report sends it on when a battle is to be
    // watched.
    EXPECT_EQ(Explain::battles(events, 0), ev(R"([
        {"cell":21,"result":"won","mine":1,"theirs":4},
        {"cell":22,"result":"on","mine":2,"theirs":3},
        {"cell":23,"result":"stalled_d","mine":0,"theirs":2},
        {"cell":24,"result":"stalled_a","mine":0,"theirs":0},
        {"cell":25,"result":"lost","mine":0,"theirs":0}
    ])"));
    // A round without battles gives an empty array, not null, so a caller can loop over it or take
    // its size without a special case.
    EXPECT_EQ(Explain::battles(Value::array(), 0), Value::array());
}

// A server's events of any shape: nothing throws, odd entries say nothing.
TEST_F(ExplainTest, EventsOfAnyShape) {
    // The shapes go from no list at all, through lists of things that are not objects, to events
    // that have a known kind but none of its fields, and a kind that is a number instead of text.
    for (const Value& events :
         {Value(), Value(3), Value("x"), Value::object(), ev(R"([1, "x", [], null])"),
          ev(R"([{"t":"battle_ended"},{"t":"engaged"},{"t":"captured"},
                 {"t":"income"},{"t":"treaty_offered"},{"t":7}])")}) {
        SCOPED_TRACE(events.dump());
        // The results are dropped on purpose: for bare events some line may well come out, and the
        // promise tested here is that nothing is thrown. What odd input must return is checked
        // after the loop.
        EXPECT_NO_THROW({
            Explain::lines(events, 0, WIDTH);
            Explain::headline(events, 0, WIDTH);
            Explain::battles(events, 0);
        });
    }
    EXPECT_TRUE(Explain::lines(ev(R"([1, "x", [], null])"), 0, WIDTH).isEmpty());
    // Events that are not a list count as a quiet round, the same headline as for an empty one.
    EXPECT_EQ(Explain::headline(Value(3), 0, WIDTH).toStdString(), "HEAD_QUIET");
    // A hex only for an event that has a cell.
    EXPECT_EQ(Explain::lines(ev(R"([{"t":"founded","player":0}])"), 0, WIDTH)
                  .join(QString())
                  .toStdString(),
              "EV_FOUNDED ");
}

// The shipped table holds a text for every key the news composes.
TEST(ExplainTexts, EveryComposedKeyHasAText) {
    // Loaded here because this test has no fixture to do it, and because it must read the shipped
    // texts; the echoing ones would hide a missing entry.
    UiKit::load_default_translations();
    std::vector<std::string> keys;
    for (const Explain::NewsRow& row : Explain::NEWS) {
        // A CUSTOM row's key is not checked from the table, since the code picks among several
        // keys for such a kind; those are in the handwritten list below. The second key of a row
        // is taken whatever its split.
        if (!row.key.empty() && row.split != Explain::Split::CUSTOM) keys.emplace_back(row.key);
        if (!row.other.empty()) keys.emplace_back(row.other);
    }
    for (const Explain::HeadRow& row : Explain::HEADLINES) keys.emplace_back(row.key);
    // Stop codes go in as they are, in lower case: way_blocked becomes EV_STOP_way_blocked.
    // Content ids further down are put in upper case instead.
    for (std::string_view code : Explain::STOP_CODES)
        keys.push_back("EV_STOP_" + std::string(code));
    for (std::string_view key : Explain::ENGAGED_KEYS) keys.emplace_back(key);
    // These keys are named in code and cannot be read from a table, so the list is kept by hand. A
    // new key composed that way has to be added here, or a missing text for it goes unnoticed.
    for (const char* key : {"EV_BATTLE_STALLED_A",
                            "EV_BATTLE_STALLED_D",
                            "EV_BATTLE_WON",
                            "EV_BATTLE_LOST",
                            "EV_CAPTURED_BY_ME",
                            "EV_CAPTURED_FROM_ME",
                            "EV_CAPTURED_OTHER",
                            "EV_INCOME",
                            "EV_SQUADS_OFF",
                            "EV_LORD_DEPLOYED",
                            "EV_LORD_RAISED",
                            "EV_TREATY_OFFERED_OUT",
                            "EV_TREATY_OFFERED_IN",
                            "EV_TREATY_OFFERED_OUT_TERM",
                            "EV_TREATY_OFFERED_IN_TERM",
                            "EV_TREATY_MADE",
                            "EV_TREATY_MADE_TERM",
                            "EV_ADVANCED",
                            "HEAD_QUIET",
                            "SET_SETTLEMENT"})
        keys.emplace_back(key);
    const Value& content = TestData::shipped_content();
    // Pairs a group of the content with the prefix of its name keys, so that a unit or tech added
    // to the content is checked without a change to this test.
    const std::pair<const char*, const char*> groups[] = {{"units", "UNIT_"},
                                                          {"techs", "TECH_"},
                                                          {"skills", "SKILL_"},
                                                          {"doctrines", "DOCTRINE_"},
                                                          {"buildings", "BUILDING_"}};
    for (const auto& [group, prefix] : groups) {
        // An empty or misnamed group would make the loop below run zero times and pass without
        // checking anything.
        ASSERT_GT(Val::size(Val::get_map(content, group)), 0) << group;
        // The id is put in upper case behind the prefix: drill in techs becomes TECH_DRILL.
        for (const auto& [id, entry] : Val::get_map(content, group).items())
            keys.push_back(prefix + QString::fromStdString(id).toUpper().toStdString());
    }
    for (const std::string& key : keys) {
        const QString k = QString::fromStdString(key);
        // A key without a text comes back unchanged, so a result that differs from the key proves
        // that an entry exists. An entry whose text equals its own key would fail here too.
        EXPECT_NE(UiKit::t(k), k) << key;
    }
}

}  // namespace
