// The platform's per-user application data location, or one a test chose.
#include "platform/user_data_dir.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString& chosen() {
    static QString dir;
    return dir;
}

}  // namespace

QString UserDataDir::path() {
    QString dir = chosen();
    if (dir.isEmpty()) {
        dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        if (dir.isEmpty()) dir = QDir::home().filePath(QStringLiteral(".sealed-orders"));
    }
    QDir().mkpath(dir);
    return dir;
}

void UserDataDir::use(const QString& dir) {
    chosen() = dir;
}
