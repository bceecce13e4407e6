// A chat client and a play client over the recording transport and the manual scheduler.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "net/chat_client.h"
#include "net/play_client.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"

namespace TestPorts {

inline constexpr const char* BASE_A = "https://a.test:8898";
inline constexpr const char* BASE_B = "https://b.test:8898";
inline constexpr const char* TOKEN = "tok-123";

// The members are destroyed in reverse order of declaration, so both clients go before the fakes
// that ports points to.
struct OnlineFixture : ::testing::Test {
    FakePorts fake;
    RecordingTransport http;
    ManualScheduler clock;
    MemoryCredentials keys;
    CountingSound sound;
    NetPorts ports;
    std::unique_ptr<ChatClient> chat;
    std::unique_ptr<PlayClient> play;
    int chat_changes = 0;
    int play_changes = 0;

    void SetUp() override {
        ports = fake.ports();
        ports.http = &http;
        ports.scheduler = &clock;
        ports.credentials = &keys;
        ports.sound = &sound;
        make_clients();
    }

    void make_clients() {
        // The old play client holds a reference to the old chat client, so it must go before the
        // next line replaces that one.
        play.reset();
        chat = std::make_unique<ChatClient>(ports);
        chat->set_servers({BASE_A, BASE_B});
        chat->changed.connect([this] { ++chat_changes; });
        play = std::make_unique<PlayClient>(ports, *chat);
        play->changed.connect([this] { ++play_changes; });
        // Lets work that the new clients put off to the end of the frame run now, before the
        // test's own calls.
        clock.run_frame();
    }

    // A profile as if registered in an earlier run: the file and the stored token.
    void with_profile(const std::string& name = "Ann") {
        fake.files.put("/data/chat.json",
                       R"({"profile":{"id":"p1","name":")" + name + R"("},"last_seen":0})");
        keys.value = TOKEN;
        // SetUp has already built clients without the file and the token, so a new pair is needed
        // to pick them up.
        make_clients();
    }

    // A file that was never written reads as an empty string.
    std::string chat_file() { return fake.files.bytes("/data/chat.json").value_or(""); }
};

}  // namespace TestPorts
