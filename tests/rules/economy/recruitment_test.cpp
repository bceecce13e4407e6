#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "rules/economy/economy.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_army;
using EconomyFixture::add_hold;
using EconomyFixture::content;
using TestData::parse;

TEST(EconomyRecruitment, NamesComeInListOrderSkippingNamesInUse) {
    struct Case {
        const char* name;
        int64_t made;
        const char* in_use;  // names carried by squads, the wounded and ready lords
        const char* want;
        int64_t want_made;
    };
    const Case cases[] = {
        {"first free after the counter", 0, "A", "B", 2},
        {"all in use: the counter's name again", 0, "ABC", "A", 1},
        {"wraps around", 2, "C", "A", 4},
        {"negative counter counts from the end", -1, "", "C", 0},
        {"far negative", -7, "", "C", -6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value s = EconomyFixture::state({"judge"});
        s["players"][0]["characters_made"] = c.made;
        Value& army = add_army(s, 10, 0, 7, {"foot"});
        std::string in_use = c.in_use;
        if (in_use.find('A') != std::string::npos) army["squads"][0]["name"] = "A";
        if (in_use.find('B') != std::string::npos)
            s["players"][0]["wounded"].push_back(parse(R"({"unit": "hero_j", "name": "B"})"));
        if (in_use.find('C') != std::string::npos)
            s["players"][0]["ready_lords"].push_back(parse(R"({"unit": "lord_j", "name": "C"})"));
        Value squad = parse(R"({"unit": "hero_j", "name": ""})");
        Economy::name_character(s, 0, squad, content());
        EXPECT_EQ(Val::get_text(squad, "name"), c.want);
        EXPECT_EQ(Val::get_int(s["players"][0], "characters_made"), c.want_made);
    }
}

TEST(EconomyRecruitment, NamingWithoutNamesOrSeatChangesNothing) {
    Value s = EconomyFixture::state({"judge"});
    s["players"][0]["faction"] = "none";
    Value squad = parse(R"({"unit": "hero_j", "name": ""})");
    Economy::name_character(s, 0, squad, content());
    Economy::name_character(s, 4, squad, content());
    EXPECT_EQ(Val::get_text(squad, "name"), "");
    EXPECT_EQ(Val::get_int(s["players"][0], "characters_made"), 0);
}

}  // namespace
