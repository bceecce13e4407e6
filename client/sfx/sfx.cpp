// The sound player: buses from the settings, a pool of effect players, two music players that
// cross-fade, the ambience and one voice player, with fades and timing on the interface clock.
#include "client/sfx/sfx.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSaveFile>

#include "client/app/game_settings.h"
#include "client/sfx/audio_out.h"
#include "client/ui/ui_kit.h"
#include "net/ports.h"
#include "platform/ui_clock.h"
#include "rules/base/value.h"

namespace {

// Turns game events, places and spoken moments into files and plays them through one AudioOut. The
// shared State behind st() holds the output, the players and the switches. setup makes the buses
// and players, and sounds are accepted from the end of that frame. Effects and voices start at
// once, while music and ambience only record what is wanted and are brought in line by
// switch_music at the end of a frame. Fades run on a single repeating timer, and shutdown drops
// the state and makes every pending callback void.
constexpr double FADE_STEP_SECONDS = 0.02;

// Levels are in decibels, times in milliseconds of the interface clock.
struct Fade {
    int player;
    double from;
    double to;
    int64_t start;
    int64_t length;
    bool stop_at_end;
};

struct State {
    std::unique_ptr<AudioOut> owned;
    // Points at owned, or at an output handed to setup, which its owner must keep alive until
    // shutdown.
    AudioOut* out = nullptr;
    // Keeps a second setup from adding another set of players.
    bool players_made = false;
    bool ready = false;  // the players are in place: from the frame after set-up
    int generation = 0;  // bumped by shutdown, so calls scheduled before it do nothing
    std::array<int, 2> music{-1, -1};  // the current music player first
    QHash<int, QString> marks;         // the file each music player was last given
    int ambience = -1;
    int voice = -1;
    std::array<int, Sfx::POOL> pool{};
    int next = 0;
    QString place;
    bool ambience_wanted = false;
    // Starts well below zero, so a clock that has only just begun does not look as if a line was
    // spoken a moment ago.
    int64_t last_voice = -100000;
    bool music_on = true;
    bool sfx_on = true;
    bool voice_on = true;
    bool switch_asked = false;
    std::vector<Fade> fades;
    // 0 means that no fade step is scheduled.
    uint64_t fade_timer = 0;
};

State& st() {
    static State s;
    return s;
}

const Sfx::Sound* sound_of(const QString& event) {
    for (const Sfx::Sound& s : Sfx::SOUNDS) {
        if (event == QLatin1String(s.event.data(), s.event.size())) return &s;
    }
    return nullptr;
}

const Sfx::VoiceLine* voice_line_of(const QString& moment) {
    for (const Sfx::VoiceLine& v : Sfx::VOICE_LINES) {
        if (moment == QLatin1String(v.moment.data(), v.moment.size())) return &v;
    }
    return nullptr;
}

// An unknown place gives an empty path, which switch_music takes as a wish for silence.
QString music_file(const QString& place) {
    for (const Sfx::Place& p : Sfx::MUSIC) {
        if (place == QLatin1String(p.place.data(), p.place.size())) return Sfx::audio_path(p.file);
    }
    return {};
}

QString text(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A sound counts only when its file exists and decodes.
bool playable(const QString& path) {
    // The output remembers decoded files, so only the first question about a file costs a decode.
    return !path.isEmpty() && QFileInfo(path).isFile() && st().out->load(path);
}

// Runs fn at the end of the frame, unless shutdown has raised the generation in between.
void later(std::function<void()> fn) {
    const int gen = st().generation;
    UiClock::shared().end_of_frame([gen, fn = std::move(fn)] {
        if (gen == st().generation) fn();
    });
}

void fade_step() {
    State& s = st();
    // This timer has fired, so its id is cleared before the next step is scheduled below.
    s.fade_timer = 0;
    const int64_t now = UiClock::shared().now_msec();
    for (auto it = s.fades.begin(); it != s.fades.end();) {
        const double f =
            it->length > 0 ? std::min(1.0, double(now - it->start) / double(it->length)) : 1.0;
        // Linear in decibels: a fade from -40 to 0 stands at -30 after a quarter of its length.
        s.out->set_db(it->player, it->from + (it->to - it->from) * f);
        if (f >= 1.0) {
            if (it->stop_at_end) s.out->stop(it->player);
            it = s.fades.erase(it);
        } else {
            ++it;
        }
    }
    if (!s.fades.empty()) {
        const int gen = s.generation;
        s.fade_timer = UiClock::shared().after(FADE_STEP_SECONDS, [gen] {
            if (gen == st().generation) fade_step();
        });
    }
}

void fade(int player, double to, bool stop_at_end) {
    State& s = st();
    // A player has one fade at a time. The new one starts from the level reached so far, so
    // turning a fade around midway makes no jump.
    std::erase_if(s.fades, [player](const Fade& f) { return f.player == player; });
    const auto length = static_cast<int64_t>(std::lround(Sfx::FADE_SECONDS * 1000.0));
    s.fades.push_back(
        {player, s.out->db(player), to, UiClock::shared().now_msec(), length, stop_at_end});
    // A running timer serves all fades, so a second one is never started beside it.
    if (s.fade_timer == 0) {
        const int gen = s.generation;
        s.fade_timer = UiClock::shared().after(FADE_STEP_SECONDS, [gen] {
            if (gen == st().generation) fade_step();
        });
    }
}

// Compares what should sound with what does and changes only the difference, so it may be called
// at any time.
void switch_music() {
    State& s = st();
    if (!s.ready) return;
    const QString wanted = s.music_on ? music_file(s.place) : QString();
    const int current = s.music[0];
    // Switches when the file differs, or when the wanted one is no longer playing. Two places that
    // share a file therefore keep the music running without a break.
    if (wanted != s.marks.value(current) || (!wanted.isEmpty() && !s.out->is_playing(current))) {
        // The roles swap: the current player fades out and the other one takes the new file, even
        // if it was still fading out from an earlier change.
        std::swap(s.music[0], s.music[1]);
        const int old = s.music[1];
        const int fresh = s.music[0];
        fade(old, Sfx::FADED_DB, true);
        s.marks[fresh] = wanted;
        // With its mark cleared, the old player no longer claims a file while it fades.
        s.marks[old] = QString();
        if (playable(wanted) && s.out->set_file(fresh, wanted, true)) {
            // The level is lowered before play, both to avoid a loud start and because fade begins
            // at the player's present level.
            s.out->set_db(fresh, Sfx::FADED_DB);
            s.out->play(fresh);
            fade(fresh, 0.0, false);
        }
    }
    // Ambience obeys the effects switch, not the music switch, and starts and stops without a
    // fade.
    const bool ambience = s.ambience_wanted && s.sfx_on;
    if (ambience && !s.out->is_playing(s.ambience)) {
        const QString path = Sfx::audio_path(Sfx::AMBIENCE);
        if (playable(path) && s.out->set_file(s.ambience, path, true)) s.out->play(s.ambience);
    } else if (!ambience && s.out->is_playing(s.ambience)) {
        s.out->stop(s.ambience);
    }
}

// Several requests within a frame lead to one switch, which sees the last place and settings.
void ask_switch() {
    if (st().switch_asked) return;
    st().switch_asked = true;
    later([] {
        // Cleared before the switch runs, so a request made from inside it is scheduled anew.
        st().switch_asked = false;
        switch_music();
    });
}

void make_players() {
    State& s = st();
    s.music = {s.out->add_player("Music"), s.out->add_player("Music")};
    s.ambience = s.out->add_player("Sfx");
    s.voice = s.out->add_player("Voice");
    for (int& p : s.pool) p = s.out->add_player("Sfx");
    s.players_made = true;
    // Effects and voices asked for before this runs are dropped, not queued.
    later([] { st().ready = true; });
}

// Writes {"sound": {"music", "sfx", "voice"}} whole through a side file.
void write_legacy_switches() {
    const Value data = {{"sound",
                         {{"music", GameSettings::is_music_enabled()},
                          {"sfx", GameSettings::is_sfx_enabled()},
                          {"voice", GameSettings::is_voice_enabled()}}}};
    // QSaveFile replaces the target only on commit, so a failed write leaves the earlier file
    // intact.
    QSaveFile file(GameSettings::legacy_sound_path());
    if (!file.open(QIODevice::WriteOnly)) return;
    const std::string text = data.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    file.write(text.data(), static_cast<qint64>(text.size()));
    file.commit();
}

}  // namespace

// May be called again: the first output stays in use, existing buses are kept and their settings
// applied afresh. Without an application object the buses are set but no players are made.
void Sfx::setup(AudioOut* output) {
    State& s = st();
    if (!s.out) {
        if (output) {
            s.out = output;
        } else {
            s.owned = AudioOut::open_default();
            s.out = s.owned.get();
        }
    }
    for (const Bus& b : BUSES) {
        if (!s.out->has_bus(text(b.name))) s.out->add_bus(text(b.name));
        s.out->set_bus(text(b.name), b.base_db, false);
    }
    GameSettings::load_settings();
    // Replaces the base levels set above with those from the stored switches and volumes.
    apply_settings();
    if (!QCoreApplication::instance() || s.players_made) return;
    make_players();
}

void Sfx::shutdown() {
    State& s = st();
    if (s.fade_timer) UiClock::shared().cancel(s.fade_timer);
    // A fresh State would start again at generation 0 and match callbacks scheduled in the first
    // run, so the count is carried over and raised.
    const int generation = s.generation + 1;
    s = State();
    s.generation = generation;
}

// A base of -6 dB at volume 0.5 gives about -12 dB. The mute test comes first, so log10 never sees
// zero.
double Sfx::bus_db(double base_db, bool on, double volume) {
    return bus_muted(on, volume) ? SILENT_DB : base_db + 20.0 * std::log10(volume);
}

bool Sfx::bus_muted(bool on, double volume) {
    // A volume of 0.001 would be -60 dB, so from there down the bus is simply muted.
    return !on || volume <= 0.001;
}

void Sfx::apply_settings() {
    State& s = st();
    s.music_on = GameSettings::is_music_enabled();
    s.sfx_on = GameSettings::is_sfx_enabled();
    s.voice_on = GameSettings::is_voice_enabled();
    if (!s.out) return;
    // The calls below pick buses by index, so the order in BUSES must hold: music, two buses under
    // the effects switch, then voice. Voice has no volume setting, and 1.0 leaves it at its base
    // level.
    const auto set = [&s](const Bus& b, bool on, double volume) {
        s.out->set_bus(text(b.name), bus_db(b.base_db, on, volume), bus_muted(on, volume));
    };
    set(BUSES[0], s.music_on, GameSettings::get_music_volume());
    set(BUSES[1], s.sfx_on, GameSettings::get_sfx_volume());
    set(BUSES[2], s.sfx_on, GameSettings::get_sfx_volume());
    set(BUSES[3], s.voice_on, 1.0);
    // The mute alone would leave the line running unheard and the voice player busy.
    if (!s.voice_on && s.ready) s.out->stop(s.voice);
    ask_switch();
}

void Sfx::play(const QString& event, double pitch) {
    State& s = st();
    if (!s.ready || !s.sfx_on) return;
    const Sound* sound = sound_of(event);
    if (!sound) return;
    const QString path = audio_path(sound->file);
    if (!playable(path)) return;
    const int player = s.pool[static_cast<size_t>(s.next)];
    // The pool is used in turn, so when all its players are busy the one handed out longest ago is
    // cut off.
    s.next = (s.next + 1) % POOL;
    // Bus and pitch still hold the values of the player's previous sound, so both are set each
    // time.
    s.out->set_player_bus(player, text(sound->bus));
    s.out->set_pitch(player, pitch);
    if (!s.out->set_file(player, path, false)) return;
    s.out->play(player);
}

void Sfx::music(const QString& place, bool with_ambience) {
    st().place = place;
    st().ambience_wanted = with_ambience;
    ask_switch();
}

void Sfx::voice(const QString& speaker, const QString& moment) {
    State& s = st();
    if (!s.ready || !s.voice_on) return;
    const VoiceLine* line = voice_line_of(moment);
    if (!line) return;
    // Speakers come from state names, which online means a server's data: keep paths inside.
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9_]+$"));
    if (!plain.match(speaker).hasMatch()) return;
    // A line being spoken is not interrupted; the new one is dropped.
    if (s.out->is_playing(s.voice)) return;
    const int64_t now = UiClock::shared().now_msec();
    // Only "select" waits for the gap, but it is measured from the start of the last line of
    // whatever moment.
    if (moment == QLatin1String("select") && now - s.last_voice < VOICE_GAP_MSEC) return;
    // The upper bound is exclusive: with 3 takes the draw is 1, 2 or 3.
    const int take = QRandomGenerator::global()->bounded(1, line->takes + 1);
    const QString name = QStringLiteral("voice/%1_%2_%3").arg(speaker, moment).arg(take);
    const QString path = audio_path(name.toStdString());
    if (!playable(path)) return;
    // Set only once a playable file is found, so a missing take does not hold back the next line.
    s.last_voice = now;
    if (!s.out->set_file(s.voice, path, false)) return;
    s.out->play(s.voice);
}

