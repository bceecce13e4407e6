// The update check: asks the update servers in turn for their manifest of the newest build and,
// when it is newer than the running one, hands the package's address to the system.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <QObject>
#include <QString>

#include "net/ports.h"
#include "net/server_link.h"
#include "rules/base/value.h"

class Updater : public QObject {
    Q_OBJECT
  public:
    enum class State { IDLE, CHECKING, CURRENT, AVAILABLE, UNREACHABLE };

    static constexpr std::string_view MANIFEST = "version.json";
    static constexpr double TIMEOUT = 4.0;
    // A longer answer is no manifest.
    static constexpr int64_t MAX_BODY = 64 * 1024;
    static constexpr std::array<std::string_view, 2> SERVERS = {
        "https://eu.sealedorders.net:8899/", "https://us.sealedorders.net:8899/"};

    // `servers`: base addresses ending in "/", asked in order; `time_scale` shortens the
    // deadline for tests.
    explicit Updater(const NetPorts& ports,
                     std::vector<std::string> servers = {SERVERS.begin(), SERVERS.end()},
                     double time_scale = 1.0, QObject* parent = nullptr);
    ~Updater() override;

    // The running build number; 0 when it is not set.
    static int64_t build();
    // The manifest {"build", "apk", "name", "notes"} in the text, or an empty map when the text
    // is no manifest.
    static Value parse(std::string_view text);
    // Whether the manifest is not empty and offers a build greater than `running`.
    static bool is_newer(const Value& manifest, int64_t running);
    // "IDLE", "CHECKING", "CURRENT", "AVAILABLE" or "UNREACHABLE": the home screen's
    // "UPDATE_" key ends in it.
    static QString state_name(State state);
    // Whether a base is asked at all: https, or plain http to a loopback host (tests), with a
    // plain path that ends in "/".
    static bool usable_base(std::string_view base);

    // Starts a check at the first server, unless one is under way.
    void check();
    // When a newer build is offered, hands its package address to the system.
    void install();

    State state() const { return state_; }
    const Value& latest() const { return latest_; }
    const std::string& apk_url() const { return apk_url_; }

  Q_SIGNALS:
    // At every change of state, the change into CHECKING included.
    void changed();

  private:
    void _ask();
    void _answered(int64_t status, const std::string& body);
    void _set_state(State state);

    NetPorts ports_;
    std::vector<std::string> servers_;
    Exchange exchange_;
    State state_ = State::IDLE;
    Value latest_ = Value::object();
    std::string apk_url_;
    size_t position_ = 0;
};
