/*
 * Drives ChatClient through fake HTTP, clock, sound, files and credential store, and checks its
 * pure helpers directly. A test performs an action, runs a frame so that the request can be found,
 * then answers or fails it by a piece of its URL or method. Most client tests begin with
 * registered(), which takes the client through register, the block list and the backlog read to an
 * open long poll. From there they watch status, notices, held messages and the saved profile,
 * moving time by hand to reach deadlines and retries.
 */
#include "net/chat_client.h"

#include <gtest/gtest.h>

#include "net/wire.h"
#include "rules/base/canon.h"

#include "tests/net/online_fixture.h"

using namespace TestPorts;

namespace {

// The sender's id doubles as the shown name, so a test that cares about the name builds its own
// entry.
Value msg(int64_t seq, const std::string& from, const std::string& text = "hi") {
    return Value{{"seq", seq}, {"from", from}, {"name", from}, {"text", text}};
}

// A seq that is not whole becomes -1 instead of being skipped, so a bad entry shows up in the
// comparison.
std::vector<int64_t> seqs(const Value& messages) {
    std::vector<int64_t> out;
    for (const Value& m : messages) out.push_back(Wire::whole(Val::get(m, "seq")).value_or(-1));
    return out;
}

std::string messages_body(std::vector<int64_t> numbers, const std::string& from = "p2") {
    Value list = Value::array();
    for (int64_t n : numbers) list.push_back(msg(n, from));
    return Value{{"messages", list}}.dump();
}

struct ChatTest : OnlineFixture {
    // Registers and answers start's two reads, leaving the first long poll open.
    void registered() {
        // The blanks around the name are deliberate: the registration test expects the body to
        // carry plain Ann.
        chat->register_("  Ann  ");
        clock.run_frame();
        // A failed ASSERT in this helper leaves the helper alone; the calling test runs on, so
        // look at the first failure reported.
        ASSERT_TRUE(
            http.answer("/v1/register", 200, R"({"id":"p1","token":"tok-123","name":"Ann"})"));
        ASSERT_TRUE(http.answer("/v1/blocks", 200, R"({"blocked":[]})"));
        // The backlog read has wait=0, while the poll that follows it has wait=20. Tests use that
        // difference to pick out the open poll.
        ASSERT_TRUE(http.answer("after=0&wait=0", 200, R"({"messages":[]})"));
    }
};

}  // namespace

