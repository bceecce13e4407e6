// The held listing of saved matches: always what the store lists, rereading only changed files.
#include "net/save_index.h"

#include <filesystem>
#include <random>

#include <gtest/gtest.h>

#include "net/local_session.h"
#include "net/match_store.h"
#include "net/records.h"
#include "rules/base/canon.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_dir.h"

namespace {

using NetFixture::content;
using TestPorts::FakePorts;
using TestPorts::Op;

// The ids share their first part and differ only in the number after the dash, so id_of(2) is
// "1700000000-2" and each number names a file of its own.
std::string id_of(int n) {
    return "1700000000-" + std::to_string(n);
}

// A save whose text keeps its length when `updated` moves within the same number of digits.
std::string save_text(int n, int64_t updated, bool finished = false) {
    // Each save starts from the same sound state, so two of them differ only in id, `updated` and,
    // when finished, the phase and winners.
    Value state = NetFixture::sound_state(7);
    if (finished) {
        state["phase"] = "finished";
        state["winners"] = Value::array({0});
    }
    return NetFixture::envelope_of(state, id_of(n), updated).dump();
}

// Compares canonical text, so a mismatch prints both listings whole.
void expect_same(const Value& got, const Value& want) {
    EXPECT_EQ(Canon::to_text(got), Canon::to_text(want));
}

}  // namespace

// One index lives through 300 random changes and must agree with a fresh MatchStore::list_all
// after each. The seed is fixed, and the trace names the step that failed.
TEST(SaveIndex, ListsAsTheStoreThroughWritesRewritesDeletesDamageAndTouches) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    SaveIndex index(ports, content());
    std::mt19937 rng(11);
    const std::string damaged[] = {"{", "[]", "{\"v\": 99}", "not json at all"};
    for (int step = 0; step < 300; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        // With only six ids, the writes, removals, damage and touches keep landing on the same
        // files, which is where a held row could go stale.
        const int n = static_cast<int>(rng() % 6);
        const std::filesystem::path path = MatchStore::path_of(ports, id_of(n));
        const int64_t second = 1700000000 + step / 10;  // several steps share each second
        switch (rng() % 6) {
            case 0:
            case 1:  // a write, often the same size as the one it replaces
                // `updated` stays between 1700000100 and 1700000108, always ten digits, so the
                // length of the text changes only with the finished flag.
                fake.files.put(path, save_text(n, 1700000100 + rng() % 9, rng() % 2), second);
                break;
            case 2:
                MatchStore::remove(ports, id_of(n));
                break;
            case 3:
                fake.files.put(path, damaged[rng() % 4], second);
                break;
            case 4:  // only the time moves: a damaged file is listed by it
                // The time is set ahead of the step, so a later write can carry an earlier one: a
                // touch at step 0 gives 1700000007, a write at step 10 gives 1700000001. A time
                // that moves back must count as a change too.
                fake.files.touch(path, second + 7);
                break;
            case 5:  // something else in the folder
                fake.files.put(MatchStore::dir(ports) / "notes.txt", "x", second);
                break;
        }
        expect_same(index.list(), MatchStore::list_all(ports, content()));
        // Taken after the first listing, which has already absorbed this step's change. The second
        // listing must then leave the figure alone.
        const int64_t reads = index.reads();
        const int listed_reads = fake.files.count(Op::Read);
        expect_same(index.list(), MatchStore::list_all(ports, content()));
        EXPECT_EQ(index.reads(), reads);  // nothing changed, nothing reread
        // The store's own listing does read files in the same span, which shows that the port's
        // counter is working.
        EXPECT_GT(fake.files.count(Op::Read), listed_reads);
    }
}

// reads() is a running total over the life of the index: 4 after the first listing, 5 after one
// rewrite, 6 after one forget, and still 6 after a removal.
TEST(SaveIndex, RereadsOnlyTheFileThatChangedOrWasForgotten) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    for (int n = 0; n < 4; ++n) NetFixture::put_save(fake, id_of(n), save_text(n, 1700000100));
    SaveIndex index(ports, content());
    EXPECT_EQ(Val::size(index.list()), 4);
    EXPECT_EQ(index.reads(), 4);
    // Counted at the file port as well, so the claim does not rest on the index's own counter.
    const int reads = fake.files.count(Op::Read);
    index.list();
    EXPECT_EQ(fake.files.count(Op::Read), reads);  // not a byte of any save is read again

    // The new text has the old length and a later `updated`. One read brings it in, and its row
    // moves to the front because the newest save is listed first.
    NetFixture::put_save(fake, id_of(2), save_text(2, 1700000200));
    const Value rows = index.list();
    EXPECT_EQ(index.reads(), 5);
    EXPECT_EQ(Val::get_text(rows[0], "id"), id_of(2));
    // The file itself is unchanged; dropping the held entry is enough to make the next listing
    // read it again.
    index.forget(id_of(1));
    index.list();
    EXPECT_EQ(index.reads(), 6);
    // A file that is gone loses its row without costing a read.
    MatchStore::remove(ports, id_of(3));
    EXPECT_EQ(Val::size(index.list()), 3);
    EXPECT_EQ(index.reads(), 6);
}

