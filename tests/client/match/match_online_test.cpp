// The match screen online, against the loopback play server: commit and the waiting cover with
// the awaited names, changing the orders, the other seat's commit and the new round's report,
// and the failure cover of a refused upload and of a refused poll.
#include <QApplication>

#include "client/app/screen_shape.h"
#include "client/match/dispatch.h"
#include "client/match/match_screen.h"
#include "client/match/turn_state.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "net/remote_session.h"
#include "rules/rules.h"
#include "tests/support/loopback.h"
#include "tests/support/test_data.h"

namespace {

using namespace Loopback;

const Value& content() {
    return TestData::shipped_content();
}

// Adapts the rules to the three-argument resolver that the test server takes, by binding the
// shipped content.
Value resolve_round(const Value& state, const std::map<int64_t, Value>& orders, int64_t seed) {
    return Rules::resolve(state, orders, seed, content());
}

// Finds a button by its translated text, so translations must be loaded first. A null root gives
// null, which lets callers pass an overlay that may be absent.
KitButton* button(QWidget* root, const char* key) {
    if (!root) return nullptr;
    const QString text = UiKit::t(QString::fromLatin1(key));
    for (KitButton* b : root->findChildren<KitButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// The whole label text must match. A null root counts as not showing, so this can be polled while
// no overlay is up.
bool shows(QWidget* root, const QString& text) {
    if (!root) return false;
    for (KitLabel* l : root->findChildren<KitLabel*>())
        if (l->text() == text) return true;
    return false;
}

// Two devices register on one server and meet in a two-seat match. Ann's session drives the screen
// under test, while Bo's has no screen and is committed directly by the test.
struct LoopbackMatchScreen : ::testing::Test {
    std::unique_ptr<TestServer> server;
    std::unique_ptr<Device> ann, bo;
    std::string match_id;
    std::shared_ptr<RemoteSession> mine, theirs;
    std::unique_ptr<MatchScreen> screen;

    static void SetUpTestSuite() { UiKit::load_default_translations(); }

    void SetUp() override {
        server = std::make_unique<TestServer>(content(), resolve_round, SCALE);
        ASSERT_GT(server->start(), 0);
        ann = std::make_unique<Device>("screen_ann", std::vector<std::string>{server->base()});
        bo = std::make_unique<Device>("screen_bo", std::vector<std::string>{server->base()});
        registered(*ann, "Ann");
        registered(*bo, "Bo");
        std::string a_match, b_match;
        // Both handlers are connected before either device enters, so the start signal cannot be
        // missed.
        ann->play->match_started.connect([&](const std::string& id) { a_match = id; });
        bo->play->match_started.connect([&](const std::string& id) { b_match = id; });
        ann->play->enter("quick", lobby_request(*ann));
        // Ann must be in the lobby before Bo enters, so that his request finds hers waiting.
        ASSERT_TRUE(until([&] { return ann->play->in_lobby(); }));
        bo->play->enter("quick", lobby_request(*bo));
        ASSERT_TRUE(until([&] { return !a_match.empty() && !b_match.empty(); }));
        match_id = a_match;
        mine = opened(*ann);
        theirs = opened(*bo);
        ASSERT_TRUE(mine && theirs);
    }
    // Tears down from user to provider: the screen and its deferred deletions, then the sessions,
    // then the devices they were opened on, and the server last.
    void TearDown() override {
        screen.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mine.reset();
        theirs.reset();
        ann.reset();
        bo.reset();
        server.reset();
    }
    // Returns void because the ASSERT macros return without a value. Waits for both the profile
    // and the online status before the lobby is used.
    static void registered(Device& d, const std::string& name) {
        d.chat->register_(name);
        ASSERT_TRUE(until([&] { return d.chat->has_profile() && d.chat->status() == "online"; }));
    }
    // Both devices send the same choices on top of their build data. With two seats, the second
    // entry fills the lobby.
    static Value lobby_request(Device& d) {
        Value body = d.play->build_of(content());
        body["faction"] = "assize";
        body["lord"] = "";
        body["preset"] = "skirmish";
        body["seats"] = 2;
        body["public"] = true;
        return body;
    }
    // Opening is asynchronous, so this waits until one of the two callbacks has run. On failure it
    // returns null, which the caller asserts on; EXPECT is used since the function returns a
    // value.
    std::shared_ptr<RemoteSession> opened(Device& d) {
        std::shared_ptr<RemoteSession> session;
        std::string failure;
        RemoteSession::open(
            *d.play, match_id, [&](std::shared_ptr<RemoteSession> s) { session = std::move(s); },
            [&](const std::string& text) { failure = text; });
        EXPECT_TRUE(until([&] { return session || !failure.empty(); }));
        return session;
    }
    QWidget* overlay() const { return screen->overlay(); }
    // Clicks, then runs the deferred deletions at once, so that the next lookup doesn't meet
    // widgets of a replaced overlay.
    void press(const char* key) {
        KitButton* b = button(overlay(), key);
        ASSERT_TRUE(b) << key;
        b->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(LoopbackMatchScreen, CommitWaitChangeResolveAndFail) {
    ScreenShape::fit_size(QSize(720, 1280));
    screen = std::make_unique<MatchScreen>(mine, content());
    screen->resize(720, 1280);
    // Not put on the offscreen platform's window: its GL flush cannot run without a context.
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->show();
    ASSERT_TRUE(qobject_cast<Dispatch*>(overlay())) << "the first report";
    press("DISPATCH_TO_MAP");
    ASSERT_EQ(overlay(), nullptr);

    screen->commit();
    // Bo is the one awaited name, as Ann has just committed and the match has two seats.
    const QString waiting_for = UiKit::t(QStringLiteral("MP_WAITING_FOR"), {{"names", "Bo"}});
    ASSERT_TRUE(until([&] { return shows(overlay(), waiting_for); }));
    press("MP_CHANGE_ORDERS");
    EXPECT_EQ(overlay(), nullptr);
    // Changing the orders must take the commit back in the session as well as close the cover.
    EXPECT_FALSE(mine->has_committed(mine->seat()));

    screen->commit();
    ASSERT_TRUE(until([&] { return shows(overlay(), waiting_for); }));
    // With Ann's second commit standing, Bo's completes the round, and the report replaces the
    // waiting cover without a press on Ann's side.
    theirs->commit(theirs->seat());
    ASSERT_TRUE(until([&] { return qobject_cast<Dispatch*>(overlay()) != nullptr; }));
    EXPECT_EQ(Val::get_int(screen->turn().view(), "round"), 2);
    press("DISPATCH_TO_MAP");

    // A refused upload: its code has no text of its own.
    TestServer::Fault refused;
    refused.status = 400;
    refused.error = "odd_refusal";
    // The fault is bound to the orders path and set after the first round, so the earlier uploads
    // went through and polling of the match itself is untouched.
    server->fault("/v1/matches/" + match_id + "/orders", refused);
    const QString offline = UiKit::t(QStringLiteral("MP_FAILED_OFFLINE"));
    screen->commit();
    ASSERT_TRUE(until([&] { return shows(overlay(), offline); }));
    // The failure cover offers a way back to the orders in place of the waiting cover's change
    // button.
    EXPECT_FALSE(button(overlay(), "MP_CHANGE_ORDERS"));
    press("MP_BACK_TO_ORDERS");
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_FALSE(mine->has_committed(mine->seat())) << "the orders are editable again";
}

TEST_F(LoopbackMatchScreen, ARefusedPollShowsTheFailureCover) {
    ScreenShape::fit_size(QSize(720, 1280));
    screen = std::make_unique<MatchScreen>(mine, content());
    screen->resize(720, 1280);
    screen->setAttribute(Qt::WA_DontShowOnScreen);
    screen->show();
    press("DISPATCH_TO_MAP");
    TestServer::Fault forbidden;
    forbidden.status = 403;
    forbidden.error = "forbidden_here";
    // This path has no orders suffix, so it is the poll that gets refused, with no commit made in
    // this test.
    server->fault("/v1/matches/" + match_id, forbidden);
    // The poll in flight ends after its wait; the next one is refused and polling stops.
    ASSERT_TRUE(
        until([&] { return shows(overlay(), UiKit::t(QStringLiteral("MP_FAILED_OFFLINE"))); }, 15));
    press("MP_BACK_TO_ORDERS");
    EXPECT_EQ(overlay(), nullptr);
}

}  // namespace
