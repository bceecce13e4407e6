// Failing or "crashing" every file operation of a short match in turn: the match file is always
// a whole save that loads playable, failures are reported exactly once, and the finished match
// reaches the records once.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "net/local_session.h"
#include "net/match_store.h"
#include "net/records.h"
#include "rules/base/canon.h"
#include "tests/net/net_fixture.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;
using TestPorts::Op;

constexpr int64_t ROUNDS = 3;

// A three-seat match with two humans that ends after a few rounds.
std::shared_ptr<LocalSession> short_match(FakePorts& fake) {
    // The cap is set by editing the new match's envelope and loading it again. It counts the
    // current round: starting at round 1, the cap is 1 + 3 - 1 = 3, and rounds 1, 2 and 3 are
    // played.
    const auto made = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"},
                                           {0, 1}, "skirmish", 1);
    Value e = made->envelope();
    e["state"]["round_cap"] = Val::get_int(e["state"], "round") + ROUNDS - 1;
    return LocalSession::from_save(fake.ports(), e, content());
}

// The operations of the match, one at a time; false once the match is over.
struct Script {
    std::shared_ptr<LocalSession> s;
    // Four steps make up a round: save, change a draft, commit seat 1, commit seat 0. The second
    // commit completes the human seats and resolves the round, so three rounds take twelve steps.
    int step = 0;
    bool next() {
        // Looked at before a step and not after, so the step that ends the match still returns
        // true and gets checked by the caller.
        if (s->is_finished()) return false;
        switch (step++ % 4) {
            case 0:
                s->save();
                break;
            case 1:
                (*s->draft(1))["recruit"] = Value::object();
                s->save_draft(1);
                break;
            case 2:
                s->commit(1);
                break;
            case 3:
                s->commit(0);
                break;
        }
        return true;
    }
};

struct Kind {
    Op op;
    const char* name;
};
// The names become test name suffixes, which googletest requires to be unique and free of spaces
// and punctuation.
constexpr Kind KINDS[] = {{Op::MakeDirs, "make_dirs"}, {Op::Open, "open"},
                          {Op::Write, "write"},        {Op::Sync, "fsync"},
                          {Op::Close, "close"},        {Op::Rename, "rename"}};

std::optional<std::string> match_bytes(FakePorts& fake, const std::string& id) {
    return fake.files.bytes(MatchStore::path_of(fake.ports(), id));
}

// How many calls of the kind the script makes, the records write included.
int calls_in_a_match(Op op) {
    FakePorts fake;
    Script script{short_match(fake)};
    // Setting up the match may use the same operations, so those calls are subtracted.
    const int base = fake.files.count(op);
    while (script.next()) {
    }
    return fake.files.count(op) - base;
}

int64_t recorded(FakePorts& fake, const std::string& id) {
    int64_t n = 0;
    for (const Value& e : Records::load_all(fake.ports())) n += Val::get_text(e, "id") == id;
    return n;
}

class SaveFaults : public ::testing::TestWithParam<Kind> {};

}  // namespace

TEST_P(SaveFaults, AFailedCallLeavesAWholeSaveAndIsReportedOnce) {
    const Op op = GetParam().op;
    const int calls = calls_in_a_match(op);
    // Guards against an empty loop below: there must be more than one call per round on average
    // for the test to mean anything.
    ASSERT_GT(calls, ROUNDS);
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        FakePorts fake;
        Script script{short_match(fake)};
        const std::string id = script.s->id();
        int failed_saves = 0;
        script.s->failed.connect([&](const std::string& code) {
            EXPECT_EQ(code, "save");
            ++failed_saves;
        });
        // Taken after the setup, because fail_nth counts from where it is armed. The failing call
        // is therefore number base + n overall.
        const int base = fake.files.count(op);
        fake.files.fail_nth(op, n);
        for (;;) {
            // These snapshots must come before next(), which runs the step they are compared with.
            const std::optional<std::string> before = match_bytes(fake, id);
            const int calls_before = fake.files.count(op);
            const int failed_before = failed_saves;
            if (!script.next()) break;
            // True for the one step during which the failing call happened. With base 2 and n 3
            // that is call 5, so a step moving the count from 4 to 6 is the one hit.
            const bool hit = calls_before < base + n && fake.files.count(op) >= base + n;
            const bool match_failed = failed_saves != failed_before;
            // The reverse is not required: a step can be hit without a failed save when the call
            // belonged to the records write.
            EXPECT_TRUE(!match_failed || hit);
            const std::optional<std::string> after = match_bytes(fake, id);
            ASSERT_TRUE(after.has_value());
            if (match_failed) {
                // After a failed save the old file is unchanged to the byte. Otherwise the file
                // matches the session after the step, compared as canonical text so that layout
                // does not matter.
                EXPECT_EQ(after, before);
            } else {
                EXPECT_EQ(Canon::to_text(Value::parse(*after)),
                          Canon::to_text(script.s->envelope()));
            }
            EXPECT_TRUE(MatchStore::load_match(fake.ports(), id, content()).playable());
        }
        const bool records_failed =
            fake.log.lines.size() == 1 && fake.log.lines[0] == "could not save the records";
        EXPECT_EQ(fake.log.lines.size(), 1u) << ::testing::PrintToString(fake.log.lines);
        // A fault in the records write is logged but does not raise the session's failed signal; a
        // fault in a match save does, once.
        EXPECT_EQ(failed_saves, records_failed ? 0 : 1);
        // If the records write was the one that failed, backfill adds the missing entry from the
        // match file; otherwise it finds nothing to add.
        EXPECT_EQ(Records::backfill(fake.ports(), content()), records_failed ? 1 : 0);
        EXPECT_EQ(recorded(fake, id), 1);
    }
}

TEST_P(SaveFaults, ACrashAfterAnyCallLeavesAWholePlayableSave) {
    const Op op = GetParam().op;
    const int calls = calls_in_a_match(op);
    for (int n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n));
        FakePorts fake;
        Script script{short_match(fake)};
        const std::string id = script.s->id();
        fake.files.crash_after(op, n);
        while (!fake.files.crashed() && script.next()) {
        }
        // Because n stays within the calls counted beforehand, the crash has to come before the
        // match runs out of steps.
        ASSERT_TRUE(fake.files.crashed());
        // The old session goes before the files come back, so what follows rests on the stored
        // bytes alone.
        script.s.reset();
        fake.files.restart();

        const MatchStore::Loaded l = MatchStore::load_match(fake.ports(), id, content());
        ASSERT_TRUE(l.playable()) << l.status << ::testing::PrintToString(l.problems);
        l.session->run_to_end();
        EXPECT_TRUE(l.session->is_finished());
        // The return value is not checked, since it depends on whether the entry had already
        // reached the records. What must hold is that the match ends up there once.
        Records::backfill(fake.ports(), content());
        EXPECT_EQ(recorded(fake, id), 1);
        const Value listed = LocalSession::list_matches(fake.ports(), content());
        // One listed match also shows that no leftover of an interrupted save is taken for a
        // second one.
        ASSERT_EQ(Val::size(listed), 1);
        EXPECT_TRUE(Val::get_bool(listed[0], "finished"));
    }
}

INSTANTIATE_TEST_SUITE_P(Calls, SaveFaults, ::testing::ValuesIn(KINDS),
                         [](const ::testing::TestParamInfo<Kind>& info) {
                             return std::string(info.param.name);
                         });
