// The protected store of the chat bearer token: the system keychain through QtKeychain, and a
// file readable only by the user where no keychain service answers (a headless machine, CI).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QString>

#include "net/ports.h"

// The token in its own file under the data directory: the folder 0700, the file created 0600,
// written to a side file and renamed over, read without following links.
class FileCredentialStore : public CredentialStore {
  public:
    static constexpr const char* FOLDER = "credentials";
    static constexpr const char* FILE = "chat_token";
    static constexpr size_t MAX_SECRET = 8192;

    explicit FileCredentialStore(QString data_dir);

    bool store(const std::string& secret) override;
    std::optional<std::string> read() override;
    bool remove() override;

  private:
    bool _folder() const;
    std::string folder_;
    std::string path_;
};

// The system keychain (Secret Service, KWallet, macOS Keychain, Android Keystore). When the
// keychain does not answer, the file store takes over for the rest of the run, with one warning.
class KeychainCredentialStore : public CredentialStore {
  public:
    static constexpr const char* SERVICE = "Sealed Orders";
    static constexpr const char* KEY = "chat token";
    static constexpr int WAIT_MS = 5000;

    KeychainCredentialStore(QString data_dir, WarningLog* log);
    ~KeychainCredentialStore() override;

    bool store(const std::string& secret) override;
    std::optional<std::string> read() override;
    bool remove() override;
    bool using_fallback() const { return fallback_in_use_; }

  private:
    enum class Outcome { Done, Missing, NoService, Failed };
    Outcome _run(int kind, const std::string& secret, std::string* out);
    void _fall_back();

    WarningLog* log_;
    FileCredentialStore file_;
    bool fallback_in_use_ = false;
};
