/*
 * Drives a PlayClient by hand and checks its status, notice, lobby, lists and outgoing requests. A
 * test makes a call, often ends the frame so that the queue is sent, then answers or fails an open
 * request picked by a piece of its method and address. Time moves only through the manual clock,
 * so pauses and deadlines are checked on both sides of their limit. The fixture starts with a
 * stored profile; online() adds a fixed base address, and in_lobby() builds on that and leaves a
 * lobby held with its poll running.
 */
#include "net/play_client.h"

#include <gtest/gtest.h>

#include "tests/net/online_fixture.h"

using namespace TestPorts;

namespace {

// The space in the id makes every path built from it show its escaping, as L%201. Version 3
// returns as since=3 in the poll, and the host matches the profile id p1, which makes the player
// the host.
const char* LOBBY = R"({"id":"L 1","version":3,"match":"","host":"p1",
    "members":[{"id":"p1","name":"Ann","faction":"iron","lord":"","ready":false}]})";

struct PlayTest : OnlineFixture {
    void SetUp() override {
        OnlineFixture::SetUp();
        with_profile();
    }
    // Fixes BASE_A as the base with one answered lobby list.
    void online() {
        // BASE_A is first in the server list, so it is tried first, and the 200 below fixes it.
        play->find_online();
        clock.run_frame();
        ASSERT_TRUE(http.answer("/v1/online", 200, R"({"players":[{"id":"p2","name":"Bo"}]})"));
    }
    void in_lobby() {
        online();
        // An empty way posts to the bare /v1/lobbies path, and the answer becomes the held lobby.
        play->enter("", Value::object());
        ASSERT_TRUE(http.answer("POST https://a.test:8898/v1/lobbies", 200, LOBBY));
        ASSERT_TRUE(play->in_lobby());
    }
};

}  // namespace

TEST_F(PlayTest, NothingGoesOutBeforeTheEndOfTheFrame) {
    // The fixture's client has already been through a frame, so a new one is made to watch its
    // first. The empty log also shows that the chat client sends nothing on its own, which lets
    // other tests read log[0] as the first play request.
    play = std::make_unique<PlayClient>(ports, *chat);
    play->find_online();
    EXPECT_TRUE(http.log.empty());
    clock.run_frame();
    ASSERT_EQ(http.log.size(), 1u);
    EXPECT_EQ(http.log[0].request.url, std::string(BASE_A) + "/v1/online");
}

TEST_F(PlayTest, FailoverFixesTheFirstAnsweringAddress) {
    // -1 means that the handler was not called. 0 would not do, because it is the status a handler
    // gets when no answer came.
    int refused = -1;
    play->call_server("GET", "/v1/matches", Value(), nullptr,
                      [&](int64_t status, const Value&) { refused = static_cast<int>(status); });
    clock.run_frame();
    EXPECT_EQ(play->status(), "connecting");
    // The same request moves on to BASE_B, and its refusal handler stays silent because an address
    // is still left to try.
    ASSERT_TRUE(http.fail(BASE_A));
    ASSERT_TRUE(http.answer(BASE_B, 200, R"({"matches":[]})"));
    EXPECT_EQ(play->status(), "online");
    EXPECT_EQ(refused, -1);

    // Once fixed, a transport failure fails the queue and every refusal handler hears 0.
    int first = -1;
    int second = -1;
    play->call_server("GET", "/v1/matches/x", Value(), nullptr,
                      [&](int64_t status, const Value&) { first = static_cast<int>(status); });
    play->call_server("GET", "/v1/matches/y", Value(), nullptr,
                      [&](int64_t status, const Value&) { second = static_cast<int>(status); });
    clock.run_frame();
    // Only x is failed by hand; y is refused along with it and is not left open.
    ASSERT_TRUE(http.fail(std::string(BASE_B) + "/v1/matches/x"));
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(play->status(), "offline");
    EXPECT_EQ(play->notice(), "MP_OFFLINE");
    EXPECT_TRUE(http.open().empty());
    // The failure also dropped the fixed address, so the search starts again at BASE_A although
    // BASE_B was the last to answer.
    play->find_online();
    clock.run_frame();
    EXPECT_TRUE(http.find(std::string(BASE_A) + "/v1/online"));
}