TEST(SaveIndex, SeesSameSizeRewritesWithinASecondOnDisk) {
    TestData::TempDir tmp;
    DiskFiles files;
    TestPorts::ManualClock clock;
    TestPorts::CapturingLog log;
    // The ports hold plain pointers to the locals above, which are declared first and so outlive
    // the index.
    NetPorts ports;
    ports.files = &files;
    ports.clock = &clock;
    ports.log = &log;
    ports.data_dir = tmp.path;
    ASSERT_EQ(MatchStore::write(ports, id_of(1), TestData::parse(save_text(1, 1700000101).c_str())),
              "");
    SaveIndex index(ports, content());
    EXPECT_EQ(Val::get_int(index.list()[0], "updated"), 1700000101);
    // The same length, written at once: only the file's id and nanoseconds tell them apart.
    ASSERT_EQ(MatchStore::write(ports, id_of(1), TestData::parse(save_text(1, 1700000102).c_str())),
              "");
    EXPECT_EQ(Val::get_int(index.list()[0], "updated"), 1700000102);
    const std::filesystem::path path = MatchStore::path_of(ports, id_of(1));
    // Three bytes of JSON cannot be a whole save, so the row turns to "corrupt".
    std::filesystem::resize_file(path, 3);
    expect_same(index.list(), MatchStore::list_all(ports, content()));
    EXPECT_EQ(Val::get_text(index.list()[0], "status"), "corrupt");
    // Neither size nor content changes here, but a damaged file is listed by its time, so the held
    // row must follow even a step back.
    std::filesystem::last_write_time(
        path, std::filesystem::last_write_time(path) - std::chrono::hours(5));
    expect_same(index.list(), MatchStore::list_all(ports, content()));
    EXPECT_TRUE(log.lines.empty());
}

TEST(SaveIndex, StatTellsFilesApartAndNamesLinks) {
    TestData::TempDir tmp;
    DiskFiles files;
    const std::filesystem::path a = tmp.path / "a.json", b = tmp.path / "b.json";
    ASSERT_TRUE(files.write_file(a, "12345").ok());
    ASSERT_TRUE(files.write_file(b, "12345").ok());
    // Both files hold the same five bytes, so the size cannot tell them apart and the inode has
    // to.
    const std::optional<FileStat> sa = files.stat(a), sb = files.stat(b);
    ASSERT_TRUE(sa && sb);
    EXPECT_EQ(sa->size, 5);
    EXPECT_NE(sa->inode, sb->inode);
    EXPECT_FALSE(sa->link);
    std::filesystem::create_symlink(a, tmp.path / "c.json");
    const std::optional<FileStat> sc = files.stat(tmp.path / "c.json");
    ASSERT_TRUE(sc);
    // A link is reported as one, while its inode is that of the file it points to. A missing path
    // gives no value at all.
    EXPECT_TRUE(sc->link);
    EXPECT_EQ(sc->inode, sa->inode);
    EXPECT_FALSE(files.stat(tmp.path / "none.json"));
}

TEST(RecordsBackfill, ReadsOnceLoadsOnlyWhatIsMissingAndWritesOnce) {
    FakePorts fake;
    const NetPorts ports = fake.ports();
    // 1 and 2 finished, 1 already recorded; 3 still running; 4 a finished tutorial.
    for (int n = 1; n <= 4; ++n) {
        Value state = NetFixture::sound_state(7);
        if (n != 3) {
            state["phase"] = "finished";
            state["winners"] = Value::array({0});
        }
        Value e = NetFixture::envelope_of(state, id_of(n), 1700000100 + n);
        e["tutorial"] = n == 4;
        NetFixture::put_save(fake, e);
    }
    // Save 1 is recorded beforehand, so that backfill finds it in the records file and need not
    // load it.
    const MatchStore::Loaded first = MatchStore::load_match(ports, id_of(1), content());
    ASSERT_TRUE(first.session) << first.status << ::testing::PrintToString(first.problems);
    ASSERT_TRUE(Records::record(ports, *first.session));
    // The listing is made before the counts are taken, so its own reads stay out of the figures
    // below.
    SaveIndex index(ports, content());
    const Value entries = index.list();
    const int reads = fake.files.count(Op::Read), renames = fake.files.count(Op::Rename);
    // Only save 2 is new: 1 is already recorded, 3 is not finished and 4 is a tutorial.
    EXPECT_EQ(Records::backfill(ports, content(), entries), 1);
    // The records file, then saves 2 and 4 (the tutorial shows only once loaded).
    EXPECT_EQ(fake.files.count(Op::Read) - reads, 3);
    EXPECT_EQ(fake.files.count(Op::Rename) - renames, 1);
    Value ids = Value::array();
    for (const Value& e : Records::load_all(ports)) ids.push_back(Val::get_text(e, "id"));
    expect_same(ids, Value::array({id_of(1), id_of(2)}));

    EXPECT_EQ(Records::backfill(ports, content(), entries), 0);
    EXPECT_EQ(fake.files.count(Op::Rename) - renames, 1);  // nothing new: no write
}

TEST(LocalSessionSave, SaveProblemTellsTheFirstSaveFailed) {
    FakePorts fake;
    // A save ends in a rename, so failing the first one fails the save made during create. The
    // session is still returned and `problem` stays empty; the text is kept in save_problem()
    // until a later save succeeds.
    fake.files.fail_nth(Op::Rename, 1, "Read-only file system");
    std::string problem;
    const auto s = LocalSession::create(fake.ports(), content(), {"assize", "host"}, {0},
                                        "skirmish", 2, false, {}, &problem);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(problem, "");
    EXPECT_NE(s->save_problem().find("Read-only file system"), std::string::npos);
    EXPECT_TRUE(s->save());
    EXPECT_EQ(s->save_problem(), "");
}
