// The settings store: defaults, the legacy switches, normalising, saving whole, bad files.
#include "client/app/game_settings.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include "client/sfx/sfx.h"
#include "platform/user_data_dir.h"
#include "tests/support/recording_audio_out.h"

namespace {

// The settings store, the sound code and the user directory are reached through static calls and
// outlive a test, so each test gets its own temporary directory and puts all three back
// afterwards.
class Settings : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Sound is shut down before any setting changes, so a setup left by an earlier test cannot
        // react to this one.
        Sfx::shutdown();
        UserDataDir::use(dir_.path());
        // An empty path selects the default one, which lies in the user directory set just before.
        GameSettings::set_path({});
    }
    // Runs before the directory member is destroyed, so nothing points into it any more when it is
    // removed.
    void TearDown() override {
        Sfx::shutdown();
        GameSettings::set_path({});
        UserDataDir::use({});
    }
    QString file(const char* name) const { return QDir(dir_.path()).filePath(name); }
    // Replaces the whole file; the text is on disk once the local file object closes at the end. A
    // failed assertion leaves only this helper, not the calling test.
    void write(const char* name, const QByteArray& text) const {
        QFile f(file(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    static void expect_defaults() {
        EXPECT_TRUE(GameSettings::is_music_enabled());
        EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.8);
        EXPECT_TRUE(GameSettings::is_sfx_enabled());
        EXPECT_DOUBLE_EQ(GameSettings::get_sfx_volume(), 0.9);
        EXPECT_TRUE(GameSettings::is_voice_enabled());
        EXPECT_EQ(GameSettings::get_map_anim_speed(), 1);
        EXPECT_EQ(GameSettings::get_replay_speed(), 1);
        EXPECT_DOUBLE_EQ(GameSettings::get_camera_sensitivity(), 1.0);
    }
    QTemporaryDir dir_;
};

TEST_F(Settings, NoFilesGiveDefaultsAndWriteNothingUntilAChange) {
    // Loading alone must not create a file; the first setter does.
    GameSettings::load_settings();
    expect_defaults();
    EXPECT_FALSE(QFile::exists(file("settings.cfg")));
    GameSettings::set_replay_speed(2);
    EXPECT_TRUE(QFile::exists(file("settings.cfg")));
    EXPECT_EQ(GameSettings::default_path(), file("settings.cfg"));
}

TEST_F(Settings, LegacySwitchesOnlyWithoutAReadableCfg) {
    // The old file holds on/off switches only. One that is missing keeps its default, and the
    // volumes are not affected.
    write("settings.json", R"({"sound": {"music": false}})");
    GameSettings::reload_settings();
    EXPECT_FALSE(GameSettings::is_music_enabled());
    EXPECT_TRUE(GameSettings::is_sfx_enabled());
    EXPECT_TRUE(GameSettings::is_voice_enabled());
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.8);
    EXPECT_DOUBLE_EQ(GameSettings::get_sfx_volume(), 0.9);

    // The old file still says false, so a result of true shows that the newer file wins.
    write("settings.cfg", "[audio]\nmusic_enabled=true\n");
    GameSettings::reload_settings();
    EXPECT_TRUE(GameSettings::is_music_enabled());

    // No JSON, JSON that is not an object, and a sound entry that is not an object: each must
    // count as no old file at all.
    for (const char* broken : {"not json", "[1]", R"({"sound": 3})"}) {
        SCOPED_TRACE(broken);
        // The newer file has to go each time, or it would be read and the broken one never looked
        // at.
        QFile::remove(file("settings.cfg"));
        write("settings.json", broken);
        GameSettings::reload_settings();
        expect_defaults();
    }
}

