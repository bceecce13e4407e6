// The hand-off and waiting covers, the dispatch's sound choice and the lord's voice.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include "client/match/match_cards.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_label.h"
#include "client/ui/kit_panel.h"
#include "client/ui/ui_kit.h"
#include "tests/client/match/bot_rounds.h"
#include "tests/support/test_data.h"
#include "tests/support/test_sound.h"
#include "tests/support/test_texts.h"

namespace {

// Short stand-alone texts, so the expected strings below do not change with the shipped wording.
// MP_FAILED_TEAPOT is left out on purpose of the table, as a test uses it as a code without a
// translation.
const char* const TEXTS = R"({
  "HANDOFF_TITLE": "Pass", "HANDOFF_BODY": "Seat {seat} {faction}", "HANDOFF_GO": "Go {seat}",
  "FACTION_X": "Xians",
  "MP_FAILED_TITLE": "Failed", "MP_FAILED_OFFLINE": "Offline", "MP_FAILED_FINISHED": "Over",
  "MP_BACK_TO_ORDERS": "Back to orders", "MP_WAITING_TITLE": "Waiting",
  "MP_WAITING_FOR": "For {names}", "MP_WAITING_RESOLVING": "Resolving",
  "MP_CHANGE_ORDERS": "Change", "END_HOME": "Home"
})";

// The least content the covers and voices need: "a" has no character, "l" is a lord and "h" a
// hero. The hero's faction "y" is not among the factions, so its id can be a speaker without a
// faction entry.
Value content() {
    return TestData::parse(R"({
      "factions": {"x": {"name_key": "FACTION_X"}},
      "units": {
        "a": {"name_key": "UNIT_A", "faction": "x"},
        "l": {"name_key": "UNIT_L", "faction": "x", "character": "lord"},
        "h": {"name_key": "UNIT_H", "faction": "y", "character": "hero"}
      }})");
}

class Covers : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(TestTexts::load(dir_, TEXTS)); }
    // Translations and the packaged root are shared by the whole process, so each test puts them
    // back; otherwise the next one would read these texts or look for images in a deleted folder.
    void TearDown() override {
        UiKit::load_default_translations();
        UiKit::use_packaged_root({});
    }
    QTemporaryDir dir_;
};

// The texts of the cover's card in order, buttons as "[text]".
QStringList texts(const QWidget* cover) {
    QStringList out;
    for (const QObject* o : cover->findChildren<QObject*>()) {
        if (auto* l = qobject_cast<const KitLabel*>(o)) out << l->text();
        if (auto* b = qobject_cast<const KitButton*>(o)) out << "[" + b->text() + "]";
        if (auto* q = qobject_cast<const QLabel*>(o); q && !q->pixmap().isNull()) out << "image";
    }
    return out;
}

