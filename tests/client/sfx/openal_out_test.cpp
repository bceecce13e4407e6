// The real output: OpenAL Soft's null device plays a decoded file; the default device either
// opens and plays or gives the silent output.
#include "client/sfx/openal_out.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

const QString TONE = QStringLiteral(SO_FIXTURE_DIR "/audio/tone.mp3");

// Walks one output through load, play, mute and stop, for both the null and the default device. A
// failed ASSERT leaves this helper but not the test that called it.
void expect_plays(AudioOut& out) {
    out.add_bus("Sfx");
    out.set_bus("Sfx", -5.0, false);
    const int p = out.add_player("Sfx");
    ASSERT_TRUE(out.load(TONE));
    ASSERT_TRUE(out.set_file(p, TONE, true));
    out.set_db(p, -6.0);
    out.set_pitch(p, 1.2);
    out.play(p);
    EXPECT_TRUE(out.is_playing(p));
    out.set_bus("Sfx", -80.0, true);
    out.stop(p);
    EXPECT_FALSE(out.is_playing(p));
    // The player keeps its own level; the -80 dB set on its bus must not show in it.
    EXPECT_DOUBLE_EQ(out.db(p), -6.0);
}

TEST(OpenAlOut, NullDevicePlaysAndRefusesBadFiles) {
    qputenv("ALSOFT_DRIVERS", "null");
    auto out = OpenAlOut::open();
    // The variable is needed for the open above and is cleared at once, so it does not stay set
    // for the rest of the process.
    qunsetenv("ALSOFT_DRIVERS");
    ASSERT_TRUE(out) << "OpenAL Soft's null driver did not open";
    expect_plays(*out);

    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.mp3");
    const QString junk = dir.filePath("junk.mp3");
    // Opening for writing creates the file, and the temporary closes it again with nothing in it.
    QFile(empty).open(QIODevice::WriteOnly);
    QFile j(junk);
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write(QByteArray(4000, 'x'));
    j.close();
    const int p = out->add_player("Sfx");
    for (const QString& bad : {empty, junk, dir.filePath("missing.mp3")}) {
        SCOPED_TRACE(bad.toStdString());
        EXPECT_FALSE(out->load(bad));
        EXPECT_FALSE(out->set_file(p, bad, false));
        // After a refused file the player has nothing to play, and play() must leave it stopped.
        out->play(p);
        EXPECT_FALSE(out->is_playing(p));
    }
}

TEST(OpenAlOut, DefaultDeviceOrSilence) {
    auto out = AudioOut::open_default();
    ASSERT_TRUE(out);
    // The silent output refuses the load, so the playing checks cannot hold and the test is
    // skipped.
    if (dynamic_cast<SilentOut*>(out.get())) {
        EXPECT_FALSE(out->load(TONE));
        GTEST_SKIP() << "no sound device opened; the silent output stands in";
    }
    expect_plays(*out);
}

}  // namespace
