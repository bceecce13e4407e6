// The tutorial coach, one row per rule, over the views, drafts and events of a real tutorial
// session from the two-seat fixture.
#include "client/match/coach.h"

#include <functional>

#include <gtest/gtest.h>

#include "client/match/order_draft.h"
#include "rules/map/map_index.h"
#include "rules/military/armies.h"
#include "tests/client/match/command_fixture.h"

namespace {

using CommandFixture::content;
using CommandFixture::player;

// The result refers into view, so the view must outlive it. The owner defaults to -1, so an army
// without one does not pass for seat 0's. When none is found the test is marked as failed but runs
// on, and a null value is returned to keep the reference valid for the caller.
const Value& own_army(const Value& view) {
    for (const Value& army : Val::get_list(view, "armies"))
        if (Val::get_int(army, "owner", -1) == Val::get_int(view, "me")) return army;
    ADD_FAILURE() << "no army of our own";
    return Val::null_value();
}

// The events of a first round in which our army attacked the host's beside it.
Value battle_events() {
    // Plays one round for real: our army is sent to the cell of seat 1's army and the round is
    // committed. The EXPECT checks note a failure and go on, since an ASSERT cannot be used in a
    // function that returns a value.
    TestPorts::FakePorts fake;
    const auto s =
        LocalSession::from_save(fake.ports(), CommandFixture::save_of("two_seats"), content());
    const Value view = s->view(0);
    const auto index = MapIndex::of(Val::get(view, "map"), content());
    int64_t target = -1;
    for (const Value& army : Val::get_list(view, "armies"))
        if (Val::get_int(army, "owner") == 1) target = Val::get_int(army, "cell");
    // The draft is shared with the session, so an order set here is what commit(0) plays.
    OrderDraft orders(s->draft(0), content());
    const Value& mine = own_army(view);
    orders.set_order(mine, OrderDraft::route(view, *index, content(), mine, target, false));
    EXPECT_EQ(Val::get_text(orders.order_of(mine), "type"), "assault");
    EXPECT_TRUE(s->commit(0));
    return s->events(0);
}

}  // namespace

