// The home screen: new-match plans and cycles, the menu and its transitions, starting matches,
// the stored-match list with open, adoption and delete, failures, and the records sheet.
#include "client/home/home_screen.h"

#include <QRegularExpression>

#include "ai/simple_bot.h"
#include "client/app/app_services.h"
#include "client/home/claim_picker.h"
#include "client/home/settings_screen.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_icon.h"
#include "net/records.h"
#include "rules/base/canon.h"
#include "tests/client/home/home_fixture.h"

namespace {

using HomeFixture::content;
using HomeFixture::HomeTest;
using HomeFixture::Kinds;

// Drives the home screen by pressing buttons by object name, then checks its mode, its texts, the
// match_chosen signal and the files in the store. The first tests call static helpers with tables
// of cases and need no fixture. The others put saves or records in place through the fixture's
// ports_, open a screen over them and read the store back through the same ports_. A mode has to
// be set before its buttons can be pressed. Two derived fixtures add a fake disk with scripted
// failures and a records file of known entries.
std::string texts(const Value& list) {
    std::string out;
    for (const Value& v : list)
        out += (out.empty() ? "" : ",") + (v.is_string() ? Val::to_text(v) : v.dump());
    return out;
}

// Takes the session out of the first argument of the recorded signal number at. The entry must
// exist, so callers check the spy's count first; a session that is not a LocalSession gives null.
std::shared_ptr<LocalSession> local(const QSignalSpy& spy, int at = 0) {
    return std::dynamic_pointer_cast<LocalSession>(
        spy.at(at).at(0).value<std::shared_ptr<MatchSession>>());
}

TEST(HomePlans, StartPlanFollowsTheChoicesAndTheTutorialIgnoresThem) {
    struct Case {
        const char* name;
        HomeScreen::Choices choices;
        bool tutorial;
        const char* factions;
        const char* human;
        const char* preset;
        int64_t level;
        const char* lord;
    };
    // Choices::opponents is a step in a cycle, not a count: step 0 gives 1 opponent, step 3 gives
    // 5 and step 4 gives 7. So wrap makes 8 seats, and with four factions the list starts over
    // after gale, from assize.
    HomeScreen::Choices wrap;
    wrap.faction = 3;
    wrap.opponents = 4;
    // The preset is a step too, with 2 for campaign, while humans and level are the plain numbers.
    // The tutorial case reuses these choices: it keeps faction 2 (kiln, then gale) but goes down
    // to one opponent, one human, skirmish, level 1 and no chosen lord.
    HomeScreen::Choices busy;
    busy.faction = 2;
    busy.opponents = 3;
    busy.humans = 4;
    busy.preset = 2;
    busy.level = 3;
    busy.lord = "forgewarden";
    const Case cases[] = {
        {"defaults", {}, false, "assize,host", "0", "skirmish", 2, ""},
        {"faction 3 with 7 opponents", wrap, false, "gale,assize,host,kiln,gale,assize,host,kiln",
         "0", "skirmish", 2, ""},
        {"every choice", busy, false, "kiln,gale,assize,host,kiln,gale", "0,1,2,3", "campaign", 3,
         "forgewarden"},
        {"tutorial", busy, true, "kiln,gale", "0", "skirmish", 1, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value plan = HomeScreen::start_plan(content(), c.choices, c.tutorial);
        EXPECT_EQ(texts(plan["factions"]), c.factions);
        EXPECT_EQ(texts(plan["human"]), c.human);
        EXPECT_EQ(Val::get_text(plan, "preset"), c.preset);
        EXPECT_EQ(Val::get_int(plan, "level"), c.level);
        // The lords list has a single entry however many factions the plan has. Both sides are
        // compared in canonical text.
        EXPECT_EQ(Canon::to_text(plan["lords"]), Canon::to_text(Value::array({c.lord})));
    }
}

TEST(HomePlans, RowKeysAndTheContinueEntry) {
    struct Case {
        const char* status;
        bool playable, adoptable, finished;
        const char* want;
    };
    // A migrated save gets the same keys as a current one, and finished decides between the two.
    // With another ruleset it is adoptable that decides, and a missing file shares the key of a
    // corrupt one.
    const Case cases[] = {
        {"current", true, false, false, "HOME_MATCH_ROW"},
        {"current", true, false, true, "HOME_MATCH_DONE"},
        {"migrated", true, false, false, "HOME_MATCH_ROW"},
        {"migrated", true, false, true, "HOME_MATCH_DONE"},
        {"ruleset", false, true, false, "HOME_MATCH_OTHER_RULES"},
        {"ruleset", false, false, false, "HOME_MATCH_RULES_LOST"},
        {"newer", false, false, false, "HOME_MATCH_NEWER"},
        {"corrupt", false, false, false, "HOME_MATCH_CORRUPT"},
        {"missing", false, false, false, "HOME_MATCH_CORRUPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.want);
        const Value entry = {{"status", c.status},
                             {"playable", c.playable},
                             {"adoptable", c.adoptable},
                             {"finished", c.finished}};
        EXPECT_EQ(HomeScreen::row_key(entry), c.want);
    }
    auto row = [](const char* id, int64_t updated, bool playable, bool finished) {
        return Value{
            {"id", id}, {"updated", updated}, {"playable", playable}, {"finished", finished}};
    };
    // The two newest drop out: 300-1 is finished and 250-1 cannot be played. 100-10 and 100-2 tie
    // at 100 and the second wins, which is also the greater id when compared as text. If nothing
    // is left, the result is null.
    const Value entries =
        Value::array({row("300-1", 300, true, true), row("250-1", 250, false, false),
                      row("100-10", 100, true, false), row("100-2", 100, true, false),
                      row("90-1", 90, true, false)});
    EXPECT_EQ(Val::get_text(HomeScreen::continue_entry(entries), "id"), "100-2");
    EXPECT_TRUE(HomeScreen::continue_entry(Value::array({row("1-1", 5, true, true)})).is_null());
}

TEST(HomePlans, FirstWindowAndTheLineWithoutAWindowSystem) {
    struct Case {
        QRect available;
        bool mobile;
        QRect want;
    };
    // The window is 9 by 16 in whole steps, within 90% of the area, and centred. For the shifted
    // area, 90% of 1040 is 936, which holds 58 steps of 16: 928 high and 522 wide. Then x is 100 +
    // (1920 - 522) / 2 = 799 and y is 40 + (1040 - 928) / 2 = 96.
    const Case cases[] = {
        {{0, 0, 2560, 1280}, false, {956, 64, 648, 1152}},
        {{0, 0, 600, 1280}, false, {30, 160, 540, 960}},      // narrow: its width bounds it
        {{100, 40, 1920, 1040}, false, {799, 96, 522, 928}},  // centred in a shifted area
        {{0, 0, 1080, 2340}, true, {0, 0, 1080, 2340}},       // a phone: full screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available.width());
        EXPECT_EQ(AppServices::first_window(c.available, c.mobile), c.want);
    }
    // Without the crest's art, the drawn army mark in gold.
    std::unique_ptr<QWidget> crest(HomeScreen::crest(96));
    auto* mark = qobject_cast<UiIcon*>(crest.get());
    ASSERT_TRUE(mark);
    EXPECT_EQ(mark->kind(), "army");
    EXPECT_EQ(mark->tint(), UiKit::EDGE);
    // There is a line only when all three flags are false; any one of them set is enough to leave
    // it empty.
    const QString line = AppServices::no_display_line(false, false, false);
    EXPECT_TRUE(line.contains("QT_QPA_PLATFORM=offscreen"));
    EXPECT_TRUE(AppServices::no_display_line(true, false, false).isEmpty());
    EXPECT_TRUE(AppServices::no_display_line(false, true, false).isEmpty());
    EXPECT_TRUE(AppServices::no_display_line(false, false, true).isEmpty());
}

TEST_F(HomeTest, TheCyclesOfTheNewMatchSheet) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::NEW);
    flush();
    // The opponents run 1, 2, 3, 5, 7, so four presses reach 7. That makes 8 seats, which lets
    // seven presses take the humans from 1 to 8.
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(press("HOME_OPPONENTS"));  // to 7 opponents
    for (int i = 0; i < 7; ++i) ASSERT_TRUE(press("HOME_PASS"));       // to 8 humans
    EXPECT_EQ(home.choices().humans, 8);
    EXPECT_EQ(text_of("HOME_OPPONENTS"), "Opponents: 7");
    // The fifth press wraps to step 0, which is 1 opponent and so 2 seats. The 8 humans no longer
    // fit and are cut to 2.
    ASSERT_TRUE(press("HOME_OPPONENTS"));
    EXPECT_EQ(home.choices().opponents, 0);
    EXPECT_EQ(home.choices().humans, 2);

    ASSERT_TRUE(press("HOME_OPPONENTS"));
    ASSERT_TRUE(press("HOME_OPPONENTS"));  // 3 opponents
    // With 4 seats and 2 humans left from the cut above, the count goes 3, 4 and then wraps to 1,
    // never to 0.
    std::vector<int> humans, levels, filters;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(press("HOME_PASS"));
        humans.push_back(home.choices().humans);
    }
    EXPECT_EQ(humans, (std::vector<int>{3, 4, 1, 2}));
    home.set_mode(HomeScreen::NEW);
    // The level starts at 2 and wraps from 3 to 1.
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(press("HOME_LEVEL"));
        levels.push_back(home.choices().level);
    }
    EXPECT_EQ(levels, (std::vector<int>{3, 1, 2}));
    ASSERT_TRUE(press("HOME_PRESET"));
    EXPECT_EQ(text_of("HOME_PRESET"), "Rules: Standard");

    ASSERT_TRUE(press("BACK"));
    ASSERT_TRUE(press("MENU_RECORDS"));
    // The filter starts at -1, which shows every preset; 0 to 2 are the presets in the order of
    // the new-match cycle, and the fourth press is back at -1.
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(press("RECORDS_FILTER"));
        filters.push_back(home.records_filter());
    }
    EXPECT_EQ(filters, (std::vector<int>{0, 1, 2, -1}));
}

