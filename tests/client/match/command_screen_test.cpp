// The command screen's frame, research, doctrine and agendas on real local sessions.
#include "client/match/command_screen.h"

#include <algorithm>

#include <QRegularExpression>

#include <gtest/gtest.h>

#include "client/ui/kit_bar.h"
#include "client/ui/kit_panel.h"
#include "tests/client/match/command_fixture.h"

namespace {

using CommandFixture::content;
using CommandFixture::player;

// Keeps the order of the row, so comparing the result checks the sorting as well as the
// membership.
std::vector<std::string> ids_of(const CommandScreen::TechRow& row) {
    std::vector<std::string> out;
    for (const auto& b : row.techs) out.push_back(b.id);
    return out;
}

// The result points into `rows`, so the caller must keep the rows in a variable while using it.
const CommandScreen::TechButton& tech(const std::vector<CommandScreen::TechRow>& rows,
                                      const std::string& id) {
    for (const auto& row : rows)
        for (const auto& b : row.techs)
            if (b.id == id) return b;
    // Static because a reference to it is returned. An unknown id records a failure and yields
    // this blank button, so the remaining checks still run.
    static const CommandScreen::TechButton none;
    ADD_FAILURE() << "no button for " << id;
    return none;
}

QString tr(const char* key, const Value& values = Value::object()) {
    return UiKit::t(QString::fromLatin1(key), values);
}

using CommandSheet = CommandFixture::Sheet;

}  // namespace

TEST_F(CommandSheet, FrameTitlesTheSectionAndDoneCloses) {
    load("two_seats");
    struct Case {
        const char* section;
        const char* title;
    } cases[] = {{"research", "CMD_RESEARCH"},
                 {"doctrine", "CMD_DOCTRINE"},
                 {"diplomacy", "CMD_DIPLOMACY"},
                 {"whispers", "CMD_DIPLOMACY"},
                 {"", "CMD_DIPLOMACY"}};
    // One session serves all the cases; open builds a new sheet for each. "whispers" and the empty
    // name are no sections of their own here and must land on diplomacy.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.section);
        CommandScreen& s = open(c.section);
        EXPECT_TRUE(shows(tr(c.title)));
        // Holds in both directions: a case titled CMD_DIPLOMACY must report the section
        // "diplomacy", and the research and doctrine cases must not.
        EXPECT_EQ(s.section() == "diplomacy", std::string(c.title) == "CMD_DIPLOMACY");
        QSignalSpy closed(&s, &CommandScreen::closed);
        QSignalSpy changed(&s, &CommandScreen::changed);
        ASSERT_NE(button("done"), nullptr);
        EXPECT_TRUE(button("done")->active());
        QTest::mouseClick(button("done"), Qt::LeftButton);
        EXPECT_EQ(closed.count(), 1);
        // Closing is not an edit. A `changed` here would also save the draft through the fixture's
        // connection.
        EXPECT_EQ(changed.count(), 0);
    }
}

