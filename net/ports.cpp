// The real ports: POSIX files with flushes to the device, the system clock, the system's random
// device and standard error.
#include "net/ports.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>
#include <system_error>

namespace {

std::string error_text(int code) {
    return std::generic_category().message(code);
}

// Closes on every path out, so that a failed step leaks no descriptor.
struct Descriptor {
    int fd = -1;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
    int release() {
        const int out = fd;
        fd = -1;
        return out;
    }
};

// Makes a finished rename survive a power cut; where the directory cannot be synced the file
// is still whole, so a failure here is not reported.
void sync_dir(const std::filesystem::path& dir) {
    Descriptor d{::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)};
    if (d.fd >= 0) ::fsync(d.fd);
}

}  // namespace

std::string DiskFiles::make_dirs(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(dir, ec)) return error_text(ENOTDIR);
    return "";
}

FileError DiskFiles::write_file(const std::filesystem::path& file, std::string_view bytes) {
    Descriptor d{::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644)};
    if (d.fd < 0) return {FileStep::Open, error_text(errno)};
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(d.fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return {FileStep::Write, error_text(errno)};
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(d.fd) != 0) return {FileStep::Sync, error_text(errno)};
    if (::close(d.release()) != 0) return {FileStep::Close, error_text(errno)};
    return {};
}

std::string DiskFiles::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) return error_text(errno);
    sync_dir(to.parent_path());
    return "";
}

bool DiskFiles::remove(const std::filesystem::path& file) {
    if (::unlink(file.c_str()) == 0 || errno == ENOENT) return true;
    return false;
}

bool DiskFiles::exists(const std::filesystem::path& file) {
    struct stat st {};
    return ::lstat(file.c_str(), &st) == 0;
}

std::optional<std::string> DiskFiles::read(const std::filesystem::path& file, uint64_t cap,
                                           ReadError* error) {
    auto fail = [error](ReadFault fault, int code = 0) -> std::optional<std::string> {
        if (error) *error = {fault, code ? error_text(code) : std::string()};
        return std::nullopt;
    };
    // Looked at before opening: opening a pipe would wait for a writer, and a device may act.
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return fail(ReadFault::Failed, errno);
    if (!S_ISREG(st.st_mode)) return fail(ReadFault::NotRegular);
    Descriptor d{::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)};
    if (d.fd < 0) return fail(ReadFault::Failed, errno);
    // The name may have been replaced between the look and the open.
    if (::fstat(d.fd, &st) != 0) return fail(ReadFault::Failed, errno);
    if (!S_ISREG(st.st_mode)) return fail(ReadFault::NotRegular);
    if (static_cast<uint64_t>(st.st_size) > cap) return fail(ReadFault::TooLarge);
    std::string text;
    text.reserve(static_cast<size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(d.fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fail(ReadFault::Failed, errno);
        }
        if (n == 0) break;
        // The file may have grown since the size was taken.
        if (text.size() + static_cast<size_t>(n) > cap) return fail(ReadFault::TooLarge);
        text.append(buffer, static_cast<size_t>(n));
    }
    return text;
}

std::optional<std::vector<std::string>> DiskFiles::list(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) break;
        // Links and pipes are listed too, so that a damaged save can be seen and deleted.
        std::error_code kind;
        if (!it->is_directory(kind)) names.push_back(it->path().filename().string());
    }
    return names;
}

std::optional<int64_t> DiskFiles::mtime(const std::filesystem::path& file) {
    struct stat st {};
    // A link that leads nowhere still has a time of its own.
    if (::stat(file.c_str(), &st) != 0 && ::lstat(file.c_str(), &st) != 0) return std::nullopt;
    return static_cast<int64_t>(st.st_mtime);
}

std::optional<FileStat> DiskFiles::stat(const std::filesystem::path& file) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0) return std::nullopt;
    FileStat out;
    out.link = S_ISLNK(st.st_mode);
    if (out.link && ::stat(file.c_str(), &st) != 0) return std::nullopt;
    out.size = static_cast<int64_t>(st.st_size);
    out.mtime_ns = static_cast<int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 +
                   static_cast<int64_t>(st.st_mtim.tv_nsec);
    out.device = static_cast<uint64_t>(st.st_dev);
    out.inode = static_cast<uint64_t>(st.st_ino);
    return out;
}

int64_t SystemClock::unix_seconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

uint32_t SystemEntropy::next_u32() {
    try {
        static thread_local std::random_device device;
        return static_cast<uint32_t>(device());
    } catch (const std::exception&) {
        // No random device: the clock's finest ticks still tell matches apart.
        static thread_local uint64_t mix = 0x9E3779B97F4A7C15ull;
        mix += static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        mix ^= mix >> 31;
        mix *= 0xBF58476D1CE4E5B9ull;
        return static_cast<uint32_t>(mix >> 16);
    }
}

void StderrLog::warn(const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
}
