// The match layout's arithmetic: the dock, the band, the card popup and the camera's settling.
#include "client/match/match_layout.h"

#include <gtest/gtest.h>

namespace {

using MatchLayout::Frame;
using Kind = MatchLayout::Settle::Kind;

// The expected widths fit 36% of the view, rounded and held between 460 and 560. For 1280 that
// gives 460.8, so 461; 1500 gives 540; 1000 would give 360 and is raised to 460; 1600 would give
// 576 and is cut to 560.
TEST(MatchLayoutTest, DockWidth) {
    struct Case {
        double view, want;
    };
    for (const Case c : {Case{1280, 461}, Case{1000, 460}, Case{720, 460}, Case{1600, 560},
                         Case{4000, 560}, Case{1500, 540}}) {
        SCOPED_TRACE(c.view);
        EXPECT_EQ(MatchLayout::dock_width(c.view), c.want);
    }
}

// Upright base frame. With a height of 1280 and a plate of 200, the band ends at 1080; other tests
// derive their cases from these numbers.
Frame narrow() {
    Frame f;
    f.view = QSizeF(720, 1280);
    f.top_end = 100;
    f.plate = 200;
    f.rail = true;
    return f;
}

Frame wide() {
    Frame f;
    f.view = QSizeF(1280, 720);
    f.wide = true;
    f.top_end = 90;
    f.plate = 300;
    f.rail = true;
    return f;
}

TEST(MatchLayoutTest, TableBandAndCard) {
    struct Case {
        const char* name;
        Frame f;
        double right, upper, lower, clear, card_w;
    };
    Frame strip = narrow();
    strip.strip = 60;
    Frame forces = narrow();
    forces.forces_bottom = 260;
    // The bottom pad of 20 lifts the band's foot from 720 to 700, and the right side of 44 moves
    // the table's edge from 819 to 775. The other two insets change none of the checked values.
    Frame insets = wide();
    insets.pad = {30, 20};
    insets.sides = {40, 44};
    const Case cases[] = {
        {"narrow", narrow(), 720, 100, 1080, 100, 556},
        {"narrow with the chat strip", strip, 720, 160, 1080, 160, 556},
        {"narrow with the forces bar", forces, 720, 100, 1080, 260, 556},
        {"wide: the plate sits in the dock", wide(), 819, 90, 720, 90, 445},
        {"wide with insets", insets, 775, 90, 700, 90, 445},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchLayout::table_right(c.f), c.right);
        EXPECT_EQ(MatchLayout::band(c.f).upper, c.upper);
        EXPECT_EQ(MatchLayout::band(c.f).lower, c.lower);
        EXPECT_EQ(MatchLayout::top_clear(c.f), c.clear);
        EXPECT_EQ(MatchLayout::card_width(c.f), c.card_w);
    }
    EXPECT_EQ(MatchLayout::card_max_height(narrow(), 0), 860);
    // The band shrinks to 100..380 here, which is 280 high. The narrow frame's 860 is 120 less
    // than its 980 band, so the same sum would give 160 and the floor of 220 applies.
    Frame tall_plate = narrow();
    tall_plate.plate = 900;
    EXPECT_EQ(MatchLayout::card_max_height(tall_plate, 0), 220) << "never below 220";
    EXPECT_EQ(MatchLayout::card_max_height(wide(), 420), 314);
    // The y is the middle of 90..720. The x is half of 715, which is the table's 819 less 104 on
    // the rail's side.
    EXPECT_EQ(MatchLayout::free_middle(wide()), QPointF(357.5, 405));
}

TEST(MatchLayoutTest, CardPopup) {
    struct Case {
        const char* name;
        QPointF cell;
        QSizeF plate;
        QPointF want;
    };
    // A card hangs 56 under its cell (300 to 356) or ends 120 above it (900 - 120 - 300 = 480).
    // Centred on x 360 it would start at 82, but its right edge may not pass 600, so it starts at
    // 44.
    const Case cases[] = {
        {"below the cell, clear of the rail", {360, 300}, {556, 300}, {44, 356}},
        {"near the band's foot: above the cell", {360, 900}, {556, 300}, {44, 480}},
        {"fits neither way: clamped into the band", {360, 300}, {556, 900}, {44, 108}},
        {"at the left edge", {0, 300}, {556, 300}, {8, 356}},
        {"at the right edge", {720, 300}, {556, 300}, {44, 356}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchLayout::card_popup(narrow(), c.cell, c.plate), c.want);
    }
}

TEST(MatchLayoutTest, Settling) {
    struct Case {
        const char* name;
        Frame f;
        QPointF cell;
        QSizeF plate;
        Kind kind;
        QPointF at;
    };
    // PLACE rows share x 308, half of the 616 left when 104 is taken from the 720 width.
    const Case cases[] = {
        {"narrow, on the table with room below", narrow(), {300, 300}, {556, 300}, Kind::NONE, {}},
        {"narrow, room above only", narrow(), {300, 900}, {556, 300}, Kind::NONE, {}},
        {"narrow, no room either way", narrow(), {300, 500}, {556, 700}, Kind::PLACE, {308, 229.6}},
        {"narrow, off the table", narrow(), {300, 1200}, {556, 300}, Kind::PLACE, {308, 320}},
        {"narrow, under the rail's column",
         narrow(),
         {600, 400},
         {556, 300},
         Kind::PLACE,
         {308, 320}},
        {"wide, on the table", wide(), {400, 400}, {445, 300}, Kind::NONE, {}},
        {"wide, off the table", wide(), {900, 400}, {445, 300}, Kind::LOOK_AT, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MatchLayout::Settle s = MatchLayout::settle(c.f, c.cell, c.plate);
        EXPECT_EQ(s.kind, c.kind);
        // A position is compared for PLACE alone; the LOOK_AT row leaves its expected point empty.
        if (c.kind == Kind::PLACE) {
            // QPointF equality is fuzzy, which suits a fraction such as 229.6.
            EXPECT_EQ(s.at, c.at);
        }
    }
}

}  // namespace