TEST_F(CommandSheet, ResearchRowsFollowTheBranchesThenTheFaction) {
    load("two_seats");
    // The rows are worked out from the view, the draft and the content alone, so no sheet is
    // opened in this test.
    const auto rows = CommandScreen::tech_rows(session->view(0), draft(), content());
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].branch, "war");
    EXPECT_EQ(rows[1].branch, "industry");
    EXPECT_EQ(rows[2].branch, "command");
    EXPECT_EQ(rows[3].branch, "faction");
    EXPECT_EQ(ids_of(rows[0]), (std::vector<std::string>{"drill", "siegecraft", "shock_tactics",
                                                         "iron_discipline"}));
    EXPECT_EQ(ids_of(rows[3]),
              (std::vector<std::string>{"assize_circuit_courts", "assize_sworn_orders",
                                        "assize_final_judgment"}));
    EXPECT_EQ(tech(rows, "drill").state, "TECH_STATE_OPEN");
    EXPECT_TRUE(tech(rows, "drill").enabled);
    EXPECT_EQ(tech(rows, "iron_discipline").state, "TECH_STATE_LOCKED");
    EXPECT_FALSE(tech(rows, "iron_discipline").enabled);

    // Low tiers first; techs of one tier keep the order of "tech_order".
    Value reversed = content();
    // Reversing tells the two sort keys apart. shock_tactics now comes before siegecraft, as they
    // share a tier, while drill stays first and iron_discipline last. Sorting by "tech_order"
    // alone would put iron_discipline first.
    std::reverse(reversed["tech_order"].begin(), reversed["tech_order"].end());
    const auto again = CommandScreen::tech_rows(session->view(0), draft(), reversed);
    EXPECT_EQ(ids_of(again[0]), (std::vector<std::string>{"drill", "shock_tactics", "siegecraft",
                                                          "iron_discipline"}));
    EXPECT_EQ(ids_of(again[1]),
              (std::vector<std::string>{"field_kitchens", "tithe_rolls", "deep_granaries",
                                        "guild_charters", "great_works"}));

    // A shared tech of another branch is not shown; a faction tech of any branch is.
    Value odd = content();
    // Works on a copy, as the shipped content is shared by the tests. drill drops out of the war
    // row because "lore" has no row, and assize_sworn_orders stays in the faction row without also
    // appearing under war.
    odd["techs"]["drill"]["branch"] = "lore";
    odd["techs"]["assize_sworn_orders"]["branch"] = "war";
    const auto shown = CommandScreen::tech_rows(session->view(0), draft(), odd);
    EXPECT_EQ(ids_of(shown[0]),
              (std::vector<std::string>{"siegecraft", "shock_tactics", "iron_discipline"}));
    EXPECT_EQ(ids_of(shown[3]).size(), 3u);
}

// Upright a branch breaks into lines of three; sideways it takes one line, and turning the
// window rebuilds the sheet.
TEST_F(CommandSheet, ResearchRowsFitTheShape) {
    load("two_seats");
    open("research", {720, 1280});
    // A button's own y is relative to its parent, so it is mapped to the screen before lines are
    // compared. The button is looked up on each call, which keeps the helper valid after a
    // rebuild.
    auto top = [this](const char* name) { return button(name)->mapTo(screen.get(), QPoint()).y(); };
    // The war branch has four techs: drill, siegecraft and shock_tactics fill the first line, and
    // iron_discipline wraps to the second.
    EXPECT_EQ(top("tech_drill"), top("tech_shock_tactics"));
    EXPECT_GT(top("tech_iron_discipline"), top("tech_drill"));
    // The right edge of each button must stay within the 720 pixels of the upright window.
    for (auto* b : screen->findChildren<KitButton*>())
        EXPECT_LE(b->mapTo(screen.get(), QPoint(b->width(), 0)).x(), 720);

    // The shape is set before the resize, so the sheet already finds the sideways shape when the
    // resize reaches it.
    ScreenShape::fit_size({1280, 720});
    screen->resize(1280, 720);
    // The first pass delivers the events of the turn, settle destroys widgets that were given up,
    // and the second pass handles what that left behind. Without settle, the lookup by name could
    // return an old button with its upright position.
    QCoreApplication::processEvents();
    CommandFixture::settle();
    QCoreApplication::processEvents();
    EXPECT_EQ(top("tech_drill"), top("tech_iron_discipline"));
}