TEST(ChatRules, NameProblem) {
    struct Case {
        const char* name;
        const char* want;
    };
    // Length is counted in code points after trimming, from 3 to 16, and is judged before the
    // letters. Two accented letters are 4 bytes but 2 code points, hence LENGTH; "An" with one
    // accented letter is 3 code points, so it gets as far as LETTERS. A hyphen is refused at the
    // start but allowed inside, and a tab is trimmed at the ends but refused inside.
    const Case cases[] = {
        {"  ab  ", "CHAT_NAME_LENGTH"},
        {"abcdefghijklmnopq", "CHAT_NAME_LENGTH"},
        {"abcdefghijklmnop", ""},
        {"a b", ""},
        {"-abc", "CHAT_NAME_LETTERS"},
        {"abc!", "CHAT_NAME_LETTERS"},
        {"Ab9_x-y z", ""},
        {"\t Ann \n", ""},
        {"An\xc3\xa9", "CHAT_NAME_LETTERS"},
        {"\xc3\xa9\xc3\xa9", "CHAT_NAME_LENGTH"},
        {"a\tb", "CHAT_NAME_LETTERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatClient::name_problem(c.name), c.want);
    }
}

TEST(ChatRules, MergedReplacesBySeqDropsBlockedAndKeepsTheNewest) {
    // Message 6 is in both lists with different senders and texts, which shows that the incoming
    // copy wins.
    const Value held = Value::array({msg(5, "p2", "five"), msg(6, "p2", "old six")});
    const Value incoming = Value::array({msg(6, "p3", "new six"), msg(7, "p2", "seven")});
    const Value out = ChatClient::merged(held, incoming, {});
    EXPECT_EQ(seqs(out), (std::vector<int64_t>{5, 6, 7}));
    EXPECT_EQ(Val::get_text(out[1], "text"), "new six");

    // Blocking applies to held and incoming entries alike: 5 and 7 go, and 6 stays because its new
    // copy comes from p3.
    EXPECT_EQ(seqs(ChatClient::merged(held, incoming, {"p2"})), (std::vector<int64_t>{6}));

    Value many = Value::array();
    // Of 205 messages the 200 highest are kept, so 1 to 5 fall out and the front is 6.
    for (int64_t i = 1; i <= 205; ++i) many.push_back(msg(i, "p2"));
    const Value kept = ChatClient::merged(Value::array(), many, {});
    ASSERT_EQ(kept.size(), 200u);
    EXPECT_EQ(Val::get_int(kept.front(), "seq"), 6);
    EXPECT_EQ(Val::get_int(kept.back(), "seq"), 205);

    // Entries without a whole seq or a sender are passed over; 8.0 is message 8.
    const Value odd = Value::parse(
        R"([1, {"seq":"9","from":"x"}, {"seq":9.5,"from":"x"}, {"seq":10}, {"seq":8.0,"from":"x"}])");
    EXPECT_EQ(seqs(ChatClient::merged(Value::array(), odd, {})), (std::vector<int64_t>{8}));
}

TEST(ChatRules, UnreadSkipsOwnAndSeen) {
    const Value list = Value::array({msg(3, "me"), msg(4, "p2"), msg(5, "me"), msg(6, "p2")});
    EXPECT_EQ(ChatClient::unread_in(list, 0, "me"), 2);
    // The seen mark is exclusive: 4 itself no longer counts and 5 is the reader's own, which
    // leaves 6.
    EXPECT_EQ(ChatClient::unread_in(list, 4, "me"), 1);
    EXPECT_EQ(ChatClient::unread_in(list, 6, "me"), 0);
}

TEST_F(ChatTest, RegistrationStoresTheTokenApartAndStartsFollowing) {
    registered();
    EXPECT_TRUE(chat->has_profile());
    EXPECT_EQ(keys.value, TOKEN);
    const Value file = Value::parse(chat_file());
    // Comparing the whole file proves that the token is not in it; the token is in the credential
    // store alone.
    EXPECT_EQ(file, Value::parse(R"({"profile":{"id":"p1","name":"Ann"},"last_seen":0})"));
    // The log is indexed up to 3 below, so the test must stop here if there are fewer requests.
    ASSERT_GE(http.log.size(), 4u);
    EXPECT_EQ(http.log[0].request.body, R"({"name":"Ann"})");
    EXPECT_EQ(http.log[1].request.url, std::string(BASE_A) + "/v1/blocks");
    EXPECT_EQ(http.log[2].request.url,
              std::string(BASE_A) + "/v1/rooms/lobby/messages?after=0&wait=0");
    EXPECT_EQ(http.log[3].request.url,
              std::string(BASE_A) + "/v1/rooms/lobby/messages?after=0&wait=20");
    const auto& headers = http.log[1].request.headers;
    // The first request after registration already carries the token just received.
    EXPECT_NE(
        std::find(headers.begin(), headers.end(),
                  std::make_pair(std::string("Authorization"), std::string("Bearer tok-123"))),
        headers.end());
    EXPECT_EQ(chat->status(), "online");
}

TEST_F(ChatTest, MalformedRegistrationAnswersAreRefusals) {
    const std::string long_token(4097, 'x');
    // Each body has one flaw: no token, a blank in the token, a line break in it, an id that is a
    // number, or no object at all. The token is sent in the Authorization header, where a line
    // break would end the header early.
    const char* bodies[] = {
        R"({"id":"p1","name":"Ann"})",
        R"({"id":"p1","token":"a b","name":"Ann"})",
        R"({"id":"p1","token":"a\r\nX-Evil: 1","name":"Ann"})",
        R"({"id":1,"token":"t","name":"Ann"})",
        "[]",
    };
    std::vector<std::string> all(std::begin(bodies), std::end(bodies));
    all.push_back(R"({"id":"p1","token":")" + long_token + R"(","name":"Ann"})");
    for (const std::string& body : all) {
        SCOPED_TRACE(body.substr(0, 60));
        // Without this, the notice of the previous pass would satisfy the check below.
        chat->clear_notice();
        chat->register_("Ann");
        clock.run_frame();
        // The status is 200 throughout, so the refusal can come from the body alone.
        ASSERT_TRUE(http.answer("/v1/register", 200, body));
        EXPECT_FALSE(chat->has_profile());
        EXPECT_EQ(chat->notice(), "CHAT_OFFLINE");
        EXPECT_FALSE(keys.value);
    }
}

TEST_F(ChatTest, AddressesRotateUntilOneAnswersThenStayFixed) {
    chat->register_("Ann");
    clock.run_frame();
    ASSERT_TRUE(http.fail(BASE_A));
    // The same registration moves on to the second address within the queue, without a new call or
    // frame.
    ASSERT_TRUE(http.answer(BASE_B, 200, R"({"id":"p1","token":"tok-123","name":"Ann"})"));
    ASSERT_TRUE(http.answer(std::string(BASE_B) + "/v1/blocks", 200));
    // The first match is the backlog read; once it is answered, the same piece of URL finds the
    // long poll.
    ASSERT_TRUE(http.answer(std::string(BASE_B) + "/v1/rooms", 200));
    ASSERT_TRUE(http.find(std::string(BASE_B) + "/v1/rooms"));  // the long poll
    chat->rename("Bea");
    clock.run_frame();
    // Once an address has answered, a failure there is not tried elsewhere: the action ends
    // offline at once. It does release the address, so the second rename starts again from the
    // first one.
    ASSERT_TRUE(http.fail(std::string(BASE_B) + "/v1/name"));
    EXPECT_EQ(chat->status(), "offline");
    EXPECT_EQ(chat->notice(), "CHAT_OFFLINE");
    chat->rename("Bea");
    clock.run_frame();
    EXPECT_TRUE(http.find(std::string(BASE_A) + "/v1/name"));
}

TEST_F(ChatTest, ServersWithoutHttpsOrLoopbackAreLeftOutWithAWarning) {
    chat->set_servers({"http://plain.example.org:8898", BASE_B});
    chat->register_("Ann");
    clock.run_frame();
    ASSERT_EQ(http.log.size(), 1u);
    EXPECT_EQ(http.log[0].request.url, std::string(BASE_B) + "/v1/register");
    // The warning must name the address that was left out, so that a player can find it in the
    // settings.
    ASSERT_EQ(fake.log.lines.size(), 1u);
    EXPECT_NE(fake.log.lines[0].find("http://plain.example.org:8898"), std::string::npos);

    chat->set_servers({"http://plain.example.org:8898"});
    http.answer("", 500);
    chat->register_("Ann");
    clock.run_frame();
    EXPECT_EQ(chat->status(), "offline");
}

TEST_F(ChatTest, LongPollPlaysTheSoundOnceForNewMessagesOnly) {
    registered();
    // This block request stays unanswered for now, and the poll must carry on beside it.
    chat->block("p9", true);
    clock.run_frame();
    chat_changes = 0;
    // Two messages in one answer give one sound and one change, and the next poll asks for what
    // follows the highest seq, 2.
    ASSERT_TRUE(http.answer("wait=20", 200, messages_body({1, 2})));
    EXPECT_EQ(sound.played, std::vector<std::string>{"chat"});
    EXPECT_EQ(sound.last_pitch, 1.0);
    EXPECT_EQ(chat_changes, 1);
    EXPECT_TRUE(http.find("after=2&wait=20"));

    ASSERT_TRUE(http.answer("/v1/block", 200, R"({"blocked":[{"id":"p9","name":"Spam"}]})"));
    chat_changes = 0;
    // The sender is blocked by now, so the message makes no sound, signals no change and is not
    // held.
    ASSERT_TRUE(http.answer("wait=20", 200, messages_body({3}, "p9")));
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(chat_changes, 0);
    EXPECT_EQ(seqs(chat->messages()), (std::vector<int64_t>{1, 2}));
}

TEST_F(ChatTest, AFullRoomDropsTheOldestForANewMessage) {
    registered();
    std::vector<int64_t> numbers;
    for (int64_t i = 1; i <= 200; ++i) numbers.push_back(i);
    ASSERT_TRUE(http.answer("wait=20", 200, messages_body(numbers)));
    sound.played.clear();
    chat_changes = 0;
    // The room holds 200 before and after, so its size cannot reveal the new message; the sound
    // and the change signal must still come.
    ASSERT_TRUE(http.answer("after=200&wait=20", 200, messages_body({201})));
    EXPECT_EQ(chat->messages().size(), 200u);
    EXPECT_EQ(Val::get_int(chat->messages().front(), "seq"), 2);
    EXPECT_EQ(sound.played.size(), 1u);
    EXPECT_EQ(chat_changes, 1);
}

TEST(ChatRules, ShownTextsAreCutToTheRoomsLengthWithAnEllipsis) {
    auto repeat = [](const std::string& unit, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += unit;
        return out;
    };
    const std::string ellipsis = "\xE2\x80\xA6";
    struct Case {
        const char* name;
        std::string text, want;
    };
    // The limit of 280 counts code points and includes the ellipsis: 281 letters become 279 plus
    // the ellipsis, whether a letter takes one byte or more.
    const Case cases[] = {
        {"short", "hi", "hi"},
        {"exactly 280", repeat("a", 280), repeat("a", 280)},
        {"281 ascii", repeat("a", 281), repeat("a", 279) + ellipsis},
        {"281 of two bytes", repeat("\xC3\xA9", 281), repeat("\xC3\xA9", 279) + ellipsis},
        {"emoji never split", repeat("\xF0\x9F\x98\x80", 300),
         repeat("\xF0\x9F\x98\x80", 279) + ellipsis},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChatClient::shown_text(c.text), c.want);
    }
    // Only the fields the room reads are held, each cut the same way.
    const Value incoming = Value::array({Value{{"seq", 4},
                                               {"from", "p2"},
                                               {"name", repeat("n", 300)},
                                               {"text", repeat("a", 281)},
                                               {"pad", {1, 2, 3}}}});
    const Value out = ChatClient::merged(Value::array(), incoming, {});
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(Canon::to_text(out[0]), Canon::to_text(Value{{"seq", 4},
                                                           {"from", "p2"},
                                                           {"name", repeat("n", 279) + ellipsis},
                                                           {"text", repeat("a", 279) + ellipsis}}));
}

