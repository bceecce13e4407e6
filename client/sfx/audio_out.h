// Where the sound player's sounds go: named buses with a volume in dB and a mute, and players
// that each hold one decoded file and play it on a bus, once or looping, at a pitch and volume.
#pragma once

#include <memory>

#include <QString>

class AudioOut {
  public:
    virtual ~AudioOut() = default;

    virtual bool has_bus(const QString& name) const = 0;
    // Adds a bus at the end of the list when none has the name.
    virtual void add_bus(const QString& name) = 0;
    virtual void set_bus(const QString& name, double db, bool muted) = 0;

    // A new player on the bus; gives its index, counted from 0.
    virtual int add_player(const QString& bus) = 0;
    virtual void set_player_bus(int player, const QString& bus) = 0;
    // Decodes the file once for every later use; false for a missing, empty or corrupt file.
    virtual bool load(const QString& path) = 0;
    // Gives the player a loaded file; false (and the player silent) when it does not load.
    virtual bool set_file(int player, const QString& path, bool loop) = 0;
    virtual void set_pitch(int player, double pitch) = 0;
    virtual void set_db(int player, double db) = 0;
    virtual double db(int player) const = 0;
    // Plays from the start.
    virtual void play(int player) = 0;
    virtual void stop(int player) = 0;
    virtual bool is_playing(int player) const = 0;

    // OpenAL Soft on the default device; the silent output when no device opens.
    static std::unique_ptr<AudioOut> open_default();
};

// What plays when no sound device opens: nothing, and no file ever loads.
class SilentOut : public AudioOut {
  public:
    bool has_bus(const QString&) const override { return true; }
    void add_bus(const QString&) override {}
    void set_bus(const QString&, double, bool) override {}
    int add_player(const QString&) override { return players_++; }
    void set_player_bus(int, const QString&) override {}
    bool load(const QString&) override { return false; }
    bool set_file(int, const QString&, bool) override { return false; }
    void set_pitch(int, double) override {}
    void set_db(int, double) override {}
    double db(int) const override { return 0.0; }
    void play(int) override {}
    void stop(int) override {}
    bool is_playing(int) const override { return false; }

  private:
    int players_ = 0;
};