// The cases share one store and run in order. Both NaN cases expect the value left by the case
// before them, 0.46 and 1.6, so they cannot be moved or run alone.
TEST_F(Settings, SettersNormalise) {
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<double()> get;
        double want;
    };
    // Volumes are held to 0 to 1 and rounded to hundredths, so 0.834 becomes 0.83. Sensitivity is
    // held to 0.6 to 1.6 in steps of 0.05, so 1.12 becomes 1.1. Replay speed knows only 1, 2 and
    // 4: 3 drops to 2 and 5 to 4. Animation speed is held to 0 to 2.
    const Case cases[] = {
        {"volume above", [] { GameSettings::set_music_volume(1.7); },
         GameSettings::get_music_volume, 1.0},
        {"volume below", [] { GameSettings::set_music_volume(-0.2); },
         GameSettings::get_music_volume, 0.0},
        {"volume snaps", [] { GameSettings::set_music_volume(0.834); },
         GameSettings::get_music_volume, 0.83},
        {"sfx volume snaps", [] { GameSettings::set_sfx_volume(0.456); },
         GameSettings::get_sfx_volume, 0.46},
        {"volume NaN changes nothing", [] { GameSettings::set_sfx_volume(NAN); },
         GameSettings::get_sfx_volume, 0.46},
        {"sensitivity below", [] { GameSettings::set_camera_sensitivity(0.5); },
         GameSettings::get_camera_sensitivity, 0.6},
        {"sensitivity snaps", [] { GameSettings::set_camera_sensitivity(1.12); },
         GameSettings::get_camera_sensitivity, 1.1},
        {"sensitivity above", [] { GameSettings::set_camera_sensitivity(2); },
         GameSettings::get_camera_sensitivity, 1.6},
        {"sensitivity NaN", [] { GameSettings::set_camera_sensitivity(NAN); },
         GameSettings::get_camera_sensitivity, 1.6},
        {"replay 3", [] { GameSettings::set_replay_speed(3); },
         [] { return double(GameSettings::get_replay_speed()); }, 2},
        {"replay 0", [] { GameSettings::set_replay_speed(0); },
         [] { return double(GameSettings::get_replay_speed()); }, 1},
        {"replay 5", [] { GameSettings::set_replay_speed(5); },
         [] { return double(GameSettings::get_replay_speed()); }, 4},
        {"replay 4", [] { GameSettings::set_replay_speed(4); },
         [] { return double(GameSettings::get_replay_speed()); }, 4},
        {"anim 3", [] { GameSettings::set_map_anim_speed(3); },
         [] { return double(GameSettings::get_map_anim_speed()); }, 2},
        {"anim -1", [] { GameSettings::set_map_anim_speed(-1); },
         [] { return double(GameSettings::get_map_anim_speed()); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_DOUBLE_EQ(c.get(), c.want);
        GameSettings::reload_settings();  // and the file holds the same
        EXPECT_DOUBLE_EQ(c.get(), c.want);
    }
}

TEST_F(Settings, ReadValuesAreNormalisedAndBadOnesCountAsMissing) {
    // Mixes two kinds of bad value. A number out of range is corrected, so volume 5 becomes 1 and
    // replay speed 3 becomes 2; text that is no usable value, such as nan, inf or fast, gives the
    // default.
    write("settings.cfg",
          "[audio]\nmusic_enabled=yes\nmusic_volume=5\nsfx_volume=nan\nsfx_enabled=false\n"
          "voice_enabled=1\n[gameplay]\nreplay_speed=3\nmap_anim_speed=fast\n"
          "[controls]\ncamera_sensitivity=inf\n");
    // Contradicts the newer file on sfx and would turn the music off, so any use of it shows in
    // the checks below.
    write("settings.json", R"({"sound": {"sfx": true, "music": false}})");
    GameSettings::reload_settings();
    EXPECT_TRUE(GameSettings::is_music_enabled());  // "yes" is no boolean; the json is ignored
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 1.0);
    EXPECT_DOUBLE_EQ(GameSettings::get_sfx_volume(), 0.9);
    EXPECT_FALSE(GameSettings::is_sfx_enabled());
    EXPECT_TRUE(GameSettings::is_voice_enabled());
    EXPECT_EQ(GameSettings::get_replay_speed(), 2);
    EXPECT_EQ(GameSettings::get_map_anim_speed(), 1);
    EXPECT_DOUBLE_EQ(GameSettings::get_camera_sensitivity(), 1.0);
}