// 200 long-poll answers of one new message each, padded to the body cap: the room holds at
// most KEEP messages of three texts of MAX_TEXT code points (4 bytes each at most).
TEST_F(ChatTest, TheRoomsMemoryStaysBoundedWhateverTheAnswersCarry) {
    registered();
    // Written as text: dumping a growing list at each step would take minutes.
    std::string pad = "[1234567";
    while (pad.size() < ChatClient::MAX_BODY - 20000) pad += ",1234567";
    // The padding stops about 20,000 bytes below the cap, which leaves room for the 10,000-byte
    // text and the rest of the body.
    pad += "]";
    const std::string text(10000, 'x');
    for (int64_t seq = 1; seq <= 200; ++seq) {
        const std::string body = R"({"messages":[{"seq":)" + std::to_string(seq) +
                                 R"(,"from":"p2","name":"Bo","text":")" + text + R"(","pad":)" +
                                 pad + "}]}";
        // A body over the cap would count as no answer, and the test would then prove nothing
        // about memory.
        ASSERT_LE(body.size(), static_cast<size_t>(ChatClient::MAX_BODY));
        ASSERT_TRUE(http.answer("wait=20", 200, body)) << seq;
    }
    ASSERT_EQ(chat->messages().size(), 200u);
    size_t held = 0;
    for (const Value& m : chat->messages()) {
        EXPECT_FALSE(Val::has(m, "pad"));
        EXPECT_EQ(Val::get_text(m, "text"), std::string(279, 'x') + "\xE2\x80\xA6");
        for (const auto& item : m.items())
            if (item.value().is_string()) held += item.value().get_ref<const std::string&>().size();
    }
    // That is 200 messages times 3 texts times 4 bytes times 280 code points. The texts here are
    // far smaller: 282 bytes of text and 2 each for sender and name make 286, or 57,200 for the
    // room.
    constexpr size_t BOUND = ChatClient::KEEP * 3 * 4 * ChatClient::MAX_TEXT;  // 672,000 bytes
    EXPECT_LE(held, BOUND);
    // The 64 extra bytes per message allow for field names, quotes and the seq in the dumped text.
    EXPECT_LE(chat->messages().dump().size(), BOUND + ChatClient::KEEP * 64);
}

