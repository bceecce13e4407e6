// The store on a real disk: a reader never sees a save that is cut short.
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
    DiskFiles writer_files, reader_files;
    SystemClock clock;
    SystemEntropy entropy;
    TestPorts::CapturingLog writer_log, reader_log;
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
    for (int i = 0; i < 150 || loads < 20; ++i) {
        (*s->draft(i % 2))["recruit"][std::to_string(i)] = Value::array({"pikes"});
        s->save_draft(i % 2);
    }
    done = true;
    watcher.join();
    EXPECT_EQ(bad, 0);
    EXPECT_GE(loads, 20);
    EXPECT_TRUE(writer_log.lines.empty());
}