TEST_F(CommandSheet, ChoosingResearchQueuesItAndReplacesButNeverRemoves) {
    load("two_seats");
    open("research");
    // With nothing under research and nothing drafted, the "none" panel stands in place of the
    // progress panel.
    EXPECT_NE(screen->findChild<KitPanel*>("research_none"), nullptr);
    EXPECT_EQ(screen->findChild<KitPanel*>("research_now"), nullptr);
    EXPECT_FALSE(button("tech_iron_discipline")->isEnabled());
    EXPECT_TRUE(shows(tr("TECH_STATE_LOCKED")));
    // The paladins need sworn orders.
    EXPECT_TRUE(shows(UiKit::effects_text({{"save_cover", 1}}) + " \u00b7 " +
                      tr("EFFECT_UNLOCKS", {{"unit", "Chancery Paladins"}})));

    press("tech_drill");
    EXPECT_EQ(Val::get_text(draft(), "research"), "drill");
    EXPECT_EQ(screen->findChild<KitPanel*>("research_none"), nullptr);
    // The queued line comes from the draft: the session's state still has no research, as no round
    // has been committed.
    EXPECT_EQ(text_of("research_queued"), tr("CMD_RESEARCH_QUEUED", {{"tech", "Drill"}}));
    EXPECT_TRUE(button("tech_drill")->active());

    // The draft holds a single "research" value, so a second choice overwrites the first and the
    // active mark moves with it.
    press("tech_tithe_rolls");
    EXPECT_EQ(Val::get_text(draft(), "research"), "tithe_rolls");
    EXPECT_FALSE(button("tech_drill")->active());
    EXPECT_TRUE(button("tech_tithe_rolls")->active());
}

TEST_F(CommandSheet, ResearchUnderWayShowsItsProgressAtTheSeatsRate) {
    // tithe_rolls is known from the start, so one view covers the known, current and open states
    // together.
    load("two_seats", [](Value& state) {
        player(state, 0)["research"] = "drill";
        player(state, 0)["research_progress"] = 8;
        player(state, 0)["techs"] = {"tithe_rolls"};
    });
    open("research");
    // Base 3, one stronghold and the capital's own research.
    const QString now =
        tr("CMD_RESEARCH_NOW", {{"tech", "Drill"}, {"done", 8}, {"cost", 20}, {"rate", 5}});
    // Pins the English sentence itself. Comparing the sheet with tr alone would pass even if both
    // sides showed the same wrong text.
    EXPECT_EQ(now, "Researching Drill: 8 of 20 points, 5 points per round.");
    EXPECT_TRUE(shows(now));
    auto* bar = screen->findChild<KitBar*>();
    ASSERT_NE(bar, nullptr);
    // 8 of 20 points gives 8 / 20 = 0.4.
    EXPECT_DOUBLE_EQ(bar->ratio(), 0.4);

    const auto rows = CommandScreen::tech_rows(session->view(0), draft(), content());
    EXPECT_EQ(tech(rows, "drill").state, "TECH_STATE_NOW");
    EXPECT_TRUE(tech(rows, "drill").active);
    EXPECT_EQ(tech(rows, "tithe_rolls").state, "TECH_STATE_KNOWN");
    EXPECT_FALSE(tech(rows, "tithe_rolls").enabled);
    EXPECT_EQ(tech(rows, "guild_charters").state, "TECH_STATE_OPEN");
    // An open tech's text counts the 8 points already gathered, here against a cost of 45, instead
    // of starting from 0.
    EXPECT_TRUE(shows(tr("TECH_STATE_OPEN", {{"done", 8}, {"cost", 45}})));
    EXPECT_EQ(button("tech_tithe_rolls")->findChild<KitLabel*>()->color(), UiKit::GOOD);

    // Drafting the tech under research again keeps the key and queues nothing.
    press("tech_drill");
    // The press still had to give one `changed` and one save, so choosing the current tech is an
    // edit that writes the key. The queued line stays away because nothing would follow drill.
    EXPECT_EQ(Val::get_text(draft(), "research"), "drill");
    EXPECT_EQ(screen->findChild<KitLabel*>("research_queued"), nullptr);
    EXPECT_TRUE(shows(now));
}

