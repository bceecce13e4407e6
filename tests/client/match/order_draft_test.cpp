// Before any Qt header: Qt's `slots` keyword macro would rewrite a rules query of that name.
#include "rules/economy/settlements.h"

#include <functional>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "client/match/order_draft.h"
#include "rules/base/canon.h"
#include "rules/map/map_index.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/rules/round/round_fixture.h"

namespace {

using RoundFixture::content;

// Seats 0 and 1 on a 12 by 10 map, so cells run from 0 to 119. Seat 0 is the drafting player, with
// two armies and one stronghold; seat 1 has one army. Members initialise in declaration order: the
// ids need `state` first, and `draft` needs `data`.
struct DraftFixture : ::testing::Test {
    Value state = RoundFixture::state({"assize", "host"}, 12, 10);
    int64_t lord_army = RoundFixture::add_army(state, 0, 14, {"assize_justiciar", "writ_bearers"});
    int64_t gunners = RoundFixture::add_army(state, 0, 30, {"judgment_trebuchet"});
    int64_t theirs = RoundFixture::add_army(state, 1, 40, {"pall_levy"});
    int64_t hold = RoundFixture::add_hold(state, 0, 13, true);
    std::shared_ptr<Value> data = std::make_shared<Value>(Value::object());
    // Shares `data` with the tests, so they can plant raw values behind the draft's back and see
    // what an edit really wrote.
    OrderDraft draft{data, content()};