// Unlike the cycle above, nothing has set the humans before the first press here, and that press
// gives 2 even though the table now has 4 seats. After 4 it wraps to 1.
TEST_F(HomeTest, HumansStartFromTwoWhenTheyFollowTheSeats) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::NEW);
    ASSERT_TRUE(press("HOME_OPPONENTS"));
    ASSERT_TRUE(press("HOME_OPPONENTS"));  // 3 opponents: 4 seats
    std::vector<int> humans;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(press("HOME_PASS"));
        humans.push_back(home.choices().humans);
    }
    EXPECT_EQ(humans, (std::vector<int>{2, 3, 4, 1}));
}

TEST_F(HomeTest, EveryTransitionOfTheMenuAndItsSheets) {
    HomeScreen& home = open();
    EXPECT_EQ(home.mode(), "menu");
    EXPECT_FALSE(find("MENU_CONTINUE"));
    ASSERT_TRUE(find("MENU_CAMPAIGN"));
    EXPECT_TRUE(find("MENU_CAMPAIGN")->active());  // no continue: the suggested action
    EXPECT_FALSE(find("MENU_MULTIPLAYER")->isEnabled());
    EXPECT_FALSE(find("MENU_CHAT")->isEnabled());
    EXPECT_TRUE(text_of("HOME_SUBTITLE").contains("0.1.0"));
    struct Step {
        const char* press;
        const char* mode;
    };
    // Each step starts in the mode the one before it ended in, so the order matters. The list is
    // opened here from the new-match sheet, but BACK leads from it to the menu and not to that
    // sheet.
    const Step steps[] = {
        {"MENU_CAMPAIGN", "new"}, {"NEW_FACTION", "factions"},
        {"BACK", "new"},          {"MENU_MATCHES", "matches"},
        {"BACK", "menu"},         {"MENU_RECORDS", "records"},
        {"BACK", "menu"},         {"MENU_CAMPAIGN", "new"},
        {"BACK", "menu"},         {"MENU_SETTINGS", "settings"},
        {"MATCH_DONE", "menu"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.press);
        ASSERT_TRUE(press(s.press));
        EXPECT_EQ(home.mode(), s.mode);
    }
    EXPECT_TRUE(find("MENU_CAMPAIGN"));
}

