// The program's one sound player: sound events on the interface and game buses, music by place
// with a cross-fade and the map's ambience, and the voice lines of lords and heroes.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include <QString>

class AudioOut;
class SoundCue;

class Sfx {
  public:
    struct Sound {
        std::string_view event;
        std::string_view bus;
        std::string_view file;
    };
    struct Bus {
        std::string_view name;
        double base_db;
    };
    struct Place {
        std::string_view place;
        std::string_view file;
    };
    struct VoiceLine {
        std::string_view moment;
        int takes;
    };

    static constexpr std::array<Bus, 4> BUSES{
        {{"Music", -13.0}, {"Sfx", -5.0}, {"Ui", -9.0}, {"Voice", 0.0}}};
    static constexpr std::array<Sound, 21> SOUNDS{{
        {"ui_tap", "Ui", "sfx/ui_tap"},
        {"ui_confirm", "Ui", "sfx/ui_confirm"},
        {"ui_cancel", "Ui", "sfx/ui_cancel"},
        {"dispatch", "Ui", "sfx/ui_open"},
        {"select", "Ui", "sfx/select"},
        {"piece_slide", "Ui", "sfx/piece_slide"},
        {"march", "Sfx", "sfx/march"},
        {"commit", "Sfx", "sfx/end_turn"},
        {"build", "Sfx", "sfx/build"},
        {"coins", "Sfx", "sfx/coins"},
        {"research", "Sfx", "sfx/research"},
        {"treaty", "Sfx", "sfx/treaty"},
        {"betrayal", "Sfx", "sfx/betrayal"},
        {"battle_shoot", "Sfx", "sfx/battle_shoot"},
        {"battle_clash", "Sfx", "sfx/battle_clash"},
        {"battle_charge", "Sfx", "sfx/battle_charge"},
        {"battle_rout", "Sfx", "sfx/battle_rout"},
        {"lord_wounded", "Sfx", "sfx/lord_wounded"},
        {"victory", "Sfx", "sfx/victory"},
        {"defeat", "Sfx", "sfx/defeat"},
        {"chat", "Ui", "sfx/chat"},
    }};
    static constexpr std::array<Place, 3> MUSIC{{{"menu", "music/menu_theme"},
                                                 {"map", "music/map_theme"},
                                                 {"battle", "music/battle_theme"}}};
    static constexpr std::string_view AMBIENCE = "sfx/ambience_map";
    static constexpr std::array<VoiceLine, 5> VOICE_LINES{
        {{"select", 2}, {"move", 2}, {"attack", 2}, {"wounded", 1}, {"intro", 1}}};
    static constexpr std::array<std::string_view, 3> KINDS{"music", "sfx", "voice"};
    static constexpr int64_t VOICE_GAP_MSEC = 3500;
    static constexpr double FADE_SECONDS = 1.2;
    static constexpr int POOL = 6;
    static constexpr double SILENT_DB = -80.0;
    static constexpr double FADED_DB = -60.0;

    // Makes the buses and players on the default output and applies the settings; a second
    // call makes no second set of players. Tests pass their own output (not owned).
    static void setup(AudioOut* output = nullptr);
    // Frees the players and the output; the next `setup` starts afresh.
    static void shutdown();
    static void apply_settings();

    static void play(const QString& event, double pitch = 1.0);
    static void music(const QString& place, bool with_ambience = false);
    static void voice(const QString& speaker, const QString& moment);
    static QString speaker_for(const QString& name_key, const QString& faction);
    static bool is_on(const QString& kind);
    // The services' sound cue (the chat's "chat"), bound to this player.
    static SoundCue& cue();
    static void set_on(const QString& kind, bool on);

    // The bus volume that a switch and a volume give: -80 dB (muted) when off or at 0.001 or
    // less, else the base plus 20 log10(volume).
    static double bus_db(double base_db, bool on, double volume);
    static bool bus_muted(bool on, double volume);
    // The file of a sound name: "assets/audio/<name>.mp3" among the packaged files.
    static QString audio_path(std::string_view name);
};