QString Sfx::speaker_for(const QString& name_key, const QString& faction) {
    // "NAME_IRON_FOX" gives "iron_fox", which fits the pattern voice demands; a key without the
    // prefix falls back to the faction.
    if (name_key.startsWith(QLatin1String("NAME_"))) return name_key.mid(5).toLower();
    return faction;
}

bool Sfx::is_on(const QString& kind) {
    if (kind == QLatin1String("music")) return GameSettings::is_music_enabled();
    if (kind == QLatin1String("sfx")) return GameSettings::is_sfx_enabled();
    if (kind == QLatin1String("voice")) return GameSettings::is_voice_enabled();
    return true;
}

// An unknown kind changes nothing and writes no file.
void Sfx::set_on(const QString& kind, bool on) {
    if (kind == QLatin1String("music")) {
        GameSettings::set_music_enabled(on);
    } else if (kind == QLatin1String("sfx")) {
        GameSettings::set_sfx_enabled(on);
    } else if (kind == QLatin1String("voice")) {
        GameSettings::set_voice_enabled(on);
    } else {
        return;
    }
    write_legacy_switches();
}

// Lets code that knows only the SoundCue interface play effects, under the same checks as play.
SoundCue& Sfx::cue() {
    struct Cue : SoundCue {
        void play(const std::string& event, double pitch) override {
            Sfx::play(QString::fromStdString(event), pitch);
        }
    };
    static Cue cue;
    return cue;
}

QString Sfx::audio_path(std::string_view name) {
    return UiKit::packaged_path(
        QStringLiteral("assets/audio/") +
        QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) +
        QStringLiteral(".mp3"));
}
