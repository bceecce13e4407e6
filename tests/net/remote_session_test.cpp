/*
 * Drives a RemoteSession through a scripted HTTP client and a hand-moved clock. A test lets the
 * clock run so that requests go out, answers a pending one by a piece of its method or URL, and
 * then checks the session and the signals it raised. After the opening GET the session keeps a
 * long poll going, which brings new rounds, while drafts and commits travel as PUT uploads. Both
 * use the shared play client, so the last tests check who owns the poll and how long the session
 * lives.
 */
#include "net/remote_session.h"

#include <gtest/gtest.h>

#include "tests/net/online_fixture.h"

using namespace TestPorts;

namespace {

// Builds a server packet for seat 1 of three. The event type carries the round, "e3" for round 3,
// so a test can see which packet it is looking at. The extra text is spliced in before the closing
// brace and must start with a comma. It may repeat a key such as "committed", in which case the
// later value counts.
std::string packet(int64_t round, const std::string& extra = "") {
    return R"({"round":)" + std::to_string(round) +
           R"(,"seat":1,"names":["Ann","Bo","Cy"],"view":{"round":)" + std::to_string(round) +
           R"(},"events":[{"type":"e)" + std::to_string(round) + R"("}],"committed":[])" + extra +
           "}";
}

struct RemoteTest : OnlineFixture {
    std::shared_ptr<RemoteSession> session;
    std::vector<std::string> failures;
    int resolved = 0;
    // Counts how often waiting_changed fired, not how many seats are being waited for.
    int waiting = 0;
    std::vector<int64_t> commits;

    void SetUp() override {
        OnlineFixture::SetUp();
        with_profile();
    }

    // Opens the match and answers its first request. The id holds a space, so the URL must carry
    // it as m%201. The signals are connected after the opening answer, so the counters cover just
    // what follows it. A failed ASSERT leaves this helper but not the calling test.
    void opened(const std::string& first = packet(1)) {
        RemoteSession::open(*play, "m 1",
                            [this](std::shared_ptr<RemoteSession> s) { session = std::move(s); });
        clock.run_frame();
        ASSERT_TRUE(http.answer("GET https://a.test:8898/v1/matches/m%201$", 200, first));
        ASSERT_TRUE(session);
        session->failed.connect([this](const std::string& code) { failures.push_back(code); });
        session->round_resolved.connect([this] { ++resolved; });
        session->waiting_changed.connect([this] { ++waiting; });
        session->committed.connect([this](int64_t seat) { commits.push_back(seat); });
    }
    std::string last_body() { return http.log.back().request.body; }
};

}  // namespace

TEST_F(RemoteTest, OpeningTakesThePacketAndStartsThePoll) {
    opened(packet(3, R"(,"draft":{"armies":{"4":{"type":"hold"}}},"waiting_on":[0,1])"));
    EXPECT_EQ(session->seat(), 1);
    EXPECT_EQ(session->round(), 3);
    EXPECT_EQ(session->human_seats(), std::vector<int64_t>{1});
    // The session knows one seat, its own; asking for seat 5, or seat 0 below, still gives that
    // seat's data.
    EXPECT_EQ(session->view(5), Value::parse(R"({"round":3})"));
    EXPECT_EQ(Val::get_text(session->events(0)[0], "type"), "e3");
    // The packet's draft had armies alone; the other three sections are filled in as empty
    // objects, so callers can index them directly.
    EXPECT_EQ(*session->draft(0), Value::parse(R"({"armies":{"4":{"type":"hold"}},"recruit":{},
                                                   "raise_lords":{},"works":{}})"));
    // Seat 1 is in waiting_on too, but the player's own name is left out.
    EXPECT_EQ(session->waiting_names(), std::vector<std::string>{"Ann"});
    EXPECT_TRUE(session->is_online());
    EXPECT_FALSE(session->is_tutorial());
    EXPECT_FALSE(session->can_finish());
    EXPECT_TRUE(http.find("/v1/matches/m%201?since=3&wait=20"));
}