TEST_F(HomeTest, EachOptionMakesTheMatchItNames) {
    struct Case {
        const char* name;
        std::vector<const char*> presses;
        bool tutorial;
        int64_t seats;
        const char* factions;
        const char* humans;
        const char* preset;
        int64_t level;
        const char* lord_unit;
    };
    // The expected values are those of the saved match, not of the sheet. The tutorial case
    // presses for more opponents and a harder level first, and must still be saved with 2 seats at
    // level 1.
    const Case cases[] = {
        {"defaults", {}, false, 2, "assize,host", "0", "skirmish", 2, "assize_justiciar"},
        {"two opponents, two here, standard, hard",
         {"HOME_OPPONENTS", "HOME_PASS", "HOME_PRESET", "HOME_LEVEL"},
         false,
         3,
         "assize,host,kiln",
         "0,1",
         "standard",
         3,
         "assize_justiciar"},
        {"another lord",
         {"NEW_FACTION", "PICK_LORD/host/pall_bearer"},
         false,
         2,
         "host,kiln",
         "0",
         "skirmish",
         2,
         "host_pall_bearer"},
        {"tutorial",
         {"HOME_OPPONENTS", "HOME_LEVEL"},
         true,
         2,
         "assize,host",
         "0",
         "skirmish",
         1,
         "assize_justiciar"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HomeScreen& home = open();
        home.set_mode(HomeScreen::NEW);
        // The order of presses counts: the PICK_LORD buttons belong to the faction sheet, which
        // NEW_FACTION opens first.
        for (const char* p : c.presses) ASSERT_TRUE(press(p)) << p;
        QSignalSpy chosen(&home, &Screen::match_chosen);
        ASSERT_TRUE(press(c.tutorial ? "HOME_TUTORIAL" : "HOME_START"));
        ASSERT_EQ(chosen.count(), 1);
        const std::shared_ptr<LocalSession> s = local(chosen);
        ASSERT_TRUE(s);
        // What the file holds, read back as the store reads it.
        const MatchStore::Loaded l = MatchStore::load_match(ports_, s->id(), content());
        ASSERT_EQ(l.status, "current") << ::testing::PrintToString(l.problems);
        const Value& state = l.data["state"];
        Value factions = Value::array(), handicaps = Value::array();
        for (const Value& p : state["players"]) {
            factions.push_back(p["faction"]);
            handicaps.push_back(Val::get_int(p, "handicap_pct"));
        }
        EXPECT_EQ(Val::size(state["players"]), c.seats);
        EXPECT_EQ(texts(factions), c.factions);
        EXPECT_EQ(texts(l.data["humans"]), c.humans);
        EXPECT_EQ(Val::get_text(state, "preset"), c.preset);
        EXPECT_EQ(Val::get_int(l.data, "bot_level"), c.level);
        EXPECT_EQ(Val::get_bool(l.data, "tutorial"), c.tutorial);
        const std::string humans = c.humans;
        // Each bot seat carries the income percentage of the level as its handicap and a human
        // seat carries 0. With humans "0,1" and 3 seats, only seat 2 has one. Finding the seat by
        // a text search works because these seat numbers have a single digit.
        for (int64_t seat = 0; seat < c.seats; ++seat) {
            const bool human = humans.find(std::to_string(seat)) != std::string::npos;
            EXPECT_EQ(Val::to_int(handicaps[seat]),
                      human ? 0 : SimpleBot::income_pct(content(), c.level))
                << seat;
        }
        // The chosen lord must stand as a unit in an army of seat 0. Unit ids join faction and
        // lord, as in host_pall_bearer, so a lord given to another seat does not count.
        bool lord_found = false;
        for (const Value& army : state["armies"])
            if (Val::get_int(army, "owner") == 0)
                for (const Value& squad : army["squads"])
                    lord_found = lord_found || Val::get_text(squad, "unit") == c.lord_unit;
        EXPECT_TRUE(lord_found);
        // The next case needs a screen with untouched choices. The saves of earlier cases are left
        // in the store, which is why each case loads its match by the session's own id.
        home_.reset();
        flush();
    }
}

TEST_F(HomeTest, ALordOfAnotherFactionChangesTheFaction) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::FACTIONS);
    flush();
    // The default lord of the current faction shows as chosen.
    EXPECT_TRUE(find("PICK_LORD/assize/justiciar")->active());
    EXPECT_FALSE(find("PICK_LORD/gale/reef_admiral")->active());
    // Gale is not the current faction, so this one press has to set both the lord and the faction,
    // from 0 to 3, and then return to the new-match sheet.
    ASSERT_TRUE(press("PICK_LORD/gale/reef_admiral"));
    EXPECT_EQ(home.mode(), "new");
    EXPECT_EQ(home.choices().faction, 3);
    EXPECT_EQ(home.choices().lord, "reef_admiral");
    auto* summary = find<KitPanel>("claim_summary");
    ASSERT_TRUE(summary);
    // Joined into one string, so a missing, extra or misplaced label fails as surely as a wrong
    // text.
    QStringList lines;
    for (auto* l : summary->findChildren<KitLabel*>()) lines << l->text();
    EXPECT_EQ(lines.join('|').toStdString(),
              "The Gale|Led by Reef Admiral, Gale Reef Admiral|Aura: +1 to ranged hits");
}

