// Sound output on OpenAL Soft, with MP3 files decoded by libmpg123.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include <QHash>
#include <QString>

#include "client/sfx/audio_out.h"

class OpenAlOut : public AudioOut {
  public:
    // The output on the named device (the default one for an empty name); nullptr when no
    // device or context opens.
    static std::unique_ptr<OpenAlOut> open(const QString& device = {});
    ~OpenAlOut() override;

    bool has_bus(const QString& name) const override;
    void add_bus(const QString& name) override;
    void set_bus(const QString& name, double db, bool muted) override;
    int add_player(const QString& bus) override;
    void set_player_bus(int player, const QString& bus) override;
    bool load(const QString& path) override;
    bool set_file(int player, const QString& path, bool loop) override;
    void set_pitch(int player, double pitch) override;
    void set_db(int player, double db) override;
    double db(int player) const override;
    void play(int player) override;
    void stop(int player) override;
    bool is_playing(int player) const override;

  private:
    struct Bus {
        QString name;
        double db = 0.0;
        bool muted = false;
    };
    struct Player {
        unsigned source = 0;
        QString bus;
        double db = 0.0;
    };

    OpenAlOut(void* device, void* context);
    const Bus* bus(const QString& name) const;
    void apply_gain(const Player& p) const;
    bool valid(int player) const;

    void* device_;
    void* context_;
    std::vector<Bus> buses_;
    std::vector<Player> players_;
    QHash<QString, unsigned> buffers_;  // 0: the file does not decode
};