// Drafts come from saves: a value of the wrong kind reads as absent and the next choice
// replaces it.
TEST_F(CommandSheet, MisshapenDraftValuesReadAsAbsent) {
    load("two_seats");
    // Written straight into the draft before the sheet opens, as a loaded save would present it.
    // agenda_picks is an object where a list is expected.
    draft()["research"] = 7;
    draft()["agenda_picks"] = {{"a", 1}};
    open("research");
    EXPECT_NE(screen->findChild<KitPanel*>("research_none"), nullptr);
    press("tech_drill");
    EXPECT_EQ(Val::get(draft(), "research"), "drill");
    open("doctrine");
    press("agenda_sage");
    // The object counts as no picks, so the tap starts a new list that holds sage alone.
    EXPECT_EQ(Val::get(draft(), "agenda_picks"), Value::array({"sage"}));

    // Loading again starts with a fresh draft, and round 3 is when the first doctrine choice
    // appears.
    load("two_seats", [](Value& state) { state["round"] = 3; });
    // The id inside is a real one, but a list is still the wrong kind, so its button must not look
    // chosen.
    draft()["doctrine"] = Value::array({"assize_clemency"});
    open("doctrine");
    EXPECT_FALSE(button("doctrine_assize_clemency")->active());
    press("doctrine_assize_rigour");
    EXPECT_EQ(Val::get(draft(), "doctrine"), "assize_rigour");
}

// Views come from saves and servers: whatever their shape, every section opens and shows the
// frame.
TEST_F(CommandSheet, AnyViewOpensEverySection) {
    load("two_seats");
    Value broken_player = session->view(0);
    // Starts from a sound view and spoils single parts: a seat that is text, an offer with a text
    // number beside an entry that is no object, and treaties and armies that lack fields.
    broken_player["players"][0] = "seat";
    broken_player["offers"] = {{{"from", "1"}, {"to", 0}}, 7};
    broken_player["treaties"] = {{{"a", 0}, {"b", 1}}};
    broken_player["armies"] = {{{"owner", 1}, {"squads", 3}}};
    // These go from an empty object, a list and null to a seat number with no player behind it and
    // fields of the wrong kind.
    const Value views[] = {Value::object(),
                           Value::array({1, 2}),
                           Value(),
                           {{"me", 9}},
                           {{"me", "0"}, {"players", "all"}, {"round", "one"}},
                           broken_player};
    for (const Value& view : views) {
        SCOPED_TRACE(view.dump().substr(0, 60));
        for (const char* section : {"research", "doctrine", "diplomacy"}) {
            SCOPED_TRACE(section);
            // The view alone is broken; the draft still comes from the sound session. Finding
            // "done" shows that open got through and built the frame.
            open_on(view, section);
            EXPECT_NE(button("done"), nullptr);
        }
    }
}

TEST_F(CommandSheet, DoctrineChoicesComeAtTheirRoundsUntilAllAreTaken) {
    struct Case {
        const char* name;
        int64_t round;
        std::vector<std::string> taken;
        const char* line;  // the dim line, or "" for the two options
        // The round named in the dim line. The cases that show options never read it, and the last
        // case passes 0.
        int64_t next;
    } cases[] = {
        {"before the first", 2, {}, "CMD_DOCTRINE_NONE", 3},
        {"the first is due", 3, {}, "", 0},
        {"a missed choice stays open", 5, {}, "", 0},
        {"after the first", 4, {"assize_clemency"}, "CMD_DOCTRINE_NONE", 8},
        {"after all three",
         15,
         {"assize_rigour", "assize_standing_court", "assize_trial_by_combat"},
         "CMD_DOCTRINE_DONE",
         0},
    };
    // What counts is how many choices are taken, not the round alone: at round 5 with none taken
    // the first pair is still offered, while at round 4 with one taken the sheet names round 8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("two_seats", [&c](Value& state) {
            state["round"] = c.round;
            for (const std::string& id : c.taken) player(state, 0)["doctrines"].push_back(id);
        });
        open("doctrine");
        // Tests the first character, so the empty string selects the branch that expects the two
        // options.
        if (*c.line) {
            EXPECT_EQ(text_of("doctrine_none"), tr(c.line, {{"round", c.next}}));
            EXPECT_EQ(button("doctrine_assize_clemency"), nullptr);
        } else {
            EXPECT_NE(button("doctrine_assize_clemency"), nullptr);
            EXPECT_NE(button("doctrine_assize_rigour"), nullptr);
        }
        QStringList names;
        // The translation key is built from the id: assize_clemency gives
        // DOCTRINE_ASSIZE_CLEMENCY.
        for (const std::string& id : c.taken)
            names << UiKit::t(QString::fromStdString("DOCTRINE_" + id).toUpper());
        // With nothing taken, the list is empty and the line must be missing altogether, not shown
        // without names.
        EXPECT_EQ(shows(tr("CMD_DOCTRINE_HAVE", {{"list", names.join(", ").toStdString()}})),
                  !c.taken.empty());
    }
}

