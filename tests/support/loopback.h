// Online clients on the Qt transport and timers against the local test server.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <gtest/gtest.h>

#include "net/chat_client.h"
#include "net/play_client.h"
#include "net/ports.h"
#include "platform/qt_http_transport.h"
#include "platform/qt_scheduler.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"
#include "tests/support/test_server.h"

namespace Loopback {

// Every pause and deadline of clients and server, scaled down for the tests.
inline constexpr double SCALE = 0.2;

// Runs the event loop until `done` holds or `seconds` pass; gives whether it held.
inline bool until(const std::function<bool()>& done, double seconds = 10.0) {
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > seconds * 1000) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::usleep(500);
    }
    return true;
}

// Runs the event loop for a while.
inline void spin(double seconds) {
    until([] { return false; }, seconds);
}

inline std::filesystem::path fresh_dir(const std::string& name) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("so_loopback_" + name + "_" + std::to_string(QCoreApplication::applicationPid()));
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir, ec);
    return dir;
}

// One player's device: its own data dir, transport, timers, store and log.
struct Device {
    explicit Device(const std::string& name, const std::vector<std::string>& servers)
        : dir(fresh_dir(name)) {
        ports.files = &files;
        ports.clock = &clock;
        ports.entropy = &entropy;
        ports.log = &log;
        ports.http = &http;
        ports.scheduler = &scheduler;
        ports.sound = &sound;
        ports.credentials = &keys;
        ports.data_dir = dir;
        chat = std::make_unique<ChatClient>(ports, SCALE);
        chat->set_servers(servers);
        play = std::make_unique<PlayClient>(ports, *chat, SCALE);
        QCoreApplication::processEvents();
    }
    ~Device() {
        play.reset();
        chat.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string chat_file() const {
        return DiskFiles().read(dir / "chat.json", 1 << 20).value_or("");
    }

    std::filesystem::path dir;
    DiskFiles files;
    SystemClock clock;
    SystemEntropy entropy;
    TestPorts::CapturingLog log;
    QtHttpTransport http;
    QtScheduler scheduler;
    TestPorts::CountingSound sound;
    TestPorts::MemoryCredentials keys;
    NetPorts ports;
    std::unique_ptr<ChatClient> chat;
    std::unique_ptr<PlayClient> play;
};

}  // namespace Loopback
