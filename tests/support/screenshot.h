// Pictures of widgets compared with the PNGs under tests/support/screens, with a tolerance;
// a failure writes the actual and a diff image beside the test program. With
// SO_UPDATE_SCREENS=1 (`make screens`) the stored PNGs are rewritten instead.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QString>
#include <QWidget>

namespace Screenshot {

// Channel differences up to this are rendering noise, not a change.
inline constexpr int CHANNEL_TOLERANCE = 40;
// The share of pixels beyond it that a picture may have before it fails.
inline constexpr double PIXEL_SHARE = 0.004;

inline bool on_display() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

inline QImage grab(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

inline QString stored_path(const QString& name) {
    return QStringLiteral(SO_SOURCE_DIR "/tests/support/screens/") + name + ".png";
}

inline QString failed_dir() {
    const QString dir = QCoreApplication::applicationDirPath() + "/screens-failed";
    QDir().mkpath(dir);
    return dir;
}

inline void expect_matches(const QImage& actual, const QString& name) {
    if (qEnvironmentVariableIntValue("SO_UPDATE_SCREENS") == 1) {
        ASSERT_TRUE(actual.save(stored_path(name)))
            << "cannot write " << stored_path(name).toStdString();
        return;
    }
    const QImage want = QImage(stored_path(name)).convertToFormat(QImage::Format_RGB32);
    const QString actual_path = failed_dir() + "/" + name + ".actual.png";
    if (want.isNull() || want.size() != actual.size()) {
        actual.save(actual_path);
        ADD_FAILURE() << name.toStdString() << ": no stored picture of size " << actual.width()
                      << "x" << actual.height() << "; actual written to "
                      << actual_path.toStdString() << " (make screens rewrites them)";
        return;
    }
    QImage diff(actual.size(), QImage::Format_RGB32);
    diff.fill(Qt::black);
    qint64 differing = 0;
    for (int y = 0; y < actual.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(actual.constScanLine(y));
        const auto* w = reinterpret_cast<const QRgb*>(want.constScanLine(y));
        for (int x = 0; x < actual.width(); ++x) {
            const int d =
                std::max({std::abs(qRed(a[x]) - qRed(w[x])), std::abs(qGreen(a[x]) - qGreen(w[x])),
                          std::abs(qBlue(a[x]) - qBlue(w[x]))});
            if (d > CHANNEL_TOLERANCE) {
                ++differing;
                diff.setPixel(x, y, qRgb(255, 0, 255));
            }
        }
    }
    const double share = double(differing) / (double(actual.width()) * actual.height());
    if (share > PIXEL_SHARE) {
        const QString diff_path = failed_dir() + "/" + name + ".diff.png";
        actual.save(actual_path);
        diff.save(diff_path);
        ADD_FAILURE() << name.toStdString() << ": " << differing << " pixels differ ("
                      << share * 100 << "%); see " << actual_path.toStdString() << " and "
                      << diff_path.toStdString();
    }
}

}  // namespace Screenshot
