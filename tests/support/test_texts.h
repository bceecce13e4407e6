// A test's own translation texts: written into a folder of the test's and loaded in place of
// the packaged ones (the test loads those again when it ends).
#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "client/ui/ui_text.h"

namespace TestTexts {

inline ::testing::AssertionResult load(const QTemporaryDir& dir, const QByteArray& json) {
    if (!dir.isValid()) return ::testing::AssertionFailure() << "no folder for the texts";
    QFile f(dir.filePath("t.json"));
    if (!f.open(QIODevice::WriteOnly)) return ::testing::AssertionFailure() << "cannot write";
    f.write(json);
    f.close();
    if (!UiKit::load_translations(dir.filePath("t.json")))
        return ::testing::AssertionFailure() << "the texts do not load";
    return ::testing::AssertionSuccess();
}

}  // namespace TestTexts
