// Test fakes of the net ports: in-memory files with injected faults and crashes, a manual clock,
// scripted random draws and a log that keeps its lines.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "net/ports.h"

namespace TestPorts {

// The kinds of file operation that can be made to fail or "crash"; write_file counts as one
// Open, one Write, one Sync and one Close.
enum class Op { MakeDirs, Open, Write, Sync, Close, Rename, Remove, Read, List, Count };

class ManualClock : public Clock {
  public:
    explicit ManualClock(int64_t start = 1'700'000'000) : now(start) {}
    int64_t unix_seconds() override { return now; }
    int64_t now;
};

// Gives the scripted draws in order, then starts over.
class ScriptedEntropy : public Entropy {
  public:
    explicit ScriptedEntropy(std::vector<uint32_t> draws = {1, 2, 3}) : draws(std::move(draws)) {}
    uint32_t next_u32() override {
        if (draws.empty()) return 0;
        const uint32_t out = draws[next % draws.size()];
        ++next;
        return out;
    }
    std::vector<uint32_t> draws;
    size_t next = 0;
};

class CapturingLog : public WarningLog {
  public:
    void warn(const std::string& line) override { lines.push_back(line); }
    std::vector<std::string> lines;
};

// Files in memory. A file's bytes are durable once synced: at a crash every file whose latest
// bytes were not synced is torn to its first half, as a power cut may leave it. After a crash
// nothing more reaches the "disk" until restart(), as if the program had died there.
class MemoryFiles : public Files {
  public:
    struct Node {
        std::string data;
        bool synced = false;
        int64_t mtime = 0;
        bool regular = true;  // false: a pipe, a link to one, or the like, which is not read
        uint64_t id = 0;      // the file id: a new one at each write and put, kept by a rename
    };

    explicit MemoryFiles(Clock* clock = nullptr) : clock_(clock) {}

    // The nth call (from 1) of that kind from now on fails with `text`.
    void fail_nth(Op op, int n, std::string text = "Input/output error") {
        fail_op_ = op;
        fail_n_ = count(op) + n;
        fail_text_ = std::move(text);
    }
    // The program "dies" right after the nth call (from 1) of that kind from now on.
    void crash_after(Op op, int n) {
        crash_op_ = op;
        crash_n_ = count(op) + n;
    }
    bool crashed() const { return dead_; }
    // Comes back after a crash with what the disk held then; clears pending faults.
    void restart() {
        if (dead_) {
            files = after_crash_;
            dirs = dirs_after_crash_;
        }
        dead_ = false;
        fail_op_ = crash_op_ = Op::Count;
    }
    int count(Op op) const { return counts_[static_cast<int>(op)]; }

    std::string make_dirs(const std::filesystem::path& dir) override {
        if (dead_) return "";
        if (std::string e = step(Op::MakeDirs); !e.empty()) return e;
        for (std::filesystem::path p = dir; !p.empty() && p != p.root_path(); p = p.parent_path())
            dirs.insert(p.lexically_normal().string());
        after(Op::MakeDirs);
        return "";
    }

    FileError write_file(const std::filesystem::path& file, std::string_view bytes) override {
        if (dead_) return {};
        const std::string key = file.lexically_normal().string();
        if (std::string e = step(Op::Open); !e.empty()) return {FileStep::Open, e};
        if (!dirs.count(file.parent_path().lexically_normal().string())) {
            after(Op::Open);
            return {FileStep::Open, "No such file or directory"};
        }
        files[key] = Node{"", false, clock_ ? clock_->unix_seconds() : 0, true, ++last_id_};
        if (after(Op::Open)) return {};
        if (std::string e = step(Op::Write); !e.empty()) {
            files[key].data = std::string(bytes.substr(0, bytes.size() / 2));
            return {FileStep::Write, e};
        }
        files[key].data = std::string(bytes);
        if (after(Op::Write)) return {};
        if (std::string e = step(Op::Sync); !e.empty()) return {FileStep::Sync, e};
        files[key].synced = true;
        if (after(Op::Sync)) return {};
        if (std::string e = step(Op::Close); !e.empty()) return {FileStep::Close, e};
        after(Op::Close);
        return {};
    }

    std::string rename(const std::filesystem::path& from,
                       const std::filesystem::path& to) override {
        if (dead_) return "";
        if (std::string e = step(Op::Rename); !e.empty()) return e;
        auto it = files.find(from.lexically_normal().string());
        if (it == files.end()) return "No such file or directory";
        Node node = std::move(it->second);
        files.erase(it);
        files[to.lexically_normal().string()] = std::move(node);
        after(Op::Rename);
        return "";
    }

