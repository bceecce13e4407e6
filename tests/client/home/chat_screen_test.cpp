// The chat room and the docked strip over a recording transport and manual clocks.
#include "client/home/chat_screen.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QLayout>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>
#include <QTextBrowser>

#include "client/home/chat_strip.h"
#include "client/home/multiplayer_screen.h"
#include "client/ui/kit_panel.h"
#include "tests/client/home/lobby_fixture.h"

using namespace LobbyTest;

namespace {

// Runs the chat room, the docked strip and the lobby against real clients whose requests land in a
// recording transport. A test answers a request by hand, the client emits its changed signal, and
// the widget listening to it rebuilds itself. A rebuild replaces bubbles and fields, so they must
// be looked up again afterwards and old pointers not used. What is put off to the end of a frame
// runs when the test ends the frame on the interface clock. Widgets must be freed before the
// client they listen to.
struct ChatScreenTest : Fixture {
    std::unique_ptr<ChatScreen> screen;
    // The profile comes first, so that the room opens on its messages and not on the join form.
    // Opening sends the start request, which answer_start then answers with the given messages.
    void open_with(const std::string& messages) {
        with_profile();
        screen = std::make_unique<ChatScreen>();
        screen->resize(720, 1280);
        screen->open(*chat, {0, 0});
        answer_start(messages);
    }
    // Destroying the screen takes its listener off the chat client, so it has to happen before the
    // base fixture cleans up.
    void TearDown() override {
        screen.reset();
        Fixture::TearDown();
    }
    // Searches the tree anew on each call because a rebuild makes new panels. The tests count on
    // message order: index 0 is the bubble of the first message.
    std::vector<KitPanel*> bubbles() {
        std::vector<KitPanel*> out;
        for (KitPanel* p : screen->findChildren<KitPanel*>(QStringLiteral("bubble")))
            if (p->parent()) out.push_back(p);
        return out;
    }
    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }
};

}  // namespace

// The remainder by 8 is the low three bits of the hash. The empty id leaves the start value
// 0x811c9dc5, which gives 5; "a" gives 4 and "foobar" gives 0. The hash has to stay unsigned:
// taken as a signed 32-bit number, the first would give -3, which is no colour index.
TEST(ChatBuilders, TintIsFnv1a32ModEight) {
    struct Case {
        const char* id;
        int64_t want;
    } cases[] = {{"", 0x811c9dc5u % 8}, {"a", 0xe40c292cu % 8}, {"foobar", 0xbf9cf968u % 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ChatScreen::tint_of(c.id), c.want);
    }
}

TEST(ChatBuilders, KeyboardLiftIsInDesignUnits) {
    // The keyboard height in pixels is divided by the scale, and the bottom inset, already in
    // design units, is taken off: 600 / 1.5 - 42 = 358.
    EXPECT_DOUBLE_EQ(ChatScreen::lift_of(600, 1.5, 42), 358);
    EXPECT_DOUBLE_EQ(ChatScreen::lift_of(600, 1.0, 42), 558);
    // 30 / 1.5 is 20, less than the inset of 42, so the result stops at 0 instead of going to -22.
    EXPECT_DOUBLE_EQ(ChatScreen::lift_of(30, 1.5, 42), 0);
}

TEST_F(ChatScreenTest, BubblesShowSendersAndOnlyOthersReact) {
    open_with(messages_json(3, "mine"));
    ASSERT_EQ(bubbles().size(), 3u);
    EXPECT_TRUE(shows(screen.get(), "Ann \u00b7 " + tr("MATCH_YOU")));
    EXPECT_EQ(chat->unread(), 0);  // opening marks every message read

    tap(bubbles()[2]);  // the player's own message
    EXPECT_EQ(screen->mode(), "write");
    tap(bubbles()[0]);
    EXPECT_EQ(screen->mode(), "act");
    ui.end_frame();
    EXPECT_TRUE(shows(screen.get(), tr("CHAT_PICKED", {{"name", "Bo"}})));
    // The picked bubble takes the gold edge; the sender keeps its tint elsewhere.
    EXPECT_EQ(bubbles()[0]->look().border, UiKit::EDGE);
    // A bubble that is not picked has its edge in the sender's tint, worked out from the player id
    // and not from the name.
    EXPECT_EQ(bubbles()[1]->look().border, UiKit::seat_color(ChatScreen::tint_of("p3")));
}

