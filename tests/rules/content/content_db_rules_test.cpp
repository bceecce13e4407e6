/*
 * Checks the numbers, presets, neutral units and bot profiles of the rules by patching a small
 * valid content set and listing the problem lines each change must give. Many of these checks
 * reach into other content: agenda picks are counted against the agendas, map sizes are looked up
 * in the map settings, and bot stratagems and neutral units must be known ids. A patch to one file
 * can therefore bring up a line about the rules, and a row has to list both. Rows with an empty
 * list mark values that are still allowed, often the last one before a limit.
 */
#include <gtest/gtest.h>

#include "rules/content/content_db.h"
#include "tests/rules/content/content_db_test_util.h"

namespace {

using namespace content_test;

// Comparisons between two settings accept equality. The minimal set has favoured_pct at 60 and
// army.max_rank at 3, so risky_pct 60 and veteran_rank 3 pass while 61 and 4 fail. Agenda picks
// work the same way: 2 of 2 passes, 3 of 2 fails, and 0 is allowed even when the agenda list is
// empty.
TEST(ContentDbRules, RuleNumbersAndPresetsGiveTheirLines) {
    // Line order follows the validator's own table, not the patch: the scoring change is written
    // first, yet the 'rules.start' line is expected first. Map settings report before the rules,
    // as the row without sizes shows. Renaming 'skirmish' to 'quick' gives one line, because other
    // preset names are accepted and just 'skirmish' is required. Neutral units are looked up by
    // their text form, so the number 3 is reported as unknown unit '3' rather than as a wrong
    // type.
    expect_cases({
        {"empty ruleset", rep("/rules/ruleset", R"("")"), {"rules: 'ruleset' is empty"}},
        {"no battle group", rem("/rules/battle"), {"rules: missing 'battle'"}},
        {"battle a list", rep("/rules/battle", "[]"), {"rules: 'battle' must be Dictionary"}},
        {"a group key missing", rem("/rules/start/energy"), {"rules.start: missing 'energy'"}},
        {"a group key out of range",
         rep("/rules/command/cap", "0"),
         {"rules.command: 'cap' is 0, allowed 1 to 50"}},
        {"groups in table order",
         rep("/rules/scoring/relic_vp", "21") + "," + rep("/rules/start/command", "11"),
         {"rules.start: 'command' is 11, allowed 0 to 10",
          "rules.scoring: 'relic_vp' is 21, allowed 0 to 20"}},
        {"extra keys in a group", add("/rules/battle/house_rule", R"("x")"), {}},
        {"risky equal to favoured", rep("/rules/forecast/risky_pct", "60"), {}},
        {"risky above favoured",
         rep("/rules/forecast/risky_pct", "61"),
         {"rules.forecast: risky_pct is above favoured_pct"}},
        {"veteran rank equal to max rank", rep("/rules/agendas/veteran_rank", "3"), {}},
        {"veteran rank above max rank",
         rep("/rules/agendas/veteran_rank", "4"),
         {"rules.agendas: veteran_rank is above army.max_rank"}},
        {"pick 3 of two agendas",
         rep("/rules/agendas/pick", "3"),
         {"rules.agendas: 'pick' is 3 but only 2 agendas exist"}},
        {"pick all agendas", rep("/rules/agendas/pick", "2"), {}},
        {"pick 0 without agendas",
         rep("/rules/agendas/pick", "0") + "," + rep("/agendas/agendas", "[]"),
         {}},
        {"no presets", rem("/rules/presets"), {"rules: missing 'presets'"}},
        {"no skirmish",
         move("/rules/presets/skirmish", "/rules/presets/quick"),
         {"rules.presets: missing 'skirmish'"}},
        {"preset not a map", add("/rules/presets/odd", "[]"), {"rules.presets.odd: not an object"}},
        {"preset numbers",
         rep("/rules/presets/skirmish/rounds", "0") + "," +
             rem("/rules/presets/skirmish/vp_target"),
         {"rules.presets.skirmish: 'rounds' is 0, allowed 1 to 500",
          "rules.presets.skirmish: missing 'vp_target'"}},
        {"unknown map size",
         rep("/rules/presets/skirmish/map_size", R"("huge")"),
         {"rules.presets.skirmish: unknown map_size 'huge'"}},
        {"map size not text",
         rep("/rules/presets/skirmish/map_size", "60"),
         {"rules.presets.skirmish: 'map_size' must be String"}},
        {"no sizes in the map settings",
         rem("/mapgen/sizes"),
         {"mapgen: missing 'sizes'", "rules.presets.skirmish: unknown map_size 'standard'"}},
        {"no neutral", rem("/rules/neutral"), {"rules: missing 'neutral'"}},
        {"neutral without units", rep("/rules/neutral", "{}"), {"rules.neutral: missing 'units'"}},
        {"no wardens", rep("/rules/neutral/units", "[]"), {"rules.neutral: 'units' is empty"}},
        {"unknown wardens",
         rep("/rules/neutral/units", R"(["ghost", 3, "wardens"])"),
         {"rules.neutral: unknown unit 'ghost'", "rules.neutral: unknown unit '3'"}},
        {"a faction unit may guard relics", rep("/rules/neutral/units", R"(["red_line"])"), {}},
    });
}

// Levels '1', '2' and '3' and the style 'balanced' are expected to exist, while further levels and
// styles may be added. An added style gets at least the object test, but an added level is checked
// for its stratagem alone: 'skip_pct' of 999 in level 4 gives no line.
TEST(ContentDbRules, BotProfilesGiveTheirLines) {
    // Missing levels end the bot check early, so the styles value 7 in the same patch stays
    // unreported. A stratagem whose id is the number 5 is not registered, which leaves levels 2
    // and 3 pointing at an unknown 'hold_fast' and adds two lines. Types are strict, so 1 does not
    // stand in for true in 'defend_stance'. The two style numbers are again reported in table
    // order, although the patch changes 'threat_radius' first.
    expect_cases({
        {"no bot", rem("/rules/bot"), {"rules: missing 'bot'"}},
        {"no levels, and styles are then not tested",
         rem("/rules/bot/levels") + "," + rep("/rules/bot/styles", "7"),
         {"rules.bot: missing 'levels'"}},
        {"a level missing", rem("/rules/bot/levels/2"), {"rules.bot.levels: missing '2'"}},
        {"a level not a map",
         rep("/rules/bot/levels/1", "[]"),
         {"rules.bot.levels: '1' must be Dictionary"}},
        {"level numbers",
         rep("/rules/bot/levels/3/forecast_runs", "0") + "," + rem("/rules/bot/levels/3/stratagem"),
         {"rules.bot.levels.3: 'forecast_runs' is 0, allowed 1 to 200",
          "rules.bot.levels.3: missing 'stratagem'"}},
        {"level stratagem unknown",
         rep("/rules/bot/levels/2/stratagem", R"("ambush")"),
         {"rules.bot.levels.2: unknown stratagem 'ambush'"}},
        {"a fourth level: only its stratagem",
         add("/rules/bot/levels/4", R"({"skip_pct": 999, "stratagem": "nope"})"),
         {"rules.bot.levels.4: unknown stratagem 'nope'"}},
        {"a stratagem that failed its id test",
         rep("/stratagems/stratagems/0/id", "5"),
         {"stratagem '5': 'id' must be String", "rules.bot.levels.2: unknown stratagem 'hold_fast'",
          "rules.bot.levels.3: unknown stratagem 'hold_fast'"}},
        {"no styles", rem("/rules/bot/styles"), {"rules.bot: missing 'styles'"}},
        {"no balanced style",
         move("/rules/bot/styles/balanced", "/rules/bot/styles/sly"),
         {"rules.bot.styles: missing 'balanced'"}},
        {"a style not a map",
         add("/rules/bot/styles/odd", "3"),
         {"rules.bot.styles.odd: not an object"}},
        {"defend_stance 1",
         rep("/rules/bot/styles/balanced/defend_stance", "1"),
         {"rules.bot.styles.balanced: 'defend_stance' must be bool"}},
        {"style numbers in order",
         rep("/rules/bot/styles/balanced/threat_radius", "16") + "," +
             rep("/rules/bot/styles/balanced/strength_ratio_pct", "29"),
         {"rules.bot.styles.balanced: 'strength_ratio_pct' is 29, allowed 30 to 150",
          "rules.bot.styles.balanced: 'threat_radius' is 16, allowed 0 to 15"}},
        {"unknown focus",
         rep("/rules/bot/styles/balanced/building_focus", R"("speed")"),
         {"rules.bot.styles.balanced: unknown building_focus 'speed'"}},
        {"known focus", rep("/rules/bot/styles/balanced/building_focus", R"("defence")"), {}},
    });
}

}  // namespace
