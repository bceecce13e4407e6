// The match's shared cards: the status bar and its race, squad explanations and the squad grid,
// character lines, the header, order summaries, hex texts and the help sheet.
#include "client/match/match_cards.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "client/ui/explain_popover.h"
#include "client/ui/kit_bar.h"
#include "client/ui/kit_box.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "client/ui/ui_kit.h"
#include "rules/map/map_index.h"
#include "tests/client/match/bot_rounds.h"
#include "tests/support/test_data.h"
#include "tests/support/test_texts.h"

namespace {

// Texts that name their placeholders, so a line shows which values it was given.
const char* const TEXTS = R"({
  "MATCH_TOP": "R{round}/{cap}", "MATCH_INCOME": "+{income}", "MATCH_YOU": "you",
  "EXPLAIN_ROUND_TITLE": "RT {round} {cap}", "EXPLAIN_ROUND_BODY": "RB {round} {cap}",
  "EXPLAIN_GOLD_TITLE": "GT", "EXPLAIN_GOLD_BODY": "GB {stock} {income}",
  "EXPLAIN_MANA_TITLE": "MT", "EXPLAIN_MANA_BODY": "MB {stock} {income}",
  "EXPLAIN_SWAY_TITLE": "ST", "EXPLAIN_SWAY_BODY": "SB {stock} {cap}",
  "EXPLAIN_VP_TITLE": "VT", "EXPLAIN_VP_BODY": "VB {target} {cap}",
  "EXPLAIN_SQUAD_MODELS": "MODELS {now} {max} {pool} {full}",
  "EXPLAIN_SQUAD_RANK": "RANK {rank} {ld}",
  "UNIT_STATS": "STATS {move} {t} {sv} {w} {ld}",
  "UNIT_NO_RANGED": "NO_RANGED",
  "UNIT_RANGED": "RANGED {dice} {hit} {s} {p} {d}",
  "UNIT_MELEE": "MELEE {dice} {hit} {s} {p} {d}",
  "CHARACTER_AURA": "AURA {title}: {aura}",
  "CHARACTER_LINE": "LINE {name} {title} {kind} {level}",
  "CHARACTER_LORD": "Lord", "CHARACTER_HERO": "Hero",
  "ARMY_RANK": "*{rank}",
  "ARMY_ORDER_MOVE": "MOVE {hex}", "ARMY_ORDER_ASSAULT": "ASSAULT {hex}",
  "ARMY_ORDER_SCOUT": "SCOUT {hex}", "ARMY_ORDER_RAID": "RAID {hex}",
  "ARMY_ORDER_HOLD": "HOLD", "ARMY_ORDER_FOUND": "FOUND", "ARMY_ORDER_OVERWATCH": "OVERWATCH",
  "ARMY_ORDER_BOMBARD": "BOMBARD {hex}", "ARMY_ORDER_NONE": "NONE",
  "ARMY_STRATAGEM": "STRAT {name}",
  "TERRAIN_SHORT": "TERRAIN {cost} {cover}", "HUD_HEX_IMPASSABLE": "IMPASSABLE",
  "HUD_HEX_RIVER": "RIVER", "HEX_RELIC_HELD": "HELD {seat}", "HEX_RELIC_FREE": "FREE",
  "HEX_RELIC_UNKNOWN": "UNKNOWN", "HEX_FOG": "FOG",
  "HELP_TITLE": "Help", "HELP_BODY": "Body", "BACK": "Back",
  "UNIT_A": "Alpha", "UNIT_L": "Lordling", "UNIT_H": "Herald", "NAME_ODO": "Odo",
  "FACTION_X_LEADER": "Xan", "STRAT_WALL": "Wall", "EFFECT_SAVE_COVER": "cover {v}"
})";

