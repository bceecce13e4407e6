/*
 * Runs the real chat, play and match clients against a TestServer on the loopback address. Each
 * test makes its devices, registers them and then acts through the clients, running the event loop
 * with until or spin so that requests and polls can complete. The server records each request it
 * has seen and can be told to answer a route with a fault. The last test plays a whole match and
 * compares both clients with the server's state. Several tests end by checking that the token did
 * not leak into texts where it does not belong.
 */
#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "net/remote_session.h"
#include "rules/base/canon.h"
#include "rules/base/seed_plan.h"
#include "rules/rules.h"
#include "tests/support/loopback.h"
#include "tests/support/test_data.h"

using namespace Loopback;

namespace {

// The server closes its rounds with the same rules and content as the tests use, which is what
// makes the replay at the end of the last test possible.
Value resolve_round(const Value& state, const std::map<int64_t, Value>& orders, int64_t seed) {
    return Rules::resolve(state, orders, seed, TestData::shipped_content());
}

// Gives the first faction that can be played, or an empty text if there is none. Both players get
// the same one.
std::string first_faction() {
    const Value& factions = Val::get_map(TestData::shipped_content(), "factions");
    for (const auto& [id, faction] : factions.items())
        if (id != "neutral") return id;
    return "";
}

// Each test has a server of its own. Devices are locals of the test body, so they are gone before
// the fixture's server is destroyed.
struct LoopbackTest : ::testing::Test {
    std::unique_ptr<TestServer> server;
    void SetUp() override {
        server = std::make_unique<TestServer>(TestData::shipped_content(), resolve_round, SCALE);
        ASSERT_GT(server->start(), 0);
    }
    // The device is given the address the server has at this moment, so a server that is started
    // again must take the same port to be found.
    std::unique_ptr<Device> device(const std::string& name) {
        return std::make_unique<Device>(name, std::vector<std::string>{server->base()});
    }
    // Waits until the profile is there and the status is online, since register_ alone does not
    // mean that the answer has come.
    void registered(Device& d, const std::string& name) {
        d.chat->register_(name);
        ASSERT_TRUE(until([&] { return d.chat->has_profile() && d.chat->status() == "online"; }));
    }
    // One body serves a quick match, a new lobby and a join; for a join the caller adds the
    // lobby's code.
    Value lobby_request(Device& d, const std::string& preset = "skirmish") {
        Value body = d.play->build_of(TestData::shipped_content());
        body["faction"] = first_faction();
        body["lord"] = "";
        body["preset"] = preset;
        body["seats"] = 2;
        body["public"] = true;
        return body;
    }
    // Two registered players in one started match; gives the match id.
    std::string started_match(Device& a, Device& b) {
        registered(a, "Ann");
        registered(b, "Bo");
        std::string a_match, b_match;
        a.play->match_started.connect([&](const std::string& id) { a_match = id; });
        b.play->match_started.connect([&](const std::string& id) { b_match = id; });
        // Ann must be in the lobby before Bo asks, so that there is one for Bo to join and both
        // end up in the same match.
        a.play->enter("quick", lobby_request(a));
        EXPECT_TRUE(until([&] { return a.play->in_lobby(); }));
        b.play->enter("quick", lobby_request(b));
        EXPECT_TRUE(until([&] { return !a_match.empty() && !b_match.empty(); }));
        EXPECT_EQ(a_match, b_match);
        return a_match;
    }
    // RemoteSession::open answers through one of two callbacks, and the wait ends on either. After
    // a failure the result is null, so callers check it before use.
    std::shared_ptr<RemoteSession> opened(Device& d, const std::string& id) {
        std::shared_ptr<RemoteSession> session;
        std::string failure;
        RemoteSession::open(
            *d.play, id, [&](std::shared_ptr<RemoteSession> s) { session = std::move(s); },
            [&](const std::string& text) { failure = text; });
        EXPECT_TRUE(until([&] { return session || !failure.empty(); }));
        EXPECT_EQ(failure, "");
        return session;
    }
    // No request, log line or profile file ever carried the token elsewhere than the header.
    void token_kept(Device& d, const std::string& name) {
        // The server looks the token up by the player's current name, so after a rename the new
        // one is needed. An empty token would be found at position 0 of every text, hence the stop
        // here.
        const std::string token = server->token_of(name);
        ASSERT_FALSE(token.empty());
        EXPECT_EQ(d.chat_file().find(token), std::string::npos);
        for (const std::string& line : d.log.lines) EXPECT_EQ(line.find(token), std::string::npos);
        // This covers the requests of all devices, not only those of `d`.
        for (const TestServer::Seen& s : server->seen()) {
            EXPECT_EQ(s.target.find(token), std::string::npos);
            EXPECT_EQ(s.body.find(token), std::string::npos);
        }
    }
};

}  // namespace

