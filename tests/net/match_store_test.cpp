/*
 * Puts saves into in-memory files, sound ones and ones broken in a single way, and checks how the
 * store sorts, lists, adopts, writes and deletes them. Loading a match gives one status, the lines
 * that explain it, the data and, when the match can be played, a session. CURRENT and MIGRATED are
 * the playable results, and OTHER_RULESET can become playable through adopt. Listing goes through
 * the same statuses, so a damaged file still shows as a row that can be deleted. Writing goes to a
 * ".tmp" side file that is then renamed over the old save.
 */
#include "net/match_store.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/local_session.h"
#include "rules/base/canon.h"
#include "rules/match/invariants.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using NetFixture::envelope_of;
using NetFixture::put_save;
using NetFixture::sound_state;
using TestPorts::FakePorts;

}  // namespace

TEST(MatchStore, MatchIds) {
    struct Case {
        const char* id;
        bool ok;
    };
    // An id is 1 to 19 digits, a hyphen and 1 to 4 digits, with nothing before or after. The rows
    // sit on both sides of those limits: 19 digits pass and 20 fail, 4 pass and 5 fail. The last
    // row starts with a full-width digit, as ASCII digits alone count.
    const Case cases[] = {{"1700000000-7", true},
                          {"0-0", true},
                          {"1234567890123456789-9999", true},
                          {"12345678901234567890-1", false},
                          {"1-12345", false},
                          {"-1", false},
                          {"1-", false},
                          {"../../etc/passwd", false},
                          {"1-2/../3-4", false},
                          {"1-2.json", false},
                          {"", false},
                          {"1-2-3", false},
                          {"１-2", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(MatchStore::is_match_id(c.id), c.ok);
    }
}

TEST(MatchStore, NoTextButAMatchIdReachesAPath) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    // A sound save one level above the match directory: "../secret" would load it if the text were
    // joined to the path unchecked.
    fake.files.put("/data/secret.json", envelope_of(sound_state()).dump());
    for (const char* id : {"../secret", "../data/secret", "x"}) {
        SCOPED_TRACE(id);
        const MatchStore::Loaded l = MatchStore::load_match(ports, id, content());
        EXPECT_EQ(l.status, MatchStore::MISSING);
        EXPECT_EQ(MatchStore::adopt(ports, id, content()).status, MatchStore::MISSING);
        // An empty string means success for write, so here it must return some message.
        EXPECT_NE(MatchStore::write(ports, id, envelope_of(sound_state())), "");
        EXPECT_FALSE(MatchStore::remove(ports, id));
    }
    // "notes" is not a match id, so the listing passes over the file although it ends in ".json".
    fake.files.put("/data/matches/notes.json", "{}");
    EXPECT_EQ(MatchStore::list_all(ports, content()), Value::array());
    EXPECT_TRUE(fake.files.exists("/data/secret.json"));
    // The refused writes must stop before a file is even opened.
    EXPECT_EQ(fake.files.count(TestPorts::Op::Open), 0);
}

TEST(MatchStore, MissingFile) {
    FakePorts fake;
    const MatchStore::Loaded l = MatchStore::load_match(fake.ports(), "1-1", content());
    EXPECT_EQ(l.status, MatchStore::MISSING);
    // A file that is not there is no damage, so there is a status but no line to show.
    EXPECT_TRUE(l.problems.empty());
    EXPECT_EQ(l.data, Value::object());
    EXPECT_EQ(l.session, nullptr);
}

