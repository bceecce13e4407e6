// A home screen over real sessions in a temporary data directory, with helpers to press its
// key-named buttons and to write saves of every kind.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/home/home_screen.h"
#include "client/home/wrap_button.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "net/local_session.h"
#include "net/match_store.h"
#include "net/play_client.h"
#include "net/save_index.h"
#include "platform/device.h"
#include "platform/user_data_dir.h"
#include "tests/net/net_fixture.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/temp_dir.h"

namespace HomeFixture {

// Builds a HomeScreen over real files in a temporary directory, with the clock and the random
// numbers under the test's control. A test writes saves with the put functions, opens the screen,
// presses buttons by object name and reads back what is shown. flush() stands for one frame and
// follows opening and pressing, so widgets should be looked up again after either. HomeChat adds
// chat and play clients on a recording transport. The screen borrows the services, so it is freed
// before them.
inline const Value& content() {
    return TestData::shipped_content();
}

// The ids of the saves of every kind, in the order `put_every_kind` writes them.
struct Kinds {
    // The first part of an id is the time its save is stamped with in put_every_kind, so the ids
    // rise from the oldest save to the newest.
    static constexpr const char* CURRENT = "1700000100-1";
    static constexpr const char* DONE = "1700000200-2";
    static constexpr const char* MIGRATED = "1700000300-3";
    static constexpr const char* ADOPTABLE = "1700000400-4";
    static constexpr const char* RULES_LOST = "1700000500-5";
    static constexpr const char* NEWER = "1700000600-6";
    static constexpr const char* CORRUPT = "1700000700-7";
};

// Works on its own copy of the state, with player 0 as the winner.
inline Value finished(Value state) {
    state["phase"] = "finished";
    state["winners"] = Value::array({0});
    return state;
}

class HomeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        UiKit::load_default_translations();
        UserDataDir::use(QString::fromStdString((tmp_.path / "user").string()));
        GameSettings::set_path({});
        GameSettings::reload_settings();
        ports_.files = &disk_;
        ports_.clock = &clock_;
        ports_.entropy = &entropy_;
        ports_.log = &log_;
        ports_.data_dir = tmp_.path;
        // Built last, once the ports are filled in. They hold plain pointers to members of this
        // fixture.
        saves_ = std::make_unique<SaveIndex>(ports_, content());
    }
    // The screen is freed and its deferred deletes are run while the saves and ports still exist.
    // The design size, the settings path and the user directory are shared by the whole process
    // and are set back for the next test.
    void TearDown() override {
        home_.reset();
        flush();
        ScreenShape::fit_size({720, 1280});
        GameSettings::set_path({});
        UserDataDir::use({});
    }

    HomeServices services() {
        HomeServices s;
        s.ports = &ports_;
        s.saves = saves_.get();
        return s;
    }
    HomeScreen& open(QSize size = {720, 1280}) {
        // The size is fitted before the screen is made, so its first build already uses the right
        // design size and scale.
        ScreenShape::fit_size(size);
        home_ = std::make_unique<HomeScreen>(content(), services());
        home_->resize(size);
        home_->show();
        flush();
        return *home_;
    }
    // Runs what a frame would: deferred deletes and the interface clock's end-of-frame calls.
    void flush() {
        // The end-of-frame calls come first because they may post events or deferred deletes,
        // which the next two lines then handle. processEvents() alone does not carry out deferred
        // deletes when no event loop is running, hence the separate call.
        ui_clock_.end_frame();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    template <typename W = KitButton>
    W* find(const QString& name) {
        return home_ ? home_->findChild<W*>(name) : nullptr;
    }
    // Presses the button of that name; false when there is none or it is disabled.
    bool press(const QString& name) {
        KitButton* b = find(name);
        if (!b || !b->isEnabled()) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        flush();
        return true;
    }
    // Empty when no widget has the name, so an empty result does not prove that an empty text is
    // shown.
    QString text_of(const QString& name) {
        if (auto* w = find<WrapButton>(name)) return w->shown_text();
        if (auto* b = find<KitButton>(name)) return b->text();
        if (auto* l = find<KitLabel>(name)) return l->text();
        return {};
    }
    // Every row of the stored-match list, as "key/id" names in list order.
    QStringList row_names() {
        QStringList out;
        // The slash is required, so a widget named with a key alone, without a match id, is not
        // taken for a row.
        const QRegularExpression row("^HOME_MATCH_[A-Z_]+/");
        for (QWidget* w : home_->findChildren<QWidget*>(row))
            if (!w->objectName().startsWith(QStringLiteral("HOME_MATCH_MIGRATED/")))
                out << w->objectName();
        return out;
    }

    void put(const Value& envelope) {
        // A failed ASSERT leaves this function only; the calling test goes on.
        ASSERT_EQ(MatchStore::write(ports_, Val::get_text(envelope, "id"), envelope), "");
    }
    // Writes past the store, so the text need not be a valid save. The directory is made here
    // because the store may not have written anything yet.
    void put_text(const std::string& id, const std::string& text) {
        std::filesystem::create_directories(MatchStore::dir(ports_));
        std::ofstream(MatchStore::path_of(ports_, id)) << text;
    }
    static Value envelope(const char* id, Value state, int64_t updated) {
        return NetFixture::envelope_of(std::move(state), id, updated);
    }
    void put_every_kind() {
        using NetFixture::sound_state;
        put(envelope(Kinds::CURRENT, sound_state(), 1700000100));
        put(envelope(Kinds::DONE, finished(sound_state()), 1700000200));
        Value older = sound_state();
        // This is the version inside the state. The save from a newer program, below, changes the
        // version of the envelope around it instead.
        older["v"] = 3;
        for (const char* key : {"whispers", "verdicts", "wrecks"}) older.erase(key);
        for (Value& p : older["players"]) p.erase("grief_total");
        put(envelope(Kinds::MIGRATED, older, 1700000300));
        Value other = sound_state();
        other["ruleset"] = "old-rules";
        put(envelope(Kinds::ADOPTABLE, other, 1700000400));
        // Goes on from the state with the other ruleset, so this save has both the old rules and
        // an unknown faction. The save written just before keeps its own copy and is not affected.
        other["players"][0]["faction"] = "nobody";
        put(envelope(Kinds::RULES_LOST, other, 1700000500));
        Value newer = envelope(Kinds::NEWER, sound_state(), 1700000600);
        newer["v"] = 2;
        put(newer);
        // Cut off in the middle of the object, so it cannot be parsed.
        put_text(Kinds::CORRUPT, "{\"v\": 1, \"id\": ");
    }

    TestData::TempDir tmp_;
    DiskFiles disk_;
    // 400 seconds after the newest stamp that put_every_kind gives a save, so those saves lie in
    // the past.
    TestPorts::ManualClock clock_{1700001000};
    TestPorts::ScriptedEntropy entropy_{{11, 22, 33, 44, 55, 66, 77}};
    TestPorts::CapturingLog log_;
    NetPorts ports_;
    std::unique_ptr<SaveIndex> saves_;
    ManualUiClock ui_clock_;
    std::unique_ptr<HomeScreen> home_;
};