// A small Content: a plain unit, a lord and a hero, one stratagem, three terrains.
Value content() {
    // Each call parses a fresh value, so a test may change its copy without touching the others.
    // The numbers are picked to tell cases apart: unit `a` has 5 models of 2 wounds, a full pool
    // of 10, while the lord has no melee dice and the hero no ranged dice and an empty aura.
    return TestData::parse(R"({
      "rules": {"command": {"cap": 4}, "army": {"rank_leadership_max": 3}},
      "units": {
        "a": {"name_key": "UNIT_A", "faction": "x", "models": 5, "wounds": 2, "move": 4,
              "toughness": 3, "save": 5, "leadership": 7,
              "ranged": {"dice": 0, "hit": 4, "strength": 3, "pierce": 0, "damage": 1},
              "melee": {"dice": 2, "hit": 3, "strength": 4, "pierce": 1, "damage": 1},
              "aura": {"save_cover": 1}},
        "l": {"name_key": "UNIT_L", "faction": "x", "character": "lord", "models": 1,
              "wounds": 5, "move": 3, "toughness": 4, "save": 3, "leadership": 10,
              "ranged": {"dice": 1, "hit": 3, "strength": 4, "pierce": 1, "damage": 2},
              "melee": {"dice": 0, "hit": 3, "strength": 4, "pierce": 1, "damage": 2},
              "aura": {"save_cover": 1}},
        "h": {"name_key": "UNIT_H", "faction": "x", "character": "hero", "models": 1,
              "wounds": 4, "move": 3, "toughness": 4, "save": 4, "leadership": 9,
              "ranged": {"dice": 0}, "melee": {"dice": 3, "hit": 3, "strength": 4, "pierce": 0,
              "damage": 1}, "aura": {}}
      },
      "stratagems": {"wall": {"name_key": "STRAT_WALL", "cost": 1}},
      "terrain": [
        {"id": "grass", "passable": true, "move_cost": 1, "cover": 0},
        {"id": "wood", "passable": true, "move_cost": 2, "cover": 1},
        {"id": "water", "passable": false, "move_cost": 0, "cover": 0}
      ]
    })");
}

// Swaps the shipped texts for the marker texts above, so an expected string shows both which key
// was used and which values went into it. Translations and the packaged root are process-wide,
// hence the clean-up after each test.
class MatchCardsTest : public ::testing::Test {
  protected:
    // A fatal failure in `SetUp` keeps the test body from running, so no test compares against the
    // wrong texts.
    void SetUp() override { ASSERT_TRUE(TestTexts::load(dir_, TEXTS)); }
    void TearDown() override {
        UiKit::load_default_translations();
        // The portrait test points the root at a temporary directory that is deleted when its body
        // ends, so the setting is dropped here before another test can look there.
        UiKit::use_packaged_root({});
    }
    QTemporaryDir dir_;
};

// Collects labels at any depth in child order; the character line test relies on that order.
QStringList label_texts(const QWidget* w) {
    QStringList out;
    for (const KitLabel* l : w->findChildren<KitLabel*>()) out << l->text();
    return out;
}

// Triggers carry no meta-object of their own, so they are found by dynamic_cast.
std::vector<ExplainPopover::Trigger*> triggers(const QObject* w, bool recursive = true) {
    std::vector<ExplainPopover::Trigger*> out;
    // A direct-only search tells a trigger attached to the widget itself from one that sits deeper
    // in its children.
    const auto options = recursive ? Qt::FindChildrenRecursively : Qt::FindDirectChildrenOnly;
    for (QObject* o : w->findChildren<QObject*>(Qt::FindChildOptions(options)))
        if (auto* t = dynamic_cast<ExplainPopover::Trigger*>(o)) out.push_back(t);
    return out;
}

// Matches the whole text, not a part of it, and returns the first hit, or `nullptr` when no label
// has it.
KitLabel* label_with(const QWidget* w, const QString& text) {
    for (KitLabel* l : w->findChildren<KitLabel*>())
        if (l->text() == text) return l;
    return nullptr;
}

