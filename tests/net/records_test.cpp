/*
 * Checks the match history kept in /data/records.json, from building one entry to the statistics
 * drawn from many. The recording tests turn a Match into a LocalSession through session_of, pass
 * it to Records::record and then compare the bytes or entries in the fake file store. The
 * statistics tests skip sessions and files and feed hand-built entries to standings, totals and
 * recent. Every test or case makes its own FakePorts where it needs files, so stored records and
 * armed faults do not leak between them.
 */
#include "net/records.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/local_session.h"
#include "rules/base/canon.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;
using TestPorts::Op;

// The defaults describe a match that gets recorded: finished, not a tutorial, with a human in seat
// 0. Tests change one field at a time to see its effect. The numbers in winners and humans are
// seat indexes, and vp holds one value per seat, in seat order.
struct Match {
    std::string id = "1700000000-1";
    std::vector<int64_t> vp = {5, 7, 7};
    std::vector<int64_t> winners = {1, 2};
    std::vector<int64_t> humans = {0};
    bool finished = true;
    bool tutorial = false;
    int64_t rounds = 12;
    const char* preset = "skirmish";
};

// Writes the fields into a sound three-seat state, wraps that in a save envelope and loads it
// through LocalSession::from_save, so the records code sees a session as it would be after
// loading. The time 1700000500 given to the envelope comes back as the entry's "at".
std::shared_ptr<LocalSession> session_of(const NetPorts& ports, const Match& m) {
    Value state = NetFixture::sound_state(7, {"assize", "host", "kiln"});
    for (size_t i = 0; i < m.vp.size(); ++i) state["players"][i]["vp"] = m.vp[i];
    state["winners"] = m.winners;
    state["phase"] = m.finished ? "finished" : "planning";
    state["round"] = m.rounds;
    state["preset"] = m.preset;
    Value e = NetFixture::envelope_of(state, m.id, 1700000500);
    e["humans"] = m.humans;
    e["tutorial"] = m.tutorial;
    return LocalSession::from_save(ports, e, content());
}

// The seat number is 0 for every seat built here, so the statistics tests can tell seats apart by
// faction but not by number.
Value seat(const char* faction, int64_t vp, bool won, int64_t place, bool human = true) {
    return {{"seat", 0},  {"faction", faction}, {"vp", vp},
            {"won", won}, {"place", place},     {"human", human}};
}

// "at" is the same in every entry, so an expected order of entries cannot come from their times.
Value entry(const char* id, const char* preset, int64_t rounds, Value seats) {
    return {{"id", id},   {"at", 1},          {"preset", preset},
            {"level", 2}, {"rounds", rounds}, {"seats", std::move(seats)}};
}

}  // namespace

TEST(Records, WinPercentRoundsHalfUp) {
    struct Case {
        int64_t wins, played, want;
    };
    // 1 of 8 is 12.5 and rounds up to 13; 2 of 3 is 66.7 and gives 67. No matches played gives 0
    // instead of a division by zero.
    const Case cases[] = {{1, 3, 33}, {2, 3, 67}, {1, 2, 50}, {1, 8, 13}, {0, 0, 0}, {4, 4, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.wins) + "/" + std::to_string(c.played));
        EXPECT_EQ(Records::win_pct(c.wins, c.played), c.want);
    }
}

TEST(Records, EntryPlacesSeatsByVictoryPoints) {
    FakePorts fake;
    struct Case {
        std::vector<int64_t> vp, winners, want;
    };
    // A winner places first; another seat's place is one more than the number of seats with more
    // points. With {5, 7, 7}, two seats are ahead of seat 0, so it is third. With {3, 3, 1}, the
    // tied seats share first place and the next seat is third, not second.
    const Case cases[] = {
        {{5, 7, 7}, {1, 2}, {3, 1, 1}},
        {{9, 7, 7}, {1}, {1, 1, 2}},  // the most points without a win still places first
        {{3, 3, 1}, {}, {1, 1, 3}},
    };
    for (const Case& c : cases) {
        Match m;
        m.vp = c.vp;
        m.winners = c.winners;
        const Value e = Records::entry_for(*session_of(fake.ports(), m));
        std::vector<int64_t> places;
        for (const Value& s : e["seats"]) places.push_back(Val::get_int(s, "place"));
        EXPECT_EQ(places, c.want);
    }
    const Value e = Records::entry_for(*session_of(fake.ports(), Match{}));
    EXPECT_EQ(Canon::to_text(e), Canon::to_text(TestData::parse(R"({"id": "1700000000-1",
        "at": 1700000500, "preset": "skirmish", "level": 2, "rounds": 12, "seats": [
        {"seat": 0, "faction": "assize", "vp": 5, "won": false, "place": 3, "human": true},
        {"seat": 1, "faction": "host", "vp": 7, "won": true, "place": 1, "human": false},
        {"seat": 2, "faction": "kiln", "vp": 7, "won": true, "place": 1, "human": false}]})")));
}

TEST(Records, RecordsOnlyFinishedHumanNonTutorialMatchesOnce) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    // Each of the three differs from the recordable default in one field, so each condition has to
    // block the record by itself.
    Match unfinished, tutorial, bots;
    unfinished.finished = false;
    tutorial.tutorial = true;
    bots.humans = {};
    for (const Match* m : {&unfinished, &tutorial, &bots})
        EXPECT_FALSE(Records::record(ports, *session_of(ports, *m)));
    // A match that is turned away does not even create the file.
    EXPECT_FALSE(fake.files.exists("/data/records.json"));

    EXPECT_TRUE(Records::record(ports, *session_of(ports, Match{})));
    const std::string once = *fake.files.bytes("/data/records.json");
    // This is a second session built from the same data, so the repeat has to be recognised by
    // what the file holds and not by the session object. The file stays the same to the byte.
    EXPECT_FALSE(Records::record(ports, *session_of(ports, Match{})));
    EXPECT_EQ(*fake.files.bytes("/data/records.json"), once);
    EXPECT_EQ(Val::size(Records::load_all(ports)), 1);
}