TEST_F(PlayTest, RefusalsSetStatusAndNotice) {
    struct Case {
        const char* name;
        int64_t status;
        const char* body;
        const char* want_status;
        const char* want_notice;
    };
    // The error code is weighed before the message: not_found gives MP_NO_SERVER and ignores its
    // "x", while a 404 with only a message stays online and shows "Gone". Where neither gives a
    // text, the notice falls back to MP_OFFLINE.
    const Case cases[] = {
        {"ruleset mismatch", 409, R"({"error":"ruleset_mismatch","message":"Get 1.2"})", "update",
         "Get 1.2"},
        {"update required", 426, R"({"error":"update_required"})", "update", "MP_OFFLINE"},
        {"not found", 404, R"({"error":"not_found","message":"x"})", "offline", "MP_NO_SERVER"},
        {"404 with a message", 404, R"({"message":"Gone"})", "online", "Gone"},
        {"404 bare", 404, "not json", "online", "MP_OFFLINE"},
        {"redirect", 302, "", "online", "MP_OFFLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs new clients because "update" sticks: the first row would otherwise
        // decide the status of the rows after it.
        make_clients();
        online();
        play->find_online();
        clock.run_frame();
        ASSERT_TRUE(http.answer("/v1/online", c.status, c.body));
        EXPECT_EQ(play->status(), c.want_status);
        EXPECT_EQ(play->notice(), c.want_notice);
    }
    // "update" survives later 200 answers.
    make_clients();
    online();
    play->find_online();
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/online", 409, R"({"error":"ruleset_mismatch"})"));
    play->find_online();
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/online", 200, R"({"players":[]})"));
    EXPECT_EQ(play->status(), "update");
}

TEST_F(PlayTest, RefreshAsksPlayOnlyUntilItAnswers) {
    play->build_of(Value::parse(R"({"rules":{"ruleset":"r7"}})"));
    play->refresh();
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/play", 200, R"({"name":"test server"})"));
    EXPECT_EQ(play->status(), "update");  // no "ruleset" differs from "r7"
    // A ruleset mismatch does not keep the lists from being filled. Fields of the wrong shape are
    // dropped one by one: the 7 is no lobby, so one of two entries stays, and invites of 5 become
    // an empty array. "mine" puts the player back in a lobby.
    ASSERT_TRUE(http.answer(
        "/v1/lobbies", 200,
        R"({"lobbies":[{"id":"a"}, 7],"invites":5,"mine":)" + std::string(LOBBY) + "}"));
    EXPECT_EQ(play->lobbies().size(), 1u);
    EXPECT_EQ(play->invites(), Value::array());
    EXPECT_TRUE(play->in_lobby());
    // Only m1 stays: seat 9 is refused and the last entry has no match id. The seat 1.0 is stored
    // as an integer.
    ASSERT_TRUE(http.answer("/v1/matches", 200,
                            R"({"matches":[{"match":"m1","seat":1.0,"round":2},
                                {"match":"m2","seat":9}, {"seat":0}]})"));
    ASSERT_EQ(play->matches().size(), 1u);
    EXPECT_TRUE(Val::get(play->matches()[0], "seat").is_number_integer());
    const size_t before = http.log.size();
    play->refresh();
    clock.run_frame();
    // The $ ties the match to the end of the address; a plain /v1/lobbies would also fit the lobby
    // poll.
    ASSERT_TRUE(http.answer("/v1/lobbies$", 200));
    ASSERT_TRUE(http.answer("/v1/matches$", 200));
    // Two requests rather than three, because /v1/play has already answered this client.
    ASSERT_EQ(http.log.size(), before + 2);
    EXPECT_NE(http.log[before].request.url.find("/v1/lobbies"), std::string::npos);
}

TEST_F(PlayTest, RefreshWithoutAProfileSendsNothing) {
    // The profile lives in two places, the chat file and the stored token, so both are emptied
    // before the clients are rebuilt.
    fake.files.files.clear();
    keys.value.reset();
    make_clients();
    play->refresh();
    clock.advance(1);
    EXPECT_TRUE(http.log.empty());
}

TEST_F(PlayTest, HeadersCarryTheTokenOnlyWithAProfile) {
    online();
    const auto& headers = http.log[0].request.headers;
    EXPECT_EQ(headers[0],
              std::make_pair(std::string("Content-Type"), std::string("application/json")));
    EXPECT_EQ(headers[1],
              std::make_pair(std::string("Authorization"), std::string("Bearer ") + TOKEN));
}