TEST_F(ChatScreenTest, ReportBlockAndUnblock) {
    open_with(messages_json(2));
    tap(bubbles()[0]);
    button(screen.get(), tr("CHAT_REPORT"))->click();
    EXPECT_EQ(screen->mode(), "reasons");
    button(screen.get(), tr("CHAT_REASON_SPAM"))->click();
    EXPECT_EQ(screen->mode(), "write");
    net_clock.run_frame();
    // A report names the message by its number; a block, further down, names the player by id.
    EXPECT_EQ(body_of("/v1/report"), (Value{{"seq", 1}, {"reason", "spam"}}));
    // The poll is open too; answer the report itself.
    ASSERT_TRUE(http.answer("POST https://a.test:8898/v1/report", 200, "{}"));
    ui.end_frame();
    EXPECT_TRUE(shows(screen.get(), tr("CHAT_REPORTED")));

    tap(bubbles()[1]);
    button(screen.get(), tr("CHAT_BLOCK", {{"name", "Cy"}}))->click();
    EXPECT_EQ(screen->mode(), "write");
    EXPECT_EQ(body_of("/v1/block"), (Value{{"player", "p3"}}));
    ASSERT_TRUE(http.answer("/v1/block", 200, R"({"blocked":[{"id":"p3","name":"Cy"}]})"));
    // Both messages are still in the room, but the one from the blocked player is no longer drawn,
    // so two bubbles become one.
    EXPECT_EQ(bubbles().size(), 1u);
    KitButton* blocked = button(screen.get(), tr("CHAT_BLOCKED", {{"count", 1}}));
    ASSERT_TRUE(blocked);
    blocked->click();
    EXPECT_EQ(screen->mode(), "blocked");
    button(screen.get(), tr("CHAT_UNBLOCK", {{"name", "Cy"}}))->click();
    EXPECT_EQ(body_of("/v1/unblock"), (Value{{"player", "p3"}}));
    // The unblock request has not been answered yet; leaving the list does not wait for it.
    button(screen.get(), tr("MATCH_DONE"))->click();
    EXPECT_EQ(screen->mode(), "write");
}

TEST_F(ChatScreenTest, TheFieldHoldsAtMost280AndBlanksAreNotSent) {
    open_with("[]");
    EXPECT_TRUE(shows(screen.get(), tr("CHAT_EMPTY")));
    KitField* f = field(screen.get());
    ASSERT_TRUE(f);
    // Code points, not UTF-16 units: 280 emoji fill it, a 281st character is refused.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    f->setFocus();
    // An emoji takes two UTF-16 units, so 280 of them are 560 units. A limit counted in units
    // would refuse text long before this. The last emoji goes in through insert() and the refused
    // letter through a key press, so both ways in are tried.
    f->setText(emoji.repeated(279));
    f->insert(emoji);
    QTest::keyClick(f, Qt::Key_X, Qt::NoModifier);
    EXPECT_EQ(KitField::characters(f->text()), 280);
    EXPECT_EQ(f->text(), emoji.repeated(280));
    // A paste takes what fits.
    f->setText(QString("a").repeated(277));
    // 277 characters leave room for three, so of the five pasted ones "bcd" goes in and "ef" is
    // dropped.
    QGuiApplication::clipboard()->setText("bcdef");
    QTest::keyClick(f, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f->text(), QString("a").repeated(277) + "bcd");

    f->setText("    ");
    button(screen.get(), tr("CHAT_SEND"))->click();
    EXPECT_EQ(sent("/messages\""), 0);
    EXPECT_EQ(sent("POST https://a.test:8898/v1/rooms"), 0);

    f->setText("hello");
    QTest::keyClick(f, Qt::Key_Return);
    // The same request pattern counted zero sends after the blanks, and finding it now shows that
    // the pattern does match a real send.
    EXPECT_EQ(body_of("POST https://a.test:8898/v1/rooms"), (Value{{"text", "hello"}}));
    // Looked up again, as sending may have replaced the field.
    EXPECT_TRUE(field(screen.get())->text().isEmpty());
}

