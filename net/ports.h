// The outside world of the sessions and services: files, clock, random draws and the warning log,
// as small interfaces with their real implementations, so that tests can swap in fakes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Which step of writing a whole file failed.
enum class FileStep { None, Open, Write, Sync, Close };

// What identifies one version of a file: a rewrite changes its size, its time or its id.
struct FileStat {
    int64_t size = 0;
    int64_t mtime_ns = 0;  // modification time, nanoseconds since the Unix epoch
    uint64_t device = 0;
    uint64_t inode = 0;  // with the device, the file's id: a rename over it gives another
    bool link = false;   // the name is a symbolic link; the rest describes its target
    bool operator==(const FileStat&) const = default;
};

struct FileError {
    FileStep step = FileStep::None;
    std::string text;  // the platform's text for the error
    bool ok() const { return step == FileStep::None; }
};

// Why a whole file could not be read.
enum class ReadFault { None, NotRegular, TooLarge, Failed };

struct ReadError {
    ReadFault fault = ReadFault::None;
    std::string text;  // the platform's text for a failed read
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
    // True when the name is taken, by a file of any kind or a link (even one leading nowhere).
    virtual bool exists(const std::filesystem::path& file) = 0;
    // The whole file when it is a regular file (or a link to one) holding at most `cap` bytes;
    // otherwise nullopt, with the reason in `error` when given. Never blocks on a pipe.
    virtual std::optional<std::string> read(const std::filesystem::path& file, uint64_t cap,
                                            ReadError* error = nullptr) = 0;
    // The names directly in `dir` of everything but directories: regular files, links, pipes
    // and the like; nullopt when it cannot be opened.
    virtual std::optional<std::vector<std::string>> list(const std::filesystem::path& dir) = 0;
    // The modification time in Unix seconds; nullopt when unknown.
    virtual std::optional<int64_t> mtime(const std::filesystem::path& file) = 0;
    // Size, time and id of the file a read would see, and whether its name is a link; nullopt
    // when unknown.
    virtual std::optional<FileStat> stat(const std::filesystem::path& file) = 0;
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

// One HTTP request of the server clients.
struct HttpRequest {
    std::string method;  // "GET", "POST" or "PUT"
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;      // sent with POST and PUT
    int64_t max_body = 0;  // a longer answer body is no answer; 0: no cap
};

struct HttpAnswer {
    int64_t status = 0;  // 0: no answer (no connection, cut off, too long)
    std::string body;
};

// Redirects are never followed: a 3xx comes back as an answer like any other status.
class HttpTransport {
  public:
    virtual ~HttpTransport() = default;
    // The request's id, 0 when it cannot start. `done` is called once, later, never from inside
    // send, and never after cancel of that id.
    virtual uint64_t send(const HttpRequest& request, std::function<void(HttpAnswer)> done) = 0;
    virtual void cancel(uint64_t id) = 0;
};

// One-shot timers and calls at the end of the current frame, on the one main thread.
class Scheduler {
  public:
    virtual ~Scheduler() = default;
    // The timer's id, never 0; after cancel of that id, `fire` is not called.
    virtual uint64_t after(double seconds, std::function<void()> fire) = 0;
    virtual void cancel(uint64_t id) = 0;
    virtual void end_of_frame(std::function<void()> call) = 0;
};

// The one sound the services play; silent until the client binds it to its sound player.
class SoundCue {
  public:
    virtual ~SoundCue() = default;
    virtual void play(const std::string& /*event*/, double /*pitch*/ = 1.0) {}
};

// The protected store of one secret, the chat bearer token.
class CredentialStore {
  public:
    virtual ~CredentialStore() = default;
    // False when the store did not take it.
    virtual bool store(const std::string& secret) = 0;
    // nullopt when there is none or the store cannot be read.
    virtual std::optional<std::string> read() = 0;
    // True when no secret is stored afterwards.
    virtual bool remove() = 0;
};

// The ports handed to the sessions and stores; they are not owned.
struct NetPorts {
    Files* files = nullptr;
    Clock* clock = nullptr;
    Entropy* entropy = nullptr;
    WarningLog* log = nullptr;
    HttpTransport* http = nullptr;
    Scheduler* scheduler = nullptr;
    SoundCue* sound = nullptr;
    CredentialStore* credentials = nullptr;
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
    std::optional<std::string> read(const std::filesystem::path& file, uint64_t cap,
                                    ReadError* error = nullptr) override;
    std::optional<std::vector<std::string>> list(const std::filesystem::path& dir) override;
    std::optional<int64_t> mtime(const std::filesystem::path& file) override;
    std::optional<FileStat> stat(const std::filesystem::path& file) override;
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
