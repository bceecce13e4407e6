// The program as a new user starts it: without a window system, on the offscreen platform, and
// over a broken content directory.
#include <filesystem>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "tests/support/temp_dir.h"

namespace {

QString program() {
    return QCoreApplication::applicationDirPath() + "/../client/sealed-orders";
}

// A bare environment: a home of its own, and no display unless one is named.
QProcessEnvironment bare(const std::filesystem::path& home) {
    QProcessEnvironment env;
    env.insert("PATH", "/usr/bin:/bin");
    env.insert("HOME", QString::fromStdString(home.string()));
    env.insert("XDG_DATA_HOME", QString::fromStdString((home / "data").string()));
    env.insert("XDG_RUNTIME_DIR", QString::fromStdString(home.string()));
    return env;
}

// Runs until `want` shows on standard error or the time is up; the text seen.
QString stderr_until(QProcess& p, const QString& want, int msec) {
    QString seen;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < msec && !seen.contains(want)) {
        p.waitForReadyRead(100);
        seen += QString::fromLocal8Bit(p.readAllStandardError());
        if (p.state() == QProcess::NotRunning) break;
    }
    return seen + QString::fromLocal8Bit(p.readAllStandardError());
}

class ProgramStart : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!std::filesystem::exists(program().toStdString()))
            GTEST_SKIP() << "the program is not built";
    }
    void TearDown() override {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }
    TestData::TempDir home_;
    QProcess process_;
};

TEST_F(ProgramStart, WithoutAWindowSystemItSaysHowToRunAndStops) {
    process_.setProcessEnvironment(bare(home_.path));
    process_.start(program(), {});
    ASSERT_TRUE(process_.waitForFinished(20000));
    EXPECT_EQ(process_.exitCode(), 1);
    const QString err = QString::fromLocal8Bit(process_.readAllStandardError());
    EXPECT_TRUE(err.contains("QT_QPA_PLATFORM=offscreen")) << err.toStdString();
    EXPECT_EQ(err.count('\n'), 1);
}

TEST_F(ProgramStart, RunsOffscreenAndReportsBrokenContentOnStandardError) {
    QProcessEnvironment env = bare(home_.path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    process_.setProcessEnvironment(env);
    process_.start(program(), {});
    ASSERT_TRUE(process_.waitForStarted(10000));
    EXPECT_FALSE(process_.waitForFinished(1500));  // the home screen stays up
    EXPECT_FALSE(
        stderr_until(process_, "could not be loaded", 100).contains("could not be loaded"));
    process_.kill();
    process_.waitForFinished(5000);

    // A copy beside a content folder that lacks a file: its packaged files are beside it.
    const std::filesystem::path dir = home_.path / "game";
    std::filesystem::create_directories(dir);
    std::filesystem::copy(SO_CONTENT_DIR, dir / "content",
                          std::filesystem::copy_options::recursive);
    std::filesystem::remove(dir / "content" / "units.json");
    std::filesystem::copy_file(program().toStdString(), dir / "sealed-orders");
    process_.start(QString::fromStdString((dir / "sealed-orders").string()), {});
    ASSERT_TRUE(process_.waitForStarted(10000));
    const QString err = stderr_until(process_, "units.json", 20000);
    EXPECT_TRUE(err.contains("The game's content could not be loaded:")) << err.toStdString();
    EXPECT_TRUE(err.contains("units.json: file not found")) << err.toStdString();
}

}  // namespace
