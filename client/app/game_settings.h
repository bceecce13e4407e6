// The user's settings: three sound switches, two volumes, the table's animation speed, the
// replay's starting speed and the camera's sensitivity, kept in "settings.cfg".
#pragma once

#include <array>

#include <QString>

class GameSettings {
  public:
    static constexpr bool DEFAULT_MUSIC_ENABLED = true;
    static constexpr double DEFAULT_MUSIC_VOLUME = 0.8;
    static constexpr bool DEFAULT_SFX_ENABLED = true;
    static constexpr double DEFAULT_SFX_VOLUME = 0.9;
    static constexpr bool DEFAULT_VOICE_ENABLED = true;
    static constexpr int DEFAULT_MAP_ANIM_SPEED = 1;
    static constexpr int DEFAULT_REPLAY_SPEED = 1;
    static constexpr double DEFAULT_CAMERA_SENSITIVITY = 1.0;

    static constexpr double MIN_VOLUME = 0.0;
    static constexpr double MAX_VOLUME = 1.0;
    static constexpr int MIN_MAP_ANIM_SPEED = 0;
    static constexpr int MAX_MAP_ANIM_SPEED = 2;
    static constexpr std::array<int, 3> REPLAY_SPEEDS{1, 2, 4};
    static constexpr double MIN_CAMERA_SENSITIVITY = 0.6;
    static constexpr double MAX_CAMERA_SENSITIVITY = 1.6;

    // "settings.cfg" and the older "settings.json" in the user's data directory.
    static QString default_path();
    static QString legacy_sound_path();
    // The file the store reads and writes; it starts as the default path.
    static QString path();
    static void set_path(const QString& path);

    static void load_settings();
    static void reload_settings();
    static void save_settings();
    static void reset_defaults();

    static bool is_music_enabled();
    static double get_music_volume();
    static bool is_sfx_enabled();
    static double get_sfx_volume();
    static bool is_voice_enabled();
    static int get_map_anim_speed();
    static int get_replay_speed();
    static double get_camera_sensitivity();

    static void set_music_enabled(bool on);
    static void set_music_volume(double volume);
    static void set_sfx_enabled(bool on);
    static void set_sfx_volume(double volume);
    static void set_voice_enabled(bool on);
    static void set_map_anim_speed(int speed);
    static void set_replay_speed(int speed);
    static void set_camera_sensitivity(double sensitivity);

    // The normalising rules that apply to read and to set values alike.
    static double normal_volume(double volume);
    static int normal_map_anim_speed(int64_t speed);
    static int normal_replay_speed(int64_t speed);
    static double normal_camera_sensitivity(double sensitivity);
};