    // A reference into `state`, not a copy: a standing order written there is what the draft falls
    // back on.
    const Value& army(int64_t id) { return RoundFixture::army(state, id); }
    const Value& stronghold() { return state["strongholds"][0]; }
};

TEST_F(DraftFixture, CreationAddsTheFourMapsAndWrapsTheSessionsOwnMap) {
    for (const char* key : {"armies", "recruit", "raise_lords", "works"})
        EXPECT_TRUE(Val::is_map(Val::get(*data, key))) << key;
    // Compares pointers, not contents: an edit has to land in the map the caller handed over,
    // which the next two lines then prove.
    EXPECT_EQ(draft.data().get(), data.get());
    draft.order_hold(army(lord_army));
    EXPECT_TRUE(Val::has(Val::get_map(*data, "armies"), Val::id_key(lord_army)));
}

// Drafts come from saves and servers: a key of the wrong shape reads as absent and an edit
// writes the right shape in its place.
TEST_F(DraftFixture, MisshapenKeysReadAsAbsentAndEditsMendThem) {
    // The maps are keyed by the id as text, so hand-written entries must go through `id_key` as
    // well or the draft would not find them.
    const std::string id = Val::id_key(lord_army);
    (*data)["armies"] = Value::array({1, 2});
    (*data)["recruit"] = {{id, "writ_bearers"}};
    (*data)["skills"] = {{id, 3}};
    (*data)["raise_lords"] = {{Val::id_key(hold), 5}};
    (*data)["works"] = {{Val::id_key(hold), "build"}};
    (*data)["whispers"] = {{"to", 1}};
    (*data)["verdict"] = "7";
    (*data)["diplomacy"] = {{"offer", "x"}, {"accept", 1}};
    const Value& a = army(lord_army);
    // With the drafted orders unreadable, the query falls back to the standing order in the army's
    // own record.
    EXPECT_EQ(draft.order_of(a), Val::get(a, "order"));
    EXPECT_FALSE(draft.has_order(lord_army));
    // A bare text is not taken for a queue of one unit. The answer falls back to the army's own
    // queue, which is empty here.
    EXPECT_EQ(draft.recruit_of(a), Value::array());
    EXPECT_EQ(draft.skill_of(lord_army, "lord"), "");
    EXPECT_EQ(draft.raise_lord_of(stronghold()), "");
    EXPECT_EQ(draft.raise_lords_count(), 0);
    EXPECT_EQ(draft.work_of(stronghold()), Value::object());
    EXPECT_EQ(draft.whispers(), Value::array());
    // The text "7" is not read as army id 7; no verdict gives 0.
    EXPECT_EQ(draft.verdict(), 0);
    EXPECT_EQ(draft.offer_to(1), Value::object());
    // Unreadable whispers and orders must not cost command either.
    EXPECT_EQ(draft.command_spent(), 0);

    draft.order_hold(a);
    draft.recruit_add(a, "writ_bearers");
    draft.set_skill(lord_army, "lord", "x");
    draft.toggle_whisper(1, "agendas");
    draft.toggle_verdict(theirs);
    draft.toggle_offer(1, "ceasefire");
    draft.toggle_diplomacy("accept", 1);
    EXPECT_TRUE(Val::is_map(Val::get(Val::get(*data, "armies"), id)));
    // The list holds one unit, not two: the misshapen text is dropped, not merged into the new
    // queue.
    EXPECT_EQ(Val::get(*data, "recruit"), Value({{id, {"writ_bearers"}}}));
    EXPECT_EQ(Val::get(*data, "skills"), Value({{id, {{"lord", "x"}}}}));
    EXPECT_EQ(Val::get(*data, "whispers"), Value::array({{{"to", 1}, {"kind", "agendas"}}}));
    EXPECT_EQ(Val::get(*data, "verdict"), theirs);
    // An edit to diplomacy leaves all three lists in place, so "break" appears, empty, though
    // neither the bad value nor the edits named it.
    EXPECT_EQ(Val::get(*data, "diplomacy"),
              Value({{"offer", Value::array({{{"to", 1}, {"type", "ceasefire"}}})},
                     {"accept", {1}},
                     {"break", Value::array()}}));

    // The whole draft not being a map, or no map at all, still gives a working draft.
    OrderDraft from_list(std::make_shared<Value>(Value::array()), content());
    // Without a map to share, the draft makes its own, and `data()` can still be dereferenced.
    OrderDraft from_null(nullptr, content());
    EXPECT_TRUE(Val::is_map(Val::get(*from_list.data(), "armies")));
    EXPECT_TRUE(Val::is_map(Val::get(*from_null.data(), "works")));
}

TEST_F(DraftFixture, QueriesOfOrdersQueuesLordsAndWorks) {
    // Not const, unlike `army()`, because the test writes the standing order and queue into the
    // state itself.
    Value& a = RoundFixture::army(state, lord_army);
    a["order"] = Armies::path_order("move", {15, 16});
    a["queue"] = Value::array({"writ_bearers"});
    EXPECT_EQ(draft.order_of(a), Val::get(a, "order"));
    draft.order_hold(a);
    // A drafted order hides the standing move; clearing the draft below brings the move back,
    // since the army's record was not touched.
    EXPECT_EQ(Val::get_text(draft.order_of(a), "type"), "hold");
    draft.clear_order(lord_army);
    EXPECT_EQ(draft.order_of(a), Val::get(a, "order"));

    // Nothing is drafted yet, so this is the standing queue.
    EXPECT_EQ(draft.recruit_of(a), Value::array({"writ_bearers"}));
    // The first edit starts from the standing queue: ["writ_bearers"] without index 0 is drafted
    // as [].
    draft.recruit_remove(a, 0);
    EXPECT_EQ(draft.recruit_of(a), Value::array());
    // The empty list has to stay in the draft. If the key were removed, `recruit_of` would fall
    // back to the standing queue and the removed unit would return.
    EXPECT_EQ(Val::get(Val::get(*data, "recruit"), Val::id_key(lord_army)), Value::array());

    // A copy under another id serves as a second stronghold, as the draft tells them apart by id.
    Value other = state["strongholds"][0];
    other["id"] = 99;
    draft.set_raise_lord(stronghold(), "ready:0");
    draft.set_raise_lord(other, "assize_marshal");
    EXPECT_EQ(draft.raise_lords_count(), 2);
    // The optional id leaves one stronghold out of the count: two picks less the one of `hold`
    // make 1. The same argument works for `ready_lord_used` and `works_cost`.
    EXPECT_EQ(draft.raise_lords_count(hold), 1);
    EXPECT_TRUE(draft.ready_lord_used("ready:0"));
    EXPECT_FALSE(draft.ready_lord_used("ready:0", hold));
    // This lord is drafted at stronghold 99, yet the answer is false: just the picks of the
    // "ready:" form count as used up.
    EXPECT_FALSE(draft.ready_lord_used("assize_marshal"));
    // Empty text takes the pick out, so it no longer counts.
    draft.set_raise_lord(other, "");
    EXPECT_EQ(draft.raise_lords_count(), 1);

    const Value view = Rules::view_for(state, 0, content());
    draft.set_work(stronghold(), {{"build", "settlement"}});
    const Value* next = Settlements::next_rules(stronghold(), "settlement", content());
    // `next_rules` answers with a pointer that may be null, and the next line dereferences it.
    ASSERT_NE(next, nullptr);
    // The price is that of the next level of the building, read from the content rather than
    // written here as a number.
    EXPECT_EQ(draft.works_cost(view), Val::get_int(*next, "cost_materiel"));
    EXPECT_EQ(draft.works_cost(view, hold), 0);
    // Replaces the build on the same stronghold. Demolishing costs nothing, so the total returns
    // to 0.
    draft.set_work(stronghold(), {{"demolish", "settlement"}});
    EXPECT_EQ(draft.works_cost(view), 0);
}

TEST_F(DraftFixture, MarchesLeftAndCommandSpent) {
    struct Case {
        // The result is (command - spent) / march_cost in whole numbers: (12 - 8) / 2 = 2 and (9 -
        // 8) / 2 = 0. An overspent draft goes negative, (5 - 8) / 2 = -1, cut toward zero. A march
        // cost of 0 counts as 1 instead of dividing by zero, so 12 - 8 gives 4.
        int64_t command, spent, march_cost, want;
    };
    for (const Case& c :
         {Case{12, 8, 2, 2}, Case{9, 8, 2, 0}, Case{5, 8, 2, -1}, Case{12, 8, 0, 4}}) {
        SCOPED_TRACE(std::to_string(c.command) + " " + std::to_string(c.spent) + " " +
                     std::to_string(c.march_cost));
        // A copy for this case, so the changed costs do not leak into the content the other tests
        // share.
        Value rules_content = content();
        rules_content["rules"]["command"]["march_cost"] = c.march_cost;
        // A made-up stratagem carries the whole spending. The hold it sits on costs nothing
        // itself, so `command_spent` is exactly `spent`.
        rules_content["stratagems"]["spend"] = {{"cost", c.spent}};
        OrderDraft d(std::make_shared<Value>(Value::object()), rules_content);
        d.set_order(army(lord_army), {{"type", "hold"}, {"stratagem", "spend"}});
        // Stops here if the spending is off, since the marches below are worked out from it.
        ASSERT_EQ(d.command_spent(), c.spent);
        EXPECT_EQ(d.marches_left({{"command", c.command}}), c.want);
    }

    // Two marches, "onslaught" and a whisper spend 8; an unknown stratagem nothing.
    draft.set_order(army(lord_army), Armies::path_order("move", {15}, "assault", true));
    draft.set_order(army(gunners), Armies::path_order("move", {31}, "assault", true));
    // Added to the drafted march, not in place of it; otherwise the second march would be missing
    // from the sum.
    draft.set_stratagem(army(gunners), "onslaught");
    draft.toggle_whisper(1, "agendas");
    EXPECT_EQ(draft.command_spent(), 8);
    // A new draft, so the 8 already spent does not hide what the unknown name costs.
    OrderDraft unknown(std::make_shared<Value>(Value::object()), content());
    unknown.set_stratagem(army(lord_army), "no_such_stratagem");
    EXPECT_EQ(unknown.command_spent(), 0);
}

TEST_F(DraftFixture, EditsFollowTheirRules) {
    Value& a = RoundFixture::army(state, lord_army);
    // Taken from the content, so the test still holds when the cap is changed there.
    const int64_t queue_max = Val::get_int(content()["rules"]["army"], "queue_max");

    // Recruiting into a moving army gives a hold; on hold or without an order it stays.
    a["order"] = Armies::path_order("move", {15, 16}, "assault", true);
    EXPECT_TRUE(draft.recruit_add(a, "writ_bearers"));
    // The whole order is compared: path, march and stance of the move are gone, not just its type.
    EXPECT_EQ(draft.order_of(a), Armies::hold_order());
    draft.clear_order(lord_army);
    a["order"] = Armies::no_order();
    draft.recruit_add(a, "writ_bearers");
    // The army has no standing order now, so recruiting drafts the unit alone and leaves the
    // orders untouched.
    EXPECT_FALSE(draft.has_order(lord_army));

    // A full queue refuses but still announces.
    while (Val::size(draft.recruit_of(a)) < queue_max) draft.recruit_add(a, "writ_bearers");
    // Created after the queue is filled, so the count starts at the refused unit.
    QSignalSpy spy(&draft, &OrderDraft::changed);
    EXPECT_FALSE(draft.recruit_add(a, "seal_halberdiers"));
    EXPECT_EQ(Val::size(draft.recruit_of(a)), queue_max);
    EXPECT_EQ(spy.count(), 1);
    // Outside the queue nothing changes and nothing is announced.
    const Value before = *data;
    // Valid indexes run from 0 to queue_max - 1, so this is the first one past the end.
    draft.recruit_remove(a, queue_max);
    draft.recruit_remove(a, -1);
    EXPECT_EQ(*data, before);
    EXPECT_EQ(spy.count(), 1);

    // A stance change on an army without an order drafts a hold with stance "assault".
    draft.toggle_stance(a);
    EXPECT_EQ(Val::get_text(draft.order_of(a), "type"), "hold");
    EXPECT_EQ(Val::get_text(draft.order_of(a), "stance"), "assault");
    // Toggling goes both ways between "assault" and "hold".
    draft.toggle_stance(a);
    EXPECT_EQ(Val::get_text(draft.order_of(a), "stance"), "hold");

    // A moving army keeps its route under a stance or stratagem change.
    draft.set_order(a, Armies::path_order("move", {15, 16}, "skirmish", true));
    // The third stance, "skirmish", toggles to "assault" as "hold" does.
    draft.toggle_stance(a);
    draft.set_stratagem(a, "bulwark");
    EXPECT_EQ(draft.order_of(a), Value({{"type", "move"},
                                        {"path", {15, 16}},
                                        {"stance", "assault"},
                                        {"march", true},
                                        {"stratagem", "bulwark"}}));
    // Empty text removes the key, rather than leaving an order that names a stratagem called "".
    draft.set_stratagem(a, "");
    EXPECT_FALSE(Val::has(draft.order_of(a), "stratagem"));

    // Verdicts toggle and replace.
    draft.toggle_verdict(theirs);
    // Another target replaces the first in one step, with no need to withdraw it. This one is the
    // player's own army: the draft itself does not check whose army it is.
    draft.toggle_verdict(gunners);
    EXPECT_EQ(draft.verdict(), gunners);
    draft.toggle_verdict(gunners);
    // Withdrawing removes the key, so the draft does not keep a verdict of 0.
    EXPECT_FALSE(Val::has(*data, "verdict"));
}

// Standing orders the army can no longer carry become holds in the editable copy, so the
// player's change lands in an order the rules accept.
TEST_F(DraftFixture, TheEditableCopyHoldsWhereTheStandingOrderCannotStand) {
    // `standing` goes into the army's record and `type` is what the drafted copy must have become.
    struct Case {
        const char* name;
        int64_t army;
        Value standing;
        const char* type;
    };
    // Two reasons turn an order into a hold: a path with no steps left, for each of the four path
    // types, and a bombardment by an army without artillery. The last three rows show that orders
    // which still stand keep their type.
    const Case cases[] = {
        {"none", lord_army, Armies::no_order(), "hold"},
        {"move arrived", lord_army, Armies::path_order("move", Value::array(), "hold", true),
         "hold"},
        {"assault fought", lord_army, Armies::path_order("assault", Value::array()), "hold"},
        {"scout arrived", lord_army, Armies::path_order("scout", Value::array(), "hold"), "hold"},
        {"raid arrived", lord_army, Armies::path_order("raid", Value::array()), "hold"},
        {"bombard without artillery", lord_army, Armies::bombard_order(16), "hold"},
        {"bombard with artillery", gunners, Armies::bombard_order(32), "bombard"},
        {"overwatch", lord_army, Armies::overwatch_order(), "overwatch"},
        {"moving", lord_army, Armies::path_order("move", {15}), "move"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both edits take the standing order as their starting point, so each has to make the same
        // repair.
        for (bool stance : {true, false}) {
            Value& a = RoundFixture::army(state, c.army);
            a["order"] = c.standing;
            // Drops the order drafted by the previous turn of the loop; otherwise the edit would
            // start from that and not from `standing`.
            draft.clear_order(c.army);
            if (stance)
                draft.toggle_stance(a);
            else
                draft.set_stratagem(a, "bulwark");
            const Value order = draft.order_of(a);
            EXPECT_EQ(Val::get_text(order, "type"), c.type);
            // The order is wrapped as a complete set of orders with nothing else in it, so a
            // complaint can only be about this order.
            const Value orders = {{"armies", {{Val::id_key(c.army), order}}}};
            // `validate` answers with a list of complaints; an empty one means the orders are
            // accepted.
            EXPECT_EQ(Rules::validate(state, 0, orders, content()), std::vector<std::string>{});
        }
    }
}

TEST_F(DraftFixture, WhispersOffersAndAcceptances) {
    // At the cap a new whisper is ignored silently; a drafted one still goes.
    draft.toggle_whisper(1, "agendas");
    // Starts after the first whisper, which already fills the cap.
    QSignalSpy spy(&draft, &OrderDraft::changed);
    draft.toggle_whisper(1, "armies");
    // Unlike a full recruit queue, which announces its refusal, a refused whisper stays silent.
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(draft.has_whisper(1, "agendas"));
    EXPECT_FALSE(draft.has_whisper(1, "armies"));
    draft.toggle_whisper(1, "agendas");
    EXPECT_EQ(spy.count(), 1);
    // With the last whisper withdrawn, the key goes too, so the draft reads as if none had been
    // drafted.
    EXPECT_FALSE(Val::has(*data, "whispers"));

    // The same type withdraws an offer; another replaces it and drops the old term.
    draft.toggle_offer(1, "ceasefire", "no_near_capital");
    EXPECT_EQ(draft.offer_to(1),
              Value({{"to", 1}, {"type", "ceasefire"}, {"term", "no_near_capital"}}));
    draft.toggle_offer(1, "alliance");
    // The term belonged to the ceasefire and must not carry over to the alliance, so the whole
    // offer is compared.
    EXPECT_EQ(draft.offer_to(1), Value({{"to", 1}, {"type", "alliance"}}));
    draft.set_offer_term(1, "no_relic_poach");
    EXPECT_EQ(Val::get_text(draft.offer_to(1), "term"), "no_relic_poach");
    draft.set_offer_term(1, "");
    EXPECT_FALSE(Val::has(draft.offer_to(1), "term"));
    // The term is not part of the match: repeating the type is enough to withdraw.
    draft.toggle_offer(1, "alliance");
    EXPECT_EQ(draft.offer_to(1), Value::object());

    spy.clear();
    draft.set_offer_term(1, "no_relic_poach");  // no offer to that seat
    // A kind that is none of the three lists must not create a new key.
    draft.toggle_diplomacy("nonsense", 1);
    EXPECT_EQ(spy.count(), 0);
    draft.toggle_diplomacy("break", 1);
    draft.toggle_diplomacy("accept", 1);
    draft.toggle_diplomacy("accept", 1);
    // "accept" was toggled twice and is empty again, while "break" keeps seat 1. Emptied lists
    // stay in place here, unlike the whispers key.
    EXPECT_EQ(draft.diplomacy(),
              Value({{"offer", Value::array()}, {"accept", Value::array()}, {"break", {1}}}));
    // One for each of the three toggles; reading `diplomacy()` just above added none.
    EXPECT_EQ(spy.count(), 3);
}

TEST_F(DraftFixture, SkillPointsAndSkillPicks) {
    Value& a = RoundFixture::army(state, lord_army);
    const Value* lord = Armies::lord_of(a, content());
    ASSERT_NE(lord, nullptr);
    // `lord_of` gives a const pointer into the army's own record. Casting is sound because `state`
    // is not const, and the writes below change what the draft reads.
    Value& squad = const_cast<Value&>(*lord);
    squad["rank"] = 3;
    squad["skills"] = Value::array();
    // Rank 1 gives no point and each rank above it gives one: 3 - 1 - 0 learned skills = 2. A
    // drafted pick then takes one more off.
    EXPECT_EQ(draft.unspent_skill_points(a), 2);
    draft.set_skill(lord_army, "lord", "x");
    EXPECT_EQ(draft.skill_of(lord_army, "lord"), "x");
    EXPECT_EQ(draft.unspent_skill_points(a), 1);
    draft.set_skill(lord_army, "hero", "y");  // no hero: nothing to spend from
    EXPECT_EQ(draft.unspent_skill_points(a), 1);
    // Empty text clears a pick just as `clear_skill` does. Once both are gone the "skills" key
    // itself is removed, with no empty map left behind.
    draft.set_skill(lord_army, "lord", "");
    draft.clear_skill(lord_army, "hero");
    EXPECT_FALSE(Val::has(*data, "skills"));
    squad["rank"] = 1;
    draft.set_skill(lord_army, "lord", "x");
    // Rank 1 has no points and one is drafted, yet the answer stops at 0 and does not become -1.
    EXPECT_EQ(draft.unspent_skill_points(a), 0);
}

// One `changed` per edit, and none from the queries.
TEST_F(DraftFixture, EveryEditAnnouncesOnce) {
    const Value& a = army(lord_army);
    // The edits run in this order on one draft, and some need what an earlier one left:
    // `set_offer_term` is silent without the offer drafted just before it, and `recruit_remove`
    // needs a unit at index 0. Keep such pairs in order when adding an entry.
    const std::vector<std::pair<const char*, std::function<void()>>> edits = {
        {"set_order", [&] { draft.set_order(a, Armies::hold_order()); }},
        {"clear_order", [&] { draft.clear_order(lord_army); }},
        {"clear_order again", [&] { draft.clear_order(lord_army); }},
        {"order_hold", [&] { draft.order_hold(a); }},
        {"order_found", [&] { draft.order_found(a); }},
        {"order_overwatch", [&] { draft.order_overwatch(a); }},
        {"order_bombard", [&] { draft.order_bombard(a, 16); }},
        {"toggle_stance", [&] { draft.toggle_stance(a); }},
        {"set_stratagem", [&] { draft.set_stratagem(a, "bulwark"); }},
        {"set_recruit", [&] { draft.set_recruit(a, {"writ_bearers"}); }},
        {"recruit_add", [&] { draft.recruit_add(a, "writ_bearers"); }},
        {"recruit_remove", [&] { draft.recruit_remove(a, 0); }},
        {"set_skill", [&] { draft.set_skill(lord_army, "lord", "x"); }},
        {"set_skill empty", [&] { draft.set_skill(lord_army, "lord", ""); }},
        {"clear_skill", [&] { draft.clear_skill(lord_army, "hero"); }},
        {"set_raise_lord", [&] { draft.set_raise_lord(stronghold(), "assize_marshal"); }},
        {"clear_raise_lord", [&] { draft.clear_raise_lord(stronghold()); }},
        {"set_work",
         [&] {
             draft.set_work(stronghold(), {{"build", "settlement"}});
         }},
        {"clear_work", [&] { draft.clear_work(stronghold()); }},
        {"toggle_verdict", [&] { draft.toggle_verdict(theirs); }},
        {"toggle_whisper", [&] { draft.toggle_whisper(1, "agendas"); }},
        {"toggle_offer", [&] { draft.toggle_offer(1, "ceasefire"); }},
        {"set_offer_term", [&] { draft.set_offer_term(1, "no_near_capital"); }},
        {"toggle_diplomacy", [&] { draft.toggle_diplomacy("accept", 1); }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        // A new spy for each edit, so a double signal in one cannot make up for a missing signal
        // in another.
        QSignalSpy spy(&draft, &OrderDraft::changed);
        edit();
        EXPECT_EQ(spy.count(), 1);
    }
    QSignalSpy spy(&draft, &OrderDraft::changed);
    draft.order_of(a);
    draft.recruit_of(a);
    draft.command_spent();
    draft.marches_left(state["players"][0]);
    draft.whispers();
    draft.offer_to(1);
    Value fresh = Value::object();
    // A second draft, because `toggle_diplomacy` has already created the key in the first.
    OrderDraft other(std::make_shared<Value>(fresh), content());
    QSignalSpy other_spy(&other, &OrderDraft::changed);
    // This query does write: it puts the missing key into the map. It must stay silent all the
    // same, as no choice of the player has changed.
    other.diplomacy();
    EXPECT_TRUE(Val::has(*other.data(), "diplomacy"));
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(other_spy.count(), 0);
}

// Every edit and its inverse give back the draft's canonical text, apart from the traces that
// stay on purpose: a drafted queue (even empty), the hold that recruiting forces, and the
// lists that diplomacy leaves.
TEST_F(DraftFixture, EveryEditIsUndone) {
    Value& a = RoundFixture::army(state, lord_army);
    // With a hold standing, recruiting drafts no order, so the plain "recruit" case leaves nothing
    // but the queue.
    a["order"] = Armies::hold_order();
    // `prepare` sets the starting point, `edit` and `undo` are the pair under test, and `trace`
    // adds to the expected draft what the undo leaves behind.
    struct Case {
        const char* name;
        std::function<void()> prepare, edit, undo;
        std::function<void(Value&)> trace;
    };
    const auto none = [] {};
    const auto no_trace = [](Value&) {};
    const std::string id = Val::id_key(lord_army);
    const std::string hid = Val::id_key(hold);
    const Case cases[] = {
        {"set_order new", none, [&] { draft.order_found(a); },
         [&] { draft.clear_order(lord_army); }, no_trace},
        {"set_order over", [&] { draft.order_overwatch(a); }, [&] { draft.order_found(a); },
         [&] { draft.order_overwatch(a); }, no_trace},
        {"toggle_stance", [&] { draft.order_hold(a); }, [&] { draft.toggle_stance(a); },
         [&] { draft.toggle_stance(a); }, no_trace},
        {"set_stratagem", [&] { draft.order_hold(a); }, [&] { draft.set_stratagem(a, "bulwark"); },
         [&] { draft.set_stratagem(a, ""); }, no_trace},
        {"recruit", none, [&] { draft.recruit_add(a, "writ_bearers"); },
         [&] { draft.recruit_remove(a, 0); }, [&](Value& d) { d["recruit"][id] = Value::array(); }},
        {"recruit into a move", [&] { draft.set_order(a, Armies::path_order("move", {15})); },
         [&] { draft.recruit_add(a, "writ_bearers"); }, [&] { draft.recruit_remove(a, 0); },
         [&](Value& d) {
             d["recruit"][id] = Value::array();
             // Removing the unit does not bring the move back, as the hold has already replaced it
             // in the draft.
             d["armies"][id] = Armies::hold_order();
         }},
        {"set_skill", none, [&] { draft.set_skill(lord_army, "lord", "x"); },
         [&] { draft.clear_skill(lord_army, "lord"); }, no_trace},
        {"set_skill over", [&] { draft.set_skill(lord_army, "lord", "x"); },
         [&] { draft.set_skill(lord_army, "lord", "y"); },
         [&] { draft.set_skill(lord_army, "lord", "x"); }, no_trace},
        {"set_raise_lord", none, [&] { draft.set_raise_lord(stronghold(), "assize_marshal"); },
         [&] { draft.clear_raise_lord(stronghold()); }, no_trace},
        {"set_work", none,
         [&] {
             draft.set_work(stronghold(), {{"build", "settlement"}});
         },
         [&] { draft.clear_work(stronghold()); }, no_trace},
        {"set_work over",
         [&] {
             draft.set_work(stronghold(), {{"build", "settlement"}});
         },
         [&] {
             draft.set_work(stronghold(), {{"demolish", "x"}});
         },
         [&] {
             draft.set_work(stronghold(), {{"build", "settlement"}});
         },
         no_trace},
        {"toggle_verdict", none, [&] { draft.toggle_verdict(theirs); },
         [&] { draft.toggle_verdict(theirs); }, no_trace},
        {"toggle_whisper", none, [&] { draft.toggle_whisper(1, "agendas"); },
         [&] { draft.toggle_whisper(1, "agendas"); }, no_trace},
        {"toggle_offer", none, [&] { draft.toggle_offer(1, "ceasefire", "no_near_capital"); },
         [&] { draft.toggle_offer(1, "ceasefire"); },
         [](Value& d) {
             // The emptied offer list stays, together with the two that were created beside it.
             d["diplomacy"] = {
                 {"offer", Value::array()}, {"accept", Value::array()}, {"break", Value::array()}};
         }},
        {"set_offer_term", [&] { draft.toggle_offer(1, "ceasefire"); },
         [&] { draft.set_offer_term(1, "no_near_capital"); }, [&] { draft.set_offer_term(1, ""); },
         no_trace},
        {"toggle_diplomacy", none, [&] { draft.toggle_diplomacy("break", 1); },
         [&] { draft.toggle_diplomacy("break", 1); },
         [](Value& d) {
             d["diplomacy"] = {
                 {"offer", Value::array()}, {"accept", Value::array()}, {"break", Value::array()}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        *data = Value::object();
        // The line above empties the shared map in place, so `draft` still points at it. Building
        // another draft on that map puts the four starting maps back; the edits themselves go
        // through `draft`.
        OrderDraft fresh(data, content());
        c.prepare();
        // A copy by value, as `*data` is about to change.
        Value want = *data;
        c.edit();
        // Without this check, an edit and an undo that both do nothing would pass.
        EXPECT_NE(Canon::to_text(*data), Canon::to_text(want));
        c.undo();
        c.trace(want);
        EXPECT_EQ(Canon::to_text(*data), Canon::to_text(want));
    }
}

TEST_F(DraftFixture, RouteTypesPathsAndCuts) {
    // Fog aside, the route reads whatever the view holds on the target.
    Value view = Rules::view_for(state, 0, content());
    // Owner 1 is the other seat and owner -1, below, is nobody. The additions go into the view
    // alone, so the fixture's state stays as it was.
    view["armies"].push_back(Armies::new_army(90, 1, 20));
    view["armies"].push_back(Armies::new_army(91, -1, 22));
    view["strongholds"].push_back({{"id", 92}, {"owner", 1}, {"cell", 100}});
    const auto index = MapIndex::of(Val::get(view, "map"), content());
    const Value& a = army(lord_army);
    // An empty `kind` leaves the choice to the route: "assault" if another's army or stronghold is
    // on the target, otherwise "move". A given kind wins even with a foe there, as on cell 20.
    // Scouts take the stance "hold", the rest "assault".
    struct Case {
        const char* name;
        int64_t target;
        bool march;
        const char* kind;
        const char* type;
        const char* stance;
    };
    for (const Case& c : {Case{"empty cell", 17, false, "", "move", "assault"},
                          Case{"allied army", 20, true, "", "assault", "assault"},
                          Case{"neutral army", 22, false, "", "assault", "assault"},
                          Case{"other's stronghold", 100, false, "", "assault", "assault"},
                          Case{"own stronghold", 13, false, "", "move", "assault"},
                          Case{"scout", 20, false, "scout", "scout", "hold"},
                          Case{"raid", 20, false, "raid", "raid", "assault"}}) {
        SCOPED_TRACE(c.name);
        const Value order =
            OrderDraft::route(view, *index, content(), a, c.target, c.march, c.kind);
        EXPECT_EQ(Val::get_text(order, "type"), c.type);
        EXPECT_EQ(Val::get_text(order, "stance"), c.stance);
        EXPECT_EQ(Val::get_bool(order, "march"), c.march);
        const Value& path = Val::get_list(order, "path");
        // An assertion, because `back()` and `front()` on an empty path are not allowed.
        ASSERT_FALSE(path.empty());
        EXPECT_EQ(Val::to_int(path.back()), c.target);
        // The path lists the steps to take, so it leaves out the cell the army stands on.
        EXPECT_NE(Val::to_int(path.front()), Val::get_int(a, "cell"));
    }
    // The army's own cell, one below the map, the first cell past its end (12 * 10 = 120) and one
    // far outside. None has a route, and the answer is an empty map, not an order with an empty
    // path.
    for (int64_t target : {int64_t{14}, int64_t{-1}, int64_t{120}, int64_t{100000}}) {
        SCOPED_TRACE(target);
        EXPECT_EQ(OrderDraft::route(view, *index, content(), a, target, false), Value::object());
    }
}

TEST(DraftRoute, ALongRouteKeepsItsFirstSixtyStepsAndAimsAtTheTarget) {
    // The fixture's map is too small for a route of over sixty steps. Here a row has 80 cells, so
    // cell 80 starts the second row and cell 150 lies 70 steps along it.
    Value state = RoundFixture::state({"assize", "host"}, 80, 3);
    const int64_t army = RoundFixture::add_army(state, 0, 80, {"writ_bearers"});
    Value view = Rules::view_for(state, 0, content());
    view["armies"].push_back(Armies::new_army(90, 1, 80 + 70));
    const auto index = MapIndex::of(Val::get(view, "map"), content());
    const Value order =
        OrderDraft::route(view, *index, content(), RoundFixture::army(state, army), 80 + 70, false);
    EXPECT_EQ(Val::size(Val::get(order, "path")), Rules::MAX_PATH);
    // Of the 70 steps the first 60 stay, so the path ends on cell 140, ten short of the target.
    EXPECT_EQ(Val::to_int(Val::get(order, "path").back()), 80 + 60);
    // The foe on the target counts, though the cut route stops short of it.
    EXPECT_EQ(Val::get_text(order, "type"), "assault");
}

}  // namespace
