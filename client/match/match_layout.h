// The match screen's HUD around the table: the parts it builds, the arithmetic that places them
// (pure functions over design units) and the camera moves that keep a selected cell in view.
#pragma once

#include <array>
#include <optional>

#include <QPointF>
#include <QSizeF>
#include <QVector3D>

class MatchScreen;

namespace MatchLayout {

// Room kept above and below a selected cell for the narrow card popup, and the edges inside
// which a cell counts as on the table.
inline constexpr double POPUP_BELOW = 56.0;
inline constexpr double POPUP_ABOVE = 120.0;
inline constexpr double CARD_MIN_HEIGHT = 220.0;
inline constexpr double NARROW_CARD_SPARE = 36.0;
inline constexpr double ON_TABLE_Y = 40.0;
inline constexpr double ON_TABLE_X = 60.0;
inline constexpr double SETTLE_MIN = 44.0;
inline constexpr double SETTLE_MAX = 220.0;
inline constexpr double SETTLE_SHARE = 0.6;
inline constexpr double WORDS_SHARE_WITH_CARD = 0.3;

// The free part of the table between the bars: its upper and lower rows.
struct Band {
    double upper = 0;
    double lower = 0;
};

// What the screen measures for one placement, in design units.
struct Frame {
    QSizeF view;
    bool wide = false;
    std::array<double, 2> pad{0, 0};    // safe insets top, bottom
    std::array<double, 2> sides{0, 0};  // safe insets left, right
    double top_end = 0;                 // the top bar's lower edge
    double strip = 0;                   // the chat strip's height; 0 when not shown
    double plate = 0;                   // the turn plate's height
    bool rail = false;                  // the rail is shown
    double forces_bottom = -1;          // the forces bar's lower edge; -1 when not shown
};

double dock_width(double view_width);
double table_right(const Frame& f);
Band band(const Frame& f);
double top_clear(const Frame& f);
double card_width(const Frame& f);
// The top of the card plate's room and its greatest height.
double card_top(const Frame& f);
double card_max_height(const Frame& f, double plate_top);
// The narrow popup's top left beside a cell at `cell` on screen.
QPointF card_popup(const Frame& f, QPointF cell, QSizeF plate);
// Where the free table's middle is, for `look_at` in the wide layout.
QPointF free_middle(const Frame& f);

// Camera settling for a card: none, the wide `look_at` of the cell, or the narrow placing of
// the cell at a screen point.
struct Settle {
    enum class Kind { NONE, LOOK_AT, PLACE } kind = Kind::NONE;
    QPointF at;
};
Settle settle(const Frame& f, QPointF cell, QSizeF plate);

// The screen's parts, in stacking order; the overlay slot lies above them.
void build(MatchScreen& screen);
void fit_top(MatchScreen& screen);
void dock_bottom(MatchScreen& screen);
void size_card(MatchScreen& screen);
void look_at(MatchScreen& screen, QVector3D point, double closeness);
// Places every part from its current measures; writes only geometry that changed.
void place(MatchScreen& screen);
Frame frame_of(MatchScreen& screen);

}  // namespace MatchLayout
