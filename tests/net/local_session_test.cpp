/*
 * Drives a local session over in-memory files, a settable clock and scripted random draws, and
 * compares its signals, its saved JSON and its state. A session comes from create, from an
 * envelope or from a saved file; draft then hands out a seat's orders for editing, and commit
 * saves until the last living human seat is in, which resolves the round. Trace notes how many
 * renames had happened at each signal. A save becomes visible by a rename, so the count tells
 * whether a listener ran before or after the file was in place.
 */
#include "net/local_session.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "net/match_store.h"
#include "net/records.h"
#include "rules/base/canon.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;
using TestPorts::Op;

// Every notification and every save, in the order they happened.
struct Trace {
    std::vector<std::string> log;
    // The slots hold this Trace and files by address, so both must still exist whenever the
    // session emits.
    void watch(LocalSession& s, TestPorts::MemoryFiles& files) {
        s.round_resolved.connect([this, &files] {
            log.push_back("round_resolved after " + std::to_string(files.count(Op::Rename)));
        });
        s.committed.connect([this, &files](int64_t seat) {
            log.push_back("committed " + std::to_string(seat) + " after " +
                          std::to_string(files.count(Op::Rename)));
        });
        s.failed.connect([this](const std::string& code) { log.push_back("failed " + code); });
        s.waiting_changed.connect([this] { log.push_back("waiting_changed"); });
    }
};

// Seats 0 and 1 are human by default and seat 2 is a bot, so a round needs two commits.
std::shared_ptr<LocalSession> two_humans(FakePorts& fake, std::vector<int64_t> humans = {0, 1}) {
    return LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"}, humans,
                                "skirmish");
}

// Call it only after a save has succeeded, since the bytes are dereferenced directly. With
// exceptions off, text that does not parse gives a discarded value instead of a throw.
Value saved(FakePorts& fake, const LocalSession& s) {
    return Value::parse(*fake.files.bytes(MatchStore::path_of(fake.ports(), s.id())), nullptr,
                        false);
}

}  // namespace

TEST(LocalSession, CreateDrawsTheSeedAndIdAndSaves) {
    FakePorts fake;
    // The first two draws make a 48-bit seed: 0xFFFFFFFF shifted up 16 bits, then the low 16 bits
    // of 0x12345678, which are 0x5678. The third gives the id's suffix by its last four digits,
    // 123456 to 3456, after the clock's seconds.
    fake.entropy.draws = {0xFFFFFFFFu, 0x12345678u, 123456u};
    const auto s = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"}, {1},
                                        "skirmish", 3, true, {"", ""});
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->master_seed(), (int64_t{0xFFFFFFFF} << 16) | 0x5678);
    EXPECT_LT(s->master_seed(), int64_t{1} << 48);
    EXPECT_EQ(s->id(), "1700000000-3456");
    EXPECT_TRUE(MatchStore::is_match_id(s->id()));
    EXPECT_EQ(s->human_seats(), std::vector<int64_t>{1});
    EXPECT_TRUE(s->is_tutorial());
    EXPECT_TRUE(s->can_finish());
    EXPECT_EQ(s->updated(), 1700000000);
    // Level 3 sets the bots' handicap; the human in seat 1 keeps 0.
    const int64_t bot_pct = SimpleBot::income_pct(content(), 3);
    std::vector<int64_t> handicaps;
    for (const Value& p : s->state()["players"])
        handicaps.push_back(Val::get_int(p, "handicap_pct"));
    EXPECT_EQ(handicaps, (std::vector<int64_t>{bot_pct, 0, bot_pct}));
    EXPECT_EQ(Val::get_text(s->state(), "preset"), "skirmish");

    const Value file = saved(fake, *s);
    EXPECT_EQ(Canon::to_text(file), Canon::to_text(s->envelope()));
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.items()) keys.push_back(key);
    // The order is compared too, as the envelope keeps its keys in the order they were written.
    EXPECT_EQ(keys,
              (std::vector<std::string>{"v", "id", "humans", "master_seed", "bot_level", "tutorial",
                                        "updated", "state", "drafts", "committed", "events"}));
    EXPECT_EQ(file["bot_level"], 3);
    // What create wrote must load again with no migration.
    EXPECT_EQ(MatchStore::load_match(fake.ports(), s->id(), content()).status, MatchStore::CURRENT);
}