TEST_F(HomeTest, ContinueOpensTheNewestUnfinishedMatch) {
    // Put in from oldest to newest. The newest, 1700000500-5, is finished and cannot be continued,
    // so the button must fall back to 1700000300-3 and not to the first save found.
    put(HomeTest::envelope("1700000100-1", NetFixture::sound_state(), 1700000100));
    put(HomeTest::envelope("1700000300-3", NetFixture::sound_state(), 1700000300));
    put(HomeTest::envelope("1700000500-5", HomeFixture::finished(NetFixture::sound_state()),
                           1700000500));
    HomeScreen& home = open();
    ASSERT_TRUE(find("MENU_CONTINUE"));
    EXPECT_TRUE(find("MENU_CONTINUE")->active());
    // Just one button is the suggested action: once there is a match to continue, the campaign
    // button loses its highlight.
    EXPECT_FALSE(find("MENU_CAMPAIGN")->active());
    EXPECT_EQ(text_of("MENU_CONTINUE").toStdString(), "Continue: The Assize, round 1 of 30");
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("MENU_CONTINUE"));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(local(chosen)->id(), "1700000300-3");
}

TEST_F(HomeTest, TheListShowsEveryKindOfSave) {
    put_every_kind();
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    flush();
    // Compared as one string, so the order of the rows is checked along with their kinds. The
    // migrated save has an ordinary row here; what sets it apart is the extra label checked below.
    EXPECT_EQ(row_names().join(' ').toStdString(),
              (QStringList{
                  QString("HOME_MATCH_CORRUPT/") + Kinds::CORRUPT,
                  QString("HOME_MATCH_NEWER/") + Kinds::NEWER,
                  QString("HOME_MATCH_RULES_LOST/") + Kinds::RULES_LOST,
                  QString("HOME_MATCH_OTHER_RULES/") + Kinds::ADOPTABLE,
                  QString("HOME_MATCH_ROW/") + Kinds::MIGRATED,
                  QString("HOME_MATCH_DONE/") + Kinds::DONE,
                  QString("HOME_MATCH_ROW/") + Kinds::CURRENT,
              }
                   .join(' ')
                   .toStdString()));
    // Buttons for what opens, plain lines for what cannot.
    EXPECT_TRUE(find<WrapButton>(QString("HOME_MATCH_OTHER_RULES/") + Kinds::ADOPTABLE));
    EXPECT_FALSE(find<KitButton>(QString("HOME_MATCH_NEWER/") + Kinds::NEWER));
    EXPECT_TRUE(find<KitLabel>(QString("HOME_MATCH_NEWER/") + Kinds::NEWER));
    EXPECT_TRUE(find<KitLabel>(QString("HOME_MATCH_MIGRATED/") + Kinds::MIGRATED));
    EXPECT_FALSE(find<KitLabel>(QString("HOME_MATCH_MIGRATED/") + Kinds::CURRENT));
    EXPECT_EQ(text_of(QString("HOME_MATCH_DONE/") + Kinds::DONE),
              "The Assize · 2 seats · finished in round 1");
    EXPECT_EQ(home.mode(), "matches");
    home.set_mode(HomeScreen::NEW);
    // The count takes in all seven saves, also those that cannot be opened.
    EXPECT_EQ(text_of("MENU_MATCHES"), "Saved matches (7)");

    // Open a finished match: it opens on its final state.
    home.set_mode(HomeScreen::MATCHES);
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press(QString("HOME_MATCH_DONE/") + Kinds::DONE));
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_TRUE(local(chosen)->is_finished());
}

