// The settings sheet over the settings store, and the claim picker's cards and summary.
#include "client/home/settings_screen.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/home/claim_picker.h"
#include "client/home/wrap_button.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "platform/user_data_dir.h"
#include "tests/support/test_data.h"

namespace {

// Drives the settings sheet by the object names of its widgets and compares what it shows with
// what the settings store holds. The fixture points user data at a temporary directory and
// reloads, so a test starts from the defaults. A test then calls open, presses buttons by name,
// and looks up labels and buttons to read the outcome. The sheet and the store share global state,
// which TearDown puts back. The second fixture, Picker, uses no store and checks the claim
// picker's cards, lord lines and summary against game content.
class SettingsSheet : public ::testing::Test {
  protected:
    // A fatal failure here skips the test body, so no test runs without a directory of its own.
    // The order matters: the data directory and path must be set before the reload, which then
    // finds nothing saved by an earlier test.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        UiKit::load_default_translations();
        UserDataDir::use(dir_.path());
        GameSettings::set_path({});
        GameSettings::reload_settings();
    }
    // The sheet goes first, while the temporary directory is still in force, and its deferred
    // deletions are delivered before the global shape and paths are put back.
    void TearDown() override {
        sheet_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScreenShape::fit_size({720, 1280});
        GameSettings::set_path({});
        UserDataDir::use({});
    }
    // The shape is set before the sheet is built, so the first layout already fits the size. A
    // second call destroys the earlier sheet, which makes references and pointers into it invalid.
    SettingsScreen& open(QSize size = {720, 1280}, std::function<void()> tools = {}) {
        ScreenShape::fit_size(size);
        sheet_ = std::make_unique<SettingsScreen>();
        sheet_->resize(size);
        sheet_->show();
        sheet_->open({0, 0}, std::move(tools));
        settle();
        return *sheet_;
    }
    // Deferred deletions are sent explicitly because processEvents does not deliver them outside a
    // running event loop. Without this, replaced widgets could still be found by name.
    void settle() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The search is recursive and matches type as well as name, so a name borne by another widget
    // type gives null, just as a missing one does.
    template <typename W = KitButton>
    W* find(const QString& name) {
        return sheet_->findChild<W*>(name);
    }
    // Returns false for a missing or disabled button, so ASSERT_TRUE on it also proves that the
    // button could be used at that moment. Look widgets up again afterwards, since settling may
    // delete old ones.
    bool press(const QString& name) {
        KitButton* b = find(name);
        if (!b || !b->isEnabled()) return false;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
        return true;
    }
    // A missing label reads as empty text, so a comparison fails instead of crashing the test.
    QString text(const QString& name) {
        auto* l = find<KitLabel>(name);
        return l ? l->text() : QString();
    }

    QTemporaryDir dir_;
    std::unique_ptr<SettingsScreen> sheet_;
};

TEST_F(SettingsSheet, MusicStepsDownToNothingAndStopsThere) {
    open();
    EXPECT_EQ(text("music/pct").toStdString(), "80 %");
    // Eight steps of 10 take 80 % to 0 %. Each press must find the button enabled, so stopping
    // early would fail here with the step number.
    for (int i = 0; i < 8; ++i) ASSERT_TRUE(press("music/-")) << i;
    EXPECT_EQ(text("music/pct").toStdString(), "0 %");
    EXPECT_FALSE(find("music/-")->isEnabled());
    EXPECT_TRUE(find("music/+")->isEnabled());
    // This comparison allows almost no error around zero, so a rounding remainder of about 1e-16
    // from repeated steps of 0.1 would fail.
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.0);
    // Effects start at 90 %, so a single step reaches the upper bound.
    ASSERT_TRUE(press("sfx/+"));
    EXPECT_FALSE(find("sfx/+")->isEnabled());  // 100 %
}

TEST_F(SettingsSheet, ASoundSwitchedOffDimsItsCardAndKeepsItsVolume) {
    open();
    ASSERT_TRUE(press("music/toggle"));
    EXPECT_FALSE(GameSettings::is_music_enabled());
    EXPECT_EQ(find<KitButton>("music/toggle")->text().toStdString(), "Off");
    EXPECT_FALSE(find<KitButton>("music/toggle")->active());
    EXPECT_EQ(find<KitLabel>("music/pct")->color(), UiKit::DIM);
    EXPECT_FALSE(find("music/-")->isEnabled());
    EXPECT_FALSE(find("music/+")->isEnabled());
    ASSERT_TRUE(press("music/toggle"));
    // Switching back on brings back 80 %, which shows that the toggle left the volume alone.
    EXPECT_EQ(text("music/pct").toStdString(), "80 %");
    EXPECT_EQ(find<KitLabel>("music/pct")->color(), UiKit::EDGE);
    EXPECT_NEAR(find<KitBar>("music/bar")->ratio(), 0.8, 1e-9);
    ASSERT_TRUE(press("voice/toggle"));
    EXPECT_FALSE(GameSettings::is_voice_enabled());
}

