// The one widget vocabulary of every screen: palette, type sizes, design units to pixels, the
// translation-and-fill `t`, the text forms of hexes and effects, and the packaged files.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QColor>
#include <QFont>
#include <QString>

#include "client/ui/explain_popover.h"
#include "rules/base/value.h"

class QWidget;
class KitBar;
class KitBox;
class KitButton;
class KitChip;
class KitLabel;
class KitPanel;

namespace UiKit {

// Sizes, in design units.
inline constexpr double TOUCH = 96;
inline constexpr double READ_WIDTH = 1000;
inline constexpr double ROUND = 22;
inline constexpr double ROUND_CARD = 20;
inline constexpr double ROUND_PILL = 48;

// Type sizes, in design units, smallest first.
inline constexpr double FINE = 20;
inline constexpr double SMALL = 22;
inline constexpr double BODY = 24;
inline constexpr double LEAD = 26;
inline constexpr double TITLE = 30;
inline constexpr double HEADING = 36;
inline constexpr double DISPLAY = 40;
inline constexpr double BANNER = 60;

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

// The face every other text uses, and the fallback of the two packaged faces.
inline constexpr const char* DEFAULT_FACE = "DejaVu Sans";

// Design units to window pixels at the current scale: round(units x scale), at least 1 for a
// positive size.
int px(double units);
double pxf(double units);
// `color` at the given opacity (0..1).
QColor alpha(const QColor& color, double opacity);

// The bold face of titles and buttons, the wide face of wordmarks and section headings, and
// the default face, each at a size in design units.
QFont bold_font(double size = LEAD);
QFont wide_font(double size = LEAD);
QFont body_font(double size = LEAD);
// The families in use: the packaged "ui_bold" and "ui_wide" when present, else DejaVu Sans.
QString bold_family();
QString wide_family();

// The text of `key` in the current language with its {name} placeholders filled from `values`
// in one pass; a key without a text comes back as itself.
QString t(const QString& key, const Value& values = {});
// Loads the key -> text table; a missing or broken table leaves none, so keys show as keys.
bool load_translations(const QString& path);
// The table of the shipped language, "translations/en.json".
bool load_default_translations();

// "column-row" of a cell on a map `width` cells wide; "?" for no such cell.
QString hex_name(int64_t cell, int64_t width);
// "EFFECT_<NAME>" texts with signed amounts, in the map's order, joined by ", ".
QString effects_text(const Value& effects);
QColor seat_color(int64_t seat);

// A packaged file by its path under the program's data: beside the executable, else in the
// source tree. Tests may put another root first.
QString packaged_path(const QString& relative);
void use_packaged_root(const QString& root);

// Builders: each returns a new widget without a parent, sized at the current scale.
KitPanel* panel(bool edge_top = false, bool edge_bottom = false, bool solid = false);
KitPanel* card(const QColor& accent = LINE, const QColor& fill = PLATE_HI);
KitLabel* label(const QString& text, double size = LEAD, const QColor& color = TEXT,
                bool wrap = false);
KitLabel* title(const QString& text, double size = TITLE, const QColor& color = EDGE,
                bool wrap = false);
KitLabel* wordmark(const QString& text, double size = BANNER);
KitBox* section(const QString& text);
KitButton* button(const QString& text, std::function<void()> on_press, bool active = false);
KitChip* chip(const QString& text, const QColor& color = EDGE, bool filled = false);
KitBar* bar(double value, double full, const QColor& color, double height = 10);
KitBox* stat(const QString& icon, const QColor& color, const QString& text, double size = LEAD);
KitBox* row(double separation = 10);
KitBox* column(double separation = 8);
QWidget* spacer(double height);
// Adds a vertical scroll area that takes the remaining height to `into`'s layout (made when it
// has none) and returns the column inside it.
KitBox* scroll_column(QWidget* into, double separation = 10);
// The square "×" button; callers add it last in its row.
KitButton* close_button(std::function<void()> on_press);
KitButton* nav_button(const QString& icon, const QString& text, std::function<void()> on_press,
                      int badge = 0, bool active = false);

// Takes every child out of the node at once and frees them at the end of the frame.
void clear(QWidget* node);

// Safe-area padding [top, bottom] and sides [left, right] of the display in design units;
// [0, 0] off a phone.
std::array<double, 2> safe_padding(const QWidget* viewport);
std::array<double, 2> safe_sides(const QWidget* viewport);
// Keeps the owner's content in a centred reading column, now and at every resize.
void fit_width(QWidget* owner, double margin, double read_width = READ_WIDTH);
// Makes the panel a full-screen opaque sheet and returns the column for its content.
KitBox* sheet(KitPanel* owner, std::array<double, 2> padding, double read_width = READ_WIDTH);

// Gives an element a long-press explanation (already translated texts); attaching again only
// replaces the texts.
ExplainPopover::Trigger* attach_explain(QWidget* control, const QString& title,
                                        const QString& body);

}  // namespace UiKit