TEST_F(LoopbackTest, EveryChatEndpoint) {
    auto a = device("chat_a");
    auto b = device("chat_b");
    registered(*a, "Ann");
    registered(*b, "Bo");
    EXPECT_TRUE(a->chat->following());
    a->chat->rename("Annie");
    ASSERT_TRUE(until([&] { return Val::get_text(a->chat->profile(), "name") == "Annie"; }));

    b->chat->send("hello there");
    ASSERT_TRUE(until([&] { return a->chat->messages().size() == 1; }));
    EXPECT_EQ(Val::get_text(a->chat->messages()[0], "text"), "hello there");
    // One message from somebody else gives one sound and raises the unread count by one.
    EXPECT_EQ(a->sound.played, std::vector<std::string>{"chat"});
    EXPECT_EQ(a->chat->unread(), 1);
    a->chat->mark_seen();
    EXPECT_EQ(a->chat->unread(), 0);
    // The seen mark is the message's number, 1, and it is written to the profile file and not just
    // held in memory.
    EXPECT_EQ(Val::get_int(Value::parse(a->chat_file()), "last_seen"), 1);

    a->chat->report(1, "spam");
    ASSERT_TRUE(until([&] { return a->chat->notice() == "CHAT_REPORTED"; }));
    a->chat->block(b->chat->my_id(), true);
    ASSERT_TRUE(until([&] { return a->chat->blocked().size() == 1; }));
    // Blocking also hides what had already arrived from that player.
    EXPECT_TRUE(a->chat->messages().empty());
    b->chat->send("still there?");
    // There is no event to wait for when nothing should happen, so the loop runs for half a second
    // to give the message time to show up.
    spin(0.5);
    EXPECT_TRUE(a->chat->messages().empty());
    a->chat->block(b->chat->my_id(), false);
    ASSERT_TRUE(until([&] { return a->chat->blocked().empty(); }));

    a->chat->stop();
    a->chat->peek();
    // Polling has stopped, so these come from the single peek. There are two because the message
    // sent during the block is delivered after it is lifted.
    ASSERT_TRUE(until([&] { return a->chat->messages().size() == 2; }));
    token_kept(*a, "Annie");
}