// A view of three seats: me (seat 1) alive, seat 2 out.
Value race_view(int64_t command) {
    Value v = TestData::parse(R"({
      "me": 1, "round": 4, "round_cap": 20, "vp_target": 10, "phase": "planning",
      "map": {"width": 4, "height": 1, "terrain": [0, 0, 0, 0]},
      "strongholds": [], "armies": [],
      "players": [
        {"id": 0, "faction": "x", "alive": true, "vp": 3},
        {"id": 1, "faction": "x", "alive": true, "vp": 5, "materiel": 40, "energy": 9},
        {"id": 2, "faction": "x", "alive": false, "vp": 2}
      ]})");
    // Only the viewer's own seat carries stocks; the other seats have nothing but their points, so
    // the bar has to cope with records that lack them.
    v["players"][1]["command"] = command;
    return v;
}

// Seats count from 0 in the data and from 1 on screen: seat 0 with 3 points reads "S1  3", and
// seat 1, the viewer, reads "S2  5" with the "you" mark.
TEST_F(MatchCardsTest, StatusBarRacesEverySeatAndMarksOnlyMine) {
    std::unique_ptr<KitBox> bar(MatchCards::status_bar(race_view(2), 1, content()));
    const QStringList texts = label_texts(bar.get());
    EXPECT_TRUE(texts.contains("40"));
    EXPECT_TRUE(texts.contains("9"));
    EXPECT_TRUE(texts.contains("2"));

    KitLabel* other = label_with(bar.get(), "S1  3");
    KitLabel* mine = label_with(bar.get(), QStringLiteral("S2  5 \u00b7 you"));
    KitLabel* out = label_with(bar.get(), "out");
    ASSERT_TRUE(other && mine && out);
    EXPECT_EQ(other->color(), UiKit::seat_color(0));
    EXPECT_EQ(mine->color(), UiKit::seat_color(1));
    EXPECT_EQ(out->color(), UiKit::DIM);
    // `filter` matches substrings, so this finds the mark inside any label and proves that no
    // other seat carries it.
    EXPECT_EQ(texts.filter("you").size(), 1);

    // The bars keep the seat colour and the last points, out or not.
    std::vector<KitBar*> bars;
    for (KitBar* b : bar->findChildren<KitBar*>()) bars.push_back(b);
    ASSERT_EQ(bars.size(), 3u);
    // Seat 2 is out, yet its bar still shows its 2 points against the target of 10.
    EXPECT_EQ(bars[2]->value(), 2);
    EXPECT_EQ(bars[2]->maximum(), 10);

    auto* chip = bar->findChild<KitChip*>();
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "R4/20");
    // Only direct children count here, so the trigger must belong to the chip itself.
    ASSERT_EQ(triggers(chip, false).size(), 1u);
    EXPECT_EQ(triggers(chip, false)[0]->title(), "RT 4 20");
    bool vp_explained = false;
    // Which widget carries the points explanation is left open; one trigger anywhere in the bar is
    // enough. The body must name the target of 10 and the round cap of 20.
    for (auto* t : triggers(bar.get()))
        vp_explained |= t->title() == "VT" && t->body() == "VB 10 20";
    EXPECT_TRUE(vp_explained);
}

