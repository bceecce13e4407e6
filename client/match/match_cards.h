// The builders that the match screen and its cards and sheets share: the status bar, an army's
// squads and characters, card headers, order and hex texts, the help sheet, the hand-off and
// waiting covers, the dispatch sound and the lord's voice. Each call builds new widgets.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <QColor>
#include <QString>

#include "rules/base/value.h"

class QWidget;
class KitBox;
class KitButton;
class KitLabel;
class KitPanel;
struct CellIndex;

namespace MatchCards {

// The cover card's least width and the emblem's side, in design units.
inline constexpr double COVER_MIN_WIDTH = 560;
inline constexpr double EMBLEM_SIZE = 72;
inline constexpr double PORTRAIT_SIZE = 64;

// The stock row (round, materiel, energy, command) over the victory race of every seat.
KitBox* status_bar(const Value& view, int64_t me, const Value& content);
// One squad's explanation, its lines joined by line breaks.
QString squad_explain_body(const Value& squad, const Value& content);
// Three columns, one cell per squad in the army's order, each explained on a long press.
QWidget* squad_grid(const Value& army, const Value& content);
// One line per lord or hero of the army, in squad order.
KitBox* character_lines(const Value& army, const Value& content);
// An icon, a bold title that takes the spare width, and an optional chip as the last element.
KitBox* header(const QString& icon, const QString& text, const QColor& color,
               const QString& chip = {});
// The same button with its text in the fine type size.
KitButton* small(KitButton* button);
// One line describing an ArmyOrder.
QString order_summary(const Value& order, const Value& view, const Value& content);
// The lines describing one hex, joined by line breaks.
QString hex_text(const Value& view, const CellIndex& index, const Value& content, int64_t cell);
// The full-screen help sheet; BACK calls `on_back`.
KitPanel* help_sheet(std::array<double, 2> pad, std::function<void()> on_back);

// The opaque cover between two human seats of one device; its go button calls `on_go`.
QWidget* handoff_cover(const Value& view, int64_t seat, const Value& content,
                       std::function<void()> on_go);
// The translucent cover of a committed online seat, or of a failure when `problem` is a key.
QWidget* waiting_cover(const std::vector<std::string>& names, const QString& problem,
                       std::function<void()> on_change, std::function<void()> on_home);
// Which sound greets a round's dispatch, and who speaks: {"sound", "speaker", "moment"}, the
// last two "" when nobody speaks.
Value _dispatch_choice(const Value& view, const Value& events, int64_t seat, const Value& content);
// Plays the dispatch's one sound and at most one voice line.
void dispatch_sound(const Value& view, const Value& events, int64_t seat, const Value& content);
// The speaker of the army's first lord, else its first hero; "" when it has neither.
QString _army_speaker(const Value& content, const Value& army);
// Voices `moment` for the army's lord or hero; false, without a voice, when it has none.
bool lord_says(const Value& content, const Value& army, const QString& moment);

// Helpers shared by the match's cards: a one-line label that ends in an ellipsis where it does
// not fit, and a packaged image drawn square without smoothing (nullptr when it is missing).
KitLabel* _cut_label(const QString& text, double size, const QColor& color, bool bold = false);
QWidget* _image(const QString& relative, double side);
// Lets every wrapping label under `root` ask for the height its width needs, so layouts and
// scroll areas give wrapped lines their room instead of a guessed one.
void _fit_wrapped(QWidget* root);

}  // namespace MatchCards
