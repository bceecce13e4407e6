// The shell: start-up with good and broken content, screen switching, rebuilds on a new scale.
#include "client/app/shell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include "client/app/screen_shape.h"
#include "client/home/style_proof.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "rules/content/content_db.h"
#include "tests/support/test_sound.h"

namespace {

// Drives a Shell whose screens come from stub makers, so a test can send a screen's signals and
// see what the shell puts in its place. The makers count their calls in the fixture, and
// StubScreen::alive counts the stubs not yet freed. No event loop runs: end_of_frame() carries out
// the deferred deletes, and the manual clock runs what waits for the end of a frame. The design
// size is shared by the whole process, so the fixture puts it back after a test.
class StubScreen : public Screen {
  public:
    explicit StubScreen(const char* kind, const Value* content = nullptr)
        : kind(kind), content(content) {
        ++alive;
    }
    ~StubScreen() override { --alive; }
    void rebuild() override { ++rebuilds; }
    const char* kind;
    const Value* content;
    int rebuilds = 0;
    static inline int alive = 0;
};

class ShellTest : public ::testing::Test {
  protected:
    void SetUp() override { UiKit::load_default_translations(); }
    // The shell goes first, while the clock and the sound still exist. The deferred deletes are
    // then sent by hand, or replaced screens would still count in StubScreen::alive when the next
    // test looks at it.
    void TearDown() override {
        shell_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenShape::fit_size({720, 1280});
    }
    // The lambdas write to the fixture's counters through this, so the shell that holds them must
    // be gone before the fixture is. The stubs keep the address of the content they were given,
    // not a copy, which lets a test compare it with the shell's own.
    ScreenMakers makers() {
        ScreenMakers m;
        m.home = [this](const Value& content) {
            ++homes_;
            return new StubScreen("home", &content);
        };
        m.match = [this](std::shared_ptr<MatchSession> session, const Value& content) {
            ++matches_;
            session_seen_ = session != nullptr;
            return new StubScreen("match", &content);
        };
        m.preview = [] { return new StubScreen("preview"); };
        m.proof = [] { return new StyleProof; };
        m.splash = [this]() -> QWidget* {
            ++splashes_;
            return new QWidget;
        };
        return m;
    }
    void start(const QString& content_dir = {}) {
        shell_ = std::make_unique<Shell>(makers(), content_dir);
        shell_->resize(720, 1280);
        shell_->show();
        shell_->start();
    }
    // Null when there is no screen and also when the screen is not a stub. The style proof is a
    // real one, so its test casts shell_->current() itself.
    StubScreen* current() const { return dynamic_cast<StubScreen*>(shell_->current()); }
    static void end_of_frame() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ManualUiClock clock_;
    TestSound sound_{clock_, {"music/menu_theme"}};
    // Declared after the clock and the sound, so it is destroyed before them.
    std::unique_ptr<Shell> shell_;
    int homes_ = 0, matches_ = 0, splashes_ = 0;
    bool session_seen_ = false;
};

TEST_F(ShellTest, BrokenContentShowsItsProblemsAndNothingElse) {
    QTemporaryDir dir;
    for (const QString& name : QDir(SO_CONTENT_DIR).entryList({"*.json"}, QDir::Files)) {
        if (name != "units.json")
            QFile::copy(QString(SO_CONTENT_DIR "/") + name, dir.filePath(name));
    }
    start(dir.path());
    // Loading the same directory directly gives the expected lines, so the test does not depend on
    // their wording.
    const Value result = ContentDb::load_all(dir.path().toStdString());
    ASSERT_FALSE(Val::get_bool(result, "ok"));
    QStringList lines;
    for (const Value& line : Val::get_list(result, "errors")) {
        lines << QString::fromStdString(Val::to_text(line));
    }
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.join("\n").contains("units.json"));
    ASSERT_TRUE(shell_->error_layer());
    auto* text = shell_->error_layer()->findChild<KitLabel*>("content_error_text");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text(), UiKit::t("HUD_CONTENT_ERROR") + "\n" + lines.join("\n"));
    EXPECT_EQ(text->color(), UiKit::BAD);
    EXPECT_EQ(text->font().pixelSize(), 24);
    auto* scroll = shell_->error_layer()->findChild<QScrollArea*>();
    ASSERT_TRUE(scroll);  // a long list of problems scrolls
    EXPECT_TRUE(scroll->isAncestorOf(text));
    EXPECT_TRUE(text->wordWrap());
    EXPECT_FALSE(shell_->current());
    EXPECT_EQ(homes_, 0);
    EXPECT_EQ(splashes_, 0);
    // Music put off to the end of the frame would show in the players after this.
    clock_.end_frame();
    for (const auto& p : sound_.out.players) EXPECT_FALSE(p.playing);  // no music asked for
    EXPECT_EQ(sound_.out.buses.size(), 4u);  // sound was set up all the same
}

