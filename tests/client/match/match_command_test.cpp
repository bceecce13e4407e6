// The match screen's way to the command screen, the tutorial coach, the settings and the chat:
// rail buttons and checklist items open the command screen whose edits reach the draft, the
// save and the checklist; the coach's card follows the draft; the docked strip and the chat
// room open and close over a chat client of the test's own.
#include <QSignalSpy>

#include "client/home/chat_screen.h"
#include "client/home/chat_strip.h"
#include "client/home/settings_screen.h"
#include "client/match/command_screen.h"
#include "client/match/forces_bar.h"
#include "client/match/order_draft.h"
#include "client/match/turn_checklist.h"
#include "client/ui/kit_label.h"
#include "net/chat_client.h"
#include "tests/client/home/lobby_fixture.h"
#include "tests/client/match/match_screen_fixture.h"

namespace {

using ScreenFixture::content;

QString tr(const char* key, const Value& values = Value::object()) {
    return UiKit::t(QString::fromLatin1(key), values);
}

struct MatchCommandTest : ScreenFixture::Base {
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

}  // namespace

TEST_F(MatchCommandTest, RailButtonsOpenTheirSectionAndEditsReachDraftSaveAndChecklist) {
    make({0});
    open();
    to_map();
    struct Case {
        const char* button;
        const char* section;
    } cases[] = {
        {"nav_research", "research"}, {"nav_command", "doctrine"}, {"nav_diplomacy", "diplomacy"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        ASSERT_TRUE(rail_button(c.button));
        rail_button(c.button)->click();
        settle();
        ASSERT_TRUE(command());
        EXPECT_EQ(command()->section(), QString::fromLatin1(c.section));
        EXPECT_EQ(command()->geometry(), screen->table()->rect()) << "the whole overlay slot";
        press_in_command("done");
        EXPECT_FALSE(overlay());
    }

    // Research is open on the checklist until a tech is drafted there.
    ASSERT_TRUE(check_line().contains(tr("CHECK_RESEARCH"), Qt::CaseInsensitive));
    rail_button("nav_research")->click();
    settle();
    const std::string tech = open_tech();
    ASSERT_FALSE(tech.empty());
    const int saves = session->saves;
    press_in_command("tech_" + tech);
    EXPECT_EQ(Val::get_text(draft(), "research"), tech) << "the session's own draft map";
    EXPECT_EQ(Val::get_text(*local->draft(0), "research"), tech);
    EXPECT_EQ(session->saves, saves + 1) << "one save per edit";
    press_in_command("done");
    EXPECT_FALSE(overlay());
    EXPECT_FALSE(check_line().contains(tr("CHECK_RESEARCH"), Qt::CaseInsensitive))
        << check_line().toStdString();
    EXPECT_EQ(session->saves, saves + 1) << "closing saves nothing more";
}

TEST_F(MatchCommandTest, TheNextItemOpensCommandItemsInTheirSection) {
    make({0});
    open();
    to_map();
    for (const Value& army : own_armies()) {
        screen->pick_army(Val::get_int(army, "id"));
        screen->order_hold();
    }
    const Value items = TurnChecklist::waiting(view(), screen->turn().draft(), content());
    ASSERT_FALSE(items.empty());
    ASSERT_EQ(Val::get_text(items[0], "kind"), "command");
    ASSERT_TRUE(
        press(screen->hud().plate, QStringLiteral("MATCH_NEXT"), {{"count", Val::size(items)}}));
    settle();
    ASSERT_TRUE(command());
    EXPECT_EQ(command()->section(), "research");
    press_in_command("tech_" + open_tech());
    press_in_command("done");

    // The agendas live in the doctrine section; picking both clears the list.
    const Value left = TurnChecklist::waiting(view(), screen->turn().draft(), content());
    ASSERT_EQ(Val::size(left), 1);
    EXPECT_EQ(Val::get_text(left[0], "what"), "agendas");
    ASSERT_TRUE(press(screen->hud().plate, QStringLiteral("MATCH_NEXT"), {{"count", 1}}));
    settle();
    ASSERT_TRUE(command());
    EXPECT_EQ(command()->section(), "doctrine");
    pick_agendas();
    press_in_command("done");
    EXPECT_TRUE(TurnChecklist::waiting(view(), screen->turn().draft(), content()).empty());
    EXPECT_TRUE(button(screen->hud().plate, QStringLiteral("MATCH_COMMIT")));
}

TEST_F(MatchCommandTest, TheTutorialCoachFollowsTheFirstRound) {
    std::string problem;
    local = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"}, {0},
                                 "skirmish", 2, true, {}, &problem);
    ASSERT_TRUE(local) << problem;
    open();
    to_map();
    EXPECT_EQ(tip(), tr("COACH_SELECT"));
    auto* card = screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip"));
    ASSERT_TRUE(card);
    EXPECT_TRUE(LobbyTest::shows(card, tr("COACH_TITLE").toUpper()));

    const Value army = own_armies().front();
    screen->pick_army(Val::get_int(army, "id"));
    EXPECT_EQ(tip(), tr("COACH_SEND"));
    screen->start_move();
    EXPECT_EQ(tip(), tr("COACH_SEND")) << "move mode keeps the card";
    screen->cancel_move();
    screen->order_hold();
    EXPECT_EQ(tip(), tr("COACH_BUILD"));
    ASSERT_TRUE(screen->turn().draft().recruit_add(army, "writ_bearers"));
    screen->refresh();
    EXPECT_EQ(tip(), tr("COACH_COMMAND"));

    rail_button("nav_research")->click();
    settle();
    press_in_command("tech_" + open_tech());
    press_in_command("done");
    EXPECT_EQ(tip(), tr("COACH_COMMAND")) << "the agendas are still open";
    rail_button("nav_command")->click();
    settle();
    pick_agendas();
    press_in_command("done");
    EXPECT_EQ(tip(), tr("COACH_COMMIT"));

    // A match that is not a tutorial has no coach.
    screen.reset();
    session.reset();
    flush();
    make({0});
    open();
    to_map();
    EXPECT_FALSE(screen->hud().plate->findChild<KitPanel*>(QStringLiteral("coach_tip")));
}

TEST_F(MatchCommandTest, SettingsOpenFromTheMenuAndCloseBackToIt) {
    make({0});
    open();
    to_map();
    rail_button("nav_menu")->click();
    settle();
    ASSERT_TRUE(press(overlay(), QStringLiteral("MENU_SETTINGS")));
    settle();
    ASSERT_TRUE(qobject_cast<SettingsScreen*>(overlay()));
    EXPECT_EQ(overlay()->geometry(), screen->table()->rect());
    EXPECT_FALSE(button(overlay(), QStringLiteral("TOOLS_TITLE"))) << "no tools in a match";
    ASSERT_TRUE(press(overlay(), QStringLiteral("MATCH_DONE")));
    settle();
    ASSERT_TRUE(overlay());
    EXPECT_EQ(overlay()->objectName(), "match_menu");
    ASSERT_TRUE(press(overlay(), QStringLiteral("BACK")));
    settle();
    EXPECT_FALSE(overlay());
}

TEST_F(MatchCommandTest, WithoutAChatClientThereIsNoStripAndNoRoom) {
    make({0});
    open();
    to_map();
    EXPECT_FALSE(screen->hud().strip);
    EXPECT_FALSE(screen->findChild<ChatStrip*>());
    screen->show_chat();
    EXPECT_FALSE(overlay());
}

TEST_F(MatchCommandTest, TheDockedStripGivesWayAndOpensTheRoom) {
    for (QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        make_chat();
        make({0});
        open_with_chat(size);
        to_map();
        ChatStrip* strip = screen->hud().strip;
        ASSERT_TRUE(strip);
        ASSERT_TRUE(strip->isVisible());
        // Under the top bar, and the forces bar below it.
        const QRect top = screen->hud().top->geometry();
        EXPECT_EQ(strip->geometry().top(), top.bottom() + 1);
        EXPECT_GT(strip->height(), 0);
        ASSERT_TRUE(screen->hud().forces->isVisible());
        EXPECT_GT(screen->hud().forces->geometry().top(), strip->geometry().bottom());
        EXPECT_FALSE(strip->geometry().intersects(screen->hud().rail_plate->geometry()))
            << "a long rail caption widens the rail";

        // Open: the rail and the forces bar give way, the strip grows and polls.
        const int collapsed = strip->height();
        strip->set_expanded(true);
        settle();
        EXPECT_TRUE(screen->strip_open());
        EXPECT_TRUE(chat->following());
        EXPECT_FALSE(screen->hud().rail_plate->isVisible());
        EXPECT_FALSE(screen->hud().forces->isVisible());
        EXPECT_GT(strip->height(), collapsed);
        EXPECT_FALSE(strip->geometry().intersects(screen->hud().plate->geometry()));

        // Move mode hides the strip but does not stop it.
        screen->pick_army(Val::get_int(own_armies().front(), "id"));
        screen->start_move();
        settle();
        EXPECT_FALSE(strip->isVisible());
        EXPECT_TRUE(chat->following());
        screen->cancel_move();
        settle();
        EXPECT_TRUE(strip->isVisible());

        // "CHAT_FULL" collapses the strip first, then the room takes the overlay slot.
        auto* full = strip->findChild<KitButton*>(QStringLiteral("full"));
        ASSERT_TRUE(full);
        full->click();
        settle();
        EXPECT_FALSE(strip->expanded());
        auto* room = qobject_cast<ChatScreen*>(overlay());
        ASSERT_TRUE(room);
        EXPECT_EQ(room->geometry(), screen->table()->rect());
        EXPECT_TRUE(screen->hud().rail_plate->isVisible());
        ASSERT_TRUE(press(overlay(), QStringLiteral("BACK")));
        settle();
        EXPECT_FALSE(overlay());
        EXPECT_FALSE(chat->following()) << "the room stops when it leaves";

        // The match menu's chat entry opens the room too.
        screen->show_menu();
        ASSERT_TRUE(press(overlay(), QStringLiteral("MENU_CHAT")));
        settle();
        EXPECT_TRUE(qobject_cast<ChatScreen*>(overlay()));
        screen.reset();
        session.reset();
        flush();
        EXPECT_FALSE(chat->following());
        chat.reset();
    }
}

TEST_F(MatchCommandTest, ACollapsedStripPeeksAtEachTurnStart) {
    Device::use_profile(Device::Profile{});
    make_chat();
    make({0});
    open_with_chat();
    net_clock.run_frame();
    auto reads = [this] {
        int n = 0;
        for (const std::string& url : http.urls()) n += url.find("wait=0") != std::string::npos;
        return n;
    };
    EXPECT_EQ(reads(), 1);
    ASSERT_TRUE(http.answer("wait=0", 200, R"({"messages":)" + LobbyTest::messages_json(2) + "}"));
    settle();
    auto* chip = screen->hud().strip->findChild<KitChip*>(QStringLiteral("unread"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "2");
    EXPECT_FALSE(chat->following()) << "a peek is one short read";

    to_map();
    screen->commit();
    net_clock.run_frame();
    EXPECT_EQ(reads(), 2) << "the next turn start reads again";
}
