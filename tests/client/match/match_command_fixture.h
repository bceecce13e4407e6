// A match screen with a chat client of the test's own over the recording transport, and the
// helpers that reach the command screen, the coach's card and the checklist as a player would.
#pragma once

#include <memory>
#include <string>

#include "client/home/chat_strip.h"
#include "client/match/command_screen.h"
#include "client/match/order_draft.h"
#include "client/ui/kit_label.h"
#include "net/chat_client.h"
#include "tests/client/home/lobby_fixture.h"
#include "tests/client/match/match_screen_fixture.h"

namespace CommandWiring {

using ScreenFixture::content;

inline QString tr(const char* key, const Value& values = Value::object()) {
    return UiKit::t(QString::fromLatin1(key), values);
}

struct Base : ScreenFixture::Base {
    TestPorts::RecordingTransport http;
    TestPorts::ManualScheduler net_clock;
    TestPorts::MemoryCredentials keys;
    std::unique_ptr<ChatClient> chat;

    void TearDown() override {
        ScreenFixture::Base::TearDown();
        chat.reset();
        Device::use_profile(std::nullopt);
        ScreenShape::fit_size({720, 1280});
    }

    // A chat client with a profile from an earlier run, over the recording transport.
    void make_chat() {
        fake.files.put("/data/chat.json", R"({"profile":{"id":"p1","name":"Ann"},"last_seen":0})");
        keys.value = "tok-123";
        NetPorts ports = fake.ports();
        ports.http = &http;
        ports.scheduler = &net_clock;
        ports.credentials = &keys;
        chat = std::make_unique<ChatClient>(ports);
        chat->set_servers({LobbyTest::BASE});
        net_clock.run_frame();
    }
    // A tutorial match, one human seat and two bots.
    void make_tutorial() {
        std::string problem;
        local = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"}, {0},
                                     "skirmish", 2, true, {}, &problem);
        ASSERT_TRUE(local) << problem;
    }
    void open_with_chat(QSize size = QSize(720, 1280)) {
        if (!session) session = std::make_shared<ScreenFixture::CountingSession>(local);
        ScreenShape::fit_size(size);
        screen = std::make_unique<MatchScreen>(session, content(), chat.get());
        screen->resize(size);
        screen->show();
        settle();
    }

    CommandScreen* command() const { return qobject_cast<CommandScreen*>(overlay()); }
    KitButton* rail_button(const char* name) const {
        return screen->hud().rail_plate->findChild<KitButton*>(QString::fromLatin1(name));
    }
    QString check_line() const {
        auto* line = screen->hud().plate->findChild<KitLabel*>(QStringLiteral("check_line"));
        return line ? line->text() : QString();
    }
    QString tip() const {
        auto* card = screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip"));
        if (!card || !card->isVisibleTo(screen.get())) return QString();
        const auto labels = card->findChildren<KitLabel*>();
        return labels.size() < 2 ? QString() : LobbyTest::shown(labels.back()->text());
    }
    const Value& draft() { return *screen->turn().draft().data(); }
    // The first tech that the research section lets the seat start.
    std::string open_tech() {
        for (const auto& row : CommandScreen::tech_rows(view(), draft(), content()))
            for (const auto& b : row.techs)
                if (b.enabled && !b.active) return b.id;
        return {};
    }
    void press_in_command(const std::string& name) {
        ASSERT_TRUE(command());
        auto* b = command()->findChild<KitButton*>(QString::fromStdString(name));
        ASSERT_TRUE(b) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        settle();
    }
    // Both agenda picks of round 1, through the doctrine section.
    void pick_agendas() {
        int picked = 0;
        for (const std::string& id : Val::text_list(Val::get_list(content(), "agenda_order"))) {
            if (picked == 2) break;
            press_in_command("agenda_" + id);
            ++picked;
        }
    }
};

}  // namespace CommandWiring
