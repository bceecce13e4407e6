// The settings store: read once, normalised on the way in, written whole at every change.
#include "client/app/game_settings.h"

#include <cmath>
#include <optional>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryFile>

#include "client/sfx/sfx.h"
#include "platform/user_data_dir.h"
#include "rules/base/value.h"

namespace {

// Keeps the player's settings in one in-memory record, backed by an INI file. Getters and setters
// load the record on first use, and each setter normalises its value and writes the whole file at
// once; sound changes are then passed on to the sound player. Loading starts from the defaults and
// replaces them key by key, so a missing or unreadable entry costs only itself. When the file at
// the default path cannot be read, the sound switches come from the older JSON file.
struct Store {
    QString path;  // empty: the default path
    bool loaded = false;
    // The file at `path` did not parse; it moves aside before the first save overwrites it.
    bool damaged = false;
    bool music_enabled = GameSettings::DEFAULT_MUSIC_ENABLED;
    double music_volume = GameSettings::DEFAULT_MUSIC_VOLUME;
    bool sfx_enabled = GameSettings::DEFAULT_SFX_ENABLED;
    double sfx_volume = GameSettings::DEFAULT_SFX_VOLUME;
    bool voice_enabled = GameSettings::DEFAULT_VOICE_ENABLED;
    int map_anim_speed = GameSettings::DEFAULT_MAP_ANIM_SPEED;
    int replay_speed = GameSettings::DEFAULT_REPLAY_SPEED;
    double camera_sensitivity = GameSettings::DEFAULT_CAMERA_SENSITIVITY;
};

Store& store() {
    static Store s;
    return s;
}

void set_defaults(Store& s) {
    s.music_enabled = GameSettings::DEFAULT_MUSIC_ENABLED;
    s.music_volume = GameSettings::DEFAULT_MUSIC_VOLUME;
    s.sfx_enabled = GameSettings::DEFAULT_SFX_ENABLED;
    s.sfx_volume = GameSettings::DEFAULT_SFX_VOLUME;
    s.voice_enabled = GameSettings::DEFAULT_VOICE_ENABLED;
    s.map_anim_speed = GameSettings::DEFAULT_MAP_ANIM_SPEED;
    s.replay_speed = GameSettings::DEFAULT_REPLAY_SPEED;
    s.camera_sensitivity = GameSettings::DEFAULT_CAMERA_SENSITIVITY;
}

// Setters need this as much as getters do: a save writes every field, so changing one before
// loading would replace the others in the file with defaults.
void ensure_loaded() {
    if (!store().loaded) GameSettings::load_settings();
}

// A stored value as text; typed values (a bool written by an older build) read as their text.
std::optional<QString> text_of(const QSettings& file, const QString& key) {
    const QVariant v = file.value(key);
    if (!v.isValid() || !v.canConvert<QString>()) return std::nullopt;
    // QSettings reads an INI value with unquoted commas as a list; it is treated like a missing
    // one.
    if (v.typeId() == QMetaType::QStringList) return std::nullopt;
    return v.toString().trimmed();
}

std::optional<bool> read_bool(const QSettings& file, const QString& key) {
    const auto text = text_of(file, key);
    if (!text) return std::nullopt;
    // Only these two lower-case words count. Anything else, such as "1", gives no value and the
    // caller keeps what it has.
    if (*text == QLatin1String("true")) return true;
    if (*text == QLatin1String("false")) return false;
    return std::nullopt;
}

std::optional<double> read_real(const QSettings& file, const QString& key) {
    const auto text = text_of(file, key);
    if (!text) return std::nullopt;
    bool ok = false;
    const double v = text->toDouble(&ok);
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

std::optional<int64_t> read_int(const QSettings& file, const QString& key) {
    const auto text = text_of(file, key);
    if (!text) return std::nullopt;
    bool ok = false;
    const qlonglong v = text->toLongLong(&ok);
    if (!ok) return std::nullopt;
    // Left at 64 bits, so that the caller clamps the full number before it is narrowed to int.
    return v;
}

// Reads "settings.cfg"; false when it cannot be read or parsed.
bool read_cfg(Store& s, const QString& path) {
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable()) return false;
    // QSettings caches files by path and misses a rewrite of the same size within the same
    // second, so it parses a private copy under a fresh name each time.
    QFile source(path);
    if (!source.open(QIODevice::ReadOnly)) return false;
    QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("so-settings-XXXXXX.cfg")));
    // Flushed because QSettings opens the copy by name and would miss bytes still in this object's
    // buffer.
    if (!copy.open() || copy.write(source.readAll()) < 0 || !copy.flush()) return false;
    const QSettings file(copy.fileName(), QSettings::IniFormat);
    if (file.status() != QSettings::NoError) {
        // Only a parse error marks the file as damaged; one that could not be accessed is not
        // moved aside.
        s.damaged = file.status() == QSettings::FormatError;
        return false;
    }
    // From here on each field is read by itself, and value_or keeps the current value where the
    // entry is missing or malformed.
    s.music_enabled = read_bool(file, "audio/music_enabled").value_or(s.music_enabled);
    s.music_volume =
        GameSettings::normal_volume(read_real(file, "audio/music_volume").value_or(s.music_volume));
    s.sfx_enabled = read_bool(file, "audio/sfx_enabled").value_or(s.sfx_enabled);
    s.sfx_volume =
        GameSettings::normal_volume(read_real(file, "audio/sfx_volume").value_or(s.sfx_volume));
    s.voice_enabled = read_bool(file, "audio/voice_enabled").value_or(s.voice_enabled);
    s.map_anim_speed = GameSettings::normal_map_anim_speed(
        read_int(file, "gameplay/map_anim_speed").value_or(s.map_anim_speed));
    s.replay_speed = GameSettings::normal_replay_speed(
        read_int(file, "gameplay/replay_speed").value_or(s.replay_speed));
    s.camera_sensitivity = GameSettings::normal_camera_sensitivity(
        read_real(file, "controls/camera_sensitivity").value_or(s.camera_sensitivity));
    return true;
}