TEST_F(ShellTest, StartsOnHomeWithTheSplashAbove) {
    start();
    ASSERT_TRUE(current());
    EXPECT_STREQ(current()->kind, "home");
    EXPECT_EQ(current()->content, &shell_->content());
    EXPECT_TRUE(Val::has(shell_->content(), "units"));
    EXPECT_FALSE(shell_->error_layer());
    EXPECT_EQ(splashes_, 1);
    ASSERT_TRUE(shell_->splash());
    // Qt stacks sibling widgets in child order, so the last child lies on top.
    EXPECT_EQ(shell_->children().last(), shell_->splash());
}

TEST_F(ShellTest, EachAnnouncementMakesANewScreenAndFreesTheOldAfterTheFrame) {
    start();
    QPointer<Screen> home = shell_->current();
    Q_EMIT home->match_chosen(nullptr);
    EXPECT_STREQ(current()->kind, "match");
    EXPECT_EQ(current()->content, &shell_->content());
    EXPECT_EQ(matches_, 1);
    EXPECT_TRUE(home);  // both exist for the rest of the frame
    end_of_frame();
    EXPECT_FALSE(home);

    QPointer<Screen> match = shell_->current();
    Q_EMIT match->home_requested();
    EXPECT_STREQ(current()->kind, "home");
    EXPECT_EQ(homes_, 2);
    EXPECT_EQ(current()->content, &shell_->content());
    // The old match screen still exists here because no frame has ended since the switch, so its
    // signal really is sent.
    Q_EMIT match->home_requested();  // an old screen's late word is not heard
    EXPECT_EQ(homes_, 2);

    Q_EMIT shell_->current()->preview_chosen();
    EXPECT_STREQ(current()->kind, "preview");
    Q_EMIT shell_->current()->back_requested();
    EXPECT_STREQ(current()->kind, "home");
    EXPECT_EQ(homes_, 3);

    Q_EMIT shell_->current()->proof_chosen();
    auto* proof = dynamic_cast<StyleProof*>(shell_->current());
    ASSERT_TRUE(proof);
    end_of_frame();
    auto* back = proof->findChild<KitButton*>("back");
    ASSERT_TRUE(back);
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_STREQ(current()->kind, "home");
    EXPECT_EQ(homes_, 4);
    end_of_frame();
    // Four homes, one match and one preview were made; one home is left. The proof is not a stub
    // and is not counted.
    EXPECT_EQ(StubScreen::alive, 1);
}

TEST_F(ShellTest, HundredSwitchesLeaveOneScreen) {
    start();
    // Even steps open the proof and odd steps go back. Step 99 is odd, so the run ends on a home
    // and the one living stub is that home.
    for (int i = 0; i < 100; ++i) {
        if (i % 2) {
            Q_EMIT shell_->current()->back_requested();
        } else {
            Q_EMIT shell_->current()->proof_chosen();
        }
        end_of_frame();
    }
    EXPECT_EQ(StubScreen::alive, 1);
    EXPECT_EQ(shell_->findChildren<Screen*>(Qt::FindDirectChildrenOnly).size(), 1);
}

TEST_F(ShellTest, NewScaleRebuildsTheCurrentScreenOncePerFrame) {
    start();
    clock_.end_frame();
    StubScreen* home = current();
    const int before = home->rebuilds;
    // The scale goes from 1 to 2 and then to 1000 / 720, about 1.39. Two changes in one frame must
    // give a single rebuild, at the last size.
    shell_->resize(1440, 2560);
    shell_->resize(1000, 2000);
    EXPECT_EQ(home->rebuilds, before);
    clock_.end_frame();
    EXPECT_EQ(home->rebuilds, before + 1);
    EXPECT_EQ(home->size(), QSize(1000, 2000));
    shell_->resize(1280, 720);  // sideways: a new design size at once
    EXPECT_EQ(ScreenShape::design_size(), QSize(1280, 720));
    clock_.end_frame();
    EXPECT_EQ(home->rebuilds, before + 2);
}

}  // namespace
