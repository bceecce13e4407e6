// The store on a real disk: a reader never sees a save that is cut short.
#include <sys/stat.h>

#include <atomic>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "net/local_session.h"
#include "net/match_store.h"
#include "tests/net/net_fixture.h"
#include "tests/support/temp_dir.h"

using TestData::TempDir;

TEST(MatchStoreDisk, ReadersSeeOnlyWholeSavesWhileAMatchSaves) {
    TempDir tmp;
    // Writer and reader get their own file objects and logs, so they meet on the disk alone.
    DiskFiles writer_files, reader_files;
    SystemClock clock;
    SystemEntropy entropy;
    TestPorts::CapturingLog writer_log, reader_log;
    // NetPorts holds plain pointers, so the files, clock, entropy and logs must outlive both ports
    // and the session made from them.
    auto ports = [&](Files& files, WarningLog& log) {
        NetPorts p;
        p.files = &files;
        p.clock = &clock;
        p.entropy = &entropy;
        p.log = &log;
        p.data_dir = tmp.path;
        return p;
    };
    const NetPorts writer = ports(writer_files, writer_log);
    const NetPorts reader = ports(reader_files, reader_log);

    const auto s = LocalSession::create(writer, NetFixture::content(), {"assize", "host", "kiln"},
                                        {0, 1}, "skirmish");
    ASSERT_NE(s, nullptr);
    // Shared by the two threads, hence atomic.
    std::atomic<bool> done{false};
    std::atomic<int> loads{0}, bad{0};
    std::thread watcher([&] {
        while (!done) {
            for (const Value& row : MatchStore::list_all(reader, NetFixture::content()))
                if (!Val::get_bool(row, "playable")) ++bad;
            if (!MatchStore::load_match(reader, s->id(), NetFixture::content(), false).playable())
                ++bad;
            ++loads;
        }
    });
    // Runs for at least 150 saves and goes on until the watcher has finished 20 loads, so a slow
    // reader still overlaps with the writing. With 12 loads done at save 150, the saving carries
    // on.
    for (int i = 0; i < 150 || loads < 20; ++i) {
        (*s->draft(i % 2))["recruit"][std::to_string(i)] = Value::array({"pikes"});
        s->save_draft(i % 2);
    }
    done = true;
    // Join before reading the counters, so a load still in progress is counted.
    watcher.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GE(loads, 20);
    EXPECT_TRUE(writer_log.lines.empty());
}

// Every ".json" name gets a row, whatever the file is, and nothing waits on a pipe: a link to a
// sound save still plays; pipes, links to them and links to nothing are damaged rows that can
// be deleted.
TEST(MatchStoreDisk, LinksAndPipesListAsRowsAndNeverBlock) {
    TempDir tmp;
    DiskFiles files;
    SystemClock clock;
    TestPorts::CapturingLog log;
    NetPorts ports;
    ports.files = &files;
    ports.clock = &clock;
    ports.log = &log;
    ports.data_dir = tmp.path;
    const std::filesystem::path dir = MatchStore::dir(ports);
    std::filesystem::create_directories(dir);
    // The real save lies outside the match directory, where the store sees it through the link
    // alone.
    const std::filesystem::path elsewhere = tmp.path / "kept.json";
    ASSERT_TRUE(
        files
            .write_file(elsewhere, NetFixture::envelope_of(NetFixture::sound_state(), "1-1").dump())
            .ok());
    std::filesystem::create_symlink(elsewhere, dir / "1-1.json");
    // Opening a pipe to read waits for a writer, and none comes here. The store must see the
    // file's kind before it opens it, or the test would hang.
    ASSERT_EQ(::mkfifo((dir / "1-2.json").c_str(), 0600), 0);
    std::filesystem::create_symlink(dir / "1-2.json", dir / "1-3.json");
    std::filesystem::create_symlink(tmp.path / "gone.json", dir / "1-4.json");
    std::filesystem::create_directory(dir / "1-5.json");

    struct Case {
        const char* id;
        std::string_view status;
        const char* line;  // "" for none
    };
    const Case cases[] = {
        {"1-1", MatchStore::CURRENT, ""},
        {"1-2", MatchStore::CORRUPT, "the file is not a JSON object (not a regular file)"},
        {"1-3", MatchStore::CORRUPT, "the file is not a JSON object (not a regular file)"},
        {"1-4", MatchStore::CORRUPT,
         "the file is not a JSON object (cannot be read: No such file or directory)"},
    };
    const Value rows = MatchStore::list_all(ports, NetFixture::content());
    // Five names end in ".json", but the directory gets no row, which leaves four.
    ASSERT_EQ(rows.size(), std::size(cases));  // the directory is no save
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        const MatchStore::Loaded l = MatchStore::load_match(ports, c.id, NetFixture::content());
        EXPECT_EQ(l.status, c.status);
        EXPECT_EQ(l.problems,
                  *c.line ? std::vector<std::string>{c.line} : std::vector<std::string>{});
        bool listed = false;
        for (const Value& row : rows)
            if (Val::get_text(row, "id") == c.id) {
                listed = true;
                EXPECT_EQ(Val::get_text(row, "status"), c.status);
                if (c.status == MatchStore::CORRUPT) {
                    // Even the link to nothing, whose target has no time of its own, needs a time
                    // for the list.
                    EXPECT_GT(Val::get_int(row, "updated"), 0);
                }
            }
        EXPECT_TRUE(listed);
    }
    // The order matters: once the pipe 1-2 is gone, 1-3 is a link to nothing and must still be
    // deletable.
    for (const char* id : {"1-2", "1-3", "1-4"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(MatchStore::remove(ports, id));
    }
    EXPECT_EQ(MatchStore::list_all(ports, NetFixture::content()).size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(elsewhere));  // deleting the link kept its target
    // symlink_status looks at the name itself and does not follow a link.
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir / "1-2.json")));
}