TEST_F(HomeTest, AdoptionRewritesTheSaveWithTheCurrentRules) {
    put_every_kind();
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    ASSERT_TRUE(press(QString("HOME_MATCH_OTHER_RULES/") + Kinds::ADOPTABLE));
    EXPECT_EQ(home.mode(), "adopt");
    EXPECT_EQ(home.adopt_id(), Kinds::ADOPTABLE);
    EXPECT_TRUE(text_of("ADOPT_BODY").contains("old-rules"));
    // Going back must leave the save as it was: the row is still there as adoptable and opens the
    // same sheet again.
    ASSERT_TRUE(press("BACK"));
    EXPECT_EQ(home.mode(), "matches");
    ASSERT_TRUE(press(QString("HOME_MATCH_OTHER_RULES/") + Kinds::ADOPTABLE));
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("ADOPT_CONTINUE"));
    ASSERT_EQ(chosen.count(), 1);
    // Read back from the store and not from the session, since the file itself must now carry the
    // current ruleset. Had it not been rewritten, it would still name old-rules.
    const MatchStore::Loaded l = MatchStore::load_match(ports_, Kinds::ADOPTABLE, content(), false);
    EXPECT_EQ(l.status, "current");
    EXPECT_EQ(l.ruleset, Val::get_text(content()["rules"], "ruleset"));
}