// There is one pip for each point of the cap, and the lit ones number the smaller of stock and
// cap: a stock of 9 with a cap of 4 lights 4, and a cap of 0 draws no pips even with 2 in stock.
TEST_F(MatchCardsTest, CommandPipsLightUpToTheStock) {
    struct Case {
        const char* name;
        int64_t cap;
        int64_t command;
        int lit;
    };
    const Case cases[] = {
        {"no cap", 0, 2, 0}, {"part", 4, 1, 1}, {"at cap", 4, 4, 4}, {"over cap", 4, 9, 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Value cont = content();
        cont["rules"]["command"]["cap"] = c.cap;
        std::unique_ptr<KitBox> bar(MatchCards::status_bar(race_view(c.command), 1, cont));
        int pips = 0, lit = 0;
        for (UiIcon* icon : bar->findChildren<UiIcon*>()) {
            // The bar holds other icons too, so only the dots are counted as pips.
            if (icon->kind() != "dot") continue;
            ++pips;
            lit += icon->tint() == UiKit::COMMAND;
            // An unlit pip must have the line colour; any third tint is a failure.
            if (icon->tint() != UiKit::COMMAND) {
                EXPECT_EQ(icon->tint(), UiKit::LINE);
            }
        }
        EXPECT_EQ(pips, c.cap);
        EXPECT_EQ(lit, c.lit);
    }
}

TEST_F(MatchCardsTest, SquadExplanationsHaveTheirLines) {
    struct Case {
        const char* name;
        const char* squad;
        const char* want;
    };
    // Models are rounded up from the wound pool: 7 wounds at 2 each is 3.5, so 4 of 5 stand, with
    // 7 of 10 wounds left. A squad without a rank gets no rank line. Rank 5 adds only 3
    // leadership, the content's maximum, and the stats line keeps the unit's base value of 7. A
    // profile with no melee dice gets no line, while missing ranged dice are spelled out. Unit `a`
    // has an aura but is no character, so its aura goes unmentioned.
    const Case cases[] = {
        {"plain, no rank, no ranged, melee", R"({"unit": "a", "pool": 7})",
         "MODELS 4 5 7 10\nSTATS 4 3 5 2 7\nNO_RANGED\nMELEE 2 3 4 1 1"},
        {"rank 5 explains the capped leadership", R"({"unit": "a", "pool": 10, "rank": 5})",
         "MODELS 5 5 10 10\nRANK 5 3\nSTATS 4 3 5 2 7\nNO_RANGED\nMELEE 2 3 4 1 1"},
        {"a lord with an aura, no melee",
         R"({"unit": "l", "pool": 5, "rank": 1, "name": "NAME_ODO"})",
         "MODELS 1 1 5 5\nRANK 1 1\nSTATS 3 4 3 5 10\nRANGED 1 3 4 1 2\nAURA Lordling: cover +1"},
        {"a hero without an aura", R"({"unit": "h", "pool": 4})",
         "MODELS 1 1 4 4\nSTATS 3 4 4 4 9\nNO_RANGED\nMELEE 3 3 4 0 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchCards::squad_explain_body(TestData::parse(c.squad), content()), c.want);
    }
}

// The rank shows as a suffix on the squad's label, and a named character goes by its own name, so
// the lord reads "Odo" and not "Lordling".
TEST_F(MatchCardsTest, SquadGridNamesRanksAndExplainsEachSquad) {
    const Value army = TestData::parse(R"({"owner": 2, "squads": [
        {"unit": "a", "pool": 7}, {"unit": "a", "pool": 10, "rank": 2, "off": true},
        {"unit": "l", "pool": 5, "name": "NAME_ODO"}, {"unit": "h", "pool": 4, "name": ""}]})");
    std::unique_ptr<QWidget> grid(MatchCards::squad_grid(army, content()));
    const QStringList texts = label_texts(grid.get());
    for (const char* want : {"Alpha", "Alpha*2", "Odo", "Herald", "4/5", "5/5", "1/1"}) {
        SCOPED_TRACE(want);
        EXPECT_TRUE(texts.contains(want));
    }
    // The squad marked `off` is the ranked one, so its label has the warning colour while the
    // other Alpha keeps the normal one.
    EXPECT_EQ(label_with(grid.get(), "Alpha*2")->color(), UiKit::BAD);
    EXPECT_EQ(label_with(grid.get(), "Alpha")->color(), UiKit::TEXT);
    const auto bars = grid->findChildren<KitBar*>();
    ASSERT_EQ(bars.size(), 4);
    // The bar measures wounds, not models: a pool of 7 fills 7 of 10, while the text beside it
    // says 4/5.
    EXPECT_EQ(bars[0]->value(), 7);
    EXPECT_EQ(bars[0]->maximum(), 10);

    // Titles are compared as a list, so there must be exactly one trigger for each squad, in squad
    // order.
    QStringList titles;
    for (auto* t : triggers(grid.get())) titles << t->title();
    EXPECT_EQ(titles, QStringList({"Alpha", "Alpha", "Odo", "Herald"}));  // no rank suffix
}

