// The outside world of the sessions and services: files, clock, random draws and the warning log,
// as small interfaces with their real implementations, so that tests can swap in fakes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Which step of writing a whole file failed.
enum class FileStep { None, Open, Write, Sync, Close };

struct FileError {
    FileStep step = FileStep::None;
    std::string text;  // the platform's text for the error
    bool ok() const { return step == FileStep::None; }
};

// Every call answers plainly; none throws.
class Files {
  public:
    virtual ~Files() = default;
    // Makes the directory with its parents; "" when it exists afterwards, else the error text.
    virtual std::string make_dirs(const std::filesystem::path& dir) = 0;
    // Creates or truncates the file, writes the bytes, flushes them to the device and closes it.
    virtual FileError write_file(const std::filesystem::path& file, std::string_view bytes) = 0;
    // Moves `from` over `to` in one step; "" or the error text.
    virtual std::string rename(const std::filesystem::path& from,
                               const std::filesystem::path& to) = 0;
    // True when the file is gone afterwards.
    virtual bool remove(const std::filesystem::path& file) = 0;
    virtual bool exists(const std::filesystem::path& file) = 0;
    // The whole file when it can be read and holds at most `cap` bytes; nullopt otherwise.
    virtual std::optional<std::string> read(const std::filesystem::path& file, uint64_t cap) = 0;
    // The names of the regular files directly in `dir`; nullopt when it cannot be opened.
    virtual std::optional<std::vector<std::string>> list(const std::filesystem::path& dir) = 0;
    // The modification time in Unix seconds; nullopt when unknown.
    virtual std::optional<int64_t> mtime(const std::filesystem::path& file) = 0;
};

class Clock {
  public:
    virtual ~Clock() = default;
    virtual int64_t unix_seconds() = 0;
};

// Non-deterministic draws (match seeds and ids), never used by the rules.
class Entropy {
  public:
    virtual ~Entropy() = default;
    virtual uint32_t next_u32() = 0;
};

class WarningLog {
  public:
    virtual ~WarningLog() = default;
    virtual void warn(const std::string& line) = 0;
};

// The ports handed to the sessions and stores; they are not owned.
struct NetPorts {
    Files* files = nullptr;
    Clock* clock = nullptr;
    Entropy* entropy = nullptr;
    WarningLog* log = nullptr;
    std::filesystem::path data_dir;
    std::filesystem::path records_path;  // empty: data_dir / "records.json"

    std::filesystem::path records_file() const {
        return records_path.empty() ? data_dir / "records.json" : records_path;
    }
    std::filesystem::path matches_dir() const { return data_dir / "matches"; }
};

// The real ports.

class DiskFiles : public Files {
  public:
    std::string make_dirs(const std::filesystem::path& dir) override;
    FileError write_file(const std::filesystem::path& file, std::string_view bytes) override;
    std::string rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    bool remove(const std::filesystem::path& file) override;
    bool exists(const std::filesystem::path& file) override;
    std::optional<std::string> read(const std::filesystem::path& file, uint64_t cap) override;
    std::optional<std::vector<std::string>> list(const std::filesystem::path& dir) override;
    std::optional<int64_t> mtime(const std::filesystem::path& file) override;
};

class SystemClock : public Clock {
  public:
    int64_t unix_seconds() override;
};

class SystemEntropy : public Entropy {
  public:
    uint32_t next_u32() override;
};

class StderrLog : public WarningLog {
  public:
    void warn(const std::string& line) override;
};