// The three sound switches of the older "settings.json", when it holds a map.
void read_legacy(Store& s) {
    QFile file(GameSettings::legacy_sound_path());
    if (!file.open(QIODevice::ReadOnly)) return;
    const QByteArray bytes = file.readAll();
    // With exceptions off, bad JSON gives a discarded value, which the object test below turns
    // away.
    const Value data = Value::parse(bytes.begin(), bytes.end(), nullptr, false);
    if (!data.is_object()) return;
    const Value* sound = Val::find(data, "sound");
    // A "sound" entry of the wrong type leaves the defaults alone, while a missing one goes on
    // with an empty map and turns all three switches on.
    if (sound && !sound->is_object()) return;
    const Value& switches = sound ? *sound : Val::empty_map();
    s.music_enabled = Val::get_bool(switches, "music", true);
    s.sfx_enabled = Val::get_bool(switches, "sfx", true);
    s.voice_enabled = Val::get_bool(switches, "voice", true);
}

// Saves, then lets the sound player hear the change.
void saved_and_heard() {
    GameSettings::save_settings();
    Sfx::apply_settings();
}

}  // namespace

QString GameSettings::default_path() {
    return QDir(UserDataDir::path()).filePath(QStringLiteral("settings.cfg"));
}

QString GameSettings::legacy_sound_path() {
    return QDir(UserDataDir::path()).filePath(QStringLiteral("settings.json"));
}

QString GameSettings::path() {
    return store().path.isEmpty() ? default_path() : store().path;
}

void GameSettings::set_path(const QString& path) {
    store().path = path;
    // Nothing is read yet: the next getter or setter loads from the new path. The damaged flag is
    // dropped too, since it described the old file.
    store().loaded = false;
    store().damaged = false;
}

void GameSettings::load_settings() {
    Store& s = store();
    set_defaults(s);
    s.damaged = false;
    const QString file = path();
    // The older file is consulted only for the default path, so a path set by a caller never picks
    // up the user's old switches. What it gives stays in memory until the next save.
    if (!read_cfg(s, file) && file == default_path()) {
        set_defaults(s);
        read_legacy(s);
    }
    // Set even when nothing could be read, so that the defaults stand and the getters do not try
    // the disk again each time.
    s.loaded = true;
}

void GameSettings::reload_settings() {
    store().loaded = false;
    load_settings();
}

void GameSettings::save_settings() {
    Store& s = store();
    const QString file = path();
    if (s.damaged) {
        // Keep the damaged file for a look, rather than let the save erase it.
        const QString bad = file + QStringLiteral(".bad");
        // QFile::rename does not overwrite, so an earlier ".bad" file has to go first or the move
        // would fail.
        QFile::remove(bad);
        QFile::rename(file, bad);
        // Cleared so that the next save does not move the good file written below.
        s.damaged = false;
    }
    if (QFileInfo(file).isDir()) return;
    QSettings out(file, QSettings::IniFormat);
    // Written to a side file and renamed over the old one, so a crash leaves either whole.
    out.setAtomicSyncRequired(true);
    // Drops the keys already in the file, so entries not set below do not linger.
    out.clear();
    out.setValue("audio/music_enabled", s.music_enabled);
    out.setValue("audio/music_volume", s.music_volume);
    out.setValue("audio/sfx_enabled", s.sfx_enabled);
    out.setValue("audio/sfx_volume", s.sfx_volume);
    out.setValue("audio/voice_enabled", s.voice_enabled);
    out.setValue("gameplay/map_anim_speed", s.map_anim_speed);
    out.setValue("gameplay/replay_speed", s.replay_speed);
    out.setValue("controls/camera_sensitivity", s.camera_sensitivity);
    out.sync();  // a failed write is ignored: the values stay for this run
}