TEST_F(CommandSheet, ADraftedDoctrineIsTakenAtTheRound) {
    load("two_seats", [](Value& state) { state["round"] = 3; });
    open("doctrine");
    press("doctrine_assize_clemency");
    EXPECT_TRUE(button("doctrine_assize_clemency")->active());
    press("doctrine_assize_rigour");
    EXPECT_EQ(Val::get_text(draft(), "doctrine"), "assize_rigour");
    EXPECT_FALSE(button("doctrine_assize_clemency")->active());

    // Up to here the choice exists in the draft alone; the commit plays the round and moves it
    // into the state.
    ASSERT_TRUE(session->commit(0));
    bool chosen = false;
    // The round can report other events too, so the list is searched for the one that names this
    // doctrine.
    for (const Value& e : session->events(0))
        chosen = chosen || (Val::get_text(e, "t") == "doctrine_chosen" &&
                            Val::get_text(e, "doctrine") == "assize_rigour");
    EXPECT_TRUE(chosen);
    // The sheet is opened again because the earlier one was given the view from before the commit.
    open("doctrine");
    EXPECT_EQ(text_of("doctrine_none"), tr("CMD_DOCTRINE_NONE", {{"round", 8}}));
    EXPECT_TRUE(shows(tr("CMD_DOCTRINE_HAVE", {{"list", "Assize Rigour"}})));
}

TEST(CommandAgendas, TapsKeepTheNewestPicksUpToThePickCount) {
    Value none = content();
    // A copy with a pick count of 0, the edge case in which an empty list is already a full
    // choice.
    none["rules"]["agendas"]["pick"] = 0;
    struct Case {
        const char* tap;
        Value picks;
        Value agendas;  // null: no "agendas" key
    };
    const struct Run {
        const char* name;
        const Value* content;
        std::vector<Case> taps;
    } runs[] = {
        {"pick 2",
         &content(),
         {{"settler", {"settler"}, nullptr},
          {"sage", {"settler", "sage"}, {"settler", "sage"}},
          {"veterans", {"sage", "veterans"}, {"sage", "veterans"}},
          {"sage", {"veterans"}, nullptr}}},
        {"pick 0",
         &none,
         {{"settler", Value::array(), Value::array()}, {"sage", Value::array(), Value::array()}}},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        // One draft lasts through the whole run, so each tap starts from the result of the one
        // before and the order of the cases matters.
        Value draft = Value::object();
        for (const Case& c : run.taps) {
            SCOPED_TRACE(c.tap);
            CommandScreen::tap_agenda(draft, c.tap, *run.content);
            EXPECT_EQ(Val::get(draft, "agenda_picks"), c.picks);
            // The key must be gone, not merely empty or left with the earlier pair.
            if (c.agendas.is_null())
                EXPECT_FALSE(Val::has(draft, "agendas"));
            else
                EXPECT_EQ(Val::get(draft, "agendas"), c.agendas);
        }
    }

    // Ids the content does not know, and repeats, are dropped on copying.
    Value draft = {{"agenda_picks", {"nonsense", "settler", "settler", 4}}};
    // Of the four entries one settler survives: the unknown id, the repeat and the number 4 go.
    // With sage that makes two, which also fills "agendas". Had the repeat counted, settler would
    // have taken both places.
    CommandScreen::tap_agenda(draft, "sage", content());
    EXPECT_EQ(Val::get(draft, "agenda_picks"), Value({"settler", "sage"}));
    EXPECT_EQ(Val::get(draft, "agendas"), Value({"settler", "sage"}));
}

