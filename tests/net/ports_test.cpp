#include "net/ports.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/fake_ports.h"
#include "tests/support/temp_dir.h"

using TestData::TempDir;

TEST(DiskFiles, WritesReadsListsRenamesAndRemoves) {
    TempDir tmp;
    DiskFiles files;
    const auto dir = tmp.path / "a" / "b";
    EXPECT_EQ(files.list(dir), std::nullopt);
    EXPECT_EQ(files.make_dirs(dir), "");
    EXPECT_EQ(files.make_dirs(dir), "");
    EXPECT_TRUE(files.write_file(dir / "x.tmp", "hello").ok());
    EXPECT_EQ(files.rename(dir / "x.tmp", dir / "x.json"), "");
    EXPECT_EQ(files.read(dir / "x.json", 5), "hello");
    EXPECT_EQ(files.read(dir / "x.json", 4), std::nullopt);  // over the cap
    EXPECT_EQ(files.list(dir), std::vector<std::string>{"x.json"});
    EXPECT_TRUE(files.mtime(dir / "x.json").has_value());
    EXPECT_TRUE(files.exists(dir / "x.json"));
    EXPECT_TRUE(files.remove(dir / "x.json"));
    EXPECT_TRUE(files.remove(dir / "x.json"));  // already gone
    EXPECT_FALSE(files.exists(dir / "x.json"));
    EXPECT_EQ(files.read(dir / "x.json", 100), std::nullopt);
}

TEST(DiskFiles, NamesTheFailedStep) {
    TempDir tmp;
    DiskFiles files;
    const FileError e = files.write_file(tmp.path / "missing" / "x.json", "x");
    EXPECT_EQ(e.step, FileStep::Open);
    EXPECT_FALSE(e.text.empty());
    EXPECT_NE(files.rename(tmp.path / "nope", tmp.path / "x"), "");
    EXPECT_TRUE(files.write_file(tmp.path / "f", "x").ok());
    EXPECT_NE(files.make_dirs(tmp.path / "f" / "g"), "");  // a file is in the way
}

TEST(MemoryFiles, FailsTheNthCallAndTearsUnsyncedFilesAtACrash) {
    TestPorts::MemoryFiles files;
    ASSERT_EQ(files.make_dirs("/d"), "");
    files.fail_nth(TestPorts::Op::Sync, 2, "disk full");
    EXPECT_TRUE(files.write_file("/d/a", "1111").ok());
    const FileError e = files.write_file("/d/b", "2222");
    EXPECT_EQ(e.step, FileStep::Sync);
    EXPECT_EQ(e.text, "disk full");

    files.crash_after(TestPorts::Op::Write, 1);
    files.write_file("/d/c", "3333");
    EXPECT_TRUE(files.crashed());
    files.write_file("/d/e", "lost");  // after the crash nothing lands
    files.restart();
    EXPECT_EQ(files.bytes("/d/a"), "1111");
    EXPECT_EQ(files.bytes("/d/b"), "22");  // written but never synced
    EXPECT_EQ(files.bytes("/d/c"), "33");
    EXPECT_EQ(files.bytes("/d/e"), std::nullopt);
}