TEST_F(RemoteTest, OpeningFailuresReachFailedTo) {
    struct Case {
        const char* name;
        int64_t status;
        const char* body;
        const char* want;
    };
    // The server's own message is passed on where there is one. Anything else, including a 200
    // with a badly shaped packet, ends as MP_OFFLINE. Status 0 stands for no connection at all.
    const Case cases[] = {
        {"refused with a message", 404, R"({"message":"No such match"})", "No such match"},
        {"refused bare", 500, "", "MP_OFFLINE"},
        {"seat out of range", 200, R"({"round":1,"seat":8,"view":{},"events":[],"committed":[]})",
         "MP_OFFLINE"},
        {"map for a list", 200, R"({"round":1,"seat":0,"view":{},"events":{},"committed":[]})",
         "MP_OFFLINE"},
        {"round not whole", 200, R"({"round":1.5,"seat":0,"view":{},"events":[],"committed":[]})",
         "MP_OFFLINE"},
        {"no connection", 0, "", "MP_OFFLINE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_clients();
        std::string got = "(none)";
        bool done = false;
        RemoteSession::open(
            *play, "m1", [&](std::shared_ptr<RemoteSession>) { done = true; },
            [&](const std::string& text) { got = text; });
        clock.run_frame();
        if (c.status == 0) {
            // Both base addresses have a request to fail before the opening counts as lost.
            ASSERT_TRUE(http.fail(BASE_A));
            ASSERT_TRUE(http.fail(BASE_B));
        } else {
            ASSERT_TRUE(http.answer("/v1/matches/m1", c.status, c.body));
        }
        EXPECT_EQ(got, c.want);
        EXPECT_FALSE(done);
    }
}

TEST_F(RemoteTest, PacketsOfTheSameRoundOnlyMoveTheWaitingSeats) {
    opened();
    // An edit made locally and not yet uploaded. The packet below brings an empty draft and a
    // commit for seat 1 in the same round, and neither may overwrite what the player has here.
    session->draft(1)->operator[]("armies")["7"] = Value{{"type", "hold"}};
    ASSERT_TRUE(
        http.answer("wait=20", 200, packet(1, R"(,"waiting_on":[2],"draft":{},"committed":[1])")));
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(resolved, 0);
    EXPECT_EQ(session->waiting_names(), std::vector<std::string>{"Cy"});
    EXPECT_TRUE(Val::has(Val::get(*session->draft(1), "armies"), "7"));
    EXPECT_FALSE(session->has_committed(1));
}

TEST_F(RemoteTest, ANewRoundReplacesViewEventsAndDraftInPlace) {
    opened();
    const std::shared_ptr<Value> held = session->draft(0);
    (*held)["armies"]["7"] = Value{{"type", "hold"}};
    clock.advance(0.25);
    ASSERT_TRUE(
        http.answer("since=1&wait=20", 200, packet(2, R"(,"draft":{"works":{"1":"mill"}})")));
    EXPECT_EQ(resolved, 1);
    EXPECT_EQ(session->view(0), Value::parse(R"({"round":2})"));
    // The draft is replaced inside the same object, so a pointer taken in an earlier round stays
    // valid and shows the new orders. The old army 7 is gone from it.
    EXPECT_EQ(held.get(), session->draft(0).get());
    EXPECT_EQ(*held, Value::parse(R"({"works":{"1":"mill"},"armies":{},"recruit":{},
                                      "raise_lords":{}})"));
    clock.advance(0.25);
    EXPECT_TRUE(http.find("since=2&wait=20"));
    ASSERT_TRUE(http.answer("since=2&wait=20", 200, packet(3, R"(,"committed":[0,1])")));
    EXPECT_TRUE(session->has_committed(0));
}

TEST_F(RemoteTest, UploadsCommitsAndUncommits) {
    opened();
    // The upload leaves when the clock next runs a frame, not inside save_draft.
    session->save_draft(0);
    clock.run_frame();
    EXPECT_EQ(http.log.back().request.method, "PUT");
    EXPECT_EQ(http.log.back().request.url, std::string(BASE_A) + "/v1/matches/m%201/orders");
    EXPECT_EQ(Value::parse(last_body()), Value::parse(R"({"protocol":1,"round":1,
                 "orders":{"armies":{},"recruit":{},"raise_lords":{},"works":{}},"commit":false})"));
    ASSERT_TRUE(http.answer("PUT", 200, R"({"waiting_on":[0]})"));
    EXPECT_EQ(waiting, 1);
    EXPECT_EQ(session->waiting_names(), std::vector<std::string>{"Ann"});

    EXPECT_FALSE(session->commit(0));
    // The commit counts at once, before the server has answered. The return value says nothing
    // about that: it is false here and also for the refused commit on a finished match.
    EXPECT_TRUE(session->has_committed(0));
    clock.run_frame();
    EXPECT_EQ(Val::get_bool(Value::parse(last_body()), "commit"), true);
    const size_t sent = http.log.size();
    session->save_draft(0);
    clock.run_frame();
    EXPECT_EQ(http.log.size(), sent);  // nothing while committed
    ASSERT_TRUE(http.answer("PUT", 200, "{}"));
    // The signal names the real seat, 1, although commit was called with 0. The answer had no
    // waiting_on, so the waiting names stay as they were.
    EXPECT_EQ(commits, std::vector<int64_t>{1});
    EXPECT_EQ(session->waiting_names(), std::vector<std::string>{"Ann"});

    session->uncommit();
    EXPECT_FALSE(session->has_committed(0));
    clock.run_frame();
    EXPECT_EQ(Val::get_bool(Value::parse(last_body()), "commit"), false);
}

TEST_F(RemoteTest, RefusedUploads) {
    opened();
    session->commit(0);
    clock.run_frame();
    ASSERT_TRUE(http.answer("PUT", 409, R"({"error":"stale_round"})"));
    // A stale_round refusal is passed over in silence and the commit stands, unlike the 500
    // answers below, which are reported and take the commit back.
    EXPECT_TRUE(failures.empty());
    EXPECT_TRUE(session->has_committed(0));

    session->uncommit();
    session->commit(0);
    clock.run_frame();
    ASSERT_TRUE(http.answer("PUT", 500, R"({"message":"Oops"})"));
    ASSERT_TRUE(http.answer("PUT", 500, R"({"message":"Oops"})"));
    // Two uploads were queued, one for uncommit and one for commit, and each refusal is reported.
    // The code is "offline" whatever message the server sent.
    EXPECT_EQ(failures, (std::vector<std::string>{"offline", "offline"}));
    EXPECT_FALSE(session->has_committed(0));

    // A failed queue reaches the upload's refusal handler too.
    session->save_draft(0);
    clock.run_frame();
    ASSERT_TRUE(http.fail("PUT"));
    EXPECT_EQ(failures.back(), "offline");
}

TEST_F(RemoteTest, FinishedMatchesStopThePollAndRefuseCommits) {
    opened();
    ASSERT_TRUE(http.answer("wait=20", 200, packet(1, R"(,"finished":true)")));
    // The round number did not change; the finished flag alone makes this packet count as a
    // resolved round.
    EXPECT_EQ(resolved, 1);
    EXPECT_TRUE(session->is_finished());
    EXPECT_FALSE(play->polling());
    const size_t sent = http.log.size();
    EXPECT_FALSE(session->commit(0));
    clock.advance(5);
    EXPECT_EQ(failures, std::vector<std::string>{"finished"});
    EXPECT_FALSE(session->has_committed(0));
    EXPECT_EQ(http.log.size(), sent);
}

TEST_F(RemoteTest, AFinishedMatchStillOpensAndItsFirstPollEndsIt) {
    opened(packet(4, R"(,"finished":true)"));
    // Opening does not announce the end. The first poll does, by which time listeners are
    // connected and can hear round_resolved.
    EXPECT_TRUE(play->polling());
    ASSERT_TRUE(http.answer("wait=20", 200, packet(4, R"(,"finished":true)")));
    EXPECT_EQ(resolved, 1);
    EXPECT_FALSE(play->polling());
}

TEST_F(RemoteTest, PollRefusals) {
    opened();
    ASSERT_TRUE(http.answer("wait=20", 500));
    // After a server error the poll waits four seconds: nothing at 3.9, a new request at 4.0.
    clock.advance(3.9);
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.1);
    ASSERT_TRUE(http.answer("wait=20", 200, R"({"round":2,"seat":1})"));  // not well formed
    // A malformed packet raises no signal and does not end the poll, which is out again a quarter
    // second later.
    EXPECT_EQ(resolved + waiting, 0);
    clock.advance(0.25);
    ASSERT_TRUE(http.answer("wait=20", 404, R"({"error":"gone"})"));
    // A 404 is final: its error code is reported and the poll ends.
    EXPECT_EQ(failures, std::vector<std::string>{"gone"});
    EXPECT_FALSE(play->polling());
}

TEST_F(RemoteTest, StopAndTheDestructorEndOnlyTheSessionsOwnPoll) {
    opened();
    // Another user takes over the client's poll, so neither stop() nor the destructor may end it.
    play->poll([] { return std::string("/v1/other"); }, [](int64_t, const Value&) {});
    session->stop();
    EXPECT_TRUE(play->polling());
    session.reset();
    EXPECT_TRUE(play->polling());

    // The second opening takes the poll back from /v1/other, so nothing is polling once this
    // session is destroyed. The expired weak pointer shows that the running poll held no owning
    // reference.
    opened();
    std::weak_ptr<RemoteSession> weak = session;
    session.reset();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(play->polling());
}

TEST_F(RemoteTest, HandlersDoNotKeepTheSessionAlive) {
    opened();
    session->save_draft(0);
    clock.run_frame();
    // The upload is still unanswered when the last owner lets go. Its answer must then do nothing,
    // so no signal fires.
    session.reset();
    ASSERT_TRUE(http.answer("PUT", 200, R"({"waiting_on":[0]})"));
    EXPECT_EQ(waiting, 0);
}
