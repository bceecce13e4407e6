// The sound player of a client test: a recording output, packaged sounds copied from the tone
// fixture into a private root, the settings in a private data dir, all undone at the end.
#pragma once

#include <initializer_list>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "client/app/game_settings.h"
#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"
#include "platform/user_data_dir.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/recording_audio_out.h"

class TestSound {
  public:
    // The players as Sfx makes them: two music players, the ambience, the voice, the pool.
    static constexpr int MUSIC_A = 0;
    static constexpr int MUSIC_B = 1;
    static constexpr int AMBIENCE = 2;
    static constexpr int VOICE = 3;
    static constexpr int POOL0 = 4;

    // Sounds are named as under assets/audio, without ".mp3" ("sfx/ui_tap").
    TestSound(ManualUiClock& clock, std::initializer_list<const char*> sounds) {
        Sfx::shutdown();
        UserDataDir::use(data.path());
        GameSettings::set_path({});
        UiKit::use_packaged_root(assets.path());
        for (const char* name : sounds) add(name);
        Sfx::setup(&out);
        clock.end_frame();  // the players are in place from the next frame
    }
    ~TestSound() {
        Sfx::shutdown();
        UiKit::use_packaged_root({});
        GameSettings::set_path({});
        UserDataDir::use({});
    }
    void add(const QString& name) const {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile::copy(SO_FIXTURE_DIR "/audio/tone.mp3", p);
    }
    QString path(const QString& name) const {
        return assets.filePath("assets/audio/" + name + ".mp3");
    }
    // How many effects have started on the pool, across its players.
    int effects_played() const {
        int n = 0;
        for (int i = POOL0; i < POOL0 + Sfx::POOL; ++i) n += out.players.at(i).plays;
        return n;
    }

    QTemporaryDir data;
    QTemporaryDir assets;
    RecordingAudioOut out;
};
