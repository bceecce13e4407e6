/*
 * Checks where a secret is kept: in a file that only the user can read, or in the desktop's
 * keychain with that file as the fallback. The file store writes a side file and renames it into
 * place, and it must not follow links on the way. Which of the two keychain tests runs depends on
 * whether a session bus address is set.
 */
#include "platform/credential_store.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include "tests/support/loopback.h"

namespace fs = std::filesystem;

namespace {

mode_t mode_of(const fs::path& p) {
    // lstat describes a link itself and not its target. The struct starts zeroed, so a missing
    // path gives mode 0, which matches neither expected value.
    struct stat info {};
    ::lstat(p.c_str(), &info);
    return info.st_mode & 0777;
}

// Each test gets its own fresh directory. The order of the members matters, since each path is
// built from the one above it.
struct StoreTest : ::testing::Test {
    fs::path dir = Loopback::fresh_dir("credentials");
    fs::path folder = dir / FileCredentialStore::FOLDER;
    fs::path file = folder / FileCredentialStore::FILE;
    void TearDown() override {
        // With an error code, a failed cleanup does not throw.
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

}  // namespace

TEST_F(StoreTest, FileStoreKeepsTheSecretForTheUserAlone) {
    FileCredentialStore store(QString::fromStdString(dir.string()));
    EXPECT_FALSE(store.read());
    ASSERT_TRUE(store.store("first"));
    ASSERT_TRUE(store.store("second"));  // renamed over the first
    EXPECT_EQ(store.read(), "second");
    EXPECT_EQ(mode_of(folder), 0700u);
    EXPECT_EQ(mode_of(file), 0600u);
    // The side file must be gone once it has been renamed.
    EXPECT_FALSE(fs::exists(file.string() + ".tmp"));
    EXPECT_TRUE(store.remove());
    EXPECT_FALSE(store.read());
    EXPECT_TRUE(store.remove());  // nothing left is no failure
}

TEST_F(StoreTest, FileStoreFollowsNoLinks) {
    FileCredentialStore store(QString::fromStdString(dir.string()));
    ASSERT_TRUE(store.store("secret"));
    const fs::path decoy = dir / "decoy";
    std::ofstream(decoy) << "planted";
    fs::remove(file);
    // The link leads to a readable file, so an empty answer shows that the link was refused.
    fs::create_symlink(decoy, file);
    EXPECT_FALSE(store.read());
    // A link planted at the side file is replaced, not written through.
    fs::create_symlink(decoy, file.string() + ".tmp");
    // Only the link at the side file is left for the next store to meet. The decoy must still say
    // "planted" afterwards.
    fs::remove(file);
    ASSERT_TRUE(store.store("fresh"));
    EXPECT_EQ(store.read(), "fresh");
    std::ifstream in(decoy);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(text, "planted");
}

TEST_F(StoreTest, FileStoreRefusesALinkedFolder) {
    fs::create_directories(dir / "elsewhere");
    fs::create_directory_symlink(dir / "elsewhere", folder);
    FileCredentialStore store(QString::fromStdString(dir.string()));
    EXPECT_FALSE(store.store("secret"));
    // Refusing is not enough: no side file may be left behind the link either.
    EXPECT_TRUE(fs::is_empty(dir / "elsewhere"));
}

TEST_F(StoreTest, WithoutAKeychainTheFileTakesOverWithOneWarning) {
    TestPorts::CapturingLog log;
    KeychainCredentialStore store(QString::fromStdString(dir.string()), &log);
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "a session bus is present; the keychain test covers it";
    ASSERT_TRUE(store.store("secret"));
    EXPECT_TRUE(store.using_fallback());
    EXPECT_EQ(store.read(), "secret");
    EXPECT_TRUE(store.remove());
    EXPECT_FALSE(store.read());
    // One line for four calls, and it must not quote the secret.
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].find("secret"), std::string::npos);
}

// Runs under a private session bus with a keyring daemon (the "keychain" CTest entry).
TEST_F(StoreTest, KeychainHoldsTheSecretWhenOneAnswers) {
    // The opposite of the condition in the test before, so one environment runs exactly one of the
    // two.
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "no session bus: the fallback test covers this machine";
    TestPorts::CapturingLog log;
    KeychainCredentialStore store(QString::fromStdString(dir.string()), &log);
    ASSERT_TRUE(store.store("secret"));
    EXPECT_FALSE(store.using_fallback());
    EXPECT_EQ(store.read(), "secret");
    // When the keychain takes the secret, no copy may be left in the file.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(store.remove());
    EXPECT_FALSE(store.read());
    EXPECT_TRUE(log.lines.empty());
}
