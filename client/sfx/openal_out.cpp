// OpenAL sources as players; buses are a gain applied to every source on them.
#include "client/sfx/openal_out.h"

#include <cmath>

#include <AL/al.h>
#include <AL/alc.h>
#include <mpg123.h>

#include <QFile>

namespace {

// The whole file as 16-bit PCM; empty when it does not decode.
struct Pcm {
    // Stereo samples are interleaved and counted singly: one second of stereo at 44100 Hz makes
    // 88200 entries.
    std::vector<int16_t> samples;
    int channels = 0;
    long rate = 0;
};

// Reads the file through QFile and hands libmpg123 the bytes in memory. Each failure leaves
// samples empty, which is the one sign that load looks at.
Pcm decode_mp3(const QString& path) {
    Pcm pcm;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return pcm;
    const QByteArray bytes = file.readAll();
    if (bytes.isEmpty()) return pcm;
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return pcm;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_QUIET, 0.0);
    // Clears the accepted formats and then allows signed 16-bit at the listed rates only, because
    // the loop below reads the output as int16_t.
    mpg123_format_none(h);
    for (long rate : {8000L, 11025L, 12000L, 16000L, 22050L, 24000L, 32000L, 44100L, 48000L}) {
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    }
    if (mpg123_open_feed(h) == MPG123_OK) {
        std::vector<unsigned char> out(16384);
        size_t done = 0;
        // The first call feeds the whole file; the later ones feed nothing and only drain what is
        // decoded.
        int rc = mpg123_decode(h, reinterpret_cast<const unsigned char*>(bytes.constData()),
                               static_cast<size_t>(bytes.size()), out.data(), out.size(), &done);
        while (true) {
            // The decoder reports the format before the samples it applies to. Without this branch
            // channels would stay 0 and the last check would drop the sound.
            if (rc == MPG123_NEW_FORMAT) {
                int encoding = 0;
                mpg123_getformat(h, &pcm.rate, &pcm.channels, &encoding);
            }
            if (done > 0) {
                const auto* s = reinterpret_cast<const int16_t*>(out.data());
                // The decoder counts bytes, so 4608 bytes become 2304 samples.
                pcm.samples.insert(pcm.samples.end(), s, s + done / 2);
            }
            // Ends on an error, on the end of the stream or when the decoder wants more input,
            // since all of it was given at the start. The test comes after the copy, so samples
            // delivered with the final code are kept.
            if (rc != MPG123_OK && rc != MPG123_NEW_FORMAT) break;
            rc = mpg123_decode(h, nullptr, 0, out.data(), out.size(), &done);
        }
        // A sound that breaks off with an error is dropped whole, not played in part.
        if (rc == MPG123_ERR) pcm.samples.clear();
    }
    mpg123_delete(h);
    if (pcm.channels < 1 || pcm.channels > 2 || pcm.rate <= 0) pcm.samples.clear();
    return pcm;
}

// Decibels to amplitude: 0 dB gives 1.0, -20 dB gives 0.1, and -6 dB about half.
float gain_of(double db) {
    return static_cast<float>(std::pow(10.0, db / 20.0));
}

}  // namespace

std::unique_ptr<OpenAlOut> OpenAlOut::open(const QString& name) {
    const QByteArray n = name.toUtf8();
    ALCdevice* device = alcOpenDevice(name.isEmpty() ? nullptr : n.constData());
    if (!device) return nullptr;
    ALCcontext* context = alcCreateContext(device, nullptr);
    // OpenAL calls act on the current context, so it must be current before the first source or
    // buffer is made. On failure the context goes before the device it belongs to.
    if (!context || !alcMakeContextCurrent(context)) {
        if (context) alcDestroyContext(context);
        alcCloseDevice(device);
        return nullptr;
    }
    return std::unique_ptr<OpenAlOut>(new OpenAlOut(device, context));
}

OpenAlOut::OpenAlOut(void* device, void* context) : device_(device), context_(context) {}