TEST_F(ChatScreenTest, ARebuildKeepsTheTypedTextFocusAndCaret) {
    open_with(messages_json(1));
    screen->show();
    // A widget has the focus only inside the active window, so without this the hasFocus check
    // below could not hold.
    QApplication::setActiveWindow(screen.get());
    KitField* f = field(screen.get());
    f->setFocus();
    f->setText("half a line");
    // setText leaves the caret at the end, at 11. Position 4 is neither end of the text, so a
    // caret that was merely reset would be noticed.
    f->setCursorPosition(4);
    // A new message arrives on the long poll.
    ASSERT_TRUE(http.answer("wait=20", 200, R"({"messages":)" + messages_json(2) + "}"));
    KitField* now = field(screen.get());
    // Proves that a rebuild took place; with the old field still there the checks below would pass
    // without testing anything. The old pointer is compared and never followed.
    ASSERT_NE(now, f);
    EXPECT_EQ(now->text(), "half a line");
    EXPECT_TRUE(now->hasFocus());
    EXPECT_EQ(now->cursorPosition(), 4);
}

TEST_F(ChatScreenTest, ARejectedIdentityShowsTheJoinForm) {
    open_with(messages_json(1));
    ASSERT_TRUE(http.answer("wait=20", 401, R"({"message":"Unknown token"})"));
    // The refused token makes the client drop its profile, and that is what turns the room into
    // the join form. The server's message is shown on the form as well.
    EXPECT_FALSE(chat->has_profile());
    EXPECT_TRUE(shows(screen.get(), tr("CHAT_JOIN_INTRO")));
    EXPECT_TRUE(shows(screen.get(), "Unknown token"));
    // A bad name is the notice; nothing is sent, the text stays.
    field(screen.get())->setText("ab");
    button(screen.get(), tr("CHAT_JOIN"))->click();
    EXPECT_TRUE(shows(screen.get(), tr("CHAT_NAME_LENGTH")));
    EXPECT_EQ(field(screen.get())->text(), "ab");
    EXPECT_EQ(sent("/v1/register"), 0);
}

TEST_F(ChatScreenTest, KeyboardLiftOnAPhone) {
    Device::use_profile(Device::Profile{true, true, {}, 600});
    ScreenShape::fit_size({1080, 1920});  // scale 1.5
    with_profile();
    screen = std::make_unique<ChatScreen>();
    // The second number is the bottom inset, in design units.
    screen->open(*chat, {0, 42});
    screen->lift_keyboard();
    // 600 / 1.5 = 400: this value still includes the inset. The foot below takes the 42 off, which
    // leaves 358 design units, or 537 pixels at this scale.
    EXPECT_DOUBLE_EQ(screen->keyboard(), 400);
    QWidget* foot = screen->findChild<QWidget*>(QStringLiteral("foot"));
    ASSERT_TRUE(foot);
    EXPECT_EQ(foot->height(), UiKit::px(358));
}

TEST_F(ChatScreenTest, LeavingStopsThePollAndAFreedScreenHearsNothing) {
    open_with(messages_json(2));
    EXPECT_TRUE(chat->following());
    const size_t listeners = chat->changed.size();
    screen.reset();
    EXPECT_FALSE(chat->following());
    // Exactly one listener less: the screen removes its own and leaves those of others in place.
    EXPECT_EQ(chat->changed.size(), listeners - 1);
    chat->changed.emit();  // nothing to call; clean under ASan
}

TEST_F(ChatScreenTest, ServerTextIsPlainAndOpensNothing) {
    // Records an address that would have been opened: its slot setSource(QUrl) takes it.
    QTextBrowser recorder;
    // The handlers hold for the whole process, not for this test alone, so they are unset again at
    // the end.
    QDesktopServices::setUrlHandler("https", &recorder, "setSource");
    QDesktopServices::setUrlHandler("file", &recorder, "setSource");
    // As rich text this would be a link that can be clicked and an image read from the local disk.
    // Shown as plain text it must appear letter for letter, tags included.
    const std::string text = R"(<a href="https://x.test">y</a><img src="file:///etc/hostname">)";
    open_with(
        Value::array({Value{{"seq", 1}, {"from", "p2"}, {"name", "<b>x</b>"}, {"text", text}}})
            .dump());
    EXPECT_TRUE(shows(screen.get(), "<b>x</b>"));
    EXPECT_TRUE(shows(screen.get(), QString::fromStdString(text)));
    for (QLabel* l : screen->findChildren<QLabel*>()) {
        EXPECT_EQ(l->textFormat(), Qt::PlainText);
        EXPECT_FALSE(l->openExternalLinks());
    }
    // A click in the middle of the bubble would follow the link if the text were rich.
    tap(bubbles()[0]);
    // The collapsed strip's line quotes the same message.
    ChatStrip strip;
    strip.resize(720, 100);
    strip.open(*chat);
    EXPECT_EQ(strip.findChild<KitLabel*>(QStringLiteral("strip_line"))->text(),
              QString::fromStdString("<b>x</b>: " + text));
    for (QLabel* l : strip.findChildren<QLabel*>()) EXPECT_EQ(l->textFormat(), Qt::PlainText);
    EXPECT_TRUE(recorder.source().isEmpty());
    QDesktopServices::unsetUrlHandler("https");
    QDesktopServices::unsetUrlHandler("file");
}