TEST(LocalSession, CreateRefusesWhatTheSetupOrSeatsCannotHonour) {
    struct Case {
        const char* name;
        std::vector<std::string> factions;
        std::vector<int64_t> humans;
        const char* preset;
        // Null where the test asks just for some message and does not fix its wording.
        const char* want;
    };
    const Case cases[] = {
        {"seat", {"assize", "host"}, {2}, "skirmish", "human seat 2 is not a seat"},
        {"negative", {"assize", "host"}, {-1}, "skirmish", "human seat -1 is not a seat"},
        {"twice", {"assize", "host"}, {1, 1}, "skirmish", "human seat 1 is listed twice"},
        {"preset", {"assize", "host"}, {0}, "endless", nullptr},
        {"faction", {"assize", "pirates"}, {0}, "skirmish", nullptr},
        {"one seat", {"assize"}, {0}, "skirmish", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts fake;
        std::string problem;
        EXPECT_EQ(LocalSession::create(fake.ports(), content(), c.factions, c.humans, c.preset, 2,
                                       false, {}, &problem),
                  nullptr);
        if (c.want) {
            EXPECT_EQ(problem, c.want);
        }
        EXPECT_FALSE(problem.empty());
        // A refused match must leave no file behind, not even a side file.
        EXPECT_TRUE(fake.files.files.empty());
    }
}

TEST(LocalSession, CreateDrawsAgainWhileTheIdIsTaken) {
    FakePorts fake;
    // Two draws go to the seed. 7, 10007 and 20007 all end in the same four digits and give the
    // taken suffix 7, so the fourth try, 8, is the first free one.
    fake.entropy.draws = {1, 2, 7, 10007, 20007, 8};
    fake.files.put("/data/matches/1700000000-7.json", "{}");
    const auto s =
        LocalSession::create(fake.ports(), content(), {"assize", "host"}, {0}, "skirmish");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->id(), "1700000000-8");

    FakePorts full;
    full.entropy.draws = {7};
    // A side file alone also makes the id taken. With no other id to be had, create has to give up
    // with null and a message, not draw for ever.
    full.files.put("/data/matches/1700000000-7.json.tmp", "half");
    std::string problem;
    EXPECT_EQ(LocalSession::create(full.ports(), content(), {"assize", "host"}, {0}, "skirmish", 2,
                                   false, {}, &problem),
              nullptr);
    EXPECT_EQ(problem, "no free match id");
}

TEST(LocalSession, DraftIsTheLiveHeldMapWithItsFourKeys) {
    FakePorts fake;
    const auto s = two_humans(fake);
    const std::shared_ptr<Value> d = s->draft(0);
    EXPECT_EQ(*d,
              TestData::parse(R"({"armies": {}, "recruit": {}, "raise_lords": {}, "works": {}})"));
    (*d)["armies"]["5"] = {{"type", "hold"}};
    d->erase("works");
    // Asking again gives the same map, so a pointer a caller already holds stays good. The call
    // puts the erased "works" key back and leaves the edited "armies" alone.
    EXPECT_EQ(s->draft(0), d);
    EXPECT_TRUE(d->contains("works"));
    EXPECT_EQ((*d)["armies"].size(), 1u);
    *d = 7;  // whatever a screen left there, a draft stays a map
    EXPECT_TRUE(s->draft(0)->is_object());
}

TEST(LocalSession, CommitsSaveUntilTheLastLivingHumanResolves) {
    FakePorts fake;
    const auto s = two_humans(fake);
    Trace trace;
    trace.watch(*s, fake.files);
    const int created = fake.files.count(Op::Rename);
    const int64_t round = Val::get_int(s->state(), "round");
    // Opens a draft for seat 1, so the empty drafts in the file after the round show that it was
    // cleared.
    s->draft(1);
    // False means the commit was taken but the round still waits for seat 0.
    EXPECT_FALSE(s->commit(1));
    EXPECT_TRUE(s->has_committed(1));
    EXPECT_FALSE(s->has_committed(0));
    EXPECT_EQ(saved(fake, *s)["committed"], Value::array({1}));
    EXPECT_TRUE(s->commit(0));
    // Two renames for two commits: the last commit has no save of its own, as the save of the
    // resolved round covers it.
    EXPECT_EQ(fake.files.count(Op::Rename), created + 2);
    // committed is emitted before the save it leads to, round_resolved after it. A listener on
    // round_resolved can therefore read the new round from disk.
    EXPECT_EQ(trace.log,
              (std::vector<std::string>{"committed 1 after " + std::to_string(created),
                                        "committed 0 after " + std::to_string(created + 1),
                                        "round_resolved after " + std::to_string(created + 2)}));
    EXPECT_FALSE(s->has_committed(0));
    EXPECT_FALSE(s->has_committed(1));
    EXPECT_EQ(Val::get_int(s->state(), "round"), round + 1);
    const Value file = saved(fake, *s);
    EXPECT_EQ(file["drafts"], Value::object());
    EXPECT_EQ(file["committed"], Value::array());
    EXPECT_EQ(Canon::to_text(file["events"]), Canon::to_text(s->last_events()));
}