TEST_F(ChatTest, PollTransportFailureRetriesAfterSixSecondsAndRecovers) {
    registered();
    ASSERT_TRUE(http.fail("wait=20"));
    EXPECT_EQ(chat->status(), "offline");
    // The clock stops just short of six seconds, then reaches it, which pins the retry from both
    // sides.
    clock.advance(5.9);
    EXPECT_FALSE(http.find("wait=20"));
    clock.advance(0.1);
    ASSERT_TRUE(http.find("wait=20"));
    chat_changes = 0;
    ASSERT_TRUE(http.answer("wait=20", 200, R"({"messages":[]})"));
    EXPECT_EQ(chat->status(), "online");
    // The answer brings no message, so the one change is the return from offline to online.
    EXPECT_EQ(chat_changes, 1);
    EXPECT_TRUE(sound.played.empty());
}

TEST_F(ChatTest, DeadlinesAreSixSecondsForActionsAndThirtyTwoForThePoll) {
    registered();
    // The poll's deadline has to outlast the 20 seconds it asks the server to wait, so it is
    // longer than that of an action.
    clock.advance(31.9);
    ASSERT_TRUE(http.find("wait=20"));
    clock.advance(0.2);
    EXPECT_FALSE(http.find("wait=20"));
    EXPECT_EQ(chat->status(), "offline");
    // A poll cut off by its deadline rests for six seconds, as one that failed in transport does.
    clock.advance(6.0);
    ASSERT_TRUE(http.find("wait=20"));

    chat->send("hello");
    clock.run_frame();
    clock.advance(5.9);
    ASSERT_TRUE(http.find("POST"));
    clock.advance(0.2);
    EXPECT_FALSE(http.find("POST"));
    EXPECT_EQ(chat->notice(), "CHAT_OFFLINE");
    // The failed queue unfixed the base: the poll, once cut off, rests.
    clock.advance(40);
    // The poll had been open for 6.1 seconds, so it is cut off after 25.9 more; a retry six
    // seconds later would fall at 31.9, well within the 40.
    EXPECT_TRUE(http.open().empty());
}