TEST_F(SettingsSheet, TheCameraStepsWithinItsBounds) {
    // Set before the sheet opens, so the sheet starts at its upper bound with plus already
    // disabled.
    GameSettings::set_camera_sensitivity(1.6);
    open();
    EXPECT_FALSE(find("camera/+")->isEnabled());
    ASSERT_TRUE(press("camera/-"));
    EXPECT_EQ(text("camera/value").toStdString(), "1.5");
    // One press went from 1.6 to 1.5, and nine more of 0.1 reach 0.6. All nine must find the
    // button enabled, so the lower bound cannot come sooner.
    for (int i = 0; i < 9; ++i) ASSERT_TRUE(press("camera/-"));
    EXPECT_EQ(text("camera/value").toStdString(), "0.6");
    EXPECT_FALSE(find("camera/-")->isEnabled());
}

TEST_F(SettingsSheet, ChoicesAndResetSaveAtOnce) {
    open();
    ASSERT_TRUE(press("SETTINGS_ANIM_2"));
    ASSERT_TRUE(press("SETTINGS_REPLAY_X/4"));
    ASSERT_TRUE(press("sfx/-"));
    ASSERT_TRUE(press("voice/toggle"));
    EXPECT_TRUE(find("SETTINGS_ANIM_2")->active());
    EXPECT_FALSE(find("SETTINGS_ANIM_1")->active());
    // Reloading drops the values in memory, so the checks below pass only if each press had
    // already saved.
    GameSettings::reload_settings();  // what the file holds
    EXPECT_EQ(GameSettings::get_map_anim_speed(), 2);
    EXPECT_EQ(GameSettings::get_replay_speed(), 4);
    EXPECT_DOUBLE_EQ(GameSettings::get_sfx_volume(), 0.8);

    ASSERT_TRUE(press("SETTINGS_RESET"));
    EXPECT_EQ(text("music/pct").toStdString(), "80 %");
    EXPECT_EQ(text("sfx/pct").toStdString(), "90 %");
    EXPECT_EQ(find<KitButton>("voice/toggle")->text().toStdString(), "On");
    EXPECT_TRUE(find("SETTINGS_ANIM_1")->active());
    EXPECT_TRUE(find("SETTINGS_REPLAY_X/1")->active());
    EXPECT_EQ(text("camera/value").toStdString(), "1.0");
    GameSettings::reload_settings();
    EXPECT_EQ(GameSettings::get_map_anim_speed(), 1);
    EXPECT_TRUE(GameSettings::is_voice_enabled());
}