// --- the strip -------------------------------------------------------------------------------

namespace {

// The strip starts collapsed, on a client that has a profile. It is freed before the base fixture
// cleans up, for it listens to that client.
struct ChatStripTest : Fixture {
    std::unique_ptr<ChatStrip> strip;
    void SetUp() override {
        Fixture::SetUp();
        with_profile();
        strip = std::make_unique<ChatStrip>();
        strip->resize(720, 100);
        strip->open(*chat);
    }
    void TearDown() override {
        strip.reset();
        Fixture::TearDown();
    }
};

}  // namespace

TEST_F(ChatStripTest, CollapsedShowsTheNewestAndTheUnreadCount) {
    // A peek is one short read with wait=0. It brings the messages without following the room, so
    // they stay unread and the chip counts them.
    chat->peek();
    net_clock.run_frame();
    ASSERT_TRUE(http.answer("wait=0", 200, R"({"messages":)" + messages_json(2) + "}"));
    auto* chip = strip->findChild<KitChip*>(QStringLiteral("unread"));
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "2");
    auto* line = strip->findChild<KitLabel*>(QStringLiteral("strip_line"));
    EXPECT_EQ(line->text(), "Cy: message 2");

    strip->set_expanded(true);
    // Opening the strip starts following the room, which sends a start request of its own to be
    // answered. The messages count as read from then on.
    answer_start(messages_json(2));
    EXPECT_FALSE(strip->findChild<KitChip*>(QStringLiteral("unread")));
    EXPECT_EQ(strip->findChild<KitLabel*>(QStringLiteral("strip_line"))->text(),
              tr("CHAT_STATUS_ONLINE"));
    EXPECT_EQ(chat->unread(), 0);
}

TEST_F(ChatStripTest, OpenShowsTheLastTwelveAtTheKitSizes) {
    QSignalSpy resized(strip.get(), &ChatStrip::resized_by_player);
    strip->set_expanded(true);
    // Asking for the state it already has changes nothing, so the signal is sent once for the two
    // calls.
    strip->set_expanded(true);
    EXPECT_EQ(resized.count(), 1);
    answer_start(messages_json(30));
    const auto bubbles = strip->findChildren<KitPanel*>(QStringLiteral("bubble"));
    ASSERT_EQ(bubbles.size(), 12);
    // Of 30 messages the last twelve are 19 to 30, so 18 is the first one left out.
    EXPECT_TRUE(shows(strip.get(), "message 19"));
    EXPECT_FALSE(shows(strip.get(), "message 18"));
    EXPECT_GE(strip->findChild<QWidget*>(QStringLiteral("strip_header"))->minimumHeight(),
              UiKit::px(48));
    EXPECT_GE(strip->findChild<QWidget*>(QStringLiteral("strip_list"))->minimumHeight(),
              UiKit::px(250));
    EXPECT_GE(strip->findChild<KitButton*>(QStringLiteral("send"))->minimumWidth(), UiKit::px(130));
    EXPECT_GE(strip->findChild<KitButton*>(QStringLiteral("full"))->minimumWidth(), UiKit::px(130));
    EXPECT_GT(strip->height(), UiKit::px(250));

    // A tap on the header closes it: one more report, the poll stops.
    auto* header = strip->findChild<QWidget*>(QStringLiteral("strip_header"));
    QTest::mouseClick(header, Qt::LeftButton, {}, header->rect().center());
    EXPECT_FALSE(strip->expanded());
    EXPECT_EQ(resized.count(), 2);
    EXPECT_FALSE(chat->following());
    EXPECT_LT(strip->height(), UiKit::px(250));
}