// The plain unit comes first and must leave no line. The level shown is the rank plus one, so rank
// 1 reads 2 and rank 2 reads 3. The hero has no name of its own and falls back to the unit's. Its
// empty aura still gets a line here, unlike in the squad explanation, which leaves it out.
TEST_F(MatchCardsTest, CharacterLinesShowLordsAndHeroesWithTheirAura) {
    const Value army = TestData::parse(R"({"owner": 0, "squads": [
        {"unit": "a", "pool": 7},
        {"unit": "h", "pool": 0, "rank": 1},
        {"unit": "l", "pool": 5, "name": "NAME_ODO", "rank": 2}]})");
    std::unique_ptr<KitBox> lines(MatchCards::character_lines(army, content()));
    const QStringList texts = label_texts(lines.get());
    EXPECT_EQ(texts, QStringList({"LINE Herald Herald Hero 2", "AURA Herald: ",
                                  "LINE Odo Lordling Lord 3", "AURA Lordling: cover +1"}));
    // A pool of 0 means the character has fallen, which dims its line.
    EXPECT_EQ(label_with(lines.get(), "LINE Herald Herald Hero 2")->color(), UiKit::DIM);  // down
    EXPECT_EQ(label_with(lines.get(), "LINE Odo Lordling Lord 3")->color(), UiKit::EDGE);
}

