// The sound player on a recording output and a manual clock: buses, the pool, music fades,
// the ambience, voice gaps and the sound switches.
#include "client/sfx/sfx.h"

#include <gtest/gtest.h>

#include <QFile>

#include "client/app/game_settings.h"
#include "tests/support/test_sound.h"

namespace {

constexpr int MUSIC_A = TestSound::MUSIC_A;
constexpr int MUSIC_B = TestSound::MUSIC_B;
constexpr int AMBIENCE = TestSound::AMBIENCE;
constexpr int VOICE = TestSound::VOICE;
constexpr int POOL0 = TestSound::POOL0;

class SfxTest : public ::testing::Test {
  protected:
    QString sound(const char* name) const { return sound_.path(name); }
    const RecordingAudioOut::Player& player(int i) const { return out_.players.at(i); }

    ManualUiClock clock_;
    // Takes clock_, so it must be declared after it, and out_ refers to a member of sound_, so it
    // comes after both.
    TestSound sound_{
        clock_,
        {"sfx/ui_tap", "sfx/march", "sfx/select", "sfx/ambience_map", "music/map_theme",
         "music/battle_theme", "music/menu_theme", "voice/judge_select_1", "voice/judge_select_2",
         "voice/judge_move_1", "voice/judge_move_2"}};
    RecordingAudioOut& out_ = sound_.out;
};

TEST_F(SfxTest, BusesFollowTheSettings) {
    ASSERT_EQ(out_.buses.size(), 4u);
    EXPECT_EQ(out_.buses[0].name, "Music");
    EXPECT_EQ(out_.buses[3].name, "Voice");
    EXPECT_NEAR(out_.bus_db("Music"), -14.938, 0.001);
    // The volume becomes decibels as 20 * log10(volume) plus a fixed level for each bus: 0.9 gives
    // -0.915, and with -5 for Sfx that is -5.915. Ui follows the same setting 4 dB lower.
    EXPECT_NEAR(out_.bus_db("Sfx"), -5.915, 0.001);
    EXPECT_NEAR(out_.bus_db("Ui"), -9.915, 0.001);
    EXPECT_NEAR(out_.bus_db("Voice"), 0.0, 0.001);
    // Two music players, the ambience, the voice and a pool of six make ten.
    EXPECT_EQ(out_.players.size(), 10u);

    GameSettings::set_sfx_volume(0.01);
    // 0.01 is -40 dB, and with the bus level -45, still audible. At 0.001 the bus is muted and set
    // to the floor of -80 instead of the -65 the formula would give.
    EXPECT_NEAR(out_.bus_db("Sfx"), -45.0, 0.001);
    EXPECT_FALSE(out_.bus_muted("Sfx"));
    GameSettings::set_sfx_volume(0.001);
    EXPECT_TRUE(out_.bus_muted("Sfx"));
    EXPECT_EQ(out_.bus_db("Ui"), -80.0);
    GameSettings::set_sfx_volume(0.9);
    GameSettings::set_music_enabled(false);
    EXPECT_TRUE(out_.bus_muted("Music"));
    EXPECT_EQ(out_.bus_db("Music"), -80.0);

    Sfx::setup(&out_);  // a second set-up makes no second set of players
    EXPECT_EQ(out_.players.size(), 10u);
    EXPECT_EQ(out_.buses.size(), 4u);
}

TEST_F(SfxTest, EffectsUseThePoolInTurnAndStopWhenSwitchedOff) {
    Sfx::play("ui_tap");
    EXPECT_EQ(player(POOL0).bus, "Ui");
    EXPECT_EQ(player(POOL0).file, sound("sfx/ui_tap"));
    EXPECT_TRUE(player(POOL0).playing);
    // The five marches take pool players 1 to 5, so the next effect wraps round to player 0.
    for (int i = 0; i < 5; ++i) Sfx::play("march", 1.5);
    EXPECT_EQ(player(POOL0 + 5).bus, "Sfx");
    EXPECT_DOUBLE_EQ(player(POOL0 + 5).pitch, 1.5);
    Sfx::play("ui_tap");  // the seventh reuses the first player
    EXPECT_EQ(player(POOL0).plays, 2);
    EXPECT_EQ(player(POOL0).bus, "Ui");

    Sfx::play("no_such_event");
    Sfx::play("commit");  // no file
    // The next turn belongs to pool player 1, which has played once. An unknown event or one
    // without a file must neither start it nor use up its turn.
    EXPECT_EQ(player(POOL0 + 1).plays, 1);

    // The march has already played from this file, so an earlier good load must not keep it
    // playable. The cue below then still finds player 1 next in turn.
    QFile::resize(sound("sfx/march"), 0);  // an empty file counts as missing
    Sfx::play("march");
    EXPECT_EQ(player(POOL0 + 1).plays, 1);

    Sfx::cue().play("ui_tap");  // the services' cue plays through the same pool
    EXPECT_EQ(player(POOL0 + 1).plays, 2);
    EXPECT_EQ(player(POOL0 + 1).bus, "Ui");

    GameSettings::set_sfx_enabled(false);
    Sfx::play("ui_tap");
    EXPECT_EQ(player(POOL0 + 1).plays, 2);
    // With effects off, neither player 1 nor player 2, the next in turn, may start.
    EXPECT_EQ(player(POOL0 + 2).plays, 1);
    EXPECT_TRUE(out_.bus_muted("Ui"));
    EXPECT_TRUE(out_.bus_muted("Sfx"));
}

TEST_F(SfxTest, NothingPlaysBeforeThePlayersAreInPlace) {
    // A set-up on top of a running one adds no players, so the fixture's must be shut down before
    // the fresh output can get its own.
    Sfx::shutdown();
    RecordingAudioOut fresh;
    Sfx::setup(&fresh);
    Sfx::play("ui_tap");
    EXPECT_EQ(fresh.players.at(POOL0).plays, 0);
    clock_.end_frame();
    Sfx::play("ui_tap");
    // The count is 1 and not 2: the effect asked for before the first frame is dropped, not kept
    // for later.
    EXPECT_EQ(fresh.players.at(POOL0).plays, 1);
}

TEST_F(SfxTest, MapToBattleCrossFadesAndStopsTheAmbience) {
    // Two requests within one frame start the music once, because the change is made at the end of
    // the frame.
    Sfx::music("map", true);
    Sfx::music("map", true);
    clock_.end_frame();
    const int map = MUSIC_B;  // the players change roles at the first switch
    EXPECT_EQ(player(map).file, sound("music/map_theme"));
    EXPECT_TRUE(player(map).loop);
    EXPECT_EQ(player(map).plays, 1);
    EXPECT_TRUE(player(AMBIENCE).playing);
    EXPECT_TRUE(player(AMBIENCE).loop);
    clock_.advance(1200);
    EXPECT_DOUBLE_EQ(player(map).db, 0.0);

    Sfx::music("map", true);  // the same place again: no break
    clock_.end_frame();
    EXPECT_EQ(player(map).plays, 1);

    Sfx::music("battle");
    clock_.end_frame();
    EXPECT_FALSE(player(AMBIENCE).playing);  // at once, without a fade
    EXPECT_EQ(player(MUSIC_A).file, sound("music/battle_theme"));
    EXPECT_TRUE(player(MUSIC_A).loop);
    EXPECT_DOUBLE_EQ(player(MUSIC_A).db, -60.0);
    // Halfway through the 1200 ms fade both players stand at -30 dB: one rises from -60, the other
    // falls from 0, in a straight line in decibels. The old theme plays on until its fade ends.
    clock_.advance(600);
    EXPECT_NEAR(player(MUSIC_A).db, -30.0, 1e-9);
    EXPECT_NEAR(player(map).db, -30.0, 1e-9);
    EXPECT_TRUE(player(map).playing);
    clock_.advance(600);
    EXPECT_FALSE(player(map).playing);
    EXPECT_DOUBLE_EQ(player(MUSIC_A).db, 0.0);

    Sfx::music("map", true);  // back from its start, with the ambience
    clock_.end_frame();
    // A second play shows that the theme starts over instead of going on from where it faded out.
    EXPECT_EQ(player(map).plays, 2);
    EXPECT_TRUE(player(AMBIENCE).playing);
}

TEST_F(SfxTest, MusicSwitchFadesOutAndBackIn) {
    Sfx::music("menu");
    clock_.end_frame();
    clock_.advance(1200);
    GameSettings::set_music_enabled(false);
    clock_.end_frame();
    // Switching music off starts a fade, so the theme still plays after the first frame and stops
    // once 1200 ms have passed.
    EXPECT_TRUE(player(MUSIC_B).playing);
    clock_.advance(1200);
    EXPECT_FALSE(player(MUSIC_B).playing);
    GameSettings::set_music_enabled(true);
    clock_.end_frame();
    // The test does not depend on which of the two players takes the theme. The menu theme comes
    // back without a new music() call, so the place was remembered while music was off.
    const int fresh = player(MUSIC_A).playing ? MUSIC_A : MUSIC_B;
    EXPECT_EQ(player(fresh).file, sound("music/menu_theme"));
    EXPECT_DOUBLE_EQ(player(fresh).db, -60.0);
    clock_.advance(1200);
    EXPECT_DOUBLE_EQ(player(fresh).db, 0.0);

    GameSettings::set_sfx_enabled(false);  // the ambience follows the effects switch
    Sfx::music("map", true);
    clock_.end_frame();
    EXPECT_FALSE(player(AMBIENCE).playing);
}

TEST_F(SfxTest, VoiceLinesKeepTheirGapAndNeverOverlap) {
    Sfx::voice("judge", "select");
    EXPECT_TRUE(player(VOICE).playing);
    // Either numbered recording may be picked. Cutting the four characters of the file ending
    // leaves the part both names share.
    EXPECT_TRUE(player(VOICE).file.startsWith(sound("voice/judge_select_").chopped(4)));
    Sfx::voice("judge", "move");  // a line is playing: nothing
    EXPECT_EQ(player(VOICE).plays, 1);
    out_.finish(VOICE);
    clock_.advance(2000);
    Sfx::voice("judge", "select");  // within 3.5 s of the last line
    EXPECT_EQ(player(VOICE).plays, 1);
    // Now 3000 ms after the first line, a move line is let through although a select line was
    // refused a moment earlier.
    clock_.advance(1000);
    Sfx::voice("judge", "move");
    EXPECT_EQ(player(VOICE).plays, 2);
    out_.finish(VOICE);

    // None of these four may play: a known speaker without that file, an unknown event, and two
    // speaker names that are not plain lower-case words.
    Sfx::voice("judge", "intro");  // no file: the last line's time stays
    Sfx::voice("judge", "shout");
    Sfx::voice("../judge", "move");
    Sfx::voice("Judge", "move");
    EXPECT_EQ(player(VOICE).plays, 2);

    // No time has passed since the last move line, so the gap that holds back select does not hold
    // back move.
    Sfx::voice("judge", "move");
    EXPECT_TRUE(player(VOICE).playing);
    Sfx::set_on("voice", false);  // stops the line at once
    EXPECT_FALSE(player(VOICE).playing);
    EXPECT_FALSE(Sfx::is_on("voice"));
    // A switch name that is not known reads as on.
    EXPECT_TRUE(Sfx::is_on("other"));
    QFile legacy(GameSettings::legacy_sound_path());
    ASSERT_TRUE(legacy.open(QIODevice::ReadOnly));
    // The older sound file is compared byte for byte, so its key order and compact form are fixed.
    // The switch is also saved in the current settings file.
    EXPECT_EQ(legacy.readAll(), R"({"sound":{"music":true,"sfx":true,"voice":false}})");
    EXPECT_TRUE(QFile::exists(GameSettings::default_path()));
    Sfx::voice("judge", "move");
    EXPECT_FALSE(player(VOICE).playing);
}

// A key that starts with NAME_ gives its lower-case rest as the speaker, and the faction is
// ignored. Another key such as LORD_JUDGE, or an empty one, falls back to the faction.
TEST(Sfx, SpeakerFor) {
    EXPECT_EQ(Sfx::speaker_for("NAME_ODALRIC", "host"), "odalric");
    EXPECT_EQ(Sfx::speaker_for("LORD_JUDGE", "assize"), "assize");
    EXPECT_EQ(Sfx::speaker_for("", "kiln"), "kiln");
}

}  // namespace