TEST_F(ChatTest, A401DropsTheIdentityEverywhere) {
    registered();
    chat->send("hello");
    clock.run_frame();
    ASSERT_TRUE(http.answer("POST", 401, R"({"message":"Signed out"})"));
    EXPECT_FALSE(chat->has_profile());
    EXPECT_EQ(chat->profile(), Value::object());
    EXPECT_FALSE(keys.value);
    EXPECT_EQ(Value::parse(chat_file()), Value::parse(R"({"profile":{},"last_seen":0})"));
    // The server's own message is shown when the answer has one.
    EXPECT_EQ(chat->notice(), "Signed out");
    EXPECT_FALSE(chat->following());
    EXPECT_TRUE(http.open().empty());  // the poll was cancelled
}

TEST_F(ChatTest, A500OnThePollEndsFollowingUntilStop) {
    registered();
    ASSERT_TRUE(http.answer("wait=20", 500, R"({"message":"Busy"})"));
    EXPECT_EQ(chat->notice(), "Busy");
    // Sixty seconds is ten times the retry delay: an error status, unlike a lost connection,
    // schedules no retry.
    clock.advance(60);
    EXPECT_TRUE(http.open().empty());
    chat->start();
    chat->peek();
    clock.run_frame();
    EXPECT_TRUE(http.open().empty());
    // Neither start nor peek resumes after the error; stop clears it, and the next start begins
    // again with the block list.
    chat->stop();
    chat->start();
    clock.run_frame();
    EXPECT_TRUE(http.find("/v1/blocks"));
}