// A portrait needs two things: the squad's name must be the leader key of its faction, and an
// image for that faction must exist under the packaged root. Each is taken away in turn.
TEST_F(MatchCardsTest, OnlyAFactionLeaderWithItsImageShowsAPortrait) {
    QTemporaryDir root;
    UiKit::use_packaged_root(root.path());
    QDir().mkpath(root.filePath("assets/ui"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    const Value leader = TestData::parse(
        R"({"owner": 0, "squads": [{"unit": "l", "pool": 5, "name": "FACTION_X_LEADER"}]})");
    const Value named = TestData::parse(
        R"({"owner": 0, "squads": [{"unit": "l", "pool": 5, "name": "NAME_ODO"}]})");
    auto portraits = [&](const Value& army) {
        std::unique_ptr<KitBox> lines(MatchCards::character_lines(army, content()));
        int n = 0;
        // Text labels have a null pixmap, so only labels that really hold an image are counted.
        for (QLabel* l : lines->findChildren<QLabel*>()) n += !l->pixmap().isNull();
        return n;
    };
    EXPECT_EQ(portraits(leader), 0);  // no image packaged
    // The image is saved only after the first look has found nothing, so a miss that was
    // remembered would make the next check fail.
    ASSERT_TRUE(img.save(root.filePath("assets/ui/portrait_x.png")));
    EXPECT_EQ(portraits(leader), 1);
    EXPECT_EQ(portraits(named), 0);
}

TEST_F(MatchCardsTest, HeaderEndsWithItsChipAndSmallShrinksAButton) {
    std::unique_ptr<KitBox> with(MatchCards::header("army", "Title", UiKit::GOOD, "3"));
    // The chip has to be the last item of the layout, not merely present; a spacer or label after
    // it would make the cast give null.
    QLayoutItem* last = with->box()->itemAt(with->box()->count() - 1);
    auto* chip = qobject_cast<KitChip*>(last->widget());
    ASSERT_TRUE(chip);
    EXPECT_EQ(chip->text(), "3");
    EXPECT_EQ(label_with(with.get(), "Title")->color(), UiKit::GOOD);
    std::unique_ptr<KitBox> without(MatchCards::header("army", "Title", UiKit::GOOD));
    EXPECT_FALSE(without->findChild<KitChip*>());

    std::unique_ptr<KitButton> plain(UiKit::button("Go", [] {}));
    std::unique_ptr<KitButton> small(MatchCards::small(UiKit::button("Go", [] {})));
    EXPECT_EQ(small->font(), UiKit::bold_font(UiKit::FINE));
    // Guards the check above: if plain buttons already had the small font, it would prove nothing.
    EXPECT_NE(plain->font(), small->font());
}

// With a map width of 10, cell 21 is column 1 (21 % 10) and row 2 (21 / 10), shown as "1-2".
TEST_F(MatchCardsTest, OrderSummaries) {
    const Value view = TestData::parse(R"({"map": {"width": 10}})");
    struct Case {
        const char* name;
        const char* order;
        const char* want;
    };
    // The last cell of a path is the destination, so [3, 21] names 21 and not 3. A hold that has a
    // path reads as a move, since the army does travel. A move or assault without a path counts as
    // no order, but a bombardment without a valid target keeps its name and shows a question mark.
    // A stratagem is appended after the order, by its id when the content does not know it.
    const Case cases[] = {
        {"move", R"({"type": "move", "path": [3, 21]})", "MOVE 1-2"},
        {"assault", R"({"type": "assault", "path": [21]})", "ASSAULT 1-2"},
        {"scout", R"({"type": "scout", "path": [21]})", "SCOUT 1-2"},
        {"raid", R"({"type": "raid", "path": [21]})", "RAID 1-2"},
        {"hold with a path moves", R"({"type": "hold", "path": [21]})", "MOVE 1-2"},
        {"hold", R"({"type": "hold", "path": []})", "HOLD"},
        {"found", R"({"type": "found"})", "FOUND"},
        {"overwatch", R"({"type": "overwatch"})", "OVERWATCH"},
        {"bombard", R"({"type": "bombard", "target": 21})", "BOMBARD 1-2"},
        {"bombard without a target", R"({"type": "bombard"})", "BOMBARD ?"},
        {"bombard at a negative target", R"({"type": "bombard", "target": -1})", "BOMBARD ?"},
        {"move with no path", R"({"type": "move", "path": []})", "NONE"},
        {"assault with no path", R"({"type": "assault"})", "NONE"},
        {"none", R"({"type": "none"})", "NONE"},
        {"not a record", "7", "NONE"},
        {"stratagem", R"({"type": "hold", "stratagem": "wall"})", "HOLD \u00b7 STRAT Wall"},
        {"unknown stratagem by id", R"({"type": "hold", "stratagem": "moat"})",
         "HOLD \u00b7 STRAT moat"},
        {"empty stratagem", R"({"type": "hold", "stratagem": ""})", "HOLD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The expected strings contain a middle dot, so they are decoded as UTF-8 rather than
        // compared byte by byte.
        EXPECT_EQ(MatchCards::order_summary(TestData::parse(c.order), view, content()),
                  QString::fromUtf8(c.want));
    }
}

TEST_F(MatchCardsTest, HexTexts) {
    // Cells 0..3: grass, wood, water (a river runs through 1 and 2), grass.
    const Value view = TestData::parse(R"({
      "map": {"width": 4, "height": 1, "terrain": [0, 1, 2, 0]},
      "visible": [0, 1, 2],
      "relics": [{"cell": 1, "holder": 0}, {"cell": 1, "holder": -1}, {"cell": 3, "holder": -2}]})");
    // The river is read from this index and not from the view, so it is filled in by hand; its
    // four entries match the four cells of the map.
    CellIndex index;
    index.width = 4;
    index.height = 1;
    index.count = 4;
    index.river = {0, 1, 1, 0};
    struct Case {
        int64_t cell;
        const char* want;
    };
    // Lines come in a fixed order: terrain, river, relics, fog. Cell 1 has two relics and gets a
    // line for each: holder 0 shows as seat 1, and holder -1 as free. Holder -2 on cell 3 reads as
    // unknown, and that cell also lies outside the visible list, hence the fog line. Cell 9 is
    // past the last cell and is treated as impassable and unseen.
    const Case cases[] = {
        {0, "TERRAIN 1 0"},       {1, "TERRAIN 2 1\nRIVER\nHELD 1\nFREE"},
        {2, "IMPASSABLE\nRIVER"}, {3, "TERRAIN 1 0\nUNKNOWN\nFOG"},
        {9, "IMPASSABLE\nFOG"},  // off the map
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(MatchCards::hex_text(view, index, content(), c.cell), c.want);
    }
}

TEST_F(MatchCardsTest, HelpSheetGoesBack) {
    // Declared before the sheet, because the callback keeps a reference to it and the sheet must
    // be destroyed first.
    int backs = 0;
    std::unique_ptr<KitPanel> sheet(MatchCards::help_sheet({0, 0}, [&] { ++backs; }));
    EXPECT_TRUE(label_texts(sheet.get()).contains("Help"));
    EXPECT_TRUE(label_texts(sheet.get()).contains("Body"));
    auto* back = sheet->findChild<KitButton*>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->text(), "Back");
    EXPECT_TRUE(back->active());
    // The simulated click aims at the middle of the button, so the sheet is sized and shown first
    // to give the button its real place.
    sheet->resize(720, 1280);
    sheet->show();
    QTest::mouseClick(back, Qt::LeftButton);
    EXPECT_EQ(backs, 1);
}

// A real view from the rules: the bar reads its stock and income without a fault.
TEST_F(MatchCardsTest, StatusBarOfARealMatch) {
    // Replaces the marker texts loaded by `SetUp`, so the bar is read with the texts that ship.
    UiKit::load_default_translations();
    // The condition holds at once, so the match stops at the first chance.
    const auto round = BotRounds::play_until(BotRounds::config(3, 4), [](auto&) { return true; });
    const Value view = BotRounds::view_of(round, 2);
    std::unique_ptr<KitBox> bar(MatchCards::status_bar(view, 2, TestData::shipped_content()));
    EXPECT_EQ(bar->findChildren<KitBar*>().size(), 4);
    // The expected points are taken from the view itself, so the test does not depend on how the
    // bots play. Seat 2 shows as "S3".
    const int64_t vp = Val::get_int(Val::at(Val::get_list(view, "players"), 2), "vp");
    EXPECT_TRUE(label_with(bar.get(), QStringLiteral("S3  %1 \u00b7 you").arg(vp)));
}

// Broken records (a corrupt save, an odd server answer) give plain texts and no fault.
TEST_F(MatchCardsTest, BrokenRecordsGiveNoFault) {
    const CellIndex empty;
    // The wrong shapes are a string, an array, an empty object, and an object whose known fields
    // hold the wrong types, down to a squad that is a number and a unit id that is not text.
    const Value junk[] = {Value("junk"), Value::array({1}), Value::object(),
                          TestData::parse(R"({"players": [7], "map": 3, "visible": "x",
                                              "relics": [5], "squads": [1, {"unit": 4}]})")};
    // The same broken value serves as view, army, order and, in several calls, as content. The
    // widgets are only built and destroyed, since getting through without a crash is the point;
    // the text functions must also return their fallbacks.
    for (const Value& v : junk) {
        SCOPED_TRACE(v.dump());
        std::unique_ptr<KitBox> bar(MatchCards::status_bar(v, 0, v));
        std::unique_ptr<QWidget> grid(MatchCards::squad_grid(v, content()));
        std::unique_ptr<KitBox> lines(MatchCards::character_lines(v, content()));
        std::unique_ptr<QWidget> cover(MatchCards::handoff_cover(v, 0, v, [] {}));
        EXPECT_EQ(MatchCards::order_summary(v, v, v), "NONE");
        // Cell -5 is outside the empty index, so it gets the same answer as a cell off the map,
        // even where the visible list is a string.
        EXPECT_EQ(MatchCards::hex_text(v, empty, v, -5), "IMPASSABLE\nFOG");
        EXPECT_FALSE(MatchCards::squad_explain_body(v, v).isEmpty());
    }
}

}  // namespace