TEST(MatchStore, UnreadableFilesAreCorruptSayWhyAndListWithTheirFileTime) {
    struct Case {
        const char* name;
        std::string text;
        const char* want;
        bool special = false;  // a pipe or the like rather than a regular file
    };
    // Sound by itself, so the "too large" row, which adds MAX_FILE_BYTES spaces to it, can fail by
    // its size alone.
    const std::string valid = envelope_of(sound_state(), "1-1").dump();
    const Case cases[] = {
        {"list", "[1, 2]", "the file is not a JSON object"},
        {"invalid", "{\"v\": 1,",
         "the file is not a JSON object (line 1: syntax error while parsing object key - "
         "unexpected end of input; expected string literal)"},
        {"empty", "",
         "the file is not a JSON object (line 1: syntax error while parsing value - unexpected "
         "end of input; expected '[', '{', or a literal)"},
        {"deep", std::string(600, '[') + std::string(600, ']'),
         "the file is not a JSON object (line 1: nesting too deep)"},
        {"deep object", "{\"a\":\n" + std::string(600, '[') + std::string(600, ']') + "}",
         "the file is not a JSON object (line 2: nesting too deep)"},
        {"bad utf-8", "{\"id\": \"\xff\xfe\"}",
         "the file is not a JSON object (line 1: syntax error while parsing value - invalid "
         "string: ill-formed UTF-8 byte; last read: '\"?')"},
        {"number overflow", "{\"v\": 1,\n\"updated\": 1e999}",
         "the file is not a JSON object (line 2: number overflow parsing '1e999')"},
        {"nul", std::string("{\"id\": \"a\0b\"}", 13),
         "the file is not a JSON object (line 1: NUL byte)"},
        {"nul outside", std::string("{\"id\": 1}\n\n\0", 12),
         "the file is not a JSON object (line 3: NUL byte)"},
        {"too large", valid + std::string(MatchStore::MAX_FILE_BYTES, ' '),
         "the file is not a JSON object (larger than 16 MiB)"},
        {"cut short", "{\"v\": 1, \"id\": \"1-1",
         "the file is not a JSON object (line 1: syntax error while parsing value - invalid "
         "string: missing closing quote; last read: '\"1-1')"},
        {"not a regular file", "", "the file is not a JSON object (not a regular file)", true},
    };
    // Both kinds of file get the time 1234, which the row must show, since no "updated" can be
    // read from the text.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts fake;
        if (c.special)
            fake.files.put_special(MatchStore::path_of(fake.ports(), "1-1"), 1234);
        else
            put_save(fake, "1-1", c.text, 1234);
        const MatchStore::Loaded l = MatchStore::load_match(fake.ports(), "1-1", content());
        EXPECT_EQ(l.status, MatchStore::CORRUPT);
        EXPECT_EQ(l.problems, std::vector<std::string>{c.want});
        EXPECT_EQ(l.data, Value::object());
        const Value rows = MatchStore::list_all(fake.ports(), content());
        ASSERT_EQ(rows.size(), 1u);
        // The id comes from the file name and the time from the file; the other fields keep their
        // blank values, so a list can show the row without special cases.
        EXPECT_EQ(Canon::to_text(rows[0]),
                  Canon::to_text(TestData::parse(R"({"id": "1-1", "status": "corrupt",
                      "playable": false, "adoptable": false, "ruleset": "", "updated": 1234,
                      "round": 0, "round_cap": 0, "finished": false, "seats": 0, "humans": 0,
                      "faction": ""})")));
        // Damage must not stop a player from getting rid of the file.
        EXPECT_TRUE(MatchStore::remove(fake.ports(), "1-1"));
        EXPECT_EQ(MatchStore::list_all(fake.ports(), content()), Value::array());
    }
}

