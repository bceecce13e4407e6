// A sound output for tests that records buses and players; a file "loads" when it exists and
// is not empty, and a one-shot sound plays until the test `finish`es it.
#pragma once

#include <vector>

#include <QFileInfo>
#include <QString>

#include "client/sfx/audio_out.h"

// Keeps buses and players as plain records in public vectors, so a test reads back what the code
// under test asked for without any real sound. add_player hands out an index into players, and the
// later calls take that index; no method removes a player, so indices stay valid. Calls for an
// index out of range throw through at(), except that is_playing answers false for a negative one.
class RecordingAudioOut : public AudioOut {
  public:
    struct Bus {
        QString name;
        double db = 0.0;
        bool muted = false;
    };
    struct Player {
        QString bus;
        QString file;
        bool loop = false;
        double pitch = 1.0;
        double db = 0.0;
        bool playing = false;
        // Counts the starts that had a file, so a restart while already playing adds one, and stop
        // or finish leave the count alone.
        int plays = 0;
    };

    std::vector<Bus> buses;
    std::vector<Player> players;

    bool has_bus(const QString& name) const override { return find(name) != nullptr; }
    void add_bus(const QString& name) override {
        // Adding a bus twice keeps the first one with its level and mute state.
        if (!has_bus(name)) buses.push_back({name, 0.0, false});
    }
    void set_bus(const QString& name, double db, bool muted) override {
        for (Bus& b : buses) {
            if (b.name == name) b = {name, db, muted};
        }
    }
    int add_player(const QString& bus) override {
        players.push_back(Player{bus, {}, false, 1.0, 0.0, false, 0});
        return static_cast<int>(players.size()) - 1;
    }
    void set_player_bus(int p, const QString& bus) override { players.at(p).bus = bus; }
    bool load(const QString& path) override {
        const QFileInfo info(path);
        return info.isFile() && info.size() > 0;
    }
    bool set_file(int p, const QString& path, bool loop) override {
        Player& pl = players.at(p);
        // Changing the file ends the current sound even when the new file fails to load.
        pl.playing = false;
        pl.file = load(path) ? path : QString();
        pl.loop = loop;
        return !pl.file.isEmpty();
    }
    void set_pitch(int p, double pitch) override { players.at(p).pitch = pitch; }
    void set_db(int p, double db) override { players.at(p).db = db; }
    double db(int p) const override { return players.at(p).db; }
    void play(int p) override {
        Player& pl = players.at(p);
        // A player whose last load failed has an empty file, so play leaves both playing and plays
        // untouched.
        if (pl.file.isEmpty()) return;
        pl.playing = true;
        ++pl.plays;
    }
    void stop(int p) override { players.at(p).playing = false; }
    bool is_playing(int p) const override { return p >= 0 && players.at(p).playing; }

    void finish(int p) { players.at(p).playing = false; }
    const Bus* find(const QString& name) const {
        for (const Bus& b : buses) {
            if (b.name == name) return &b;
        }
        return nullptr;
    }
    double bus_db(const QString& name) const { return find(name) ? find(name)->db : 0.0; }
    bool bus_muted(const QString& name) const { return find(name) && find(name)->muted; }
};
