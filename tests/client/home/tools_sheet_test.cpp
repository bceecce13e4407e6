// The tools sheet through its real widgets: its buttons, the sound switches and the
// determinism check with the real reference match and with summaries fed in.
#include "client/home/tools_sheet.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include "ai/match_runner.h"
#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/home/self_check.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "platform/user_data_dir.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"
#include "tests/support/test_sound.h"

namespace {

// The full digest that a clean run must end on. The tests read it from MatchRunner, so only the
// 16-character prefixes below are written out by hand.
const std::string REFERENCE(MatchRunner::REFERENCE_HASH);
// Shares its first 16 characters with REFERENCE and then goes on with 48 zeros, so it has 64 in
// all. A comparison of the shown prefix alone would accept it, which is what the tests that use it
// rule out.
const std::string OTHER = REFERENCE.substr(0, 16) + std::string(48, '0');

// Both lists are present even when nothing is passed, so a summary without the keys at all has to
// be built as a bare Value::object().
Value summary(std::vector<std::string> hashes, std::vector<std::string> errors = {}) {
    Value out = {{"hashes", Value::array()}, {"errors", Value::array()}};
    for (auto& h : hashes) out["hashes"].push_back(h);
    for (auto& e : errors) out["errors"].push_back(e);
    return out;
}

// The last digest decides, in full, and one error spoils it. {OTHER, REFERENCE} passes although
// its first round differs, while {REFERENCE, OTHER} fails although the shown hash equals the
// expected one, because both are cut to 16 characters. With no digest the hash reads "none".
TEST(SelfCheck, VerdictNeedsTheWholeDigestAndACleanRun) {
    struct Case {
        const char* name;
        Value summary;
        bool ok;
        const char* hash;
    };
    const Case cases[] = {
        {"clean", summary({OTHER, REFERENCE}), true, "0c916dbfcd64cbb8"},
        {"errors with the right digest",
         summary({REFERENCE}, {"round 3: seat 1: army 4 has no lord"}), false, "0c916dbfcd64cbb8"},
        {"no digest kept", summary({}), false, "none"},
        {"no lists at all", Value::object(), false, "none"},
        {"same 16 characters, then different", summary({OTHER}), false, "0c916dbfcd64cbb8"},
        {"an earlier round right, the last wrong", summary({REFERENCE, OTHER}), false,
         "0c916dbfcd64cbb8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value v = SelfCheck::verdict(c.summary, REFERENCE);
        EXPECT_EQ(Val::get_bool(v, "ok"), c.ok);
        EXPECT_EQ(Val::get_text(v, "hash"), c.hash);
        EXPECT_EQ(Val::get_text(v, "expected"), "0c916dbfcd64cbb8");
    }
}

class Tools : public ::testing::Test {
  protected:
    // The translations come first because the tests build their expected texts with UiKit::t.
    void SetUp() override {
        UiKit::load_default_translations();
        ScreenShape::fit_size({720, 1280});
    }
    // The screen shape outlives a test, so a landscape size set by open() is taken back here.
    void TearDown() override { ScreenShape::fit_size({720, 1280}); }
    // An empty runner leaves the sheet to play the real reference match; a test that wants a given
    // summary passes its own. A text given here is shown as the result of a check made earlier.
    std::unique_ptr<ToolsSheet> open(ToolsSheet::Runner runner = {}, const QString& text = {},
                                     QSize size = {720, 1280}) {
        ScreenShape::fit_size(size);
        auto sheet = std::make_unique<ToolsSheet>(TestData::shipped_content(), std::move(runner));
        sheet->resize(size);
        sheet->open({0, 0}, text);
        sheet->show();
        settle();
        return sheet;
    }
    // Deferred deletions are sent by hand, because processEvents() outside a running event loop
    // leaves objects from deleteLater() alive. Without this, widgets of the previous drawing could
    // still be found.
    static void settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Looks past hidden widgets of the same name and gives null when none is visible, so a test
    // that goes on to use the pointer should assert it first.
    template <typename W = KitButton>
    static W* find(ToolsSheet& sheet, const char* name) {
        for (W* w : sheet.findChildren<W*>(name))
            if (w->isVisible()) return w;
        return nullptr;
    }
    // An absent label and an empty one both read as an empty string.
    static QString result(ToolsSheet& sheet) {
        KitLabel* label = find<KitLabel>(sheet, "check_text");
        return label ? label->text() : QString();
    }

    // Sheets are locals of the test bodies, so they are freed before this clock. Ending its frames
    // by hand is what lets a requested check run.
    ManualUiClock clock_;
};

TEST_F(Tools, ButtonsAnnounceTheirChoices) {
    auto sheet = open();
    QSignalSpy proof(sheet.get(), &ToolsSheet::proof_chosen);
    QSignalSpy preview(sheet.get(), &ToolsSheet::preview_chosen);
    QSignalSpy closed(sheet.get(), &ToolsSheet::closed);
    QTest::mouseClick(find(*sheet, "HOME_PROOF"), Qt::LeftButton);
    EXPECT_EQ(proof.count(), 1);
    KitButton* to_preview = find(*sheet, "HOME_PREVIEW");
    ASSERT_TRUE(to_preview);
    // Qt drops clicks on a disabled button, so the count below is 0 or 1 with PREVIEW_READY and
    // the test holds for either value.
    EXPECT_EQ(to_preview->isEnabled(), ToolsSheet::PREVIEW_READY);
    QTest::mouseClick(to_preview, Qt::LeftButton);
    EXPECT_EQ(preview.count(), ToolsSheet::PREVIEW_READY ? 1 : 0);
    QTest::mouseClick(find(*sheet, "BACK"), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(result(*sheet), "");  // no check run yet: no result line
}

TEST_F(Tools, EachSoundSwitchFlipsItsKindSavesBothFilesAndKeepsTheCheckText) {
    TestSound sound(clock_, {});
    auto sheet = open({}, "Self-check passed");
    for (const char* kind : {"music", "sfx", "voice"}) {
        SCOPED_TRACE(kind);
        // One string serves as object name and translation key: "music" becomes "SOUND_MUSIC".
        const QString key = QStringLiteral("SOUND_") + QString(kind).toUpper();
        KitButton* b = find(*sheet, key.toLatin1().constData());
        ASSERT_TRUE(b);
        EXPECT_TRUE(b->active());
        EXPECT_EQ(b->text(), UiKit::t(key) + "\nOn");
        // Both files are removed before each click, so finding them afterwards proves that this
        // click wrote them and not an earlier pass of the loop.
        QFile::remove(GameSettings::path());
        QFile::remove(GameSettings::legacy_sound_path());
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        EXPECT_FALSE(Sfx::is_on(kind));
        EXPECT_TRUE(QFile::exists(GameSettings::path()));
        QFile legacy(GameSettings::legacy_sound_path());
        ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
        // Parsing without exceptions turns a broken file into a failed expectation instead of a
        // throw. The default of true below does the same for a missing entry.
        const Value saved = Value::parse(legacy.readAll().toStdString(), nullptr, false);
        EXPECT_FALSE(Val::get_bool(Val::get(saved, "sound"), kind, true));
        b = find(*sheet, key.toLatin1().constData());  // the sheet was drawn again
        ASSERT_TRUE(b);
        EXPECT_FALSE(b->active());
        EXPECT_EQ(b->text(), UiKit::t(key) + "\nOff");
        EXPECT_EQ(result(*sheet), "Self-check passed");
    }
    // The loop only switched from on to off; this second click shows that the same button also
    // leads back.
    QTest::mouseClick(find(*sheet, "SOUND_SFX"), Qt::LeftButton);
    EXPECT_TRUE(Sfx::is_on("sfx"));
}

TEST_F(Tools, TheRunningLineIsShownBeforeTheMatchBlocks) {
    QString seen;
    int runs = 0;
    // Declared before it is filled because the runner captures it by reference. The runner may
    // read it only once open() has returned; during open() the pointer is still null.
    std::unique_ptr<ToolsSheet> sheet;
    sheet = open([&] {
        ++runs;
        seen = result(*sheet);
        return summary({REFERENCE});
    });
    QSignalSpy changed(sheet.get(), &ToolsSheet::check_changed);
    QTest::mouseClick(find(*sheet, "HOME_CHECK"), Qt::LeftButton);
    // Handling events alone must not start the match. It waits for frames to end, so the running
    // line can be painted before the match blocks the thread.
    settle();
    EXPECT_EQ(runs, 0);
    EXPECT_TRUE(sheet->running());
    EXPECT_EQ(result(*sheet), UiKit::t("HOME_CHECK_RUNNING"));
    QTest::mouseClick(find(*sheet, "HOME_CHECK"), Qt::LeftButton);  // once is enough
    clock_.end_frame();
    clock_.end_frame();
    settle();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(seen, UiKit::t("HOME_CHECK_RUNNING"));
    EXPECT_FALSE(sheet->running());
    // One change to the running line and one to the result: the second click added neither a run
    // nor a signal.
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(changed.last().at(0).toString(), sheet->check_text());
}

// In the first and last case the line shows the same 16 characters for hash and expected and is
// still the bad line, since errors and the rest of the digest count too.
TEST_F(Tools, FedSummariesGiveTheBadLines) {
    struct Case {
        const char* name;
        Value summary;
        const char* hash;
    };
    const Case cases[] = {
        {"errors", summary({REFERENCE}, {"round 2: invariant broken"}), "0c916dbfcd64cbb8"},
        {"no digest", summary({}), "none"},
        {"differs after 16", summary({OTHER}), "0c916dbfcd64cbb8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The runner refers to the loop's case, which is sound because the sheet is freed at the
        // end of each pass.
        auto sheet = open([&] { return c.summary; });
        QTest::mouseClick(find(*sheet, "HOME_CHECK"), Qt::LeftButton);
        clock_.end_frame();
        clock_.end_frame();
        settle();
        EXPECT_EQ(result(*sheet),
                  UiKit::t("HOME_CHECK_BAD", {{"hash", c.hash}, {"expected", "0c916dbfcd64cbb8"}}));
    }
}

// No runner is passed, so the match is really played inside the frames ended below and this test
// takes as long as the match does.
TEST_F(Tools, TheRealReferenceMatchPasses) {
    auto sheet = open();
    QTest::mouseClick(find(*sheet, "HOME_CHECK"), Qt::LeftButton);
    clock_.end_frame();
    clock_.end_frame();
    settle();
    const std::string prefix = REFERENCE.substr(0, 16);
    EXPECT_EQ(result(*sheet), UiKit::t("HOME_CHECK_OK", {{"hash", prefix}, {"expected", prefix}}));
}

class ToolsScreens : public Tools {
  protected:
    // A skip in SetUp keeps the body from running, but TearDown still follows, so the base SetUp
    // has to come first.
    void SetUp() override {
        Tools::SetUp();
        if (!Screenshot::on_display()) GTEST_SKIP() << "pictures are taken under xvfb-run";
    }
};

TEST_F(ToolsScreens, WithAResultAtBothDesignSizes) {
    TestSound sound(clock_, {});
    // One switch is turned off so that the pictures hold both looks of a switch.
    Sfx::set_on("voice", false);
    for (QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        auto sheet = open([] { return summary({OTHER}); }, {}, size);
        QTest::mouseClick(find(*sheet, "HOME_CHECK"), Qt::LeftButton);
        clock_.end_frame();
        clock_.end_frame();
        settle();
        QTest::qWait(20);
        KitLabel* line = find<KitLabel>(*sheet, "check_text");
        ASSERT_TRUE(line);
        // The label's lower left corner is mapped into the sheet's coordinates, so a result line
        // pushed out of the sheet fails here with a clearer message than a differing picture.
        EXPECT_TRUE(sheet->rect().contains(line->mapTo(sheet.get(), line->rect().bottomLeft())));
        Screenshot::expect_matches(
            Screenshot::grab(*sheet),
            QString("tools_sheet_%1x%2").arg(size.width()).arg(size.height()));
    }
}

}  // namespace