// The order matters: OpenAL refuses to delete a buffer that a source still holds, so sources go
// first. The context is then released and destroyed, and the device closed last.
OpenAlOut::~OpenAlOut() {
    for (const Player& p : players_) {
        alSourceStop(p.source);
        alDeleteSources(1, &p.source);
    }
    for (unsigned buffer : buffers_) {
        // Entries of 0 only record failed files and own no buffer.
        if (buffer) alDeleteBuffers(1, &buffer);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(static_cast<ALCcontext*>(context_));
    alcCloseDevice(static_cast<ALCdevice*>(device_));
}

const OpenAlOut::Bus* OpenAlOut::bus(const QString& name) const {
    for (const Bus& b : buses_) {
        if (b.name == name) return &b;
    }
    return nullptr;
}

bool OpenAlOut::has_bus(const QString& name) const {
    return bus(name) != nullptr;
}

void OpenAlOut::add_bus(const QString& name) {
    if (!has_bus(name)) buses_.push_back({name, 0.0, false});
}

// OpenAL has no buses, so a change has to be pushed to each source whose player names this bus.
void OpenAlOut::set_bus(const QString& name, double db, bool muted) {
    for (Bus& b : buses_) {
        if (b.name != name) continue;
        b.db = db;
        b.muted = muted;
    }
    for (const Player& p : players_) {
        if (p.bus == name) apply_gain(p);
    }
}

// Adding decibels multiplies gains: a player at -6 dB on a bus at -14 dB plays at -20 dB, gain
// 0.1. An unknown bus counts as 0 dB and not muted. Call this after a change to a player's bus or
// level.
void OpenAlOut::apply_gain(const Player& p) const {
    const Bus* b = bus(p.bus);
    const bool muted = b && b->muted;
    const double db = p.db + (b ? b->db : 0.0);
    alSourcef(p.source, AL_GAIN, muted ? 0.0f : gain_of(db));
}

bool OpenAlOut::valid(int player) const {
    return player >= 0 && player < static_cast<int>(players_.size());
}

int OpenAlOut::add_player(const QString& bus_name) {
    Player p;
    alGenSources(1, &p.source);
    p.bus = bus_name;
    // Placed at the listener itself, the source is not changed by distance or direction.
    alSourcei(p.source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(p.source, AL_POSITION, 0.0f, 0.0f, 0.0f);
    players_.push_back(p);
    apply_gain(p);
    // Players are never removed, so an index stays good for the life of the output.
    return static_cast<int>(players_.size()) - 1;
}

void OpenAlOut::set_player_bus(int player, const QString& bus_name) {
    if (!valid(player)) return;
    players_[player].bus = bus_name;
    apply_gain(players_[player]);
}

bool OpenAlOut::load(const QString& path) {
    auto it = buffers_.constFind(path);
    // Failures are remembered as well: a file that did not decode once is not read again.
    if (it != buffers_.constEnd()) return *it != 0;
    const Pcm pcm = decode_mp3(path);
    unsigned buffer = 0;
    if (!pcm.samples.empty()) {
        alGenBuffers(1, &buffer);
        // OpenAL wants the size in bytes, two for each sample, and copies the data, so pcm may go
        // out of scope.
        alBufferData(buffer, pcm.channels == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                     pcm.samples.data(), static_cast<ALsizei>(pcm.samples.size() * 2),
                     static_cast<ALsizei>(pcm.rate));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            buffer = 0;
        }
    }
    buffers_.insert(path, buffer);
    return buffer != 0;
}

bool OpenAlOut::set_file(int player, const QString& path, bool loop) {
    if (!valid(player)) return false;
    const unsigned source = players_[player].source;
    // A playing source does not accept another buffer, so it is stopped first. Detaching the old
    // one before the load leaves the player silent if the new file fails.
    alSourceStop(source);
    alSourcei(source, AL_BUFFER, 0);
    if (!load(path)) return false;
    alSourcei(source, AL_BUFFER, static_cast<ALint>(buffers_.value(path)));
    alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return true;
}

void OpenAlOut::set_pitch(int player, double pitch) {
    if (valid(player)) alSourcef(players_[player].source, AL_PITCH, static_cast<float>(pitch));
}

void OpenAlOut::set_db(int player, double db) {
    if (!valid(player)) return;
    players_[player].db = db;
    apply_gain(players_[player]);
}

double OpenAlOut::db(int player) const {
    return valid(player) ? players_[player].db : 0.0;
}

void OpenAlOut::play(int player) {
    if (!valid(player)) return;
    alSourceRewind(players_[player].source);
    alSourcePlay(players_[player].source);
}

void OpenAlOut::stop(int player) {
    if (valid(player)) alSourceStop(players_[player].source);
}

// A looping player counts as playing until it is stopped. An index out of range gives false.
bool OpenAlOut::is_playing(int player) const {
    if (!valid(player)) return false;
    ALint state = AL_STOPPED;
    alGetSourcei(players_[player].source, AL_SOURCE_STATE, &state);
    return state == AL_PLAYING;
}

// With no device the silent output steps in, so callers get a usable object either way.
std::unique_ptr<AudioOut> AudioOut::open_default() {
    if (auto out = OpenAlOut::open()) return out;
    return std::make_unique<SilentOut>();
}