TEST_F(LoopbackTest, EveryPlayEndpoint) {
    auto a = device("play_a");
    auto b = device("play_b");
    registered(*a, "Ann");
    registered(*b, "Bo");
    a->play->build_of(TestData::shipped_content());
    a->play->refresh();
    ASSERT_TRUE(until([&] { return !a->play->about().empty(); }));
    EXPECT_EQ(a->play->status(), "online");
    a->play->find_online();
    // Two players are registered and one is listed: a player does not see their own entry.
    ASSERT_TRUE(until([&] { return a->play->online().size() == 1; }));

    // An empty kind opens a new lobby with the caller as host.
    a->play->enter("", lobby_request(*a));
    ASSERT_TRUE(until([&] { return a->play->in_lobby(); }));
    EXPECT_TRUE(a->play->is_host());
    a->play->lobby_post("settings", Value{{"preset", "skirmish"}});
    a->play->invite(b->chat->my_id());
    // Bo asks for invites only after the server has confirmed this one, otherwise the list could
    // still be empty.
    ASSERT_TRUE(until([&] { return a->play->notice() == "MP_INVITE_SENT"; }));
    b->play->refresh();
    ASSERT_TRUE(until([&] { return b->play->invites().size() == 1; }));
    b->play->decline(Val::get_text(b->play->invites()[0], "lobby"));
    // Checked without waiting: the client drops the invite at once and does not hold it until the
    // server answers.
    EXPECT_TRUE(b->play->invites().empty());

    Value join = lobby_request(*b);
    join["code"] = Val::get_text(a->play->lobby(), "code");
    b->play->enter("join", join);
    ASSERT_TRUE(until([&] { return b->play->in_lobby(); }));
    // The host's lobby poll sees the second member.
    ASSERT_TRUE(until([&] { return Val::size(Val::get(a->play->lobby(), "members")) == 2; }));
    b->play->lobby_post("pick", Value{{"ready", true}});
    ASSERT_TRUE(until([&] { return Val::get_bool(a->play->lobby()["members"][1], "ready"); }));
    a->play->kick(b->chat->my_id());
    ASSERT_TRUE(until([&] { return !b->play->in_lobby(); }));  // b's poll: 403
    // Being kicked is no ban; the same code lets Bo in again.
    b->play->enter("join", join);
    ASSERT_TRUE(until([&] { return b->play->in_lobby(); }));

    std::string started;
    // Connected before the host starts, so that the signal cannot be missed.
    b->play->match_started.connect([&](const std::string& id) { started = id; });
    a->play->lobby_post("start");
    ASSERT_TRUE(until([&] { return !started.empty(); }));
    EXPECT_FALSE(b->play->in_lobby());
    a->play->refresh();
    ASSERT_TRUE(until([&] { return a->play->matches().size() == 1; }));
    EXPECT_EQ(Val::get_text(a->play->matches()[0], "match"), started);
    a->play->resign(started);
    // Like a declined invite, a resigned match leaves the list at once.
    EXPECT_TRUE(a->play->matches().empty());
    a->play->leave();
    token_kept(*a, "Ann");
}