TEST(Records, KeepsTheNewestEntries) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    Value entries = Value::array();
    // Fills the file exactly to the limit with ids from 1-0 upwards. One more record then pushes
    // out 1-0 at the front, leaving 1-1 first and the new match last.
    for (int i = 0; i < Records::KEEP; ++i)
        entries.push_back(entry(("1-" + std::to_string(i)).c_str(), "skirmish", 5, Value::array()));
    fake.files.put("/data/records.json", Value{{"v", 1}, {"entries", entries}}.dump());
    EXPECT_TRUE(Records::record(ports, *session_of(ports, Match{})));
    const Value kept = Records::load_all(ports);
    ASSERT_EQ(Val::size(kept), Records::KEEP);
    EXPECT_EQ(Val::get_text(kept[0], "id"), "1-1");
    EXPECT_EQ(Val::get_text(kept[Records::KEEP - 1], "id"), "1700000000-1");
}

TEST(Records, UnreadableFilesReadAsNoneAndAreKeptAside) {
    struct Case {
        const char* name;
        std::string text;
    };
    // The last case gives its length explicitly: 23 characters of valid JSON plus the NUL make 24.
    // Without the length the string would end before the NUL and the file would be well formed.
    const Case cases[] = {
        {"not json", "{\"v\": 1, \"entries\": ["},
        {"list", "[]"},
        {"no version", R"({"entries": []})"},
        {"entries not a list", R"({"v": 1, "entries": {}})"},
        {"nul", std::string("{\"v\": 1, \"entries\": []}\0", 24)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts fake;
        const NetPorts ports = fake.ports();
        fake.files.put("/data/records.json", c.text);
        EXPECT_EQ(Records::load_all(ports), Value::array());
        // The clock's time becomes part of the name of the file set aside, so it is fixed before
        // recording.
        fake.clock.now = 1750000000;
        EXPECT_TRUE(Records::record(ports, *session_of(ports, Match{})));
        EXPECT_EQ(fake.files.bytes("/data/records.json.1750000000.bad"), c.text);
        // The new file starts afresh with just this match; nothing is salvaged from the old text.
        EXPECT_EQ(Val::size(Records::load_all(ports)), 1);
    }
}

TEST(Records, ANewerFileIsLeftAlone) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    const std::string newer = R"({"v": 2, "entries": []})";
    fake.files.put("/data/records.json", newer);
    EXPECT_EQ(Records::load_all(ports), Value::array());
    EXPECT_FALSE(Records::record(ports, *session_of(ports, Match{})));
    EXPECT_EQ(fake.files.bytes("/data/records.json"), newer);
    // One file in the store means that the newer one was neither copied aside as .bad nor joined
    // by a .tmp.
    EXPECT_EQ(fake.files.files.size(), 1u);
}

TEST(Records, AFailedWriteKeepsTheOldFile) {
    // These are the operations a save goes through, failed one at a time. Whichever fails, record
    // returns false, logs one line, leaves the earlier file as it was and leaves no .tmp behind.
    for (Op op : {Op::MakeDirs, Op::Open, Op::Write, Op::Sync, Op::Close, Op::Rename}) {
        SCOPED_TRACE(static_cast<int>(op));
        FakePorts fake;
        const NetPorts ports = fake.ports();
        Match first;
        // The id has to differ from the default one, or the second record would be refused as a
        // repeat before reaching the armed fault.
        first.id = "1-1";
        ASSERT_TRUE(Records::record(ports, *session_of(ports, first)));
        const std::string before = *fake.files.bytes("/data/records.json");
        fake.files.fail_nth(op, 1);
        EXPECT_FALSE(Records::record(ports, *session_of(ports, Match{})));
        EXPECT_EQ(fake.log.lines, std::vector<std::string>{"could not save the records"});
        EXPECT_EQ(fake.files.bytes("/data/records.json"), before);
        EXPECT_FALSE(fake.files.exists("/data/records.json.tmp"));
    }
}