// Compares the translated caption, not its key, and needs an exact match. Returns null if no
// button carries it.
KitButton* button(const QWidget* cover, const QString& text) {
    for (KitButton* b : cover->findChildren<KitButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

// Player 1's faction "zz" is missing from content(), which gives the hand-off tests an unknown
// faction next to a known one.
const Value VIEW =
    TestData::parse(R"({"players": [{"id": 0, "faction": "x"}, {"id": 1, "faction": "zz"}]})");

TEST_F(Covers, HandoffNamesTheSeatAndGoes) {
    int go = 0;
    // The cover comes without a parent, so the test owns it and the smart pointer deletes it.
    std::unique_ptr<QWidget> cover(MatchCards::handoff_cover(VIEW, 0, content(), [&] { ++go; }));
    // Seats are counted from 0 in the view but from 1 for people: seat 0 reads "Seat 1" and "Go
    // 1".
    EXPECT_EQ(texts(cover.get()), QStringList({"Pass", "Seat 1 Xians", "[Go 1]"}));
    EXPECT_TRUE(button(cover.get(), "Go 1")->active());
    cover->resize(720, 1280);
    cover->show();
    QTest::mouseClick(button(cover.get(), "Go 1"), Qt::LeftButton);
    EXPECT_EQ(go, 1);
    // Opaque: nothing of the previous seat shows through.
    auto* panel = qobject_cast<KitPanel*>(cover.get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->look().fill, UiKit::SOLID);
    EXPECT_EQ(panel->look().fill_opacity, 1.0);
}

TEST_F(Covers, HandoffShowsTheEmblemOfAContentFactionOnly) {
    QTemporaryDir root;
    UiKit::use_packaged_root(root.path());
    QDir().mkpath(root.filePath("assets/ui"));
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    ASSERT_TRUE(img.save(root.filePath("assets/ui/emblem_x.png")));
    // The unknown faction gets an emblem file as well. Its picture must still stay away, which
    // shows that the content decides and not whether a file happens to exist.
    ASSERT_TRUE(img.save(root.filePath("assets/ui/emblem_zz.png")));
    std::unique_ptr<QWidget> known(MatchCards::handoff_cover(VIEW, 0, content(), [] {}));
    EXPECT_EQ(texts(known.get()).first(), "image");
    // A faction the Content lacks: its id as the name, and no image path from the view's text.
    std::unique_ptr<QWidget> unknown(MatchCards::handoff_cover(VIEW, 1, content(), [] {}));
    // The name falls back to the bare id "zz", and the list has no "image" entry although the file
    // is there.
    EXPECT_EQ(texts(unknown.get()), QStringList({"Pass", "Seat 2 zz", "[Go 2]"}));
}

TEST_F(Covers, WaitingAndFailureForms) {
    // An empty problem gives the waiting form, any other the failure form. The names matter to the
    // waiting form alone: the known failure passes "Ann" and she does not appear.
    struct Case {
        const char* name;
        std::vector<std::string> names;
        const char* problem;
        QStringList want;
    };
    // The name "{Bo}" looks like a placeholder and must come out unchanged, so a player's name is
    // never treated as part of the template. A problem code without a translation falls back to
    // the offline text, so the raw code is not shown.
    const Case cases[] = {
        {"waiting for names",
         {"Ann", "{Bo}"},
         "",
         {"Waiting", "For Ann, {Bo}", "[Change]", "[Home]"}},
        {"everyone in", {}, "", {"Waiting", "Resolving", "[Change]", "[Home]"}},
        {"a known failure",
         {"Ann"},
         "MP_FAILED_FINISHED",
         {"Failed", "Over", "[Back to orders]", "[Home]"}},
        {"an untranslated code",
         {},
         "MP_FAILED_TEAPOT",
         {"Failed", "Offline", "[Back to orders]", "[Home]"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int change = 0, home = 0;
        // Both forms use the same two callbacks: the first button calls the first one, whether it
        // reads "Change" or "Back to orders", and the home button calls the second.
        std::unique_ptr<QWidget> cover(MatchCards::waiting_cover(
            c.names, c.problem, [&] { ++change; }, [&] { ++home; }));
        EXPECT_EQ(texts(cover.get()), c.want);
        cover->resize(1280, 720);
        cover->show();
        KitButton* first = cover->findChildren<KitButton*>().at(0);
        // *c.problem is the first character of the code, which is zero for an empty string, so the
        // expected highlight is true exactly for the failure cases.
        EXPECT_EQ(first->active(), *c.problem != 0);  // back is highlighted, change is plain
        QTest::mouseClick(first, Qt::LeftButton);
        QTest::mouseClick(button(cover.get(), "Home"), Qt::LeftButton);
        EXPECT_EQ(change, 1);
        EXPECT_EQ(home, 1);
        auto* panel = qobject_cast<KitPanel*>(cover.get());
        // Unlike the hand-off cover with its opacity of 1.0, this one lets the table show through,
        // as the same player goes on looking at it.
        EXPECT_DOUBLE_EQ(panel->look().fill_opacity, 0.52);
    }
}

// Nothing under a cover can be reached: presses on it never travel on to the table.
class Table : public QWidget {
  public:
    int presses = 0;

  protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
};

TEST_F(Covers, CoversSwallowPresses) {
    for (bool handoff : {true, false}) {
        SCOPED_TRACE(handoff);
        Table table;
        table.resize(720, 1280);
        QWidget* cover = handoff ? MatchCards::handoff_cover(VIEW, 0, content(), [] {})
                                 : MatchCards::waiting_cover(
                                       {}, "", [] {}, [] {});
        // The table now owns the cover and deletes it at the end of the pass. The parent is set
        // before show(), because Qt hides a widget on reparenting and shows it together with its
        // parent afterwards.
        cover->setParent(&table);
        cover->setGeometry(table.rect());
        table.show();
        // A point near the corner lies outside the centred card and hits the backdrop; the next
        // click hits a label inside the card. Both ways to the table have to be closed.
        QTest::mouseClick(cover, Qt::LeftButton, {}, QPoint(5, 5));        // the backdrop
        QTest::mouseClick(cover->findChild<KitLabel*>(), Qt::LeftButton);  // the card's title
        EXPECT_EQ(table.presses, 0);
    }
}

// Builds a wound event as the rules report it. An empty name is allowed and stands for a character
// without one, whose voice then comes from the unit's faction.
Value wounded(const char* name, const char* unit) {
    return Value{{"t", "character_wounded"}, {"name", name}, {"unit", unit}};
}
Value ev(const char* kind) {
    return Value{{"t", kind}};
}

TEST_F(Covers, DispatchChoosesOneSound) {
    const Value planning = TestData::parse(R"({"phase": "planning", "winners": []})");
    const Value won = TestData::parse(R"({"phase": "finished", "winners": [0, 2]})");
    // The cases fix the order of precedence when a round holds several events. A speaker goes with
    // the moment "wounded"; where the speaker is empty, the moment must be empty too.
    struct Case {
        const char* name;
        Value view;
        Value events;
        const char* sound;
        const char* speaker;
    };
    // Seat 0 is the one asking, so winners [0, 2] mean victory and [1] defeat, even with a wound
    // in the list. In the case with two wounds the later one has no name, so unit "h" speaks with
    // its faction "y". The name key NAME_ODO becomes the speaker "odo". Events that are not a list
    // count as none and give the plain "dispatch".
    const Case cases[] = {
        {"finished over a wound, a winner", won, Value::array({wounded("NAME_ODO", "l")}),
         "victory", ""},
        {"finished, not a winner", TestData::parse(R"({"phase": "finished", "winners": [1]})"),
         Value::array({wounded("NAME_ODO", "l")}), "defeat", ""},
        {"a wound over a treaty, the later wound speaks", planning,
         Value::array({wounded("NAME_ODO", "l"), ev("treaty_made"), wounded("", "h")}),
         "lord_wounded", "y"},
        {"a named lord speaks as himself", planning,
         Value::array({ev("researched"), wounded("NAME_ODO", "l")}), "lord_wounded", "odo"},
        {"a betrayal over a treaty", planning,
         Value::array({ev("treaty_made"), ev("treaty_broken")}), "betrayal", ""},
        {"a treaty over research", planning, Value::array({ev("researched"), ev("treaty_made")}),
         "treaty", ""},
        {"research over coins", planning, Value::array({ev("looted"), ev("researched")}),
         "research", ""},
        {"looted", planning, Value::array({ev("looted")}), "coins", ""},
        {"plundered", planning, Value::array({ev("income"), ev("plundered")}), "coins", ""},
        {"raided", planning, Value::array({ev("raided")}), "coins", ""},
        {"nothing", planning, Value::array({ev("income"), ev("built")}), "dispatch", ""},
        {"no events", planning, Value::array(), "dispatch", ""},
        {"events not a list", planning, Value("junk"), "dispatch", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Value got = MatchCards::_dispatch_choice(c.view, c.events, 0, content());
        EXPECT_EQ(Val::get_text(got, "sound"), c.sound);
        EXPECT_EQ(Val::get_text(got, "speaker"), c.speaker);
        EXPECT_EQ(Val::get_text(got, "moment"), *c.speaker ? "wounded" : "");
    }
}

// A lord anywhere in the army goes before a hero, whatever their order in the squads. In the first
// case "h" stands first and "l" third, yet the speaker is "odo".
TEST_F(Covers, TheLordSpeaksBeforeAHero) {
    struct Case {
        const char* name;
        const char* army;
        const char* speaker;
    };
    // A lord without a name speaks for faction "x", even with an empty pool and a broken squad.
    // Unit "q" is not in the content, so its name alone does not make it a speaker.
    const Case cases[] = {
        {"hero first in squad order", R"({"squads": [{"unit": "h", "name": "NAME_IVO"},
            {"unit": "a"}, {"unit": "l", "name": "NAME_ODO"}]})",
         "odo"},
        {"a hero alone", R"({"squads": [{"unit": "a"}, {"unit": "h", "name": ""}]})", "y"},
        {"a broken, empty lord still speaks",
         R"({"squads": [{"unit": "l", "name": "", "pool": 0, "broken": true}]})", "x"},
        {"no characters", R"({"squads": [{"unit": "a"}]})", ""},
        {"an unknown unit is nobody", R"({"squads": [{"unit": "q", "name": "NAME_Q"}]})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MatchCards::_army_speaker(content(), TestData::parse(c.army)), c.speaker);
    }
}

// Through the real sound player: one effect, the later wound's voice; an army without
// characters says nothing and reports so.
TEST_F(Covers, SoundsAndVoicesReachThePlayer) {
    ManualUiClock clock;
    // Names the sounds this player has. There are two move lines and one wounded line for "odo",
    // so the wound check can expect an exact file while the move check accepts either number.
    TestSound sound(clock, {"sfx/lord_wounded", "sfx/select", "voice/odo_wounded_1",
                            "voice/odo_move_1", "voice/odo_move_2"});
    const Value planning = TestData::parse(R"({"phase": "planning"})");
    MatchCards::dispatch_sound(
        planning, Value::array({wounded("NAME_IVO", "h"), wounded("NAME_ODO", "l")}), 0, content());
    // Two wounds still give one effect. The voice is that of the later one, NAME_ODO, which
    // matches the rule for choosing the speaker.
    EXPECT_EQ(sound.effects_played(), 1);
    EXPECT_TRUE(sound.out.players.at(TestSound::VOICE).file.endsWith("voice/odo_wounded_1.mp3"));
    // Marks the first line as finished, so the move line below is not asked for while another
    // voice is still speaking.
    sound.out.players.at(TestSound::VOICE).playing = false;

    EXPECT_FALSE(MatchCards::lord_says(content(), TestData::parse(R"({"squads": [{"unit": "a"}]})"),
                                       "move"));
    // The dispatch has already used the voice player, so the test compares with the count so far.
    // The refused call above comes before this reading.
    const int before = sound.out.players.at(TestSound::VOICE).plays;
    EXPECT_TRUE(MatchCards::lord_says(
        content(), TestData::parse(R"({"squads": [{"unit": "l", "name": "NAME_ODO"}]})"), "move"));
    EXPECT_EQ(sound.out.players.at(TestSound::VOICE).plays, before + 1);
    EXPECT_TRUE(sound.out.players.at(TestSound::VOICE).file.contains("voice/odo_move_"));
}

// The real round's events of every seat choose a sound without a fault.
TEST_F(Covers, RealRoundsChooseASound) {
    // Plays a three-seat match until round 3, so the events come from the rules themselves and not
    // from hand-written lists.
    const auto round = BotRounds::play_until(
        BotRounds::config(5, 3), [](const BotRounds::Round& r) { return r.round >= 3; });
    for (int64_t seat = 0; seat < 3; ++seat) {
        const Value got = MatchCards::_dispatch_choice(BotRounds::view_of(round, seat),
                                                       BotRounds::events_of(round, seat), seat,
                                                       TestData::shipped_content());
        // Even a round without a notable event must name a sound, since "dispatch" is the
        // fallback; an empty text would mean that no choice was made for this seat.
        EXPECT_FALSE(Val::get_text(got, "sound").empty());
    }
}

}  // namespace