TEST(LocalSession, ADeadHumanSeatIsNotWaitedFor) {
    FakePorts fake;
    auto s = two_humans(fake);
    Value e = s->envelope();
    // Seat 1 stays in the human list and has a draft below, yet being dead it must not hold up
    // seat 0's commit.
    e["state"]["players"][1]["alive"] = false;
    s = LocalSession::from_save(fake.ports(), e, content());
    s->draft(1);
    EXPECT_TRUE(s->commit(0));
}

TEST(LocalSession, EnvelopeWritesSeatsInOrderAndFromSaveReadsThemBack) {
    FakePorts fake;
    const auto s = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"},
                                        {2, 0, 1}, "skirmish");
    (*s->draft(1))["recruit"]["1"] = {"pikes"};
    s->draft(0);
    // Commits come as 2 then 0 and drafts are opened as 1 then 0, so the sorted lists in the file
    // cannot come from call order. The humans list keeps the order it was given.
    EXPECT_FALSE(s->commit(2));
    EXPECT_FALSE(s->commit(0));
    const Value file = saved(fake, *s);
    EXPECT_EQ(file["committed"], Value::array({0, 2}));
    EXPECT_EQ(file["humans"], Value::array({2, 0, 1}));
    std::vector<std::string> keys;
    for (const auto& [k, v] : file["drafts"].items()) keys.push_back(k);
    EXPECT_EQ(keys, (std::vector<std::string>{"0", "1"}));

    Value e = file;
    // Entries that are not whole numbers are skipped on reading and the order does not matter:
    // from 2, "x", 1.5 and 0, seats 2 and 0 remain.
    e["committed"] = {2, "x", 1.5, 0};
    const auto back = LocalSession::from_save(fake.ports(), e, content());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(*back->draft(1), file["drafts"]["1"]);
    EXPECT_EQ(back->draft(1), back->draft(1));
    EXPECT_TRUE(back->has_committed(0));
    EXPECT_FALSE(back->has_committed(1));
    EXPECT_TRUE(back->has_committed(2));
    EXPECT_EQ(back->human_seats(), (std::vector<int64_t>{2, 0, 1}));
    // Equal text shows that the odd entries are gone from the new envelope and that nothing else
    // was lost on the way.
    EXPECT_EQ(Canon::to_text(back->envelope()), Canon::to_text(s->envelope()));
}

TEST(LocalSession, FromSaveNeedsAnIdAndAState) {
    FakePorts fake;
    const Value e = NetFixture::envelope_of(NetFixture::sound_state());
    // Each copy breaks one thing: no id, an id that is not a match id, and a state that is a list
    // instead of a map. The untouched envelope loads at the end, so the refusals come from those
    // edits.
    Value no_id = e, bad_id = e, no_state = e;
    no_id.erase("id");
    bad_id["id"] = "../x";
    no_state["state"] = Value::array();
    for (const Value* v : {&no_id, &bad_id, &no_state})
        EXPECT_EQ(LocalSession::from_save(fake.ports(), *v, content()), nullptr);
    EXPECT_NE(LocalSession::from_save(fake.ports(), e, content()), nullptr);
}

TEST(LocalSession, AFinishedMatchRefusesCommits) {
    FakePorts fake;
    Value e = two_humans(fake)->envelope();
    e["state"]["phase"] = "finished";
    const auto s = LocalSession::from_save(fake.ports(), e, content());
    Trace trace;
    trace.watch(*s, fake.files);
    // Open counts files opened for writing, so it shows even a save that was begun and not
    // completed.
    const int writes = fake.files.count(Op::Open);
    EXPECT_TRUE(s->is_finished());
    EXPECT_FALSE(s->commit(0));
    EXPECT_FALSE(s->has_committed(0));
    // The refusal is told through failed with the code "finished", and no committed signal goes
    // out.
    EXPECT_EQ(trace.log, std::vector<std::string>{"failed finished"});
    EXPECT_EQ(fake.files.count(Op::Open), writes);
    s->save_draft(0);  // a finished match still saves its drafts
    EXPECT_EQ(fake.files.count(Op::Open), writes + 1);
}