void GameSettings::reset_defaults() {
    set_defaults(store());
    // Marked as loaded, or the next getter could read the old file back over the defaults if the
    // save had failed.
    store().loaded = true;
    saved_and_heard();
}

bool GameSettings::is_music_enabled() {
    ensure_loaded();
    return store().music_enabled;
}

double GameSettings::get_music_volume() {
    ensure_loaded();
    return store().music_volume;
}

bool GameSettings::is_sfx_enabled() {
    ensure_loaded();
    return store().sfx_enabled;
}

double GameSettings::get_sfx_volume() {
    ensure_loaded();
    return store().sfx_volume;
}

bool GameSettings::is_voice_enabled() {
    ensure_loaded();
    return store().voice_enabled;
}

int GameSettings::get_map_anim_speed() {
    ensure_loaded();
    return store().map_anim_speed;
}

int GameSettings::get_replay_speed() {
    ensure_loaded();
    return store().replay_speed;
}

double GameSettings::get_camera_sensitivity() {
    ensure_loaded();
    return store().camera_sensitivity;
}

void GameSettings::set_music_enabled(bool on) {
    ensure_loaded();
    store().music_enabled = on;
    saved_and_heard();
}

void GameSettings::set_music_volume(double volume) {
    // Clamping would let a NaN through to the file, so it is ignored and the old volume stays.
    if (std::isnan(volume)) return;
    ensure_loaded();
    store().music_volume = normal_volume(volume);
    saved_and_heard();
}

void GameSettings::set_sfx_enabled(bool on) {
    ensure_loaded();
    store().sfx_enabled = on;
    saved_and_heard();
}

void GameSettings::set_sfx_volume(double volume) {
    if (std::isnan(volume)) return;
    ensure_loaded();
    store().sfx_volume = normal_volume(volume);
    saved_and_heard();
}

void GameSettings::set_voice_enabled(bool on) {
    ensure_loaded();
    store().voice_enabled = on;
    saved_and_heard();
}

void GameSettings::set_map_anim_speed(int speed) {
    ensure_loaded();
    store().map_anim_speed = normal_map_anim_speed(speed);
    // Saved without a call to the sound player, as no sound setting has changed.
    save_settings();
}

void GameSettings::set_replay_speed(int speed) {
    ensure_loaded();
    store().replay_speed = normal_replay_speed(speed);
    save_settings();
}

void GameSettings::set_camera_sensitivity(double sensitivity) {
    if (std::isnan(sensitivity)) return;
    ensure_loaded();
    store().camera_sensitivity = normal_camera_sensitivity(sensitivity);
    save_settings();
}

// Clamps to the allowed range, then rounds to hundredths: 0.337 becomes 33.7, rounds to 34 and
// gives 0.34.
double GameSettings::normal_volume(double volume) {
    const double v = std::clamp(volume, MIN_VOLUME, MAX_VOLUME);
    return std::round(v * 100.0) / 100.0;
}

int GameSettings::normal_map_anim_speed(int64_t speed) {
    // Clamped while still 64 bits wide, so a huge stored number ends at the maximum instead of
    // wrapping in the cast.
    return static_cast<int>(std::clamp<int64_t>(speed, MIN_MAP_ANIM_SPEED, MAX_MAP_ANIM_SPEED));
}

// Maps any number to one of the speeds 1, 2 and 4: 0 gives 1, 3 gives 2 and 9 gives 4.
int GameSettings::normal_replay_speed(int64_t speed) {
    if (speed <= 1) return 1;
    if (speed <= 3) return 2;  // 3 rounds down to 2, not up to 4
    return 4;
}

// Clamps, then rounds to steps of 0.05: within the limits, 1.23 becomes 24.6, rounds to 25 and
// gives 1.25.
double GameSettings::normal_camera_sensitivity(double sensitivity) {
    const double v = std::clamp(sensitivity, MIN_CAMERA_SENSITIVITY, MAX_CAMERA_SENSITIVITY);
    return std::round(v * 20.0) / 20.0;
}
