// The user's data directory: settings, saves and records live there.
#pragma once

#include <QString>

namespace UserDataDir {

// The directory, made when missing. Tests point it elsewhere with `use`.
QString path();
// Replaces the directory for the rest of the run; an empty text restores the platform's own.
void use(const QString& dir);

}  // namespace UserDataDir