TEST_F(HomeTest, AnAdoptionThatCannotBeMadeReturnsToTheList) {
    put_every_kind();
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    ASSERT_TRUE(press(QString("HOME_MATCH_OTHER_RULES/") + Kinds::ADOPTABLE));
    // Damaged while the sheet is up.
    put_text(Kinds::ADOPTABLE, "[]");
    QSignalSpy chosen(&home, &Screen::match_chosen);
    // The press reads the file again instead of trusting what the list knew. The text [] is valid
    // JSON but no match, so no session is handed on, and the list returns with the row now shown
    // as corrupt.
    ASSERT_TRUE(press("ADOPT_CONTINUE"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(home.mode(), "matches");
    EXPECT_TRUE(find<KitLabel>(QString("HOME_MATCH_CORRUPT/") + Kinds::ADOPTABLE));
}

TEST_F(HomeTest, DeleteAsksOnceMoreAndRemovesSaveAndSideFile) {
    put_every_kind();
    const std::filesystem::path path = MatchStore::path_of(ports_, Kinds::CURRENT);
    // The stream is a temporary, so it is closed and its text written out at the end of this
    // statement, before the delete looks for the file.
    std::ofstream(MatchStore::side_of(path)) << "half";
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    const QString id = Kinds::CURRENT;
    // The first press only swaps the button for the confirming one; the file must still be there
    // after it.
    ASSERT_TRUE(press("HOME_DELETE/" + id));
    ASSERT_TRUE(find<WrapButton>("HOME_DELETE_CONFIRM/" + id));
    EXPECT_EQ(text_of("HOME_DELETE_CONFIRM/" + id), "Delete?");
    EXPECT_TRUE(std::filesystem::exists(path));
    // Any other press disarms it.
    ASSERT_TRUE(press(QString("HOME_DELETE/") + Kinds::CORRUPT));
    EXPECT_TRUE(find("HOME_DELETE/" + id));
    // Arms the newer save and then moves on to the current one. The confirmation may remove just
    // the one armed last, which is why the newer save's file is checked at the end.
    ASSERT_TRUE(press(QString("HOME_DELETE/") + Kinds::NEWER));
    ASSERT_TRUE(press("HOME_DELETE/" + id));
    ASSERT_TRUE(press("HOME_DELETE_CONFIRM/" + id));
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_FALSE(std::filesystem::exists(MatchStore::side_of(path)));
    // Seven saves less the deleted one; the side file never had a row of its own.
    EXPECT_EQ(row_names().size(), 6);
    EXPECT_TRUE(std::filesystem::exists(MatchStore::path_of(ports_, Kinds::NEWER)));
}

TEST_F(HomeTest, AMatchDamagedAfterListingIsShownAsItIsNow) {
    put_every_kind();
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    // The list was drawn while the save was still sound, so its row is a button. The press has to
    // read the file again, find the cut-off text and redraw the row as corrupt in place of opening
    // a match.
    put_text(Kinds::CURRENT, "{");
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press(QString("HOME_MATCH_ROW/") + Kinds::CURRENT));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(home.mode(), "matches");
    EXPECT_TRUE(find<KitLabel>(QString("HOME_MATCH_CORRUPT/") + Kinds::CURRENT));
}

TEST_F(HomeTest, ADoubleTapMakesOneMatch) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::NEW);
    flush();
    QSignalSpy chosen(&home, &Screen::match_chosen);
    KitButton* start = find("HOME_START");
    ASSERT_TRUE(start);
    // Clicked directly and without a flush in between, so that both clicks reach the same button
    // before the screen can replace it. The screen itself has to ignore the second one.
    QTest::mouseClick(start, Qt::LeftButton);
    QTest::mouseClick(start, Qt::LeftButton);  // still there until the frame ends
    flush();
    // A start button that is still there, or drawn anew, after the flush must not start a second
    // match either.
    if (KitButton* again = find("HOME_START")) QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_EQ(chosen.count(), 1);
    // The store is counted as well as the signal: a second match could be saved without ever being
    // handed on.
    EXPECT_EQ(Val::size(MatchStore::list_all(ports_, content())), 1);
}

// Failures on a store that refuses: a fake disk with one failing call.
class HomeFaults : public HomeTest {
  protected:
    // The base sets up first, then its ports are replaced by those of the fake disk. The SaveIndex
    // is built from ports_, so it has to come after the swap, and a test must open its screen
    // after both.
    void SetUp() override {
        HomeTest::SetUp();
        ports_ = fake_.ports();
        saves_ = std::make_unique<SaveIndex>(ports_, content());
    }
    TestPorts::FakePorts fake_;
};

TEST_F(HomeFaults, AFailedFirstSaveHandsNothingOnAndAnotherPressRetries) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::NEW);
    // A single rename is refused, so the second press can succeed without touching the fake again.
    // The failed press must neither emit the session nor leave a match in the list.
    fake_.files.fail_nth(TestPorts::Op::Rename, 1, "Read-only file system");
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("HOME_START"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_TRUE(text_of("notice").startsWith("The match could not be saved"));
    EXPECT_TRUE(text_of("notice").contains("Read-only file system"));
    EXPECT_EQ(Val::size(MatchStore::list_all(ports_, content())), 0);
    ASSERT_TRUE(press("HOME_START"));
    EXPECT_EQ(chosen.count(), 1);
    EXPECT_EQ(Val::size(MatchStore::list_all(ports_, content())), 1);
}