TEST_F(Settings, RoundTripAndResetRewriteAllEightKeys) {
    // Each value differs from its default, so a key that was not saved would come back as the
    // default and be noticed. 1.45 already lies on a step and must return unchanged.
    GameSettings::set_music_enabled(false);
    GameSettings::set_music_volume(0.25);
    GameSettings::set_sfx_enabled(false);
    GameSettings::set_sfx_volume(0.5);
    GameSettings::set_voice_enabled(false);
    GameSettings::set_map_anim_speed(2);
    GameSettings::set_replay_speed(4);
    GameSettings::set_camera_sensitivity(1.45);
    GameSettings::reload_settings();
    EXPECT_FALSE(GameSettings::is_music_enabled());
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.25);
    EXPECT_FALSE(GameSettings::is_sfx_enabled());
    EXPECT_DOUBLE_EQ(GameSettings::get_sfx_volume(), 0.5);
    EXPECT_FALSE(GameSettings::is_voice_enabled());
    EXPECT_EQ(GameSettings::get_map_anim_speed(), 2);
    EXPECT_EQ(GameSettings::get_replay_speed(), 4);
    EXPECT_DOUBLE_EQ(GameSettings::get_camera_sensitivity(), 1.45);

    RecordingAudioOut out;
    // Sound starts while music is switched off, so the bus begins muted and the reset has
    // something to undo.
    Sfx::setup(&out);
    EXPECT_TRUE(out.bus_muted("Music"));
    GameSettings::reset_defaults();
    EXPECT_FALSE(out.bus_muted("Music"));  // heard at once
    // A volume of 0.8 is 20 * log10(0.8) = -1.938 dB; the other -13 dB are a fixed offset on this
    // bus.
    EXPECT_NEAR(out.bus_db("Music"), -14.938, 0.001);
    const QSettings cfg(file("settings.cfg"), QSettings::IniFormat);
    // A reset writes all the defaults out instead of dropping the keys, and the separate reader
    // confirms it from the file.
    EXPECT_EQ(cfg.allKeys().size(), 8);
    EXPECT_EQ(cfg.value("audio/music_volume").toDouble(), 0.8);
    EXPECT_EQ(cfg.value("controls/camera_sensitivity").toDouble(), 1.0);
    GameSettings::reload_settings();
    expect_defaults();
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::Files).join(","), "settings.cfg");  // no side file
}

TEST_F(Settings, DamagedCfgReadsAsUnreadableAndMovesAsideAtTheFirstSave) {
    // The section header lacks its closing bracket, which makes the whole file unreadable. Its
    // volume of 0.3 is therefore not used, and the old file's switches apply as if there were no
    // newer one.
    write("settings.cfg", "[audio\nmusic_volume=0.3\n");
    write("settings.json", R"({"sound": {"voice": false}})");
    GameSettings::reload_settings();
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.8);
    EXPECT_FALSE(GameSettings::is_voice_enabled());
    // The first save must keep the damaged text byte for byte under another name before a new file
    // takes its place.
    GameSettings::set_map_anim_speed(0);
    QFile bad(file("settings.cfg.bad"));
    ASSERT_TRUE(bad.open(QIODevice::ReadOnly));
    EXPECT_EQ(bad.readAll(), "[audio\nmusic_volume=0.3\n");
    GameSettings::reload_settings();
    EXPECT_EQ(GameSettings::get_map_anim_speed(), 0);
    // The new file is readable, so the old one is no longer consulted. The voice switch is still
    // off only because the save wrote every setting, including those taken from the old file.
    EXPECT_FALSE(GameSettings::is_voice_enabled());
}

TEST_F(Settings, SameSizeRewriteIsReadAgain) {
    GameSettings::set_replay_speed(2);
    QFile f(file("settings.cfg"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray text = f.readAll();
    f.close();
    // The replacement has the same length and may follow within the same clock tick, so a cache
    // that compared only size and time would go on answering 2.
    text.replace("replay_speed=2", "replay_speed=4");
    write("settings.cfg", text);
    GameSettings::reload_settings();
    EXPECT_EQ(GameSettings::get_replay_speed(), 4);
}

TEST_F(Settings, DirectoryAsPathFailsSilently) {
    // A directory in the file's place can be neither read nor written as settings, even by a user
    // with full rights.
    ASSERT_TRUE(QDir(dir_.path()).mkdir("settings.cfg"));
    GameSettings::reload_settings();
    expect_defaults();
    GameSettings::set_music_volume(0.3);
    EXPECT_DOUBLE_EQ(GameSettings::get_music_volume(), 0.3);  // kept for this run
    // Unlike a damaged file, the directory is not moved aside.
    EXPECT_TRUE(QFileInfo(file("settings.cfg")).isDir());
}

}  // namespace
