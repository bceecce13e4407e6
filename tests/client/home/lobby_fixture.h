// The lobby and chat screens' tests: both clients over the recording transport and a manual
// scheduler, the interface on a manual clock, and helpers that find what a screen shows.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>

#include "client/app/screen_shape.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_field.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "net/play_client.h"
#include "platform/device.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"

namespace LobbyTest {

inline constexpr const char* BASE = "https://a.test:8898";

// A text as shown, without the break chances put into long words.
inline QString shown(QString text) {
    return text.remove(QChar(0x200B));
}

inline QString tr(const char* key, const Value& values = {}) {
    return UiKit::t(QString::fromLatin1(key), values);
}

// Every text the widget shows: labels, buttons, chips and field hints.
inline std::vector<QString> texts(const QWidget* root) {
    std::vector<QString> out;
    for (const QLabel* l : root->findChildren<QLabel*>())
        if (l->isVisibleTo(root->window()) || !root->isVisible()) out.push_back(shown(l->text()));
    for (const QAbstractButton* b : root->findChildren<QAbstractButton*>())
        out.push_back(shown(b->text()));
    for (const KitChip* c : root->findChildren<KitChip*>()) out.push_back(c->text());
    for (const KitField* f : root->findChildren<KitField*>()) out.push_back(f->placeholderText());
    return out;
}

inline bool shows(const QWidget* root, const QString& text) {
    for (const QString& t : texts(root))
        if (t == text) return true;
    return false;
}

inline KitButton* button(const QWidget* root, const QString& text) {
    for (KitButton* b : root->findChildren<KitButton*>())
        if (shown(b->text()) == text) return b;
    return nullptr;
}

inline KitField* field(const QWidget* root) {
    const auto fields = root->findChildren<KitField*>();
    return fields.isEmpty() ? nullptr : fields.front();
}

struct Fixture : ::testing::Test {
    TestPorts::FakePorts fake;
    TestPorts::RecordingTransport http;
    TestPorts::ManualScheduler net_clock;
    TestPorts::MemoryCredentials keys;
    TestPorts::CountingSound sound;
    ManualUiClock ui;
    NetPorts ports;
    std::unique_ptr<ChatClient> chat;
    std::unique_ptr<PlayClient> play;

    void SetUp() override {
        UiKit::load_default_translations();
        ScreenShape::fit_size({720, 1280});
        ports = fake.ports();
        ports.http = &http;
        ports.scheduler = &net_clock;
        ports.credentials = &keys;
        ports.sound = &sound;
        make_clients();
    }
    void TearDown() override {
        Device::use_profile(std::nullopt);
        ScreenShape::fit_size({720, 1280});
    }
    void make_clients() {
        play.reset();
        chat = std::make_unique<ChatClient>(ports);
        chat->set_servers({BASE});
        play = std::make_unique<PlayClient>(ports, *chat);
        net_clock.run_frame();
    }
    // A profile from an earlier run: the file and the stored token.
    void with_profile(const std::string& name = "Ann") {
        fake.files.put("/data/chat.json",
                       R"({"profile":{"id":"p1","name":")" + name + R"("},"last_seen":0})");
        keys.value = "tok-123";
        make_clients();
    }
    // Answers the chat's start: no blocks, then the given messages.
    void answer_start(const std::string& messages) {
        net_clock.run_frame();
        ASSERT_TRUE(http.answer("/v1/blocks", 200, R"({"blocked":[]})"));
        ASSERT_TRUE(http.answer("wait=0", 200, R"({"messages":)" + messages + "}"));
    }
    // The body of the last request whose method and URL contain `part`.
    Value body_of(const std::string& part) {
        for (auto it = http.log.rbegin(); it != http.log.rend(); ++it)
            if ((it->request.method + " " + it->request.url).find(part) != std::string::npos)
                return Value::parse(it->request.body, nullptr, false);
        return Value();
    }
    // How many requests were sent whose method and URL contain `part` (end with it, when
    // `part` ends in "$").
    int sent(const std::string& part) {
        const bool at_end = !part.empty() && part.back() == '$';
        const std::string text = at_end ? part.substr(0, part.size() - 1) : part;
        int n = 0;
        for (const auto& s : http.log) {
            const std::string line = s.request.method + " " + s.request.url;
            const size_t at = line.rfind(text);
            if (at != std::string::npos && (!at_end || at + text.size() == line.size())) ++n;
        }
        return n;
    }
};

// `count` messages of two senders, p2 first; seqs from 1.
inline std::string messages_json(int count, const std::string& mine_every = "") {
    Value list = Value::array();
    for (int i = 1; i <= count; ++i) {
        const bool mine = !mine_every.empty() && i % 3 == 0;
        list.push_back(Value{{"seq", i},
                             {"from", mine ? "p1" : (i % 2 ? "p2" : "p3")},
                             {"name", mine ? "Ann" : (i % 2 ? "Bo" : "Cy")},
                             {"text", "message " + std::to_string(i)}});
    }
    return list.dump();
}

}  // namespace LobbyTest
