/*
 * Breaks a small valid content set with JSON patches and checks what validation reports for
 * technologies, doctrines, agendas, stratagems and skills. The first two tests give expect_cases a
 * table of rows: a name, a patch and the problem lines wanted, where an empty list means the
 * change is accepted. The last test looks at the other half of the result, the data, which is
 * filled even when there are problem lines. Operations joined in one patch apply from left to
 * right, so a later path must fit what the earlier ones left behind.
 */
#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/content/content_db.h"
#include "tests/rules/content/content_db_test_util.h"

namespace {

using namespace content_test;

// A row that breaks one technology also lists the lines of whatever pointed at it. In the minimal
// set 'drill' is required by 'red_lore', by unit 'red_elite' and by level 2 of building 'hall', so
// losing its id costs three more lines.
TEST(ContentDbDepth, TechnologiesGiveTheirLines) {
    // The id is tested last within an entry, which is why 'name_key' is reported before 'id'.
    // Requirements are resolved after the entries themselves: the tier line of 'drill' and the
    // type line of 'red_lore' both come before the unknown ones, and an entry may name itself. A
    // requirement that is not text, such as 7, counts twice: once for its type and once as unknown
    // tech '7'.
    expect_cases({
        {"no id: '?' as place, and not stored",
         rem("/tech/techs/0/id") + "," + rem("/tech/techs/0/name_key"),
         {"tech '?': missing 'name_key'", "tech '?': missing 'id'",
          "tech 'red_lore': requires unknown tech 'drill'",
          "unit 'red_elite': requires unknown tech 'drill'",
          "building 'hall' level 2: requires unknown tech 'drill'"}},
        {"a repeated id is left out",
         rep("/tech/techs/1/id", R"("drill")"),
         {"tech 'drill': duplicate id 'drill'"}},
        {"requirements after every entry line",
         rep("/tech/techs/1/requires", R"(["drill", "alchemy", 7])") + "," +
             rep("/tech/techs/0/tier", "4"),
         {"tech 'drill': 'tier' is 4, allowed 1 to 3",
          "tech 'red_lore': every entry of 'requires' must be String",
          "tech 'red_lore': requires unknown tech 'alchemy'",
          "tech 'red_lore': requires unknown tech '7'"}},
        {"a technology may require itself", rep("/tech/techs/1/requires", R"(["red_lore"])"), {}},
        {"unknown faction",
         rep("/tech/techs/1/faction", R"("green")"),
         {"tech 'red_lore': unknown faction 'green'"}},
        {"unknown effect",
         add("/tech/techs/0/effects/speed", "1"),
         {"tech 'drill': unknown effect 'speed'"}},
        {"not an object", add("/tech/techs/-", "1"), {"tech.json: a tech is not an object"}},
        {"no list",
         rem("/tech/techs"),
         {"tech.json: missing 'techs'", "unit 'red_elite': requires unknown tech 'drill'",
          "building 'hall' level 2: requires unknown tech 'drill'"}},
    });
}

// Doctrine lines carry the position of the choice, even when the problem lies inside one of its
// options. Agendas, stratagems and skills are named by id; when such an entry is not an object
// there is no id to show, so the line names the file instead.
TEST(ContentDbDepth, DoctrinesAgendasStratagemsAndSkillsGiveTheirLines) {
    // A stratagem cost of 0 passes and 11 fails, which pins the range 0 to 10 from both ends. The
    // repeated skill holds nothing but an id, so it first collects four missing-key lines and then
    // the duplicate line.
    expect_cases({
        {"three options",
         add("/doctrines/choices/0/options/-", R"({"id": "lead", "name_key": "N", "effects": {}})"),
         {"doctrine choice 0: needs exactly two options"}},
        {"no options",
         rem("/doctrines/choices/0/options"),
         {"doctrine choice 0: missing 'options'"}},
        {"empty faction",
         rep("/doctrines/choices/0/faction", R"("")"),
         {"doctrine choice 0: unknown faction ''"}},
        {"round 0",
         rep("/doctrines/choices/1/round", "0"),
         {"doctrine choice 1: 'round' is 0, allowed 1 to 500"}},
        {"choice not a map",
         rep("/doctrines/choices/0", "[]"),
         {"doctrine choice 0: not an object"}},
        {"option not a map",
         rep("/doctrines/choices/0/options/1", "3"),
         {"doctrine choice 0: an option is not an object"}},
        {"option lines in order",
         rem("/doctrines/choices/1/options/1/id") + "," +
             rem("/doctrines/choices/1/options/1/name_key") + "," +
             add("/doctrines/choices/1/options/1/effects/speed", "2"),
         {"doctrine choice 1: missing 'name_key'", "doctrine choice 1: unknown effect 'speed'",
          "doctrine choice 1: missing 'id'"}},
        {"agenda of kind gold",
         rep("/agendas/agendas/0/kind", R"("gold")"),
         {"agenda 'hoard': unknown kind 'gold'"}},
        {"agenda numbers",
         rep("/agendas/agendas/1/need", "0") + "," + rep("/agendas/agendas/1/vp", "101"),
         {"agenda 'sage': 'need' is 0, allowed 1 to 100",
          "agenda 'sage': 'vp' is 101, allowed 1 to 100"}},
        {"agenda repeated",
         rep("/agendas/agendas/1/id", R"("hoard")"),
         {"agenda 'hoard': duplicate id 'hoard'"}},
        {"agenda not a map",
         add("/agendas/agendas/-", "null"),
         {"agendas.json: an agenda is not an object"}},
        {"stratagem cost 0", rep("/stratagems/stratagems/0/cost", "0"), {}},
        {"stratagem cost 11",
         rep("/stratagems/stratagems/0/cost", "11"),
         {"stratagem 'hold_fast': 'cost' is 11, allowed 0 to 10"}},
        {"stratagem not a map",
         add("/stratagems/stratagems/-", "true"),
         {"stratagems.json: a stratagem is not an object"}},
        {"skill of kind any",
         rep("/skills/skills/0/kind", R"("any")"),
         {"skill 'keen': unknown kind 'any'"}},
        {"skill of kind lord", rep("/skills/skills/0/kind", R"("lord")"), {}},
        {"skill without description",
         rem("/skills/skills/0/desc_key"),
         {"skill 'keen': missing 'desc_key'"}},
        {"effect value 1.5",
         rep("/skills/skills/0/effects/vision", "1.5"),
         {"skill 'keen': effect 'vision' must be int"}},
        {"effect speed",
         add("/skills/skills/0/effects/speed", "1"),
         {"skill 'keen': unknown effect 'speed'"}},
        {"skill repeated",
         add("/skills/skills/-", R"({"id": "keen"})"),
         {"skill 'keen': missing 'name_key'", "skill 'keen': missing 'desc_key'",
          "skill 'keen': missing 'kind'", "skill 'keen': missing 'effects'",
          "skill 'keen': duplicate id 'keen'"}},
        {"skill not a map",
         add("/skills/skills/-", "2"),
         {"skills.json: a skill is not an object"}},
    });
}

// Problem lines and stored data are separate outcomes: an agenda with a bad kind is still stored,
// while a technology without an id is not. Each patch here breaks something, and the row compares
// a single key of the data afterwards.
TEST(ContentDbDepth, KeptEntriesEnterTheContent) {
    struct Case {
        const char* name;
        std::string patch;
        const char* key;
        const char* want;  // canonical text of data[key]
    };
    // Canonical text sorts map keys, so 'gold' is written before 'iron' whatever their stored
    // order. 'choice' is a position among the kept choices, not in the file: once choice 0 loses
    // its options, 'reef' and 'tide' move from choice 1 to choice 0. An option without 'effects'
    // is stored with an empty map.
    const Case cases[] = {
        {"three options all enter",
         add("/doctrines/choices/0/options/-", R"({"id": "lead", "name_key": "N"})"), "doctrines",
         R"({"gold":{"choice":0,"effects":{"materiel_pct":10}},"iron":{"choice":0,"effects":{"save_cover":1}},)"
         R"("lead":{"choice":0,"effects":{}},"reef":{"choice":1,"effects":{}},"tide":{"choice":1,"effects":{"move":1}}})"},
        {"a choice without options leaves the index", rem("/doctrines/choices/0/options"),
         "doctrines",
         R"({"reef":{"choice":0,"effects":{}},"tide":{"choice":0,"effects":{"move":1}}})"},
        {"an agenda of unknown kind is stored", rep("/agendas/agendas/0/kind", R"("gold")"),
         "agenda_order", R"(["hoard","sage"])"},
        {"a repeated skill is left out", add("/skills/skills/-", R"({"id": "keen"})"),
         "skill_order", R"(["keen"])"},
        {"a technology without id is left out", rem("/tech/techs/0/id"), "tech_order",
         R"(["red_lore"])"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value result = validate_patched(c.patch);
        EXPECT_EQ(Canon::to_text(Val::get(Val::get(result, "data"), c.key)), c.want);
    }
}

}  // namespace