TEST_F(SettingsSheet, ToolsOnlyWhenGivenAndDoneCloses) {
    open();
    EXPECT_FALSE(find("SETTINGS_TOOLS"));
    int tools = 0;
    // Replaces the first sheet, so the reference and the spy below belong to the one that has the
    // tools.
    SettingsScreen& sheet = open({720, 1280}, [&tools] { ++tools; });
    ASSERT_TRUE(press("SETTINGS_TOOLS"));
    EXPECT_EQ(tools, 1);
    QSignalSpy closed(&sheet, &SettingsScreen::closed);
    ASSERT_TRUE(press("MATCH_DONE"));
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(SettingsSheet, TurningRedrawsInTheOtherLayoutAndOtherResizesDoNot) {
    // The title's address serves as the sign of a rebuild: the same pointer means the widgets were
    // kept, another means they were made anew. The old pointer is only compared, since its label
    // may be gone by then.
    SettingsScreen& sheet = open();
    // Moves the music off its default, so the 70 % at the end proves that the rebuilt sheet reads
    // the current setting.
    ASSERT_TRUE(press("music/-"));
    EXPECT_FALSE(sheet.wide());
    auto* title = find<KitLabel>("SETTINGS_TITLE");
    sheet.resize(720, 1200);
    settle();
    EXPECT_EQ(find<KitLabel>("SETTINGS_TITLE"), title);
    // The shape changes before the resize, so the sheet already sees the wide shape when it reacts
    // to its new size.
    ScreenShape::fit_size({1280, 720});
    sheet.resize(1280, 720);
    settle();
    EXPECT_TRUE(sheet.wide());
    EXPECT_NE(find<KitLabel>("SETTINGS_TITLE"), title);
    EXPECT_EQ(text("music/pct").toStdString(), "70 %");
}

class Picker : public ::testing::Test {
  protected:
    void SetUp() override { UiKit::load_default_translations(); }
    static const Value& content() { return TestData::shipped_content(); }
};

TEST_F(Picker, TheLordOfAClaimFallsBackInOrder) {
    Value c = content();
    // Kiln loses its list but keeps its start lord, while host loses both, which gives the last
    // two steps of the fallback.
    c["factions"]["kiln"].erase("lords");
    c["factions"]["host"].erase("lords");
    c["factions"]["host"]["start_lord"] = "";
    struct Case {
        const char* faction;
        const char* lord;
        const char* want_id;
        const char* want_line;
    };
    // A listed lord is taken as named. An empty or unknown name gives the faction's default, so
    // "nobody" leads to justiciar. Without a list the start lord stands in, with a name but an
    // empty id.
    const Case cases[] = {
        {"assize", "", "justiciar", "Led by Justiciar, Assize Justiciar"},
        {"assize", "marshal", "marshal", "Led by Marshal, Assize Marshal"},
        {"assize", "nobody", "justiciar", "Led by Justiciar, Assize Justiciar"},
        {"kiln", "", "", "Led by Kilnmaster, Kiln Kilnmaster"},  // the start lord
        {"host", "", nullptr, ""},                               // no lord at all
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::string(k.faction) + "/" + k.lord);
        const Value lord = ClaimPicker::lord(c, k.faction, k.lord);
        // A null want_id means that no lord is expected, while an empty one means a lord without
        // an id, as for kiln.
        if (k.want_id)
            EXPECT_EQ(Val::get_text(lord, "id"), k.want_id);
        else
            EXPECT_TRUE(lord.empty());
        EXPECT_EQ(ClaimPicker::lord_line(c, k.faction, k.lord).toStdString(), k.want_line);
    }
    // A faction without lords has no button to pick it by, and no portrait without art.
    KitBox column(QBoxLayout::TopToBottom, 8);
    ClaimPicker::fill(&column, c, "assize", "", {});
    EXPECT_EQ(column.findChildren<WrapButton*>().size(), 6);
    EXPECT_TRUE(column.findChild<KitPanel*>("faction/kiln"));
    // The faction keeps its card even though there is nothing on it to press.
    EXPECT_TRUE(column.findChild<KitPanel*>("faction/kiln")->findChildren<WrapButton*>().isEmpty());
    EXPECT_TRUE(ClaimPicker::portrait_path(c, "assize").isEmpty());
    // A faction name made of path parts gives no path either.
    EXPECT_TRUE(ClaimPicker::portrait_path(c, "../../etc/passwd").isEmpty());
    // Without a lord the summary has no lord line and no aura.
    std::unique_ptr<KitPanel> summary(ClaimPicker::summary(c, "host", ""));
    // The caller owns the summary, which is built without a parent here. The single label left
    // shows that neither the lord line nor the aura was added.
    EXPECT_EQ(summary->findChildren<KitLabel*>().size(), 1);
}

TEST_F(Picker, LordButtonsPickTheirFactionAndShowTheChosenOne) {
    KitBox column(QBoxLayout::TopToBottom, 8);
    QString faction, lord;
    ClaimPicker::fill(&column, content(), "host", "vigil_keeper",
                      [&](const QString& f, const QString& l) {
                          faction = f;
                          lord = l;
                      });
    int active = 0;
    // Adds one for each active button, so the sum also catches a second lord marked as chosen.
    for (auto* b : column.findChildren<WrapButton*>()) active += b->active();
    EXPECT_EQ(active, 1);
    EXPECT_TRUE(column.findChild<WrapButton*>("PICK_LORD/host/vigil_keeper")->active());
    auto* gale = column.findChild<WrapButton*>("PICK_LORD/gale/tide_reaver");
    ASSERT_TRUE(gale);
    EXPECT_EQ(gale->shown_text().toStdString(), "Tide Reaver, Gale Tide Reaver\n+1 to melee hits");
    // The column needs a size and must be shown so that its buttons are laid out before the click.
    column.resize(700, 3000);
    column.show();
    QTest::mouseClick(gale, Qt::LeftButton);
    EXPECT_EQ(faction, "gale");
    EXPECT_EQ(lord, "tide_reaver");
}

}  // namespace