TEST_F(ChatStripTest, FreedWhileOpenStopsAndMarksRead) {
    strip->set_expanded(true);
    answer_start("[]");
    ASSERT_TRUE(chat->following());
    // These messages arrive on the long poll while the strip is open. Freeing the strip must still
    // record them as read, up to number 3, and end the poll.
    ASSERT_TRUE(http.answer("wait=20", 200, R"({"messages":)" + messages_json(3) + "}"));
    strip.reset();
    EXPECT_FALSE(chat->following());
    EXPECT_EQ(chat->last_seen(), 3);
    chat->changed.emit();
}

TEST_F(ChatStripTest, WithoutAnIdentityOnlyTheWayToTheChat) {
    // The strip from SetUp listens to the client that make_clients() replaces, so it goes first.
    // The stored token and the profile are both taken away before the new client is built.
    strip.reset();
    keys.value.reset();
    fake.files.put("/data/chat.json", "{}");
    make_clients();
    strip = std::make_unique<ChatStrip>();
    strip->open(*chat);
    EXPECT_EQ(strip->findChild<KitLabel*>(QStringLiteral("strip_line"))->text(),
              tr("CHAT_STRIP_JOIN"));
    QSignalSpy full(strip.get(), &ChatStrip::full_chat_requested);
    strip->set_expanded(true);
    // Even when opened, the strip has no field to write in; its join button just asks for the full
    // chat.
    EXPECT_FALSE(field(strip.get()));
    button(strip.get(), tr("CHAT_JOIN"))->click();
    EXPECT_EQ(full.count(), 1);
}

TEST_F(ChatScreenTest, TakenOutOfTheWindowCountsAsLeavingOnce) {
    with_profile();
    QWidget window;
    auto* room = new ChatScreen(&window);
    room->open(*chat, {0, 0});
    answer_start(messages_json(2));
    ASSERT_TRUE(chat->following());
    room->hide();  // merely hidden: still following
    EXPECT_TRUE(chat->following());
    // Losing its parent is what counts as leaving, unlike hiding. The room now belongs to nobody,
    // so the test has to delete it itself.
    room->setParent(nullptr);
    EXPECT_FALSE(chat->following());
    EXPECT_EQ(chat->last_seen(), 2);
    chat->start();  // someone else follows now; the freed screen must not stop it again
    delete room;
    EXPECT_TRUE(chat->following());
}

// --- reports during a rebuild ----------------------------------------------------------------

namespace {

// Counts the pieces a screen puts into itself; the first one sets off two reports from its
// client while the rebuild is still under way.
struct MidRebuildReports : QObject {
    // Borrowed from a client, which has to outlive this filter.
    Signal<>* changed = nullptr;
    int added = 0;
    bool armed = true;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::ChildAdded) return false;
        ++added;
        if (armed) {
            // Disarmed before the reports go out: if they set off a nested rebuild, its new
            // children would come back through this filter and report again without end.
            armed = false;
            changed->emit();
            changed->emit();
        }
        // The event is counted, not taken, so the screen still gets it.
        return false;
    }
};

// The room, the open strip and the lobby hub, each opened on the fixture's clients, with the
// client whose reports rebuild it.
struct Rebuilt {
    const char* name;
    std::function<std::unique_ptr<QWidget>()> open;
    Signal<>* changed;
};

// Nothing is opened here. Each entry holds a function that opens its widget when the test calls
// it, so the widgets are made one at a time. The entries keep references to the clients and must
// not outlive them.
std::vector<Rebuilt> each_screen(ChatClient& chat, PlayClient& play) {
    return {
        {"chat room",
         [&chat] {
             auto w = std::make_unique<ChatScreen>();
             w->open(chat, {0, 0});
             return std::unique_ptr<QWidget>(std::move(w));
         },
         &chat.changed},
        {"chat strip",
         [&chat] {
             auto w = std::make_unique<ChatStrip>();
             w->open(chat);
             // Collapsed, the strip would have no field for the typing test to use.
             w->set_expanded(true);
             return std::unique_ptr<QWidget>(std::move(w));
         },
         &chat.changed},
        {"lobby",
         [&chat, &play] {
             auto w = std::make_unique<MultiplayerScreen>();
             w->open(TestData::shipped_content(), play, chat, {0, 0});
             return std::unique_ptr<QWidget>(std::move(w));
         },
         &play.changed},
    };
}

}  // namespace