TEST_F(HomeFaults, ASetupThatIsRefusedSaysWhy) {
    // Every id the draws can give is taken: the session cannot be made.
    fake_.entropy.draws = {5};
    // The id ends in 5, the one draw the entropy is given. It is enough that the name is taken;
    // the content {} is no match and does not have to be.
    NetFixture::put_save(fake_, "1700000000-5", "{}");
    HomeScreen& home = open();
    home.set_mode(HomeScreen::NEW);
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("HOME_START"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(text_of("notice").toStdString(), "The match could not be set up: no free match id");
}

TEST_F(HomeFaults, AFailedDeleteKeepsTheRowAndSaysSo) {
    NetFixture::put_save(fake_, NetFixture::envelope_of(NetFixture::sound_state(), "1700000100-1"));
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    // The first press only arms the row, so the refusal falls on the confirming one. The file is
    // still there, and its row must come back as one that opens.
    fake_.files.fail_nth(TestPorts::Op::Remove, 1, "Read-only file system");
    ASSERT_TRUE(press("HOME_DELETE/1700000100-1"));
    ASSERT_TRUE(press("HOME_DELETE_CONFIRM/1700000100-1"));
    EXPECT_EQ(text_of("notice"), "The match could not be deleted; it is still saved.");
    EXPECT_TRUE(find<WrapButton>("HOME_MATCH_ROW/1700000100-1"));
}

TEST_F(HomeFaults, AnAdoptionWhoseSaveFailsIsNotHandedOn) {
    Value other = NetFixture::sound_state();
    // Changing just the ruleset's name turns a sound state into a save that can be adopted.
    other["ruleset"] = "old-rules";
    NetFixture::put_save(fake_, NetFixture::envelope_of(other, "1700000100-1"));
    HomeScreen& home = open();
    home.set_mode(HomeScreen::MATCHES);
    ASSERT_TRUE(press("HOME_MATCH_OTHER_RULES/1700000100-1"));
    // Set once the sheet is up, so that it is the adoption that fails. The sheet stays open,
    // unlike for a damaged save, because the file is still good and the same button can try again.
    fake_.files.fail_nth(TestPorts::Op::Open, 1, "No space left on device");
    QSignalSpy chosen(&home, &Screen::match_chosen);
    ASSERT_TRUE(press("ADOPT_CONTINUE"));
    EXPECT_EQ(chosen.count(), 0);
    EXPECT_EQ(home.mode(), "adopt");
    EXPECT_TRUE(text_of("notice").contains("No space left on device"));
    ASSERT_TRUE(press("ADOPT_CONTINUE"));
    EXPECT_EQ(chosen.count(), 1);
}

// The records sheet over a records file of known entries.
class HomeRecords : public HomeTest {
  protected:
    // Each seat gets the number 0, so the number cannot tell whose it is; the player's own seat is
    // the one with human set.
    static Value seat(const char* faction, int64_t vp, bool won, int64_t place, bool human) {
        return {{"seat", 0},  {"faction", faction}, {"vp", vp},
                {"won", won}, {"place", place},     {"human", human}};
    }
    // The time and the level are the same for each entry, so neither can be what sets the cards or
    // the matches apart.
    static Value entry(const char* id, const char* preset, int64_t rounds, Value seats) {
        return {{"id", id},   {"at", 1},          {"preset", preset},
                {"level", 2}, {"rounds", rounds}, {"seats", std::move(seats)}};
    }
    // Has to run before the records sheet is shown. replace_file returns the text of an error, so
    // an empty one means the file is written.
    void write_records(const Value& entries) {
        const Value file = {{"v", 1}, {"entries", entries}};
        ASSERT_EQ(MatchStore::replace_file(ports_, ports_.records_file(), file.dump()), "");
    }
    // The cards' factions in their order, joined by commas.
    std::string card_names() {
        // "RECORDS_CARD/" has 13 characters, so mid(13) leaves the faction. The pattern is tied to
        // the start of the name to keep other panels out.
        QStringList out;
        for (auto* c : home_->findChildren<KitPanel*>(QRegularExpression("^RECORDS_CARD/")))
            out << c->objectName().mid(13);
        return out.join(',').toStdString();
    }
};

TEST_F(HomeRecords, CardsTotalsFilterAndRecentMatches) {
    write_records(Value::array({
        entry("1-1", "skirmish", 12,
              Value::array({seat("host", 30, true, 1, true), seat("kiln", 10, false, 2, false)})),
        entry("1-2", "standard", 20,
              Value::array({seat("kiln", 44, true, 1, true), seat("host", 10, false, 2, false)})),
        entry("1-3", "skirmish", 9,
              Value::array({seat("host", 12, false, 2, true), seat("gale", 20, true, 1, false)})),
        entry("1-4", "skirmish", 15,
              Value::array({seat("assize", 5, false, 2, true), seat("gale", 9, true, 1, false)})),
    }));
    HomeScreen& home = open();
    home.set_mode(HomeScreen::RECORDS);
    flush();
    // Cards count the human seat alone: kiln won 1 of 1, host 1 of 2 and assize 0 of 1. Gale won
    // twice but as a bot, so it has no card.
    EXPECT_EQ(card_names(), "kiln,host,assize");
    EXPECT_EQ(text_of("RECORDS_TOTALS"), "4 played, 2 won (50%)");
    auto* first = find<KitPanel>("RECORDS_CARD/kiln");
    // The leading card has the gold edge, the others a plain line.
    EXPECT_EQ(first->look().border, UiKit::EDGE);
    EXPECT_EQ(find<KitPanel>("RECORDS_CARD/host")->look().border, UiKit::LINE);
    // The fastest line only where there is a win.
    EXPECT_TRUE(find<KitPanel>("RECORDS_CARD/host")->findChild<KitLabel*>("RECORDS_FASTEST"));
    EXPECT_FALSE(find<KitPanel>("RECORDS_CARD/assize")->findChild<KitLabel*>("RECORDS_FASTEST"));
    EXPECT_EQ(text_of("RECORDS_LOST/1-4"),
              "Lost with The Assize · Skirmish · place 2 of 2 · 5 VP in 15 rounds");
    EXPECT_EQ(text_of("RECORDS_WON/1-2"),
              "Won with The Kiln · Standard · place 1 of 2 · 44 VP in 20 rounds");

    // Leaves 1-1, 1-3 and 1-4, of which 1-1 is won: 1 of 3 is shown as 33%. Kiln's only match was
    // standard, so its card goes along with its recent line.
    ASSERT_TRUE(press("RECORDS_FILTER"));  // skirmish
    EXPECT_EQ(text_of("RECORDS_FILTER"), "Showing: Skirmish");
    EXPECT_EQ(card_names(), "host,assize");
    EXPECT_EQ(text_of("RECORDS_TOTALS"), "3 played, 1 won (33%)");
    EXPECT_FALSE(find<KitLabel>("RECORDS_WON/1-2"));
    ASSERT_TRUE(press("RECORDS_FILTER"));  // standard
    EXPECT_EQ(card_names(), "kiln");
    // No entry is a campaign, so the filtered sheet says it is empty and drops the recent part,
    // although the file still holds four matches.
    ASSERT_TRUE(press("RECORDS_FILTER"));  // campaign
    EXPECT_TRUE(find<KitLabel>("RECORDS_EMPTY"));
    EXPECT_FALSE(find<KitLabel>("RECORDS_RECENT"));
}

TEST_F(HomeRecords, WithoutAFileTheSheetIsEmpty) {
    HomeScreen& home = open();
    home.set_mode(HomeScreen::RECORDS);
    flush();
    EXPECT_TRUE(find<KitLabel>("RECORDS_EMPTY"));
    EXPECT_EQ(card_names(), "");
    // Looking at the sheet must not create the file when there is nothing to record.
    EXPECT_FALSE(std::filesystem::exists(ports_.records_file()));
}

TEST_F(HomeRecords, BackfillRunsOncePerHomeScreen) {
    put(HomeTest::envelope("1700000100-1", HomeFixture::finished(NetFixture::sound_state()),
                           1700000100));
    HomeScreen& home = open();
    // No records file was written here: the card comes from the finished save in the store,
    // recorded when the sheet is first shown.
    home.set_mode(HomeScreen::RECORDS);
    EXPECT_EQ(card_names(), "assize");
    // Recorded files are not recorded again, and a second visit does not look.
    Records::clear(ports_);
    home.set_mode(HomeScreen::MENU);
    // The finished save is still in the store, so a second backfill would bring the card back.
    // That the sheet stays empty shows that this screen has done its one run.
    home.set_mode(HomeScreen::RECORDS);
    EXPECT_EQ(card_names(), "");
    // A fresh home screen backfills again.
    open().set_mode(HomeScreen::RECORDS);
    EXPECT_EQ(card_names(), "assize");
}

TEST_F(HomeTest, TurningRedrawsTheMenuButKeepsTheSettingsScreen) {
    HomeScreen& home = open({720, 1280});
    auto* menu = find<QWidget>("menu");
    ASSERT_TRUE(menu);
    // The shape is set before the resize, so that the redraw already works with the landscape
    // measures.
    ScreenShape::fit_size({1280, 720});
    home.resize(1280, 720);
    flush();
    EXPECT_NE(find<QWidget>("menu"), menu);
    ASSERT_TRUE(press("MENU_SETTINGS"));
    // A QPointer turns null when its widget is deleted. Had the settings screen been replaced, the
    // comparison below would be between the new one and null, and would fail.
    QPointer<QWidget> settings = home.child_screen();
    ASSERT_TRUE(settings);
    ScreenShape::fit_size({720, 1280});
    home.resize(720, 1280);
    home.rebuild();  // the shell's answer to the new scale
    flush();
    EXPECT_EQ(home.child_screen(), settings.data());
    // Kept does not mean frozen: the same settings screen, opened in landscape, must have gone
    // over to its narrow layout.
    EXPECT_FALSE(qobject_cast<SettingsScreen*>(settings.data())->wide());
}

}  // namespace
