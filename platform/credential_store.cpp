// Credential stores. The file store works on descriptors (O_NOFOLLOW, fstat) so that a planted
// link cannot redirect the token; the keychain store waits for QtKeychain's jobs on a local loop.
#include "platform/credential_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include <qt6keychain/keychain.h>
#include <QEventLoop>
#include <QTimer>

// --- FileCredentialStore ---------------------------------------------------------------------

FileCredentialStore::FileCredentialStore(QString data_dir)
    : folder_((data_dir + "/" + FOLDER).toStdString()),
      path_((data_dir + "/" + FOLDER + "/" + FILE).toStdString()) {}

// Makes the folder if needed, then judges what is really there. mkdir creates one level only, so
// the data directory must already exist.
bool FileCredentialStore::_folder() const {
    if (::mkdir(folder_.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat describes the entry itself and not what a link points to, so a link in the folder's
    // place fails the directory test.
    if (::lstat(folder_.c_str(), &info) != 0) return false;
    if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) return false;
    // An existing folder with another mode, say 0755, is tightened to 0700; if that fails, the
    // store is not used.
    if ((info.st_mode & 0777) != 0700 && ::chmod(folder_.c_str(), 0700) != 0) return false;
    return true;
}

bool FileCredentialStore::store(const std::string& secret) {
    if (!_folder()) return false;
    // The secret is written to this side file and then renamed, so a reader finds the old text or
    // the new one, never a half. O_EXCL refuses an existing name, so a side file left by an
    // interrupted run has to be unlinked first.
    const std::string side = path_ + ".tmp";
    ::unlink(side.c_str());
    const int fd = ::open(side.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    size_t written = 0;
    bool ok = true;
    // write may take fewer bytes than asked or be interrupted by a signal, so it continues from
    // where it stopped.
    while (written < secret.size()) {
        const ssize_t n = ::write(fd, secret.data() + written, secret.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        written += static_cast<size_t>(n);
    }
    // The content is flushed before the rename, so that a crash does not leave the final name on
    // unwritten data.
    if (ok && ::fsync(fd) != 0) ok = false;
    // Runs after a failed write too, to release the descriptor; close can itself report a late
    // write error.
    if (::close(fd) != 0) ok = false;
    // rename(2) replaces the old file in one step; QFile::rename would refuse to.
    if (!ok || ::rename(side.c_str(), path_.c_str()) != 0) {
        ::unlink(side.c_str());
        return false;
    }
    return true;
}

// Gives nullopt for a file that is absent, unfit, unreadable or empty.
std::optional<std::string> FileCredentialStore::read() {
    const int fd = ::open(path_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    struct stat info {};
    std::optional<std::string> out;
    // The checks use the open descriptor, so they concern the very file that is read next. The
    // size limit comes before the buffer is allocated.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid() &&
        info.st_size >= 0 && static_cast<size_t>(info.st_size) <= MAX_SECRET) {
        std::string text(static_cast<size_t>(info.st_size), '\0');
        size_t got = 0;
        bool ok = true;
        while (got < text.size()) {
            const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                // A 0 means the file ended before the size fstat gave; the shorter text is kept. A
                // negative result is an error and discards it.
                ok = n == 0;
                break;
            }
            got += static_cast<size_t>(n);
        }
        text.resize(got);
        if (ok && !text.empty()) out = std::move(text);
    }
    ::close(fd);
    return out;
}

// A file that is already gone counts as removed.
bool FileCredentialStore::remove() {
    return ::unlink(path_.c_str()) == 0 || errno == ENOENT;
}

// --- KeychainCredentialStore -----------------------------------------------------------------

namespace {
enum JobKind { READ_JOB, WRITE_JOB, DELETE_JOB };
}

KeychainCredentialStore::KeychainCredentialStore(QString data_dir, WarningLog* log)
    : log_(log), file_(std::move(data_dir)) {}

KeychainCredentialStore::~KeychainCredentialStore() = default;

// Nothing here resets the flag, so store, read and remove go straight to the file for the rest of
// this object's life, and the warning is logged at most once.
void KeychainCredentialStore::_fall_back() {
    if (fallback_in_use_) return;
    fallback_in_use_ = true;
    if (log_)
        log_->warn(
            "credentials: no system keychain answers; the chat token is kept in a file only "
            "this user can read");
}

// Turns an asynchronous job into a blocking call of at most about WAIT_MS. Only NoService makes
// the callers change to the file.
KeychainCredentialStore::Outcome KeychainCredentialStore::_run(int kind, const std::string& secret,
                                                               std::string* out) {
    QKeychain::Job* job = nullptr;
    if (kind == READ_JOB) {
        job = new QKeychain::ReadPasswordJob(SERVICE);
    } else if (kind == WRITE_JOB) {
        auto* write = new QKeychain::WritePasswordJob(SERVICE);
        write->setBinaryData(QByteArray::fromStdString(secret));
        job = write;
    } else {
        job = new QKeychain::DeletePasswordJob(SERVICE);
    }
    job->setKey(KEY);
    // With the fallback allowed, QtKeychain may keep the secret unencrypted in settings; refused,
    // it reports an error and the file store takes over.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    // The job may outlive this call when the keychain hangs; what it reports then goes nowhere.
    auto result = std::make_shared<std::optional<std::pair<QKeychain::Error, QByteArray>>>();
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, job, [result, kind, &loop](QKeychain::Job* j) {
        QByteArray data;
        if (kind == READ_JOB && j->error() == QKeychain::NoError)
            data = static_cast<QKeychain::ReadPasswordJob*>(j)->binaryData();
        *result = std::make_pair(j->error(), data);
        loop.quit();
    });
    QTimer::singleShot(WAIT_MS, &loop, &QEventLoop::quit);
    job->start();
    // The job may finish inside start(), and a quit() before exec() has no effect, so an
    // unconditional exec() would sit until the timer fires. User input is held back meanwhile, but
    // other events still run.
    if (!*result) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!*result) {
        // The handler refers to the local loop, so it must be cut off before this function returns
        // while the job is still running.
        QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
        return Outcome::NoService;
    }
    QObject::disconnect(job, &QKeychain::Job::finished, nullptr, nullptr);
    const auto [error, data] = **result;
    switch (error) {
        case QKeychain::NoError:
            if (out) *out = data.toStdString();
            return Outcome::Done;
        case QKeychain::EntryNotFound:
            return Outcome::Missing;
        case QKeychain::NoBackendAvailable:
        case QKeychain::NotImplemented:
        case QKeychain::OtherError:
            return Outcome::NoService;
        // Other errors, such as denied access, mean that a keychain did answer, so the callers
        // report failure and leave the file alone.
        default:
            return Outcome::Failed;
    }
}

bool KeychainCredentialStore::store(const std::string& secret) {
    if (!fallback_in_use_) {
        const Outcome outcome = _run(WRITE_JOB, secret, nullptr);
        if (outcome == Outcome::Done) return true;
        if (outcome != Outcome::NoService) return false;
        _fall_back();
    }
    return file_.store(secret);
}

std::optional<std::string> KeychainCredentialStore::read() {
    if (!fallback_in_use_) {
        std::string secret;
        const Outcome outcome = _run(READ_JOB, "", &secret);
        if (outcome == Outcome::Done && !secret.empty()) return secret;
        // Covers a missing entry, a refusal and an empty secret alike.
        if (outcome != Outcome::NoService) return std::nullopt;
        _fall_back();
    }
    return file_.read();
}

bool KeychainCredentialStore::remove() {
    if (!fallback_in_use_) {
        const Outcome outcome = _run(DELETE_JOB, "", nullptr);
        // Nothing stored is as good as deleted, matching the file store.
        if (outcome == Outcome::Done || outcome == Outcome::Missing) return true;
        if (outcome != Outcome::NoService) return false;
        _fall_back();
    }
    return file_.remove();
}