TEST_F(LoopbackTest, FaultsGiveTheCodesAndNoticesThenRecovery) {
    auto a = device("faults");
    registered(*a, "Ann");
    a->chat->stop();  // only the play client talks here
    // Counts what has reached the server, so a test can tell a new answer from an old status.
    auto online_requests = [&] {
        size_t n = 0;
        for (const TestServer::Seen& seen : server->seen()) n += seen.target == "/v1/online";
        return n;
    };
    // Clears the old notice first, because an earlier fault's text would otherwise keep the wait
    // from ending.
    auto recovered = [&] {
        a->play->clear_notice();
        a->play->find_online();
        return until([&] { return a->play->status() == "online" && a->play->notice().empty(); });
    };
    struct Case {
        const char* name;
        TestServer::Fault fault;
        const char* status;
        const char* notice;
    };
    TestServer::Fault refuse;
    // This refusal puts the client in the "update" status and shows the server's own message.
    refuse.status = 409;
    refuse.error = "ruleset_mismatch";
    refuse.message = "Get the new build";
    TestServer::Fault garbage;
    // An unreadable answer still shows that the server is there, so the client is expected to stay
    // online without a notice.
    garbage.kind = TestServer::FaultKind::Garbage;
    TestServer::Fault slow;
    slow.kind = TestServer::FaultKind::Slow;
    slow.seconds = 40;  // past the 30 s deadline
    TestServer::Fault trickle;
    trickle.kind = TestServer::FaultKind::Trickle;
    trickle.seconds = 60;  // every byte comes, but not before the deadline
    TestServer::Fault drop;
    drop.kind = TestServer::FaultKind::Drop;
    TestServer::Fault huge;
    huge.kind = TestServer::FaultKind::Huge;
    huge.bytes = PlayClient::MAX_BODY;
    const Case cases[] = {
        {"refused", refuse, "update", "Get the new build"},
        {"garbage", garbage, "online", ""},
        {"slow", slow, "offline", "MP_OFFLINE"},
        {"trickle", trickle, "offline", "MP_OFFLINE"},
        {"dropped mid-answer", drop, "offline", "MP_OFFLINE"},
        {"over the cap", huge, "offline", "MP_OFFLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(recovered());
        TestServer::Fault f = c.fault;
        // The fault is used up by one request, so the next recovered() gets a normal answer.
        f.times = 1;
        server->fault("/v1/online", f);
        // Needed for the garbage case above all: it expects "online" and no notice, which is
        // already true before the request. Without the count the wait would end at once and prove
        // nothing.
        const size_t asked = online_requests();
        a->play->find_online();
        ASSERT_TRUE(until(
            [&] {
                return online_requests() > asked && a->play->status() == c.status &&
                       a->play->notice() == c.notice;
            },
            15))
            << a->play->status() << " / " << a->play->notice();
        // The refused case leaves its client at "update". A new one over the same ports and chat
        // gives the next case a client that was never told so.
        if (std::string(c.status) == "update")
            a->play = std::make_unique<PlayClient>(a->ports, *a->chat, SCALE);
    }
    ASSERT_TRUE(recovered());
}

TEST_F(LoopbackTest, RedirectsAreNotFollowedAndTheTargetSeesNothing) {
    // A second server that nobody should talk to; any request it sees means that a redirect was
    // followed.
    TestServer elsewhere(TestData::shipped_content(), resolve_round, SCALE);
    ASSERT_GT(elsewhere.start(), 0);
    auto a = device("redirect");
    registered(*a, "Ann");
    TestServer::Fault moved;
    moved.kind = TestServer::FaultKind::Redirect;
    moved.location = elsewhere.base() + "/v1/online";
    server->fault("/v1/online", moved);
    a->play->find_online();
    ASSERT_TRUE(until([&] { return a->play->notice() == "moved"; }));
    // The chat's own polling is stopped first, so the request that meets the fault is the one made
    // by peek.
    a->chat->stop();
    server->fault("/v1/rooms", moved);
    a->chat->peek();
    ASSERT_TRUE(until([&] { return a->chat->notice() == "moved"; }));
    // Leaves time for a late request to reach the other server before its list is checked.
    spin(0.3);
    EXPECT_TRUE(elsewhere.seen().empty());
    token_kept(*a, "Ann");
}

TEST_F(LoopbackTest, AServerThatDiesMidPollComesBackOnTheSamePort) {
    auto a = device("dies_a");
    auto b = device("dies_b");
    const std::string id = started_match(*a, *b);
    auto session = opened(*a, id);
    ASSERT_TRUE(session);
    int waiting = 0;
    session->waiting_changed.connect([&] { ++waiting; });
    spin(0.2);  // the match poll is waiting on the server now
    // Kept before the stop, because the devices know the server only by this port.
    const int port = server->port();
    server->stop();
    ASSERT_TRUE(until([&] { return a->play->status() == "offline"; }));
    ASSERT_EQ(server->start(port), port);
    // The match must have survived the restart, or Bo could not open it.
    auto other = opened(*b, id);
    ASSERT_TRUE(other);
    // Bo's saved draft gives the server something new to tell. Ann's session must hear of it
    // through a poll it took up again by itself.
    other->save_draft(0);
    ASSERT_TRUE(until([&] { return a->play->status() == "online" && waiting > 0; }, 15));
}

TEST_F(LoopbackTest, OpeningFailsWithTheServersMessageOrOffline) {
    auto a = device("open");
    registered(*a, "Ann");
    std::string failure;
    RemoteSession::open(
        *a->play, "no such", [](std::shared_ptr<RemoteSession>) {},
        [&](const std::string& text) { failure = text; });
    ASSERT_TRUE(until([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "No such match");

    TestServer::Fault garbage;
    garbage.kind = TestServer::FaultKind::Garbage;
    server->fault("/v1/matches", garbage);
    // Emptied so that the next wait cannot end on the text of the first failure.
    failure.clear();
    RemoteSession::open(
        *a->play, "m", [](std::shared_ptr<RemoteSession>) {},
        [&](const std::string& text) { failure = text; });
    ASSERT_TRUE(until([&] { return !failure.empty(); }));
    EXPECT_EQ(failure, "MP_OFFLINE");
}

TEST_F(LoopbackTest, TwoClientsPlayAnOnlineMatchOfSeveralRounds) {
    const Value& content = TestData::shipped_content();
    auto a = device("match_a");
    auto b = device("match_b");
    const std::string id = started_match(*a, *b);
    auto sa = opened(*a, id);
    auto sb = opened(*b, id);
    ASSERT_TRUE(sa && sb);
    EXPECT_NE(sa->seat(), sb->seat());
    int resolved_a = 0;
    int resolved_b = 0;
    int committed_a = 0;
    std::vector<std::string> failures;
    sa->round_resolved.connect([&] { ++resolved_a; });
    sb->round_resolved.connect([&] { ++resolved_b; });
    sa->committed.connect([&](int64_t) { ++committed_a; });
    sa->failed.connect([&](const std::string& code) { failures.push_back(code); });
    sb->failed.connect([&](const std::string& code) { failures.push_back(code); });

    // The server holds the full state, so it is first cut down to what this seat may see. Equal
    // hashes then mean that the client has exactly that, no more and no less.
    auto same_as_server = [&](RemoteSession& s) {
        const Value state = server->state_of(id);
        EXPECT_EQ(Canon::hash_of(s.view(0)),
                  Canon::hash_of(Rules::view_for(state, s.seat(), content)));
        EXPECT_EQ(Canon::hash_of(s.events(0)),
                  Canon::hash_of(Rules::events_list_for(server->events_of(id), s.seat())));
    };
    // Each seat drafts what a bot would, in place, saves it and commits.
    auto play_round = [&](RemoteSession& s, int64_t round) {
        // The numbers depend only on 7, the round and the seat, so each run drafts the same orders
        // while the two seats draw from different streams.
        RulesRng rng = SeedPlan::bot_rng(7, round, s.seat());
        *s.draft(0) = SimpleBot::plan(s.view(0), content, rng);
        // draft(0) points at the session's own draft, so the line above has already changed it and
        // this sends it. The commit comes after, so that it covers these orders.
        s.save_draft(0);
        s.commit(0);
    };
    same_as_server(*sa);
    for (int64_t round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        play_round(*sa, round);
        // Taking a commit back is tried while Bo has not committed, since the round would close as
        // soon as both have.
        if (round == 1) {
            ASSERT_TRUE(until([&] { return committed_a == 1; }));
            sa->uncommit();
            EXPECT_FALSE(sa->has_committed(0));
            sa->commit(0);
        }
        play_round(*sb, round);
        // The counters must equal the round number, so a round reported twice would fail just as a
        // missing one would.
        ASSERT_TRUE(until([&] { return resolved_a == round && resolved_b == round; }, 20));
        // A resolved round moves the client on by one and clears its commit.
        EXPECT_EQ(sa->round(), round + 1);
        EXPECT_FALSE(sa->has_committed(0));
        same_as_server(*sa);
        same_as_server(*sb);
    }
    EXPECT_TRUE(failures.empty());

    // An upload for a round the server has left changes nothing and reports nothing.
    sa->stop();
    // Ann's session no longer watches, so its orders go out and the round closes on the server,
    // but the session still believes it is in round 4.
    play_round(*sa, 4);
    play_round(*sb, 4);
    ASSERT_TRUE(until([&] { return server->rounds_of(id).size() == 4; }, 20));
    const size_t seen = server->seen().size();
    // This takes back a commit for a round that is already over. The wait below ends once the
    // server has seen a later PUT.
    sa->uncommit();
    ASSERT_TRUE(until([&] {
        const auto all = server->seen();
        return all.size() > seen && all.back().method == "PUT";
    }));
    // Time for the answer to come back, as a failure would be reported only then.
    spin(0.3);
    EXPECT_TRUE(failures.empty());
    sa->watch();
    // Watching again catches up on the missed round: the count goes from 3 to 4.
    ASSERT_TRUE(until([&] { return resolved_a == 4; }, 20));
    same_as_server(*sa);

    // The server's state is a replay of the orders it was sent, and those were real orders.
    int64_t army_orders = 0;
    for (const TestServer::Round& r : server->rounds_of(id))
        for (const auto& [seat, orders] : r.orders)
            army_orders += Val::size(Val::get(orders, "armies"));
    // Without this, a replay of empty orders would pass below and say little.
    EXPECT_GT(army_orders, 0);
    // Starts from the first state and feeds each round's orders and seed through the rules. The
    // same hash at the end means that nothing but those orders and seeds shaped the match.
    Value state = server->initial_state_of(id);
    for (const TestServer::Round& r : server->rounds_of(id))
        state = Val::get(Rules::resolve(state, r.orders, r.seed, content), "state");
    EXPECT_EQ(Canon::hash_of(state), Canon::hash_of(server->state_of(id)));
    token_kept(*a, "Ann");
    token_kept(*b, "Bo");
}