TEST_F(PlayTest, LobbyAnswersStartThePollAndEndInAMatch) {
    std::vector<std::string> started;
    play->match_started.connect([&](const std::string& id) { started.push_back(id); });
    in_lobby();
    ASSERT_TRUE(http.find("/v1/lobbies/L%201?since=3&wait=20"));
    EXPECT_TRUE(play->is_host());
    EXPECT_EQ(Val::get_text(play->me(), "name"), "Ann");

    play->lobby_post("pick", Value{{"ready", true}});
    ASSERT_TRUE(http.answer("POST", 200, R"({"version":4,"match":""})"));  // no id: ignored
    EXPECT_EQ(Val::get_int(play->lobby(), "version"), 3);

    // A match id in the answer ends the lobby and its poll. The signal hands on the id as
    // received, with its slash unescaped.
    ASSERT_TRUE(
        http.answer("wait=20", 200, R"({"id":"L 1","version":5,"match":"m/9","members":[]})"));
    EXPECT_EQ(started, std::vector<std::string>{"m/9"});
    EXPECT_FALSE(play->in_lobby());
    EXPECT_FALSE(play->polling());
    // Ten seconds is longer than the 4 s retry pause, so a poll left scheduled would show up here.
    clock.advance(10);
    EXPECT_TRUE(http.open().empty());
}

TEST_F(PlayTest, LobbyPollRefusals) {
    in_lobby();
    // A 500 leaves the lobby; the poll goes again after the retry pause, not at once.
    ASSERT_TRUE(http.answer("wait=20", 500));
    EXPECT_TRUE(play->in_lobby());
    clock.advance(3.9);
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.1);
    ASSERT_TRUE(http.find("wait=20"));
    // Unlike the 500, a 403 ends the lobby for good and its message becomes the notice.
    ASSERT_TRUE(http.answer("wait=20", 403, R"({"message":"Kicked"})"));
    EXPECT_FALSE(play->in_lobby());
    EXPECT_EQ(play->notice(), "Kicked");
    clock.advance(10);
    EXPECT_FALSE(http.find("wait=20"));
}

TEST_F(PlayTest, PollSpacingAndRetries) {
    in_lobby();
    // A 200 sends again at once, but never sooner than 0.25 s after the last poll.
    ASSERT_TRUE(http.answer("wait=20", 200, LOBBY));
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.25);
    ASSERT_TRUE(http.find("wait=20"));
    // More than 0.25 s has now passed since the last poll went out, so the next one follows the
    // answer without any wait.
    clock.advance(1.0);
    ASSERT_TRUE(http.answer("wait=20", 200, LOBBY));
    ASSERT_TRUE(http.find("wait=20"));
    // A transport failure: "offline" and another try after 4 s.
    ASSERT_TRUE(http.fail("wait=20"));
    EXPECT_EQ(play->status(), "offline");
    clock.advance(3.9);
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.1);
    ASSERT_TRUE(http.find("wait=20"));
    // The deadline: 32 s from send.
    clock.advance(31.9);
    ASSERT_TRUE(http.find("wait=20"));
    clock.advance(0.2);
    EXPECT_FALSE(http.find("wait=20"));
    // A poll that cannot start tries again after 0.25 s.
    http.refuse_next = 1;
    // Counted from the send, the deadline has passed by 32.1 s and the 4 s pause by 36.1 s. That
    // try is the one refused, and the next comes 0.25 s later.
    clock.advance(4.0);
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.25);
    EXPECT_TRUE(http.find("wait=20"));
}

TEST_F(PlayTest, ActionsGiveUpAfterThirtySeconds) {
    online();
    int refused = -1;
    play->call_server("POST", "/v1/x", Value::object(), nullptr,
                      [&](int64_t status, const Value&) { refused = static_cast<int>(status); });
    clock.run_frame();
    // 29.9 s is still inside the limit and 30.1 s is past it. The handler then hears 0, as after a
    // transport failure.
    clock.advance(29.9);
    EXPECT_EQ(refused, -1);
    clock.advance(0.2);
    EXPECT_EQ(refused, 0);
}

TEST_F(PlayTest, ThePollWaitsForABaseAfterAFailedQueue) {
    in_lobby();
    play->find_online();
    clock.run_frame();
    // A failed queue request takes the base away, whereas a failed poll alone keeps it and simply
    // tries again after its pause.
    ASSERT_TRUE(http.fail("/v1/online"));
    ASSERT_TRUE(http.fail("wait=20"));
    const size_t before = http.log.size();
    clock.advance(20);
    EXPECT_EQ(http.log.size(), before);  // no base: the poll retries every 0.25 s, sending nothing
    play->find_online();
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/online", 200));
    clock.advance(0.25);
    EXPECT_TRUE(http.find("wait=20"));
}