TEST_F(ChatTest, SendReportBlockAndMarkSeen) {
    registered();
    const size_t before = http.log.size();
    // A text that is blank after trimming sends nothing, so the log must not grow.
    chat->send(" \t ");
    clock.run_frame();
    EXPECT_EQ(http.log.size(), before);
    chat->mark_seen();
    EXPECT_EQ(fake.files.count(Op::Rename), 1);  // only the registration's save

    chat->send("  hello  ");
    clock.run_frame();
    ASSERT_EQ(http.log.back().request.body, R"({"text":"hello"})");
    ASSERT_TRUE(http.fail("POST"));
    EXPECT_EQ(chat->status(), "offline");
}

TEST_F(ChatTest, ReportSendsTheReasonAndBlockingRemovesHeldMessages) {
    registered();
    ASSERT_TRUE(http.answer("wait=20", 200, messages_body({1, 2}, "p9")));
    chat->report(2, "whatever");
    clock.run_frame();
    EXPECT_EQ(Value::parse(http.log.back().request.body),
              Value::parse(R"({"seq":2,"reason":"whatever"})"));
    ASSERT_TRUE(http.answer("/v1/report", 200));
    EXPECT_EQ(chat->notice(), "CHAT_REPORTED");
    chat->block("p9", true);
    clock.run_frame();
    // Entries without an id are passed over, and the held messages of p9 go once the answer
    // confirms the block.
    ASSERT_TRUE(http.answer("/v1/block", 200, R"({"blocked":[{"id":"p9"}, 3, {"name":"x"}]})"));
    EXPECT_EQ(chat->blocked_ids(), std::vector<std::string>{"p9"});
    EXPECT_TRUE(chat->messages().empty());
}

TEST_F(ChatTest, MarkSeenSavesOnlyWhenTheNewestMoves) {
    registered();
    ASSERT_TRUE(http.answer("wait=20", 200, messages_body({4, 9})));
    EXPECT_EQ(chat->unread(), 2);
    chat->mark_seen();
    EXPECT_EQ(chat->last_seen(), 9);
    EXPECT_EQ(Val::get_int(Value::parse(chat_file()), "last_seen"), 9);
    // Renames stand for saves here: an unchanged count means the file was not written again.
    const int renames = fake.files.count(Op::Rename);
    chat->mark_seen();
    EXPECT_EQ(fake.files.count(Op::Rename), renames);
    EXPECT_EQ(chat->unread(), 0);
}

TEST_F(ChatTest, ProfileComesBackFromTheFileAndTheStore) {
    with_profile();
    EXPECT_TRUE(chat->has_profile());
    EXPECT_EQ(Val::get_text(chat->profile(), "token"), TOKEN);

    // The file alone restores the id but not the token, and without a token there is no usable
    // profile.
    keys.value.reset();
    make_clients();
    EXPECT_FALSE(chat->has_profile());
    EXPECT_EQ(Val::get_text(chat->profile(), "id"), "p1");
}

