/*
 * Runs the disk file port against a real temporary directory and the in-memory port against
 * injected faults. The calls share one convention: make_dirs and rename return an empty string on
 * success and a message otherwise, write_file returns a FileError naming the step that failed, and
 * read and list return nullopt. The memory test depends on its order, since each fault is armed
 * before the write it has to hit and the bytes are compared after restart().
 */
#include "net/ports.h"

#include <sys/stat.h>

#include <algorithm>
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
    // The cap is inclusive: five bytes fit a cap of 5, while a cap of 4 gives nullopt and not a
    // shortened text.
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

TEST(DiskFiles, ReadsOnlyRegularFilesAndSaysWhyNot) {
    TempDir tmp;
    DiskFiles files;
    ASSERT_TRUE(files.write_file(tmp.path / "x.json", "hello").ok());
    // A plain blocking open of a FIFO waits for a writer, so a read that did not check the file
    // type could hang here.
    ASSERT_EQ(::mkfifo((tmp.path / "pipe.json").c_str(), 0600), 0);
    std::filesystem::create_symlink(tmp.path / "x.json", tmp.path / "link.json");
    std::filesystem::create_symlink(tmp.path / "none", tmp.path / "dangling.json");
    std::filesystem::create_directory(tmp.path / "dir.json");
    struct Case {
        const char* name;
        uint64_t cap;
        ReadFault fault;
    };
    const Case cases[] = {
        {"x.json", 5, ReadFault::None},         {"link.json", 5, ReadFault::None},
        {"x.json", 4, ReadFault::TooLarge},     {"pipe.json", 5, ReadFault::NotRegular},
        {"dir.json", 5, ReadFault::NotRegular}, {"dangling.json", 5, ReadFault::Failed},
        {"missing.json", 5, ReadFault::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ReadError error;
        const std::optional<std::string> text = files.read(tmp.path / c.name, c.cap, &error);
        EXPECT_EQ(text.has_value(), c.fault == ReadFault::None);
        EXPECT_EQ(error.fault, c.fault);
        // Only Failed carries a message; TooLarge and NotRegular are told by the fault alone.
        EXPECT_EQ(error.text.empty(), c.fault != ReadFault::Failed);
    }
    // Directory order is unspecified, hence the sort. The list drops dir.json but keeps the pipe
    // and the dangling link.
    std::vector<std::string> names = *files.list(tmp.path);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names,
              (std::vector<std::string>{"dangling.json", "link.json", "pipe.json", "x.json"}));
    // exists and remove act on the link itself, so its absent target does not matter.
    EXPECT_TRUE(files.exists(tmp.path / "dangling.json"));
    EXPECT_TRUE(files.remove(tmp.path / "dangling.json"));
    EXPECT_FALSE(files.exists(tmp.path / "dangling.json"));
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
    // The sync of /d/a is the first and passes; that of /d/b is the second and fails after its
    // bytes were written.
    files.fail_nth(TestPorts::Op::Sync, 2, "disk full");
    EXPECT_TRUE(files.write_file("/d/a", "1111").ok());
    const FileError e = files.write_file("/d/b", "2222");
    EXPECT_EQ(e.step, FileStep::Sync);
    EXPECT_EQ(e.text, "disk full");

    // The write of /d/c sets off the crash before its sync can run.
    files.crash_after(TestPorts::Op::Write, 1);
    files.write_file("/d/c", "3333");
    EXPECT_TRUE(files.crashed());
    files.write_file("/d/e", "lost");  // after the crash nothing lands
    files.restart();
    // A synced file survives whole; an unsynced one keeps its first half, so "2222" comes back as
    // "22".
    EXPECT_EQ(files.bytes("/d/a"), "1111");
    EXPECT_EQ(files.bytes("/d/b"), "22");  // written but never synced
    EXPECT_EQ(files.bytes("/d/c"), "33");
    EXPECT_EQ(files.bytes("/d/e"), std::nullopt);
}