TEST_F(PlayTest, LocalEffectsHappenWhateverTheServerSays) {
    in_lobby();
    // The lobby is dropped at the call, before any answer, and the 500 below does not bring it
    // back.
    play->leave();
    EXPECT_FALSE(play->in_lobby());
    EXPECT_FALSE(play->polling());
    ASSERT_TRUE(http.answer("/v1/lobbies/L%201/leave", 500));
    EXPECT_FALSE(play->in_lobby());

    play->refresh();
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/play", 200, R"({"ruleset":"r"})"));
    // The bare "x" is dropped and L3 is kept without a sender, so declining L2 takes the list from
    // two to one.
    ASSERT_TRUE(http.answer("/v1/lobbies", 200,
                            R"({"invites":[{"lobby":"L2","from":"Bo"},{"lobby":"L3"},"x"]})"));
    ASSERT_TRUE(http.answer("/v1/matches", 200, R"({"matches":[{"match":"m1"},{"match":"m2"}]})"));
    play->decline("L2");
    EXPECT_EQ(play->invites().size(), 1u);
    play->resign("m1");
    EXPECT_EQ(play->matches().size(), 1u);
    ASSERT_TRUE(http.answer("/v1/invites/decline", 500));
    ASSERT_TRUE(http.answer("/v1/matches/m1/resign", 500));
    EXPECT_EQ(play->invites().size(), 1u);
    EXPECT_EQ(play->matches().size(), 1u);
}

TEST_F(PlayTest, EnterTakesOnlyKnownWaysAndClearsTheNotice) {
    online();
    play->set_notice("old");
    // An unknown way is turned away before anything changes, so it sends nothing and even the old
    // notice stays.
    play->enter("../admin", Value::object());
    clock.run_frame();
    EXPECT_FALSE(http.find("admin"));
    EXPECT_EQ(play->notice(), "old");
    play->enter("quick", Value{{"protocol", 1}});
    EXPECT_EQ(play->notice(), "");
    clock.run_frame();
    ASSERT_TRUE(http.find("POST https://a.test:8898/v1/lobbies/quick"));
    EXPECT_EQ(http.log.back().request.body, R"({"protocol":1})");
}

TEST_F(PlayTest, UnsendableIdsAreRefusedAsUnanswered) {
    online();
    int refused = -1;
    play->call_server("GET", "", Value(), nullptr,
                      [&](int64_t status, const Value&) { refused = static_cast<int>(status); });
    // The refusal waits for the end of the frame, so a handler does not run inside the call that
    // registered it.
    EXPECT_EQ(refused, -1);
    clock.run_frame();
    EXPECT_EQ(refused, 0);
    // Escaping leaves dots as they are, so ".." would still act as a step up in the path; the
    // request is not sent at all.
    play->resign("..");
    clock.run_frame();
    EXPECT_FALSE(http.find("resign"));
}

TEST_F(PlayTest, AnswersOverTheCapAreNoAnswer) {
    online();
    int refused = -1;
    play->call_server("GET", "/v1/big", Value(), nullptr,
                      [&](int64_t status, const Value&) { refused = static_cast<int>(status); });
    clock.run_frame();
    EXPECT_EQ(http.log.back().request.max_body, PlayClient::MAX_BODY);
    // The wrapping adds 10 bytes to MAX_BODY, which puts this well-formed 200 answer just over the
    // cap. It then counts as a transport failure: status 0 and "offline".
    std::string huge = "{\"pad\":\"" + std::string(PlayClient::MAX_BODY, 'x') + "\"}";
    ASSERT_TRUE(http.answer("/v1/big", 200, huge));
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(play->status(), "offline");
}

TEST_F(PlayTest, WatchLobbyResumesOnlyAStoppedLobbyPoll) {
    play->watch_lobby();  // no lobby held
    clock.run_frame();
    EXPECT_FALSE(play->polling());

    in_lobby();
    ASSERT_TRUE(http.find("wait=20"));
    play->watch_lobby();  // already polling: no second poll
    EXPECT_EQ(http.open().size(), 1u);

    // Stopping closes the open request but keeps the lobby, so watch_lobby can resume from the
    // held version 3.
    play->stop_poll();
    EXPECT_FALSE(http.find("wait=20"));
    play->watch_lobby();
    EXPECT_TRUE(play->polling());
    clock.advance(PlayClient::BUSY_RETRY_SECONDS);  // the least time between two polls
    ASSERT_TRUE(http.find("/v1/lobbies/L%201?since=3&wait=20"));
}
