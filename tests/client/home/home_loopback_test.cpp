// The menu's unread count from a real chat server on loopback: another player's message reaches
// the menu through the start's one short read, and a freed screen hears nothing more.
#include <gtest/gtest.h>

#include <QApplication>

#include "client/app/screen_shape.h"
#include "client/home/home_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "rules/rules.h"
#include "tests/support/loopback.h"
#include "tests/support/test_data.h"

namespace {

// Runs the menu's chat peek against a TestServer on loopback with two chat clients, one that sends
// and one whose chat the screen reads. The fixture starts the server first, because the devices
// and the update address are built from its base address. The network answers in its own time, so
// each step that depends on it waits on a condition through Loopback::until.
Value resolve_round(const Value& state, const std::map<int64_t, Value>& orders, int64_t seed) {
    return Rules::resolve(state, orders, seed, TestData::shipped_content());
}

struct LoopbackHome : ::testing::Test {
    void SetUp() override {
        UiKit::load_default_translations();
        ::Device::use_profile(::Device::Profile{});  // a desktop with a display: the peek runs
        server = std::make_unique<TestServer>(TestData::shipped_content(), resolve_round,
                                              Loopback::SCALE);
        ASSERT_GT(server->start(), 0);
    }
    // The screen goes first; anything it queued with deleteLater is then delivered by hand, since
    // no event loop runs here to do it.
    void TearDown() override {
        home.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ::Device::use_profile({});
    }
    std::unique_ptr<Loopback::Device> device(const std::string& name) {
        return std::make_unique<Loopback::Device>(name, std::vector<std::string>{server->base()});
    }
    void registered(Loopback::Device& d, const std::string& name) {
        d.chat->register_(name);
        ASSERT_TRUE(
            Loopback::until([&] { return d.chat->has_profile() && d.chat->status() == "online"; }));
    }
    // Needs home to be set. Gives null while no such button exists, which the wait for the unread
    // button relies on.
    KitButton* find(const char* name) { return home->findChild<KitButton*>(name); }

    std::unique_ptr<TestServer> server;
    std::unique_ptr<HomeScreen> home;
};

TEST_F(LoopbackHome, AnotherPlayersMessageShowsAfterThePeek) {
    auto me = device("home_me");
    auto other = device("home_other");
    registered(*me, "Ann");
    registered(*other, "Bo");
    me->chat->stop();  // the menu only peeks; it follows no room
    other->chat->send("anyone for a match?");
    ASSERT_TRUE(Loopback::until([&] { return other->chat->messages().size() == 1; }));

    HomeServices services;
    services.ports = &me->ports;
    services.chat = me->chat.get();
    services.update_servers = {server->base() + "/"};  // never the shipped servers from a test
    // Taken before the screen exists, so the later checks compare against whatever already
    // listens.
    const size_t listeners = me->chat->changed.size();
    ScreenShape::fit_size({720, 1280});
    home = std::make_unique<HomeScreen>(TestData::shipped_content(), services);
    home->resize(720, 1280);
    home->show();
    ASSERT_TRUE(Loopback::until([&] { return find("MENU_CHAT_UNREAD") != nullptr; }));
    EXPECT_EQ(find("MENU_CHAT_UNREAD")->text().toStdString(), "Chat (1)");
    EXPECT_EQ(me->chat->changed.size(), listeners + 1);

    home.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(me->chat->changed.size(), listeners);
    other->chat->send("hello?");
    ASSERT_TRUE(Loopback::until([&] { return other->chat->messages().size() == 2; }));
    // The screen is gone, yet the chat still counts: unread goes from 1 to 2, as nothing has
    // marked the first message read. A listener left behind would be called here on a freed
    // screen.
    me->chat->peek();
    ASSERT_TRUE(Loopback::until([&] { return me->chat->unread() == 2; }));
}

}  // namespace