    bool remove(const std::filesystem::path& file) override {
        if (dead_) return true;
        if (!step(Op::Remove).empty()) return false;
        files.erase(file.lexically_normal().string());
        after(Op::Remove);
        return true;
    }

    bool exists(const std::filesystem::path& file) override {
        const std::string key = file.lexically_normal().string();
        return files.count(key) > 0 || dirs.count(key) > 0;
    }

    std::optional<std::string> read(const std::filesystem::path& file, uint64_t cap,
                                    ReadError* error = nullptr) override {
        auto fail = [error](ReadFault fault, std::string text) -> std::optional<std::string> {
            if (error) *error = {fault, std::move(text)};
            return std::nullopt;
        };
        if (std::string e = step(Op::Read); !e.empty()) return fail(ReadFault::Failed, e);
        after(Op::Read);
        auto it = files.find(file.lexically_normal().string());
        if (it == files.end()) return fail(ReadFault::Failed, "No such file or directory");
        if (!it->second.regular) return fail(ReadFault::NotRegular, "");
        if (it->second.data.size() > cap) return fail(ReadFault::TooLarge, "");
        return it->second.data;
    }

    std::optional<std::vector<std::string>> list(const std::filesystem::path& dir) override {
        if (!step(Op::List).empty()) return std::nullopt;
        after(Op::List);
        const std::string key = dir.lexically_normal().string();
        if (!dirs.count(key)) return std::nullopt;
        std::vector<std::string> names;
        for (const auto& [name, node] : files) {
            const std::filesystem::path p(name);
            if (p.parent_path().string() == key) names.push_back(p.filename().string());
        }
        return names;
    }

    std::optional<int64_t> mtime(const std::filesystem::path& file) override {
        auto it = files.find(file.lexically_normal().string());
        if (it == files.end()) return std::nullopt;
        return it->second.mtime;
    }

    std::optional<FileStat> stat(const std::filesystem::path& file) override {
        auto it = files.find(file.lexically_normal().string());
        if (it == files.end()) return std::nullopt;
        FileStat out;
        out.size = static_cast<int64_t>(it->second.data.size());
        out.mtime_ns = it->second.mtime * 1'000'000'000;
        out.inode = it->second.id;
        return out;
    }
    // Sets the file's time, as `touch` does; its bytes and id stay.
    void touch(const std::filesystem::path& file, int64_t mtime) {
        auto it = files.find(file.lexically_normal().string());
        if (it != files.end()) it->second.mtime = mtime;
    }

    // Direct access for tests.
    void put_special(const std::filesystem::path& file, int64_t mtime = 0) {
        put(file, "", mtime);
        files[file.lexically_normal().string()].regular = false;
    }
    void put(const std::filesystem::path& file, std::string data, int64_t mtime = 0) {
        dirs.insert(file.parent_path().lexically_normal().string());
        files[file.lexically_normal().string()] =
            Node{std::move(data), true, mtime, true, ++last_id_};
    }
    std::optional<std::string> bytes(const std::filesystem::path& file) const {
        auto it = files.find(file.lexically_normal().string());
        if (it == files.end()) return std::nullopt;
        return it->second.data;
    }

    std::map<std::string, Node> files;
    std::set<std::string> dirs;

  private:
    // Counts the call; the injected failure's text when this call is to fail.
    std::string step(Op op) {
        const int n = ++counts_[static_cast<int>(op)];
        if (op == fail_op_ && n == fail_n_) return fail_text_;
        return "";
    }
    // True when the program "dies" after this call.
    bool after(Op op) {
        if (op != crash_op_ || count(op) != crash_n_) return false;
        after_crash_ = files;
        for (auto& [name, node] : after_crash_)
            if (!node.synced) node.data.resize(node.data.size() / 2);
        dirs_after_crash_ = dirs;
        dead_ = true;
        return true;
    }

    Clock* clock_;
    uint64_t last_id_ = 0;
    int counts_[static_cast<int>(Op::Count)] = {};
    Op fail_op_ = Op::Count;
    int fail_n_ = 0;
    std::string fail_text_;
    Op crash_op_ = Op::Count;
    int crash_n_ = 0;
    bool dead_ = false;
    std::map<std::string, Node> after_crash_;
    std::set<std::string> dirs_after_crash_;
};

// One set of fakes and the NetPorts over them, with the data directory "/data".
struct FakePorts {
    ManualClock clock;
    MemoryFiles files{&clock};
    ScriptedEntropy entropy;
    CapturingLog log;

    NetPorts ports() {
        NetPorts p;
        p.files = &files;
        p.clock = &clock;
        p.entropy = &entropy;
        p.log = &log;
        p.data_dir = "/data";
        return p;
    }
};

}  // namespace TestPorts