TEST_F(ChatTest, AnOlderFileHoldingTheTokenMovesItToTheStore) {
    fake.files.put("/data/chat.json",
                   R"({"profile":{"id":"p1","token":"old-tok","name":"Ann"},"last_seen":7.0})");
    // While the store refuses, the file is the one lasting copy of the token, so it must not be
    // removed from there yet.
    keys.broken = true;
    make_clients();
    EXPECT_TRUE(chat->has_profile());
    EXPECT_EQ(chat->last_seen(), 7);
    EXPECT_NE(chat_file().find("old-tok"), std::string::npos);  // kept while the store fails
    ASSERT_FALSE(fake.log.lines.empty());
    for (const std::string& line : fake.log.lines)
        EXPECT_EQ(line.find("old-tok"), std::string::npos);

    keys.broken = false;
    // The next start finds the store working, moves the token there and rewrites the file without
    // it.
    make_clients();
    EXPECT_EQ(keys.value, "old-tok");
    EXPECT_EQ(Value::parse(chat_file()),
              Value::parse(R"({"profile":{"id":"p1","name":"Ann"},"last_seen":7})"));
    EXPECT_TRUE(chat->has_profile());
}

TEST_F(ChatTest, ANewIdentityNeverReachesTheFileEvenWhileTheStoreRefuses) {
    fake.files.put("/data/chat.json",
                   R"({"profile":{"id":"p0","token":"old-tok","name":"Old"},"last_seen":3})");
    keys.broken = true;
    make_clients();
    // Not lost before the store takes it.
    EXPECT_NE(chat_file().find("old-tok"), std::string::npos);
    chat->register_("Ann");
    clock.run_frame();
    ASSERT_TRUE(http.answer("/v1/register", 200, R"({"id":"p1","token":"new-tok","name":"Ann"})"));
    EXPECT_EQ(Val::get_text(chat->profile(), "token"), "new-tok");  // lasts for the run
    EXPECT_EQ(chat_file().find("new-tok"), std::string::npos);
    // The new registration replaces the old identity in the file, old token included, but keeps
    // last_seen at 3.
    EXPECT_EQ(Value::parse(chat_file()),
              Value::parse(R"({"profile":{"id":"p1","name":"Ann"},"last_seen":3})"));
    EXPECT_NE(std::find(fake.log.lines.begin(), fake.log.lines.end(),
                        "chat: the credential store did not take the token; it lasts for this "
                        "run only"),
              fake.log.lines.end());
    // Later saves of the run keep it out too.
    ASSERT_TRUE(http.answer("/v1/blocks", 200, R"({"blocked":[]})"));
    ASSERT_TRUE(http.answer("after=0&wait=0", 200, messages_body({9})));
    chat->mark_seen();
    EXPECT_EQ(chat_file().find("new-tok"), std::string::npos);
    EXPECT_EQ(chat->last_seen(), 9);
    // The piece "-tok" matches the old and the new token alike, so neither may appear in the log.
    for (const std::string& line : fake.log.lines) EXPECT_EQ(line.find("-tok"), line.npos) << line;
}

TEST_F(ChatTest, UnreadableProfileFilesAreIgnored) {
    for (const char* text : {"", "[1]", "{\"profile\":5,\"last_seen\":\"x\"}", "{broken"}) {
        SCOPED_TRACE(text);
        // The file is read when the clients are made, so it has to be in place first.
        fake.files.put("/data/chat.json", text);
        make_clients();
        EXPECT_FALSE(chat->has_profile());
        EXPECT_EQ(chat->last_seen(), 0);
    }
}

TEST_F(ChatTest, PollAnswersOverTheCapAreNoAnswer) {
    registered();
    EXPECT_EQ(http.log.back().request.max_body, ChatClient::MAX_BODY);
    // The wrapping adds 10 bytes, so this valid JSON is just over the cap and is refused for its
    // size alone.
    std::string huge = "{\"pad\":\"" + std::string(ChatClient::MAX_BODY, 'x') + "\"}";
    ASSERT_TRUE(http.answer("wait=20", 200, huge));
    EXPECT_EQ(chat->status(), "offline");
    // An oversized answer is handled like a lost connection, with the same delay before the next
    // poll.
    clock.advance(ChatClient::RETRY_SECONDS);
    EXPECT_TRUE(http.find("wait=20"));
}
