// The one widget vocabulary of every screen: type sizes, design units to pixels, faces and the
// builders; the palette and the texts come from ui_text.h.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QColor>
#include <QFont>
#include <QString>

#include "client/ui/explain_popover.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_text.h"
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
// A row of one switch per sound kind of `Sfx::KINDS`, each lit while its kind is on; a press
// flips the kind (saving the settings) and then calls `on_change`.
KitBox* sound_switches(std::function<void()> on_change);

// Takes every child out of the node at once and frees them at the end of the frame.
void clear(QWidget* node);

// Safe-area padding [top, bottom] and sides [left, right] of the display in design units;
// [0, 0] off a phone.
std::array<double, 2> safe_padding(const QWidget* viewport);
std::array<double, 2> safe_sides(const QWidget* viewport);
// Keeps the owner's content in a centred reading column, now and at every resize.
void fit_width(QWidget* owner, double margin, double read_width = READ_WIDTH);
// The look of a full-screen sheet: the solid fill alone.
KitPanel::Look solid_look();
// Makes the panel a full-screen opaque sheet and returns the column for its content.
KitBox* sheet(KitPanel* owner, std::array<double, 2> padding, double read_width = READ_WIDTH);

// Gives an element a long-press explanation (already translated texts); attaching again only
// replaces the texts.
ExplainPopover::Trigger* attach_explain(QWidget* control, const QString& title,
                                        const QString& body);

}  // namespace UiKit