TEST(MatchStore, VersionsDecideNewerOrCorrupt) {
    struct Case {
        const char* name;
        int64_t save_v, state_v;
        std::string_view status;
        const char* line;
    };
    // This build reads save version 1 and state version 5. A higher number in either place means
    // NEWER, which is told apart from damage; state 0 is CORRUPT because no migration step starts
    // there.
    const Case cases[] = {
        {"newer save", 2, 5, MatchStore::NEWER,
         "save: version 2 is newer than this build reads (1)"},
        {"newer state", 1, 6, MatchStore::NEWER,
         "state: version 6 is newer than this build reads (5)"},
        {"state 0", 1, 0, MatchStore::CORRUPT, "state: no step from version 0 to 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakePorts fake;
        Value e = envelope_of(sound_state());
        e["v"] = c.save_v;
        e["state"]["v"] = c.state_v;
        put_save(fake, e);
        const MatchStore::Loaded l =
            MatchStore::load_match(fake.ports(), "1700000000-1", content());
        EXPECT_EQ(l.status, c.status);
        EXPECT_EQ(l.problems, std::vector<std::string>{c.line});
        // Data that could not be brought to this build's version is not handed out.
        EXPECT_EQ(l.data, Value::object());
    }
}

TEST(MatchStore, AnIdThatIsNotTheFileNameIsCorrupt) {
    FakePorts fake;
    // The file is named 1-2 but its envelope says 1-1. A session saves under its own id, so
    // playing this one would write to the file of the other match.
    put_save(fake, "1-2", envelope_of(sound_state(), "1-1").dump());
    const MatchStore::Loaded l = MatchStore::load_match(fake.ports(), "1-2", content());
    EXPECT_EQ(l.status, MatchStore::CORRUPT);
    EXPECT_EQ(l.problems, std::vector<std::string>{"save.id: the id is not the file's name"});
    EXPECT_EQ(l.data, Value::object());
}

TEST(MatchStore, AnOlderStateMigratesAndIsCurrentOnceSaved) {
    FakePorts fake;
    Value state = sound_state();
    // Version 3 with the keys taken out that the later steps add, namely three lists and each
    // player's grief_total.
    state["v"] = 3;
    for (const char* key : {"whispers", "verdicts", "wrecks"}) state.erase(key);
    for (Value& p : state["players"]) p.erase("grief_total");
    put_save(fake, envelope_of(state));
    MatchStore::Loaded l = MatchStore::load_match(fake.ports(), "1700000000-1", content());
    EXPECT_EQ(l.status, MatchStore::MIGRATED);
    EXPECT_TRUE(l.playable());
    ASSERT_NE(l.session, nullptr);
    // The migration must give exactly what a new match has, down to the hash.
    EXPECT_EQ(Canon::hash_of(l.session->state()), Canon::hash_of(sound_state()));
    // Saving writes the migrated state under the present version, so the next load has no step
    // left to run.
    EXPECT_TRUE(l.session->save());
    EXPECT_EQ(MatchStore::load_match(fake.ports(), "1700000000-1", content()).status,
              MatchStore::CURRENT);
}

TEST(MatchStore, StateProblems) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas below cannot capture anything.
        void (*edit)(Value& state);
        std::vector<std::string> want;
    };
    // sound_state has two seats and is at round 1 of 30. Each row edits it and lists the exact
    // lines expected; an empty list means the state is accepted, as with a relic whose holder is
    // -1.
    const Case cases[] = {
        {"sound", [](Value&) {}, {}},
        {"real number",
         [](Value& s) { s["players"][0]["vp"] = 1.5; },
         {"$.players[0].vp: type float is not allowed"}},
        {"huge integer",
         [](Value& s) {
             // Refused although it is still below 2^53, which is 9007199254740992, so the range
             // allowed is tighter than what a double holds exactly. The second value breaks the
             // range on the negative side, and each gets a line with its path.
             s["players"][1]["materiel"] = int64_t{9'000'000'000'000'000};
             s["next_id"] = int64_t{-9'100'000'000'000'000};
         },
         {"$.players[1].materiel: integer out of range", "$.next_id: integer out of range"}},
        {"width 0",
         [](Value& s) { s["map"]["width"] = 0; },
         {"the map's terrain does not match its size"}},
        {"huge map",
         [](Value& s) {
             // 2^40 times 2^40 is 2^80, which does not fit in 64 bits and would leave 0 if cut
             // down to them. The size must be refused without relying on that product.
             s["map"]["width"] = int64_t{1} << 40;
             s["map"]["height"] = int64_t{1} << 40;
         },
         {"the map's terrain does not match its size"}},
        {"terrain",
         [](Value& s) { s["map"]["terrain"][3] = 8; },
         {"the map uses a terrain this build does not have"}},
        {"round cap", [](Value& s) { s["round_cap"] = 501; }, {"the round is out of range"}},
        {"round", [](Value& s) { s["round"] = 32; }, {"the round is out of range"}},
        {"round 0", [](Value& s) { s["round"] = 0; }, {"the round is out of range"}},
        {"relic held by nobody", [](Value& s) { s["relics"][0]["holder"] = -1; }, {}},
        {"relic held by the seat count",
         [](Value& s) { s["relics"][0]["holder"] = 2; },
         {"a relic's holder is not a seat"}},
        {"player lists",
         [](Value& s) {
             // One fault does not end the check: every bad list of both players gets its line,
             // whether the list has an unknown name in it or is not a list at all.
             s["players"][0]["techs"] = {"no_such_tech"};
             s["players"][0]["doctrines"] = "x";
             s["players"][1]["research"] = 4;
             s["players"][1]["wounded"] = {{{"unit", "x"}}};
             s["players"][1]["ready_lords"] = 3;
         },
         {"player 0: tech 'no_such_tech' is not in this build",
          "player 0: doctrine list is not a list", "player 1: research '4' is not in this build",
          "player 1: a wounded entry is incomplete", "player 1: ready_lords is not a list"}},
        {"army",
         [](Value& s) {
             // Seats are 0 and 1, so 2 is one past the end. The lines name the army by its id, 2,
             // and not by its place in the list, 0.
             s["armies"][0]["owner"] = 2;
             s["armies"][0]["order"] = {{"type", "none"}};
             s["armies"][0]["squads"][0]["unit"] = "ghosts";
         },
         {"army 2: owner is not a seat", "army 2: order is incomplete",
          "army 2: unit 'ghosts' is not in this build"}},
        {"stronghold",
         [](Value& s) {
             // A relic may have -1 for nobody, but a stronghold must belong to a seat.
             s["strongholds"][0]["owner"] = -1;
             s["strongholds"][0]["buildings"][0] = {{"id", "moat"}, {"level", 1}};
             s["strongholds"][0]["work"] = Value::object();
         },
         {"stronghold 1: owner is not a seat", "stronghold 1: building 'moat' is not in this build",
          "stronghold 1: work is incomplete"}},
        {"state lists",
         [](Value& s) {
             s["battles"] = {{{"cell", 1}}};
             // Entries are checked one by one: seat 5 does not exist in the first, and the second
             // is a number where a map belongs.
             s["treaties"] = {{{"a", 0}, {"b", 5}, {"type", "truce"}}, 7};
             s["offers"] = "none";
             // Seat 1 is a valid winner, so the one line comes from the 2.
             s["winners"] = {1, 2};
         },
         {"a battle is incomplete", "a treaty names a seat that does not exist",
          "a treaty is incomplete", "offers is not a list", "a winner is not a seat"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new state for each row, so the edits do not add up.
        Value state = sound_state();
        c.edit(state);
        EXPECT_EQ(MatchStore::state_problems(state, content()), c.want);
    }
}

TEST(MatchStore, BrokenInvariantsGiveOnlyTheirLines) {
    FakePorts fake;
    Value state = sound_state();
    // Two strongholds on one cell: each is well formed by itself, and the fault shows just when
    // they are compared.
    state["strongholds"][1]["cell"] = state["strongholds"][0]["cell"];
    // The expected lines come from the checker itself, so new wording there does not break this
    // test.
    const std::vector<std::string> want = Invariants::check(state, content());
    ASSERT_FALSE(want.empty());
    put_save(fake, envelope_of(state));
    const MatchStore::Loaded l = MatchStore::load_match(fake.ports(), "1700000000-1", content());
    EXPECT_EQ(l.status, MatchStore::CORRUPT);
    EXPECT_EQ(l.problems, want);
    // Unlike a file that cannot be parsed, a state that breaks an invariant was read in full, so
    // its data is handed out, though without a session.
    EXPECT_FALSE(l.data.empty());
    EXPECT_EQ(l.session, nullptr);
}

TEST(MatchStore, AnotherRulesetIsAdoptableWhenClean) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    Value state = sound_state();
    state["ruleset"] = "sealed-orders-0";
    put_save(fake, envelope_of(state, "1-1"));
    // 1-1 is already stored as text, so this edit reaches 1-2 alone and leaves one save that can
    // be adopted and one that cannot.
    state["players"][1]["faction"] = "pirates";
    put_save(fake, envelope_of(state, "1-2"));

    const MatchStore::Loaded clean = MatchStore::load_match(ports, "1-1", content());
    EXPECT_EQ(clean.status, MatchStore::OTHER_RULESET);
    EXPECT_TRUE(clean.adoptable());
    EXPECT_EQ(clean.ruleset, "sealed-orders-0");
    // A match under another ruleset gets no session until it is adopted.
    EXPECT_EQ(clean.session, nullptr);

    const MatchStore::Loaded odd = MatchStore::load_match(ports, "1-2", content());
    EXPECT_EQ(odd.status, MatchStore::OTHER_RULESET);
    EXPECT_FALSE(odd.adoptable());
    EXPECT_EQ(odd.problems,
              std::vector<std::string>{"player 1: faction 'pirates' is not in this build"});
    // The unknown faction blocks adoption, and the status stays as load_match gave it.
    EXPECT_EQ(MatchStore::adopt(ports, "1-2", content()).status, MatchStore::OTHER_RULESET);

    // Moved on so that the save made by adopt can be told by its time.
    fake.clock.now = 1800000000;
    const MatchStore::Loaded adopted = MatchStore::adopt(ports, "1-1", content());
    EXPECT_EQ(adopted.status, MatchStore::MIGRATED);
    ASSERT_NE(adopted.session, nullptr);
    // The result still names the ruleset the match came from, although it now plays under this
    // build's.
    EXPECT_EQ(adopted.ruleset, "sealed-orders-0");
    EXPECT_TRUE(adopted.problems.empty());
    const MatchStore::Loaded again = MatchStore::load_match(ports, "1-1", content());
    // CURRENT on a second load shows that adopt wrote the file and did not just change the match
    // in memory.
    EXPECT_EQ(again.status, MatchStore::CURRENT);
    EXPECT_EQ(Val::get_int(again.data, "updated"), 1800000000);
}

TEST(MatchStore, AdoptingACurrentSaveWritesNothing) {
    FakePorts fake;
    put_save(fake, envelope_of(sound_state()));
    const std::string before = *fake.files.bytes(MatchStore::path_of(fake.ports(), "1700000000-1"));
    const MatchStore::Loaded l = MatchStore::adopt(fake.ports(), "1700000000-1", content());
    EXPECT_EQ(l.status, MatchStore::CURRENT);
    EXPECT_NE(l.session, nullptr);
    // Reading does not count as Open, so 0 means that no write was begun, though the save was
    // loaded.
    EXPECT_EQ(fake.files.count(TestPorts::Op::Open), 0);
    EXPECT_EQ(*fake.files.bytes(MatchStore::path_of(fake.ports(), "1700000000-1")), before);
}

TEST(MatchStore, ListingOrderAndSummary) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    Value bots = envelope_of(sound_state(7, {"kiln", "gale"}), "5-1", 100);
    // With no human seat the row takes the faction of the first player, "kiln".
    bots["humans"] = Value::array();
    put_save(fake, bots);
    Value second = envelope_of(sound_state(), "5-2", 100);
    // With a human seat the row shows that seat's faction, here "host" for seat 1 and not "assize"
    // for seat 0.
    second["humans"] = {1};
    put_save(fake, second);
    put_save(fake, envelope_of(sound_state(), "4-1", 200));
    put_save(fake, "4-1", "{}", 0);  // overwrites with an unreadable save
    put_save(fake, envelope_of(sound_state(), "3-1", 300));
    // Side files get no row, with or without a finished save beside them.
    fake.files.put("/data/matches/3-1.json.tmp", "half");
    fake.files.put("/data/matches/9-9.json.tmp", "half");

    const Value rows = MatchStore::list_all(ports, content());
    std::vector<std::string> ids, factions;
    for (const Value& row : rows) {
        ids.push_back(Val::get_text(row, "id"));
        factions.push_back(Val::get_text(row, "faction"));
    }
    // Newest first; at the same time the higher id leads, so 5-2 comes before 5-1, both at 100.
    // The unreadable 4-1 sorts by its file time of 0 and comes last.
    EXPECT_EQ(ids, (std::vector<std::string>{"3-1", "5-2", "5-1", "4-1"}));
    EXPECT_EQ(factions, (std::vector<std::string>{"assize", "host", "kiln", ""}));
    EXPECT_EQ(Canon::to_text(rows[0]),
              Canon::to_text(TestData::parse(R"({"id": "3-1", "status": "current",
                  "playable": true, "adoptable": false, "ruleset": "sealed-orders-1",
                  "updated": 300, "round": 1, "round_cap": 30, "finished": false, "seats": 2,
                  "humans": 1, "faction": "assize"})")));
    // One fewer than the store's own rows, which include the unreadable 4-1.
    EXPECT_EQ(Val::size(LocalSession::list_matches(ports, content())), 3);
}

TEST(MatchStore, EmptyPlayersListTheFactionEmpty) {
    FakePorts fake;
    Value state = sound_state();
    state["players"] = Value::array();
    Value e = envelope_of(state, "1-1");
    // Without humans the faction would come from the first player, and here there is none, so the
    // row must fall back to an empty text.
    e["humans"] = Value::array();
    put_save(fake, e);
    const Value rows = MatchStore::list_all(fake.ports(), content());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(Val::get_text(rows[0], "faction"), "");
    EXPECT_EQ(Val::get_int(rows[0], "seats"), 0);
}

TEST(MatchStore, DeleteRemovesTheMatchAndItsSideFile) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    put_save(fake, envelope_of(sound_state(), "1-1"));
    fake.files.put("/data/matches/1-1.json.tmp", "half");
    fake.files.put("/data/matches/2-2.json.tmp", "half");
    EXPECT_TRUE(MatchStore::remove(ports, "1-1"));
    // There is just a side file for 2-2 and nothing at all for 3-3. Both give true, as success
    // means that nothing of the match is left.
    EXPECT_TRUE(MatchStore::remove(ports, "2-2"));
    EXPECT_TRUE(MatchStore::remove(ports, "3-3"));
    EXPECT_TRUE(fake.files.files.empty());
    put_save(fake, envelope_of(sound_state(), "1-1"));
    // A delete that the file system refuses must be reported as false, since the save is still
    // there.
    fake.files.fail_nth(TestPorts::Op::Remove, 1);
    EXPECT_FALSE(MatchStore::remove(ports, "1-1"));
}

TEST(MatchStore, WriteLinesAndTheOldFileStaysWhole) {
    struct Case {
        TestPorts::Op op;
        const char* want;
    };
    // The rows follow the steps of one write: make the directory, open the side file, write, sync,
    // close, rename. Write, sync and close share a message, as each leaves the side file
    // incomplete or in doubt.
    const Case cases[] = {
        {TestPorts::Op::MakeDirs, "could not make /data/matches (boom)"},
        {TestPorts::Op::Open, "could not open /data/matches/1-1.json.tmp (boom)"},
        {TestPorts::Op::Write, "could not write /data/matches/1-1.json.tmp (boom)"},
        {TestPorts::Op::Sync, "could not write /data/matches/1-1.json.tmp (boom)"},
        {TestPorts::Op::Close, "could not write /data/matches/1-1.json.tmp (boom)"},
        {TestPorts::Op::Rename, "could not move /data/matches/1-1.json.tmp into place (boom)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        FakePorts fake;
        const NetPorts ports = fake.ports();
        const Value old = envelope_of(sound_state(), "1-1");
        ASSERT_EQ(MatchStore::write(ports, "1-1", old), "");
        const std::string before = *fake.files.bytes("/data/matches/1-1.json");
        // Set after the first write went through, so the failure hits the second.
        fake.files.fail_nth(c.op, 1, "boom");
        // Another seed makes the new text differ from the old, so a partly replaced file would
        // show in the comparison.
        EXPECT_EQ(MatchStore::write(ports, "1-1", envelope_of(sound_state(8), "1-1")), c.want);
        EXPECT_EQ(fake.files.bytes("/data/matches/1-1.json"), before);
        // The side file must go as well: a leftover one keeps its id taken when a new match draws
        // one.
        EXPECT_FALSE(fake.files.exists("/data/matches/1-1.json.tmp"));
    }
}

TEST(MatchStore, SavesOfEveryOlderStateVersionMigrate) {
    // The migrated states of the fixtures; each older version lifts to the same new match.
    const char* const WANT = "c1c84a264ad388e83c1785b56652919d079b8c67cf02cbbdc22cfa37846e7a2f";
    // Version 5 is the present one, so 4 is the last that needs a step. Version 1 runs through all
    // of them and version 4 through just one.
    for (int v = 1; v <= 4; ++v) {
        SCOPED_TRACE(v);
        FakePorts fake;
        // Must equal the id inside the fixtures, or the load would call them corrupt.
        const std::string id = "1700000000-1";
        std::ifstream in(std::string(SO_FIXTURE_DIR) + "/saves/state_v" + std::to_string(v) +
                         ".json");
        std::stringstream text;
        text << in.rdbuf();
        // A fixture that cannot be opened gives empty text; stopping here keeps that apart from a
        // failed migration.
        ASSERT_FALSE(text.str().empty());
        put_save(fake, id, text.str());
        MatchStore::Loaded l = MatchStore::load_match(fake.ports(), id, content());
        EXPECT_EQ(l.status, MatchStore::MIGRATED) << ::testing::PrintToString(l.problems);
        ASSERT_NE(l.session, nullptr);
        // One hash for all versions, so a step that gives a different default shows for the
        // versions that pass through it.
        EXPECT_EQ(Canon::hash_of(l.session->state()), WANT);
        EXPECT_TRUE(l.session->save());
        EXPECT_EQ(MatchStore::load_match(fake.ports(), id, content()).status, MatchStore::CURRENT);
    }
}
