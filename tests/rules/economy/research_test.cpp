/*
 * Pins the research rules: which technologies a seat may study, what they cost, how points turn
 * into a learned technology, and when doctrine choices open. Each test takes a seat or a state
 * from the economy fixture, edits plain fields such as techs, alive or round, and calls Research
 * again. The edits pile up within a test, so an assertion depends on the lines above it and cannot
 * be moved alone.
 */
#include "rules/economy/research.h"

#include <gtest/gtest.h>

#include "rules/base/canon.h"
#include "tests/rules/economy/economy_fixture.h"

namespace {

using EconomyFixture::add_hold;
using EconomyFixture::content;
using EconomyFixture::lines_of;
using TestData::parse;

// Keeps the order of the ids, so comparing the text also pins the order Research returns. An empty
// list gives "".
std::string joined(const std::vector<std::string>& ids) {
    std::string out;
    for (const std::string& id : ids) out += (out.empty() ? "" : ",") + id;
    return out;
}

TEST(Research, AvailableTechnologies) {
    Value player = EconomyFixture::player(0, "judge");
    EXPECT_EQ(joined(Research::available(player, content())), "optics");
    player["techs"].push_back("optics");
    // Knowing optics takes it off the list and opens drill, which was absent before.
    EXPECT_EQ(joined(Research::available(player, content())), "drill");
    player["faction"] = "forge";
    // The faction is read on each call: the same techs under forge also open forging, which judge
    // never saw.
    EXPECT_EQ(joined(Research::available(player, content())), "drill,forging");
}

TEST(Research, CatchUpCost) {
    Value s = EconomyFixture::state({"judge", "judge", "judge"});
    EXPECT_EQ(Research::cost(s, 0, "optics", content()), 40);
    s["players"][2]["techs"].push_back("optics");
    s["players"][2]["alive"] = false;
    EXPECT_EQ(Research::cost(s, 0, "optics", content()), 40);  // the dead know nothing
    s["players"][1]["techs"].push_back("optics");
    EXPECT_EQ(Research::cost(s, 0, "optics", content()), 20);
    // For seat 1 the others are seat 0, which lacks optics, and seat 2, which is dead, so no
    // discount applies.
    EXPECT_EQ(Research::cost(s, 1, "optics", content()), 40);  // its own knowledge does not count
    Value c = content();
    c["techs"]["optics"]["cost"] = 1;
    c["rules"]["research"]["catchup_pct"] = 10;
    // Seat 1 still knows optics, so the discount applies, yet a price of 1 must not round down to
    // 0 and make the technology free.
    EXPECT_EQ(Research::cost(s, 0, "optics", c), 1);
    s["players"].erase(1);  // a view: other seats' summaries carry no "techs"
    s["players"][0] = Value{{"id", 0}, {"faction", "judge"}, {"alive", true}};
    // After the erase, index 1 holds the former seat 2, still dead, so its optics gives no
    // discount. A record without techs must read as knowing nothing.
    EXPECT_EQ(Research::cost(s, 0, "optics", content()), 40);
}

TEST(Research, StepLearnsOneTechnologyAndBanksTheSurplus) {
    Value c = content();
    c["rules"]["research"]["base"] = 9;  // 9 + 1 per stronghold + 2 from the yard = 12
    Value s = EconomyFixture::state({"judge", "judge", "judge", "judge"});
    add_hold(s, 1, 0, 14)["buildings"].push_back(parse(R"({"id": "yard", "level": 1})"));
    EXPECT_EQ(Research::rate(s, 0, c), 12);
    s["players"][0]["research"] = "optics";
    s["players"][0]["research_progress"] = 35;
    s["players"][1]["research_progress"] = 30;  // idle
    s["players"][2]["research"] = "optics";     // learns it after seat 0, at half the cost
    s["players"][2]["research_progress"] = 11;  // its rate is 9: no stronghold
    s["players"][3]["research"] = "optics";
    s["players"][3]["alive"] = false;
    Value events = Value::array();
    // Seats are handled in order on the live state: seat 0 pays 40 from 35 + 12, and only then
    // does seat 2 see the price of 20.
    Research::run(s, c, events);
    EXPECT_EQ(lines_of(events), R"({"player":0,"t":"researched","tech":"optics"})"
                                "\n"
                                R"({"player":2,"t":"researched","tech":"optics"})"
                                "\n");
    EXPECT_EQ(Val::get_int(s["players"][0], "research_progress"), 7);
    EXPECT_EQ(Val::get_text(s["players"][0], "research"), "");
    EXPECT_EQ(Canon::to_text(s["players"][0]["techs"]), R"(["optics"])");
    // An idle seat banks nothing: its rate of 9 is not added to the 30.
    EXPECT_EQ(Val::get_int(s["players"][1], "research_progress"), 30);
    EXPECT_EQ(Val::get_int(s["players"][2], "research_progress"), 0);  // 11 + 9 - 20
    EXPECT_EQ(Val::get_int(s["players"][3], "research_progress"), 0);

    // Below the price the points wait; a negative rate never takes them below 0.
    s["players"][0]["research"] = "drill";
    s["players"][0]["research_progress"] = 5;
    c["rules"]["research"]["base"] = -100;
    Research::run(s, c, events);
    // The rate is now -100 + 1 + 2 = -97, so 5 points would fall to -92 without the floor.
    EXPECT_EQ(Val::get_int(s["players"][0], "research_progress"), 0);
    EXPECT_EQ(Val::get_text(s["players"][0], "research"), "drill");
}

TEST(Research, DoctrinesOpenInTurn) {
    Value s = EconomyFixture::state({"judge", "forge"}, 2);
    // A reference into the state, so edits to it are seen through s as well; it would dangle if
    // the players array grew.
    Value& judge = s["players"][0];
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "");
    s["round"] = 3;
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "stern,mild");
    s["round"] = 7;  // the second choice's round has come, but the first is untaken
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "stern,mild");
    judge["doctrines"].push_back("mild");
    // Going back a round shows that the second pair waits for round 6 even when the first choice
    // is already made.
    s["round"] = 5;
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "");
    s["round"] = 6;
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "swift,slow");
    judge["doctrines"].push_back("slow");
    EXPECT_EQ(joined(Research::open_doctrines(s, judge, content())), "");
    // Choices are counted per seat: in the same round 6 the forge seat has taken none and gets its
    // own first pair.
    EXPECT_EQ(joined(Research::open_doctrines(s, s["players"][1], content())), "heat,cold");
}

}  // namespace