TEST(Coach, OneHintPerRuleOfTheTutorial) {
    UiKit::load_default_translations();
    const Value battle = battle_events();
    // Checked first because the battle rows would otherwise fail as if the coach were wrong. A
    // battle may end in the round or go on into the next, and either counts.
    bool fought = false;
    for (const Value& e : battle)
        fought = fought || Val::get_text(e, "t") == "battle_ended" ||
                 Val::get_text(e, "t") == "battle_continues";
    ASSERT_TRUE(fought);

    using Edit = std::function<void(OrderDraft&, const Value& view)>;
    const Edit none = [](OrderDraft&, const Value&) {};
    const Edit hold = [](OrderDraft& d, const Value& v) { d.order_hold(own_army(v)); };
    // Puts the hold order before the extra edit, since the coach asks for an army's order before
    // it moves on to building. hold and more are captured by copy, so the returned edit outlives
    // this call.
    auto with = [hold](Edit more) {
        return [hold, more](OrderDraft& d, const Value& v) {
            hold(d, v);
            more(d, v);
        };
    };
    const Edit recruit =
        with([](OrderDraft& d, const Value& v) { d.recruit_add(own_army(v), "writ_bearers"); });
    // Runs the recruit edit first, so the coach is past its build hint, then writes keys straight
    // into the draft's data.
    auto recruit_and = [recruit](std::function<void(Value&)> keys) {
        return [recruit, keys](OrderDraft& d, const Value& v) {
            recruit(d, v);
            keys(*d.data());
        };
    };

    struct Case {
        const char* name;
        int64_t round;
        std::vector<std::string> doctrines;
        Edit draft;
        bool selected;
        const Value* events;
        const char* want;  // "" for no hint
        std::function<void(Value&)> state = {};
    };
    const Value quiet = Value::array();
    // The rows of round 1 climb one ladder: pick an army, send it, build, choose research and
    // agendas, commit. Each row drafts enough to pass the steps before its own. Later rows go by
    // the round number, but a battle in the events replaces the round's hint, and so does a
    // missing doctrine: none held or drafted in round 3 or 4, or just one in round 8.
    const Case cases[] = {
        {"nothing yet", 1, {}, none, false, &quiet, "COACH_SELECT"},
        {"an army picked", 1, {}, none, true, &quiet, "COACH_SEND"},
        {"an order given", 1, {}, hold, true, &quiet, "COACH_BUILD"},
        {"recruits drafted", 1, {}, recruit, false, &quiet, "COACH_COMMAND"},
        {"an empty queue drafted",
         1,
         {},
         with([](OrderDraft& d, const Value& v) { d.set_recruit(own_army(v), Value::array()); }),
         false,
         &quiet,
         "COACH_BUILD"},
        {"a work drafted",
         1,
         {},
         with([](OrderDraft& d, const Value& v) {
             d.set_work(Val::get_list(v, "strongholds")[0], {{"build", "settlement"}});
         }),
         false,
         &quiet,
         "COACH_COMMAND"},
        {"a standing queue",
         1,
         {},
         hold,
         false,
         &quiet,
         "COACH_COMMAND",
         [](Value& state) { state["armies"][0]["queue"] = {"writ_bearers"}; }},
        {"a garrison's queue does not count",
         1,
         {},
         hold,
         false,
         &quiet,
         "COACH_BUILD",
         [](Value& state) {
             // The same queue as in the row above, but on a garrison, so the build hint stays.
             state["armies"][0]["queue"] = {"writ_bearers"};
             state["armies"][0]["garrison"] = true;
         }},
        {"research but no agendas",
         1,
         {},
         recruit_and([](Value& d) { d["research"] = "drill"; }),
         false,
         &quiet,
         "COACH_COMMAND"},
        {"agendas but no research",
         1,
         {},
         recruit_and([](Value& d) {
             d["agendas"] = {"settler", "sage"};
         }),
         false,
         &quiet,
         "COACH_COMMAND"},
        {"only the keys count",
         1,
         {},
         recruit_and([](Value& d) {
             // An empty research id and an empty agenda list are enough to move on to the commit
             // hint: the coach asks whether the keys are present, not what they hold.
             d["research"] = "";
             d["agendas"] = Value::array();
         }),
         false,
         &quiet,
         "COACH_COMMIT"},
        {"after a battle", 2, {}, none, false, &battle, "COACH_BATTLE"},
        {"round 2", 2, {}, none, false, &quiet, "COACH_R2"},
        {"a doctrine is due", 3, {}, none, false, &quiet, "COACH_DOCTRINE"},
        {"round 3", 3, {"assize_clemency"}, none, false, &quiet, "COACH_HOLD"},
        {"a missed doctrine", 4, {}, none, false, &quiet, "COACH_DOCTRINE"},
        {"a doctrine drafted",
         4,
         {},
         [](OrderDraft& d, const Value&) { (*d.data())["doctrine"] = "assize_rigour"; },
         false,
         &quiet,
         "COACH_FOUND"},
        {"round 5", 5, {"assize_clemency"}, none, false, &quiet, "COACH_FREE"},
        {"round 6", 6, {"assize_clemency"}, none, false, &quiet, "COACH_FREE"},
        {"round 7 is quiet", 7, {"assize_clemency"}, none, true, &quiet, ""},
        {"a later doctrine", 8, {"assize_clemency"}, none, false, &quiet, "COACH_DOCTRINE"},
        {"a later battle",
         9,
         {"assize_clemency", "assize_standing_court"},
         none,
         false,
         &battle,
         "COACH_BATTLE"},
    };
    // A fresh session for each row, as the edits change its draft. The save is changed before it
    // is loaded, so the round, doctrines and queue are in the view the coach reads.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPorts::FakePorts fake;
        const auto s = LocalSession::from_save(
            fake.ports(),
            CommandFixture::save_of("two_seats",
                                    [&c](Value& state) {
                                        state["round"] = c.round;
                                        for (const std::string& id : c.doctrines)
                                            player(state, 0)["doctrines"].push_back(id);
                                        if (c.state) c.state(state);
                                    }),
            content());
        ASSERT_TRUE(s->is_tutorial());
        const Value view = s->view(0);
        OrderDraft orders(s->draft(0), content());
        c.draft(orders, view);
        const QString want =
            *c.want ? UiKit::t(QString::fromLatin1(c.want), {{"target", 60}}) : QString();
        EXPECT_EQ(Coach::tip(view, *s->draft(0), *c.events, c.selected, content()), want);
    }
}

TEST(Coach, ReadsAnythingElseAsEmpty) {
    UiKit::load_default_translations();
    TestPorts::FakePorts fake;
    const auto s =
        LocalSession::from_save(fake.ports(), CommandFixture::save_of("two_seats"), content());
    const Value view = s->view(0);
    // A draft that is a list and an event that stands alone, outside a list, both read as nothing,
    // so the hint is that of an untouched first round.
    EXPECT_EQ(Coach::tip(view, Value::array({1}), {{"t", "battle_ended"}}, false, content()),
              UiKit::t("COACH_SELECT"));
    EXPECT_EQ(Coach::tip(view, {{"armies", "x"}, {"works", 3}}, nullptr, true, content()),
              UiKit::t("COACH_SEND"));
    Value later = view;
    later["round"] = 2;
    EXPECT_EQ(Coach::tip(later, nullptr, {{"t", "battle_ended"}}, false, content()),
              UiKit::t("COACH_R2"));
    EXPECT_EQ(Coach::tip(Value::array({1}), nullptr, nullptr, false, content()), QString());
    // Round 3 with players that cannot be read gives the hold hint; in the table a readable player
    // without a doctrine gets the doctrine hint there.
    EXPECT_EQ(Coach::tip({{"round", 3}, {"players", 5}}, {}, {}, false, content()),
              UiKit::t("COACH_HOLD"));
    EXPECT_EQ(UiKit::t("COACH_FREE", {{"target", 60}}),
              "You know the basics now. The first to 60 victory points wins.");
}