TEST(LocalSession, AFailedSaveIsLoggedAndTheNextSaveWritesEverything) {
    FakePorts fake;
    const auto s = two_humans(fake);
    Trace trace;
    trace.watch(*s, fake.files);
    const Value before = saved(fake, *s);
    // The sync of the side file fails before the rename, so the save already in place is not
    // touched.
    fake.files.fail_nth(Op::Sync, 1, "disk full");
    // Moves the clock so that updated shows the attempt: 1700000000 plus 5, although that save
    // failed.
    fake.clock.now += 5;
    (*s->draft(0))["recruit"]["1"] = {"pikes"};
    s->save_draft(0);
    EXPECT_EQ(trace.log, std::vector<std::string>{"failed save"});
    EXPECT_EQ(fake.log.lines, std::vector<std::string>{"could not save match " + s->id() +
                                                       ": could not write /data/matches/" +
                                                       s->id() + ".json.tmp (disk full)"});
    EXPECT_EQ(saved(fake, *s), before);
    EXPECT_EQ(s->updated(), 1700000005);
    // Seat 1's commit writes the whole envelope, which brings seat 0's unsaved draft to disk as
    // well.
    EXPECT_FALSE(s->commit(1));
    EXPECT_EQ(saved(fake, *s)["drafts"]["0"]["recruit"]["1"], Value::array({"pikes"}));
    EXPECT_EQ(saved(fake, *s)["committed"], Value::array({1}));
}

TEST(LocalSession, FinishWithBotsPlaysToTheEndAndRecordsOnce) {
    FakePorts fake;
    const auto s =
        LocalSession::create(fake.ports(), content(), {"assize", "host"}, {0}, "skirmish");
    int rounds = 0;
    s->round_resolved.connect([&] { ++rounds; });
    const int saves = fake.files.count(Op::Rename);
    // An open draft that was not committed must not stop the bots from taking over the seat.
    s->draft(0);
    s->finish_with_bots();
    EXPECT_TRUE(s->is_finished());
    EXPECT_GT(rounds, 0);
    // One match-file save per round, and one records write at the end.
    EXPECT_EQ(fake.files.count(Op::Rename), saves + rounds + 1);
    const Value records = Records::load_all(fake.ports());
    ASSERT_EQ(Val::size(records), 1);
    EXPECT_EQ(Val::get_text(records[0], "id"), s->id());
    // The match was recorded when it ended, so a second record is refused and the list keeps one
    // entry.
    EXPECT_FALSE(Records::record(fake.ports(), *s));
    s->finish_with_bots();  // nothing left to play
    EXPECT_EQ(fake.files.count(Op::Rename), saves + rounds + 1);
}

TEST(LocalSession, ASlotMayDropTheLastOwner) {
    FakePorts fake;
    std::shared_ptr<LocalSession> s = two_humans(fake, {0});
    // s is the one owner, and the slot drops it while commit is still running. The session has to
    // stay alive until commit has returned.
    s->round_resolved.connect([&] { s.reset(); });
    // The call goes through a plain pointer because s is null by the time commit returns.
    LocalSession* raw = s.get();
    EXPECT_TRUE(raw->commit(0));
    EXPECT_EQ(s, nullptr);
}

TEST(LocalSession, OddSavedDraftsAreRejectedByTheRoundNotTheSession) {
    FakePorts fake;
    Value e = LocalSession::create(fake.ports(), content(), {"assize", "host"}, {0}, "skirmish")
                  ->envelope();
    // The shapes are wrong in several ways: an army that does not exist, a key that is no number,
    // a list where a map belongs. Loading must accept them all and leave the judging to the round.
    e["drafts"]["0"] = TestData::parse(
        R"({"armies": {"9999": {"type": "move", "path": [1, 2]}, "x": 5}, "recruit": [],
            "raise_lords": {"1": "ready:77"}, "works": {"1": {"id": "nowhere"}}})");
    // Replaces the file that create wrote, so load_match reads the odd drafts from storage.
    fake.files.put(MatchStore::path_of(fake.ports(), Val::get_text(e, "id")), e.dump());
    const auto s = LocalSession::load_match(fake.ports(), Val::get_text(e, "id"), content());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->commit(0));
    int rejected = 0;
    for (const Value& event : s->last_events())
        rejected +=
            Val::get_text(event, "t") == "order_rejected" && Val::get_int(event, "player", -1) == 0;
    // The default of -1 keeps an event without a player from counting as seat 0's.
    EXPECT_GT(rejected, 0);
    EXPECT_EQ(Val::get_int(s->state(), "round"), 2);
}
