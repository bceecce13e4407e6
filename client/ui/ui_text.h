// The texts and colours of every screen without a widget: the translation-and-fill `t`, the text
// forms of hexes, effects and numbers, the palette with the seat colours, and the packaged files.
// Code that only formats text includes this header rather than the kit's.
#pragma once

#include <array>
#include <cstdint>

#include <QColor>
#include <QString>

#include "rules/base/value.h"

namespace UiKit {

// Colours that carry meaning.
inline const QColor EDGE{0xe6, 0xc0, 0x78};
inline const QColor GOOD{0x7f, 0xd6, 0x9a};
inline const QColor BAD{0xf0, 0x80, 0x6c};
inline const QColor MATERIEL{0xd9, 0xb2, 0x7a};
inline const QColor ENERGY{0x7f, 0xd0, 0xe8};
inline const QColor COMMAND{0xe6, 0xc8, 0x4f};
inline const std::array<QColor, 8> SEATS{QColor(0xe8, 0x74, 0x2a), QColor(0x3d, 0x9b, 0xe0),
                                         QColor(0xf0, 0xe4, 0x42), QColor(0x1f, 0xb5, 0x8a),
                                         QColor(0xd9, 0x8b, 0xb8), QColor(0x8f, 0xd0, 0xf2),
                                         QColor(0xe6, 0x9f, 0x00), QColor(0xf2, 0xf2, 0xf2)};

// Colours of the surface: dark blue-black inks under a light text.
inline const QColor INK{0x0b, 0x0f, 0x17};
inline const QColor SOLID{0x10, 0x16, 0x22};
inline const QColor PLATE{0x16, 0x1f, 0x2e};
inline const QColor PLATE_HI{0x1f, 0x2b, 0x3e};
inline const QColor LINE{0x36, 0x44, 0x5c};
inline const QColor EDGE_DIM{0x8c, 0x77, 0x4c};
inline const QColor TEXT{0xf1, 0xed, 0xe4};
inline const QColor DIM{0x9a, 0xa3, 0xb3};

// The text of `key` in the current language with its {name} placeholders filled from `values`
// in one pass; a key without a text comes back as itself.
QString t(const QString& key, const Value& values = {});
QString t(const char* key, const Value& values = {});
// Loads the key -> text table; a missing or broken table leaves none, so keys show as keys.
bool load_translations(const QString& path);
// The table of the shipped language, "translations/en.json".
bool load_default_translations();

// "column-row" of a cell on a map `width` cells wide; "?" for no such cell.
QString hex_name(int64_t cell, int64_t width);
// "EFFECT_<NAME>" texts with signed amounts, in the map's order, joined by ", ".
QString effects_text(const Value& effects);
QColor seat_color(int64_t seat);

// Whole numbers as the kit writes them: plain decimal, and with a sign before zero and above.
QString number(int64_t value);
QString signed_number(int64_t value);

// A packaged file by its path under the program's data: beside the executable, else in the
// source tree. Tests may put another root first.
QString packaged_path(const QString& relative);
void use_packaged_root(const QString& root);

}  // namespace UiKit