TEST_F(CommandSheet, AgendasArePickedInRoundOneAndFollowedAfter) {
    load("two_seats");
    open("doctrine");
    for (const Value& id : Val::get_list(content(), "agenda_order"))
        EXPECT_NE(button(QStringLiteral("agenda_") + QString::fromStdString(Val::to_text(id))),
                  nullptr);
    EXPECT_TRUE(shows(tr("CMD_AGENDAS_PICK", {{"count", 2}})));
    // The first press leaves one pick and no "agendas" key, and the rules must accept that
    // half-made choice too; the second press completes it.
    press("agenda_relic_keeper");
    press("agenda_scholar");
    EXPECT_EQ(Val::get(draft(), "agendas"), Value({"relic_keeper", "scholar"}));
    EXPECT_TRUE(button("agenda_relic_keeper")->active());
    // The text holds a no-break space before the dot, and shows compares whole texts, so an
    // ordinary space there would not match.
    EXPECT_TRUE(shows("Relic Keeper: hold 2 relics\u00a0\u00b7 8 VP"));
    ASSERT_TRUE(session->commit(0));
    EXPECT_EQ(Val::get(Val::at(Val::get_list(session->state(), "players"), 0), "agendas"),
              Value({"relic_keeper", "scholar"}));

    // Round 2: a card per agenda with its count, no buttons.
    open("doctrine");
    // Buttons in round 1 and cards afterwards share the same names, so the widget type in the
    // search tells them apart.
    EXPECT_EQ(button("agenda_relic_keeper"), nullptr);
    auto* card = screen->findChild<KitPanel*>("agenda_scholar");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->look().border, UiKit::EDGE_DIM);
    // The card's text is put together in two steps: the agenda's own sentence with its numbers,
    // then the progress line around it with a count of 0.
    const QString text = UiKit::t(QStringLiteral("AGENDA_SCHOLAR"), {{"need", 5}, {"vp", 8}});
    EXPECT_TRUE(shows(tr("CMD_AGENDA_PROGRESS", {{"text", text.toStdString()}, {"count", 0}})));

    // Round 2 without agendas: the heading alone.
    load("two_seats", [](Value& state) { state["round"] = 2; });
    open("doctrine");
    // The pattern matches any agenda by its name's beginning, so neither a card nor a button of an
    // agenda may remain.
    EXPECT_EQ(screen->findChildren<KitPanel*>(QRegularExpression("^agenda_")).size(), 0);
    EXPECT_EQ(screen->findChildren<KitButton*>(QRegularExpression("^agenda_")).size(), 0);
    EXPECT_TRUE(shows(tr("CMD_AGENDAS").toUpper()));
}

TEST_F(CommandSheet, AMetAgendaTakesTheGoodAccent) {
    load("two_seats", [](Value& state) {
        state["round"] = 2;
        // Set straight in the state, which skips the picking. One agenda is met and one is not, so
        // the accent must follow each agenda's own progress.
        player(state, 0)["agendas"] = {"crown_breaker", "settler"};
        state["strongholds"][1]["owner"] = 0;  // the host's capital
    });
    open("doctrine");
    EXPECT_EQ(screen->findChild<KitPanel*>("agenda_crown_breaker")->look().border, UiKit::GOOD);
    EXPECT_EQ(screen->findChild<KitPanel*>("agenda_settler")->look().border, UiKit::EDGE_DIM);
}

TEST_F(CommandSheet, PickZeroWritesAnEmptyAgendaList) {
    Value none = content();
    none["rules"]["agendas"]["pick"] = 0;
    // The session and the sheet both get the changed content, and press validates against the
    // sheet's, so all three work with a pick count of 0.
    load("two_seats", {}, &none);
    open("doctrine", {720, 1280}, &none);
    press("agenda_settler");
    // The pick is refused, but the tap still counts as an edit: both keys were absent before and
    // now hold empty lists, which is what press sees saved.
    EXPECT_EQ(Val::get(draft(), "agenda_picks"), Value::array());
    EXPECT_EQ(Val::get(draft(), "agendas"), Value::array());
    EXPECT_FALSE(button("agenda_settler")->active());
}