TEST(Records, IllShapedEntriesSurviveARewriteAndAreSkipped) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    // Three kinds of damage: not an object, an object with little but an id, and an entry whose
    // seat lacks its fields.
    const Value odd = TestData::parse(R"([7, {"id": "1-1"}, {"id": "1-2", "at": 1,
        "preset": "skirmish", "level": 2, "rounds": 4, "seats": [{"seat": 0}]}])");
    fake.files.put("/data/records.json", Value{{"v", 1}, {"entries", odd}}.dump());
    EXPECT_TRUE(Records::record(ports, *session_of(ports, Match{})));
    const Value all = Records::load_all(ports);
    ASSERT_EQ(Val::size(all), 4);
    // load_all hands the damaged entries through unchanged, so a rewrite keeps them. Leaving them
    // out is up to recent, standings and totals.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(all[i], odd[i]);
    EXPECT_EQ(Val::size(Records::recent(all)), 1);
    const Value rows = Records::standings(all);
    // Only seat 0 of the default match is human, so the two bot seats get no row although both
    // won.
    ASSERT_EQ(Val::size(rows), 1);
    EXPECT_EQ(Val::get_text(rows[0], "faction"), "assize");
    EXPECT_EQ(Records::totals(all), TestData::parse(R"({"played": 1, "wins": 0, "win_pct": 0})"));
}

TEST(Records, StandingsTotalsAndRecent) {
    // Two traps are built in: the bot playing kiln in 1-1 and the "standard" match 1-3. Neither
    // may show in the skirmish figures.
    const Value entries = Value::array({
        entry("1-1", "skirmish", 20,
              {seat("host", 30, true, 1), seat("kiln", 10, false, 3, false)}),
        entry("1-2", "skirmish", 15, {seat("host", 40, true, 1), seat("assize", 12, false, 2)}),
        entry("1-3", "standard", 50, {seat("gale", 90, true, 1), seat("kiln", 80, false, 4)}),
        entry("1-4", "skirmish", 25, {seat("kiln", 35, true, 1), seat("gale", 5, false, 4)}),
        entry("1-5", "skirmish", 9, Value::array({seat("assize", 35, false, 2)})),
        entry("1-6", "skirmish", 9, Value::array({seat("gale", 1, false, 5)})),
    });
    // Rows go by wins, then percentage, then best points, which puts assize (35) above gale (5).
    // "fastest" is the fewest rounds among won matches, so assize shows 0 despite its 9-round
    // loss. Second places count towards "podium"; fourth and fifth do not.
    const Value rows = Records::standings(entries, "skirmish");
    EXPECT_EQ(Canon::to_text(rows), Canon::to_text(TestData::parse(R"([
        {"faction": "host", "played": 2, "wins": 2, "win_pct": 100, "best_vp": 40,
         "fastest": 15, "podium": 2},
        {"faction": "kiln", "played": 1, "wins": 1, "win_pct": 100, "best_vp": 35,
         "fastest": 25, "podium": 1},
        {"faction": "assize", "played": 2, "wins": 0, "win_pct": 0, "best_vp": 35,
         "fastest": 0, "podium": 2},
        {"faction": "gale", "played": 2, "wins": 0, "win_pct": 0, "best_vp": 5,
         "fastest": 0, "podium": 0}])")));
    // Counts human seats, not matches: the five skirmish entries hold 1 + 2 + 2 + 1 + 1 = 7, of
    // which 3 won, and 3 of 7 is 42.9, rounded to 43.
    EXPECT_EQ(Records::totals(entries, "skirmish"),
              TestData::parse(R"({"played": 7, "wins": 3, "win_pct": 43})"));
    EXPECT_EQ(Records::totals(Value::array()),
              TestData::parse(R"({"played": 0, "wins": 0, "win_pct": 0})"));

    // Equal wins, percentage and best points: by faction id.
    const Value tied = Records::standings(Value::array(
        {entry("2-1", "x", 3, {seat("kiln", 5, false, 2), seat("assize", 5, false, 2)})}));
    EXPECT_EQ(Val::get_text(tied[0], "faction"), "assize");

    std::vector<std::string> ids;
    for (const Value& e : Records::recent(entries, "skirmish"))
        ids.push_back(Val::get_text(e, "id"));
    // The newest match stands last in the file and comes first here.
    EXPECT_EQ(ids, (std::vector<std::string>{"1-6", "1-5", "1-4", "1-2", "1-1"}));
    ids.clear();
    for (const Value& e : Records::recent(entries, "", 2)) ids.push_back(Val::get_text(e, "id"));
    EXPECT_EQ(ids, (std::vector<std::string>{"1-6", "1-5"}));
}