// A report that comes while a screen rebuilds waits for the end of the frame, and however many
// came it gives one more rebuild, never one inside the other.
TEST_F(ChatScreenTest, ReportsDuringARebuildGiveOneRebuildAtTheEndOfTheFrame) {
    with_profile();
    for (const Rebuilt& c : each_screen(*chat, *play)) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.open();
        w->resize(720, 1280);
        // Lets the work left by opening and resizing finish, so that it is not counted as part of
        // the rebuild under test.
        ui.end_frame();
        MidRebuildReports reports;
        reports.changed = c.changed;
        w->installEventFilter(&reports);
        c.changed->emit();
        // The first report rebuilds at once, and this is the number of direct children that one
        // rebuild adds. The two reports sent in the middle of it must not have added more yet.
        const int one = reports.added;
        ASSERT_GT(one, 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui.end_frame();
        // One further rebuild adds the same number again: with 5 pieces the count goes from 5 to
        // 10. A rebuild for each of the two reports would make it 15.
        EXPECT_EQ(reports.added, 2 * one);
        ui.end_frame();
        // Another frame adds nothing, so no rebuild was left waiting.
        EXPECT_EQ(reports.added, 2 * one);
        w->removeEventFilter(&reports);
        // Freed before the next widget opens, so that one widget at a time answers the reports.
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A rebuild hands the typed text, the focus and the caret to the new field, so a report does not
// close the phone's keyboard.
TEST_F(ChatScreenTest, EveryFieldKeepsItsTextFocusAndCaretOverARebuild) {
    with_profile();
    for (const Rebuilt& c : each_screen(*chat, *play)) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QWidget> w = c.open();
        w->resize(720, 1280);
        w->show();
        QApplication::setActiveWindow(w.get());
        ui.end_frame();
        KitField* f = field(w.get());
        ASSERT_TRUE(f);
        f->setFocus();
        f->setText("ab3");
        // Between the first and second of three characters, so neither a caret at the start nor
        // one at the end would pass.
        f->setCursorPosition(1);
        c.changed->emit();
        // Looked up without ending a frame: a report that comes outside a rebuild is acted on at
        // once.
        KitField* now = field(w.get());
        ASSERT_NE(now, f);
        EXPECT_EQ(now->text(), "ab3");
        EXPECT_TRUE(now->hasFocus());
        EXPECT_EQ(now->cursorPosition(), 1);
        w.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A word longer than a line breaks inside its bubble, in the room and in the open strip.
TEST_F(ChatScreenTest, ALongWordWrapsInItsBubble) {
    // 280 letters with no space give word wrapping no place to break, so the text must be broken
    // inside the word.
    const std::string word(280, 'W');
    open_with(
        Value::array({Value{{"seq", 1}, {"from", "p2"}, {"name", "Bo"}, {"text", word}}}).dump());
    screen->show();
    ChatStrip strip;
    strip.resize(720, 100);
    strip.open(*chat);
    // The new start request stays unanswered; the strip draws the message the client already holds
    // from the room.
    strip.set_expanded(true);
    strip.show();
    QCoreApplication::processEvents();
    for (QWidget* root : {static_cast<QWidget*>(screen.get()), static_cast<QWidget*>(&strip)}) {
        SCOPED_TRACE(root->metaObject()->className());
        // The positions are read right below, so the layout is made to place its children now.
        root->layout()->activate();
        QCoreApplication::processEvents();
        EXPECT_TRUE(shows(root, QString::fromStdString(word)));
        int seen = 0;
        for (KitPanel* bubble : root->findChildren<KitPanel*>(QStringLiteral("bubble"))) {
            if (!bubble->parent() || !bubble->isVisibleTo(root)) continue;
            ++seen;
            // The right edge in the root's own coordinates, however deeply the bubble is nested.
            // It must not pass the edge of the window.
            EXPECT_LE(bubble->mapTo(root, QPoint(bubble->width(), 0)).x(), root->width());
            for (KitLabel* l : bubble->findChildren<KitLabel*>())
                EXPECT_LE(l->mapTo(root, QPoint(l->width(), 0)).x(), root->width());
        }
        // Without this the test would pass with no bubble on view, since the loop would have
        // checked nothing.
        EXPECT_EQ(seen, 1);
    }
}