// The home screen with the chat and play clients on a recording transport and a stored profile;
// its update check asks a server of its own on the same transport.
class HomeChat : public HomeTest {
  protected:
    static constexpr const char* CHAT_GET = "GET https://a.test:8898";
    static constexpr const char* UPDATES = "https://updates.test/";

    void SetUp() override {
        HomeTest::SetUp();
        Device::use_profile(Device::Profile{});  // a desktop with a display
        ports_.http = &http_;
        // The clients share the interface clock, so flush() also runs the calls they have put off.
        ports_.scheduler = &ui_clock_;
        ports_.credentials = &keys_;
        ports_.sound = &sound_;
        // The profile and the token are in place before the client is built. With last_seen at 0,
        // message 1 from another player counts as unread.
        std::ofstream(tmp_.path / "chat.json")
            << R"({"profile":{"id":"p1","name":"Ann"},"last_seen":0})";
        keys_.value = "tok-123";
        chat_ = std::make_unique<ChatClient>(ports_);
        chat_->set_servers({"https://a.test:8898"});
        play_ = std::make_unique<PlayClient>(ports_, *chat_);
        ui_clock_.end_frame();
    }
    // The base goes first because it frees the screen, which uses both clients. The play client
    // was built on the chat client, so it goes before it.
    void TearDown() override {
        HomeTest::TearDown();
        play_.reset();
        chat_.reset();
        Device::use_profile({});
    }
    // Hides the base function and does not override it: open() would still use the base services,
    // without the clients. That is why open_with_chat() repeats its steps.
    HomeServices services() {
        HomeServices s = HomeTest::services();
        s.chat = chat_.get();
        s.play = play_.get();
        s.update_servers = {UPDATES};
        return s;
    }
    HomeScreen& open_with_chat(QSize size = {720, 1280}) {
        ScreenShape::fit_size(size);
        home_ = std::make_unique<HomeScreen>(content(), services());
        home_->resize(size);
        home_->show();
        flush();
        return *home_;
    }
    static std::string messages(const std::string& from) {
        return Value{{"messages",
                      Value::array({{{"seq", 1}, {"from", from}, {"name", from}, {"text", "hi"}}})}}
            .dump();
    }

    TestPorts::RecordingTransport http_;
    TestPorts::MemoryCredentials keys_;
    TestPorts::CountingSound sound_;
    std::unique_ptr<ChatClient> chat_;
    std::unique_ptr<PlayClient> play_;
};

}  // namespace HomeFixture
