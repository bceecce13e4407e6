// The sheets on the small fixture saves of their edge cases (own, captured and foreign holds,
// works under way and drafted, ready and wounded lords, a crowded hold; armies with lord and
// hero, engaged, out of supply, at the hero cap, full, with artillery, on a river, under a
// verdict; wrecks and a crowded host capital; the purses of a drafted capital and settlement):
// every enabled control gives Orders the rules accept, a control greyed for a rules reason says
// what the rules say of that order drafted directly, and every long-press explanation is filled.
#include "rules/economy/settlements.h"

#include <functional>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include <QLabel>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "client/match/army_card.h"
#include "client/match/army_recruit_sheet.h"
#include "client/match/army_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/forces_bar.h"
#include "client/match/hex_card.h"
#include "client/match/hold_card.h"
#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/explain_popover.h"
#include "client/ui/kit_button.h"
#include "client/ui/kit_chip.h"
#include "client/ui/kit_label.h"
#include "client/ui/ui_kit.h"
#include "net/local_session.h"
#include "rules/map/map_index.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"

namespace {

const Value& content() {
    return TestData::shipped_content();
}

struct Loaded {
    // The ports are declared before the session that is created from them, so they are also
    // destroyed after it.
    TestPorts::FakePorts fake;
    std::shared_ptr<LocalSession> session;
    int64_t seat;
    // A snapshot taken once on loading. Later edits to the draft don't change it, so sheets get
    // the view and the draft side by side.
    Value view;
    std::unique_ptr<OrderDraft> draft;

    // `tweak`, when given, changes the save before it is loaded.
    explicit Loaded(const char* name, int64_t seat_ = 0,
                    const std::function<void(Value&)>& tweak = {})
        : seat(seat_) {
        // The save is changed in memory only, so a tweak made for one case doesn't reach the
        // fixture file or other cases.
        Value save = TestData::read_fixture(std::string("sheets/") + name);
        if (tweak) tweak(save["state"]);
        session = LocalSession::from_save(fake.ports(), save, content());
        // If the save is refused, the view and the draft stay empty. Tests therefore assert that
        // the session is not null before they use anything else here.
        if (!session) return;
        view = session->view(seat);
        // The draft edits the session's own order value for this seat, the same one problems()
        // validates.
        draft = std::make_unique<OrderDraft>(session->draft(seat), content());
    }
    // Looks the stronghold up in the seat's view, not in the full state, and gives the null value
    // for an unknown id.
    const Value& hold(int64_t id) const {
        for (const Value& h : Val::get_list(view, "strongholds"))
            if (Val::get_int(h, "id") == id) return h;
        return Val::null_value();
    }
    const Value& army(int64_t id) const {
        const Value* a = Armies::by_id(view, id);
        // Turns a missing army into the null value, so callers can pass the result straight on as
        // a reference.
        return a ? *a : Val::null_value();
    }
    std::vector<std::string> problems() const {
        // Validation uses the session's full state, while the sheets work from the seat's view. A
        // difference between the two would show up as a problem here.
        return Rules::validate(session->state(), seat, *session->draft(seat), content());
    }
};

// One way into a sheet: what to open, and where to go in it.
struct Door {
    std::string name;
    const char* fixture;
    // The widget is handed pointers and references into the Loaded value, so that value must
    // outlive it. Callers declare the Loaded first for this reason.
    std::function<std::unique_ptr<QWidget>(Loaded&)> open;
};

// An empty tab name and a negative plot both mean that the step is left out. The sheet must be
// opened on a stronghold before a tab or a plot is chosen.
std::unique_ptr<QWidget> settlement(Loaded& l, int64_t hold, const QString& tab, int64_t plot) {
    auto sheet = std::make_unique<SettlementScreen>();
    sheet->resize(720, 1280);
    sheet->open(l.view, l.draft.get(), content(), {0, 0}, hold);
    if (!tab.isEmpty()) sheet->show_tab(tab);
    if (plot >= 0) sheet->open_plot(plot);
    return sheet;
}

template <typename Sheet>
std::unique_ptr<QWidget> army_sheet(Loaded& l, int64_t army) {
    // Works for any sheet whose open takes a view, a draft, the content, a pair and an army id,
    // which lets the recruit and skills sheets share it.
    auto sheet = std::make_unique<Sheet>();
    sheet->resize(720, 1280);
    sheet->open(l.view, l.draft.get(), content(), {0, 0}, army);
    return sheet;
}

// Lists 70 ways in: seven holds with a lords tab, a keep and six plots each (56), six armies with
// two sheets each (12), and two recruit sheets on the purse fixture. Nothing is loaded here, since
// each entry only holds a function to be run later.
std::vector<Door> doors() {
    std::vector<Door> out;
    const std::pair<const char*, int64_t> holds[] = {
        {"holds.json", 1}, {"holds.json", 2}, {"holds.json", 5}, {"holds.json", 6},
        {"holds.json", 7}, {"purse.json", 1}, {"purse.json", 2}};
    for (const auto& [fixture, hold] : holds) {
        const std::string h = std::string(fixture) + " hold " + std::to_string(hold);
        // The hold id is captured by value because the function runs long after this loop has
        // ended.
        out.push_back({h + " lords", fixture, [hold](Loaded& l) {
                           return settlement(l, hold, QStringLiteral("lords"), -1);
                       }});
        out.push_back({h + " keep", fixture, [hold](Loaded& l) {
                           auto s = settlement(l, hold, {}, -1);
                           // The cast holds because settlement() always builds a SettlementScreen
                           // and only returns it under its base type.
                           static_cast<SettlementScreen*>(s.get())->open_keep();
                           return s;
                       }});
        // Six plots are as many as a capital has. For a hold with fewer, the later indexes ask for
        // a plot beyond its last one.
        for (int64_t plot = 0; plot < 6; ++plot)
            out.push_back({h + " plot " + std::to_string(plot), fixture,
                           [hold, plot](Loaded& l) { return settlement(l, hold, {}, plot); }});
    }
    for (int64_t army : {3, 5, 6, 8, 10, 11}) {
        const std::string a = std::to_string(army);
        out.push_back({"army " + a + " recruit", "armies.json",
                       [army](Loaded& l) { return army_sheet<ArmyRecruitSheet>(l, army); }});
        out.push_back({"army " + a + " skills", "armies.json",
                       [army](Loaded& l) { return army_sheet<CharacterSkillsSheet>(l, army); }});
    }
    // A led army beside its capital, with nothing queued and with a queued unit to take back.
    out.push_back({"purse.json army 4 recruit", "purse.json",
                   [](Loaded& l) { return army_sheet<ArmyRecruitSheet>(l, 4); }});
    out.push_back({"purse.json army 4 queued", "purse.json", [](Loaded& l) {
                       // The unit is queued before the sheet is built, so the sheet opens with
                       // something to take back.
                       l.draft->recruit_add(l.army(4), "writ_bearers");
                       return army_sheet<ArmyRecruitSheet>(l, 4);
                   }});
    return out;
}

// Controls that leave the sheet or only move about in it.
bool moves_about(const QString& name) {
    // A new control that gives no order has to be added here, or the test below will press it as
    // if it did.
    return name == QLatin1String("BACK") || name == QLatin1String("MATCH_DONE") ||
           name.startsWith(QLatin1String("SET_TAB_")) || name.startsWith(QLatin1String("plot/")) ||
           name == QLatin1String("keep");
}

TEST(SheetFixtures, TheFixturesLoadAndTheirDraftsPass) {
    for (const char* name : {"holds.json", "armies.json", "cards.json", "purse.json"}) {
        SCOPED_TRACE(name);
        // This is the baseline for the press test: the saved drafts raise no problem themselves,
        // so one that appears after a press comes from that press.
        Loaded l(name);
        ASSERT_NE(l.session, nullptr);
        EXPECT_EQ(l.problems(), std::vector<std::string>{});
    }
}

// Works in two passes. The first opens a sheet and collects the names of its enabled controls, and
// the second presses each of them in a freshly loaded session, so that no press can enable,
// disable or spoil another.
TEST(SheetFixtures, EveryEnabledControlGivesOrdersTheRulesTake) {
    UiKit::load_default_translations();
    int64_t pressed = 0;
    QSet<QString> kinds;
    for (const Door& door : doors()) {
        SCOPED_TRACE(door.name);
        // Names are kept instead of pointers, because the buttons are destroyed together with the
        // sheet at the end of the block.
        QStringList names;
        {
            Loaded l(door.fixture);
            ASSERT_NE(l.session, nullptr);
            const std::unique_ptr<QWidget> sheet = door.open(l);
            for (KitButton* b : sheet->findChildren<KitButton*>()) {
                // A control without a name could be pressed by nobody here.
                EXPECT_FALSE(b->objectName().isEmpty()) << b->text().toStdString();
                if (b->isEnabled() && !moves_about(b->objectName())) names << b->objectName();
            }
        }
        // Buttons on different lord cards can share a name. A lookup by name returns one widget,
        // so repeating the press would test nothing new.
        names.removeDuplicates();
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            Loaded l(door.fixture);
            const std::unique_ptr<QWidget> sheet = door.open(l);
            KitButton* b = sheet->findChild<KitButton*>(name);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
            // Widgets the press has replaced are deleted now, while the session they refer to
            // still exists.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(l.problems(), std::vector<std::string>{});
            ++pressed;
            // Only the part before the first slash counts, so "SET_BUILD/tithe_barn" is recorded
            // as "SET_BUILD".
            kinds << name.section('/', 0, 0);
        }
    }
    // Without these checks the loop would also pass if sheets lost their buttons or had them all
    // disabled. Each order-giving kind must have been pressed at least once.
    EXPECT_GT(pressed, 20);
    for (const char* kind :
         {"SET_BUILD", "SET_UPGRADE", "SET_DEMOLISH", "SET_RAISE", "SET_CANCEL", "SET_ORDERED",
          "SET_LORD_RAISE", "SET_LORD_DEPLOY", "SET_LORD_ORDERED", "unit", "slot", "skill"})
        EXPECT_TRUE(kinds.contains(QString::fromLatin1(kind))) << kind;
}

// Each case checks one refusal from both sides. The sheet must show a disabled button with the
// reason on it, and the rules must refuse the same order when it is put into a draft without the
// sheet.
TEST(SheetFixtures, AGreyedControlSaysWhatTheRulesSayOfItsOrder) {
    UiKit::load_default_translations();
    struct Case {
        const char* name;
        const char* fixture;
        std::function<std::unique_ptr<QWidget>(Loaded&)> open;
        const char* button;  // under a card named `card` when given
        const char* card;
        const char* why_key;
        Value orders;  // merged into the fixture's draft
        // The start of the expected message, not the whole of it. "raise_lords 7: " thus accepts
        // any wording as long as the refusal concerns hold 7.
        const char* line;
    };
    const Case cases[] = {
        {"a ready lord drafted elsewhere is used",
         "holds.json",
         [](Loaded& l) {
             // The ready lord is drafted at hold 1 before the sheet for hold 7 is built, so that
             // sheet finds him already taken.
             l.draft->set_raise_lord(l.hold(1), "ready:0");
             return settlement(l, 7, QStringLiteral("lords"), -1);
         },
         "SET_LORD_DEPLOY",
         "lord/ready:0",
         "SET_LORD_WHY_USED",
         {{"raise_lords", {{"1", "ready:0"}, {"7", "ready:0"}}}},
         "raise_lords 7: "},
        {"an army out of reach",
         "armies.json",
         [](Loaded& l) { return army_sheet<ArmyRecruitSheet>(l, 10); },
         "unit/writ_bearers",
         nullptr,
         "ARMY_UNIT_NO_RANGE",
         {{"recruit", {{"10", Value::array({"writ_bearers"})}}}},
         "recruit 10: this army is outside your settlements' territory"},
        {"an army with no lord",
         "armies.json",
         [](Loaded& l) { return army_sheet<ArmyRecruitSheet>(l, 6); },
         "unit/writ_bearers",
         nullptr,
         "ARMY_UNIT_NO_LORD",
         {{"recruit", {{"6", Value::array({"writ_bearers"})}}}},
         "recruit 6: an army needs a lord to recruit troops"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l(c.fixture);
        ASSERT_NE(l.session, nullptr);
        const std::unique_ptr<QWidget> sheet = c.open(l);
        QWidget* root = sheet.get();
        // Several cards can have a button of the same name, so the search is limited to one card
        // when the case names it. Otherwise the whole sheet is searched.
        if (c.card) root = sheet->findChild<QWidget*>(QString::fromLatin1(c.card));
        ASSERT_NE(root, nullptr);
        KitButton* b = root->findChild<KitButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        const QString why = UiKit::t(QString::fromLatin1(c.why_key), {{"range", 0}});
        // The translation lookup gives the key itself back when there is no text, so a result
        // equal to the key means that the wording is missing.
        EXPECT_NE(why, QString::fromLatin1(c.why_key)) << "the reason has English";
        // Only the text before a remaining placeholder is compared, since the button may carry a
        // value there that this test doesn't know.
        EXPECT_TRUE(b->text().contains(why.section('{', 0, 0).trimmed()))
            << b->text().toStdString();

        // The patch goes into a copy, so the session's draft and the open sheet stay as they were.
        // It merges by key, which keeps the fixture's other orders in place.
        Value orders = *l.session->draft(0);
        orders.merge_patch(c.orders);
        bool found = false;
        // Searching backwards from position 0 can only match at the very start, which makes this a
        // starts-with test.
        for (const std::string& line : Rules::validate(l.session->state(), 0, orders, content()))
            found = found || line.rfind(c.line, 0) == 0;
        EXPECT_TRUE(found) << c.line;
    }

    // A crowded hold's every slot is taken: the rules refuse a new building for its slots, and
    // the sheet words that reason.
    Loaded l("holds.json");
    const Value& crowded = l.hold(6);
    // The purse is computed as the sheet computes it, yet the answer must be "slots".
    EXPECT_EQ(Settlements::build_problem(l.view, crowded, "ramparts", content(),
                                         SettlementScreen::works_purse(l.view, *l.draft, crowded)),
              "slots");
    EXPECT_NE(SettlementScreen::why_text("slots", 1), QStringLiteral("SET_WHY_SLOTS"));
    Value orders = *l.session->draft(0);
    // Orders are keyed by the stronghold's id written as text.
    orders["works"]["6"] = {{"build", "ramparts"}};
    const std::vector<std::string> lines =
        Rules::validate(l.session->state(), 0, orders, content());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "works 6: 'ramparts' cannot be done here (slots)"),
        lines.end());
}

// An id the view lacks: the sheet shows its note and one BACK, which closes it.
template <typename Sheet>
void expect_gone(const char* fixture, const char* note) {
    SCOPED_TRACE(note);
    Loaded l(fixture);
    ASSERT_NE(l.session, nullptr);
    // The sheet is declared after the loaded session, so it is destroyed first and never outlasts
    // the view and draft it was given.
    Sheet sheet;
    QSignalSpy closed(&sheet, &Sheet::closed);
    sheet.open(l.view, l.draft.get(), content(), {0, 0}, 999);
    // The word template is required because the type of the sheet depends on the template
    // parameter. Without it the compiler would read the angle bracket as a comparison.
    const QList<KitButton*> buttons = sheet.template findChildren<KitButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons.first()->objectName(), QStringLiteral("BACK"));
    bool shown = false;
    for (KitLabel* label : sheet.template findChildren<KitLabel*>())
        shown = shown || label->text() == UiKit::t(QString::fromLatin1(note));
    EXPECT_TRUE(shown);
    QTest::mouseClick(buttons.first(), Qt::LeftButton);
    EXPECT_EQ(closed.count(), 1);
}

// (The settlement sheet's gone state has its own test.)
TEST(SheetFixtures, AnArmyTheViewLacksShowsTheGoneNote) {
    UiKit::load_default_translations();
    expect_gone<ArmyRecruitSheet>("armies.json", "ARMY_RECRUIT_GONE");
    expect_gone<CharacterSkillsSheet>("armies.json", "SKILLS_GONE");
}

// The purses of the seat's draft, as the settlement's lords half and the army sheet spend them:
// 200 materiel and 6 Command, a tithe barn drafted at the capital (hold 1), a war yard and the
// marshal (85, 2) at the settlement (hold 2).
TEST(SheetFixtures, PursesFollowTheDraftAndGreyTheLordsTheyCannotPay) {
    UiKit::load_default_translations();
    struct Case {
        const char* name;
        // This runs on the save before loading, while the next field edits the draft after
        // loading. An empty function means that the fixture is used as it is.
        std::function<void(Value&)> tweak;  // of the saved state
        std::function<void(Loaded&)> draft;
        int64_t works_capital;
        int64_t works_settlement;
        int64_t materiel;
        int64_t command;
        const char* justiciar;  // the reasons at the capital
        const char* ready;
    };
    // As drafted, lords are left with 200 - 40 - 70 - 85 = 5 materiel and 6 - 2 = 4 Command. A ley
    // well costs 60, so the settlement's works get 200 - 60 = 140 and lords 200 - 60 - 70 - 85 =
    // -15. The purse is not clamped at zero, and then even the ready lord is refused for cost.
    const Case cases[] = {
        {"as drafted", {}, {}, 130, 160, 5, 4, "cost", ""},
        {"a ley well for the tithe barn",
         {},
         [](Loaded& l) {
             l.draft->set_work(l.hold(1), {{"build", "ley_well"}});
         },
         130,
         140,
         -15,
         4,
         "cost",
         "cost"},
        {"two active lords of a cap of three",
         [](Value& state) {
             // A second marshal joins an army, and with the marshal already drafted the seat
             // stands at 2 + 1 = 3 lords, the cap. The purse is the same 5 as in the first case,
             // where the justiciar failed on cost, so the cap is reported ahead of the cost.
             state["armies"][1]["squads"].push_back({{"unit", "assize_marshal"},
                                                     {"pool", 6},
                                                     {"rank", 0},
                                                     {"slot", 4},
                                                     {"shaken", false},
                                                     {"broken", false},
                                                     {"off", false},
                                                     {"name", ""}});
         },
         {},
         130,
         160,
         5,
         4,
         "cap",
         "cap"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Loaded l("purse.json", 0, c.tweak);
        ASSERT_NE(l.session, nullptr);
        // Calling an empty std::function throws, hence the test first. The edit has to come before
        // the purses are read and the sheet is built.
        if (c.draft) c.draft(l);
        const Value& capital = l.hold(1);
        EXPECT_EQ(SettlementScreen::works_purse(l.view, *l.draft, capital), c.works_capital);
        EXPECT_EQ(SettlementScreen::works_purse(l.view, *l.draft, l.hold(2)), c.works_settlement);
        const Value purse = SettlementScreen::lords_purse(l.view, *l.draft, capital);
        EXPECT_EQ(Val::get_int(purse, "materiel"), c.materiel);
        EXPECT_EQ(Val::get_int(purse, "command"), c.command);
        // The capital's lord cards say the same as the queries, and only a card without a
        // reason can be pressed.
        const std::unique_ptr<QWidget> sheet = settlement(l, 1, QStringLiteral("lords"), -1);
        // All three parts decay to const char*, so both tuples have one type and can stand in the
        // same braced list.
        for (const auto& [key, button, why] :
             {std::tuple{"justiciar", "SET_LORD_RAISE", c.justiciar},
              std::tuple{"ready:0", "SET_LORD_DEPLOY", c.ready}}) {
            SCOPED_TRACE(key);
            EXPECT_EQ(SettlementScreen::lord_reason(l.view, *l.draft, capital, key, content()),
                      why);
            QWidget* card = sheet->findChild<QWidget*>(QStringLiteral("lord/") + key);
            ASSERT_NE(card, nullptr);
            KitButton* b = card->findChild<KitButton*>(QString::fromLatin1(button));
            ASSERT_NE(b, nullptr);
            // An empty reason means the lord can be had, so the button must be enabled exactly
            // when the text has no characters.
            EXPECT_EQ(b->isEnabled(), *why == 0);
            if (*why) {
                // The reason code also forms the translation key: "cost" becomes SET_LORD_WHY_COST
                // and "cap" becomes SET_LORD_WHY_CAP.
                EXPECT_TRUE(b->text().endsWith(
                    UiKit::t(QStringLiteral("SET_LORD_WHY_") + QString::fromLatin1(why).toUpper())))
                    << b->text().toStdString();
            }
        }
    }

    // With 2 Command and a bulwark (1) drafted, onslaught (2) is out of reach; the drafted one
    // and none stay open.
    Loaded l("purse.json", 0, [](Value& state) { state["players"][0]["command"] = 2; });
    ASSERT_NE(l.session, nullptr);
    l.draft->set_stratagem(l.army(4), "bulwark");
    // Works out as 2 - 1 - 0 = 1, since the bulwark is the only Command counted here and no treaty
    // is being broken.
    const int64_t left = Val::get_int(Val::at(Val::get_list(l.view, "players"), 0), "command") -
                         l.draft->command_spent() - l.draft->break_cost(l.view);
    EXPECT_EQ(left, 1);
    const std::shared_ptr<const CellIndex> index =
        MapIndex::of(Val::get_map(l.view, "map"), content());
    ArmySheet more;
    // Unlike the recruit sheet, this one gets no draft. It is handed the army's order and the
    // Command left as plain values, so the caller has to work them out first.
    more.open(l.view, *index, content(), l.army(4), l.draft->order_of(l.army(4)), left, {0, 0});
    EXPECT_FALSE(more.findChild<KitButton*>(QStringLiteral("stratagem/onslaught"))->isEnabled());
    // The drafted stratagem is already paid for in the sum above, so keeping it or dropping it
    // must stay possible whatever is left.
    EXPECT_TRUE(more.findChild<KitButton*>(QStringLiteral("stratagem/bulwark"))->isEnabled());
    EXPECT_TRUE(more.findChild<KitButton*>(QStringLiteral("STRAT_NONE"))->isEnabled());
}

// The hex card's wreck notes (kiln salvages at 40 %; seat 2's doctrine builds 10 % cheaper), and
// the host capital whose garrison list and buildings would give 7 squads where 6 are raised; and
// a captured capital.
TEST(SheetFixtures, CardsTellWrecksGarrisonsAndCapturedCapitals) {
    UiKit::load_default_translations();
    const QString strider = UiKit::t(QStringLiteral("UNIT_BRASS_STRIDER"));
    struct Case {
        int64_t seat;
        int64_t cell;
        QString note;  // empty for none
    };
    // Cell 24 appears twice because the note depends on who looks: seat 2 sees a wreck of its own
    // to salvage, seat 0 one that belongs to seat 3. The discount turns 52 into 46.8, which is
    // shown as 46. The last case is a cell without a wreck.
    const Case cases[] = {
        {0, 23,
         UiKit::t(QStringLiteral("HEX_WRECK_MINE"),
                  {{"unit", strider.toStdString()}, {"cost", 52}})},
        {2, 24,
         UiKit::t(QStringLiteral("HEX_WRECK_MINE"),
                  {{"unit", strider.toStdString()}, {"cost", 46}})},
        {0, 24,
         UiKit::t(QStringLiteral("HEX_WRECK_THEIRS"),
                  {{"unit", strider.toStdString()}, {"seat", 3}, {"gold", 20}})},
        {0, 32,
         UiKit::t(QStringLiteral("HEX_WRECK_THEIRS"),
                  {{"unit", UiKit::t(QStringLiteral("UNIT_PALL_LEVY")).toStdString()},
                   {"seat", 2},
                   {"gold", 0}})},
        {0, 22, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.seat) + " on " + std::to_string(c.cell));
        Loaded l("cards.json", c.seat);
        ASSERT_NE(l.session, nullptr);
        const std::shared_ptr<const CellIndex> index =
            MapIndex::of(Val::get_map(l.view, "map"), content());
        HexCard card;
        card.show_hex(l.view, *index, content(), c.cell);
        auto* note = card.findChild<KitLabel*>(QStringLiteral("wreck"));
        // A missing label is read as an empty text, which equals the empty note of the last case.
        EXPECT_EQ(note ? note->text() : QString(), c.note);
    }
    // If the unit's name had no translation, the expected and the shown notes would both contain
    // the bare key and still agree. This check rules that out.
    EXPECT_NE(strider, QStringLiteral("UNIT_BRASS_STRIDER"));

    Loaded host("cards.json", 1);
    ASSERT_NE(host.session, nullptr);
    const QString six = UiKit::t(QStringLiteral("HOLD_GARRISON_CHIP"), {{"squads", 6}});
    HoldCard card;
    card.show_hold(host.view, content(), host.hold(2));
    // The card and the settlement sheet below must both give the limited figure of 6, not the 7
    // that the list and the buildings add up to.
    EXPECT_EQ(card.findChild<KitChip*>(QStringLiteral("garrison"))->text(), six);
    SettlementScreen sheet;
    sheet.resize(720, 1280);
    sheet.open(host.view, host.draft.get(), content(), {0, 0}, 2);
    // The defence line is found by its full text, so cover, squads and reach must all be right in
    // one and the same label.
    bool found = false;
    for (KitLabel* label : sheet.findChildren<KitLabel*>())
        found = found || label->text() == UiKit::t(QStringLiteral("SET_DEFENCE"),
                                                   {{"cover", 4}, {"squads", 6}, {"reach", 3}});
    EXPECT_TRUE(found);

    // Seat 1's capital, taken by seat 0, keeps the host's name and its capital line.
    Loaded taker("holds.json");
    ASSERT_NE(taker.session, nullptr);
    HoldCard taken;
    taken.show_hold(taker.view, content(), taker.hold(2));
    QStringList texts;
    // Asking for the base class also returns the labels of derived types, so the texts are
    // gathered whichever kind of label the card uses.
    for (QLabel* label : taken.findChildren<QLabel*>()) texts << label->text();
    EXPECT_TRUE(texts.contains(UiKit::t(QStringLiteral("CAPITAL_NAME_HOST"))));
    EXPECT_TRUE(texts.contains(UiKit::t(QStringLiteral("SET_WHERE_CAPITAL"),
                                        {{"kind", SettlementScreen::level_name(2).toStdString()},
                                         {"hex", UiKit::hex_name(57, 10).toStdString()},
                                         {"seat", 1}})))
        << texts.join(QLatin1Char('|')).toStdString();
    // The manage button follows the present owner, seat 0, even though the name and the capital
    // line still speak of seat 1.
    EXPECT_NE(taken.findChild<KitButton*>(QStringLiteral("HOLD_MANAGE")), nullptr);
}

// The explanation a long press gives, found on its widget by its title.
const ExplainPopover::Trigger* explained(QWidget& root, const QString& title) {
    // Triggers are found by casting each child object across to the trigger type, since a search
    // by QObject class can't look for it directly. The root itself is not searched, the first
    // matching title wins, and the pointer is valid only as long as the widget is.
    for (QObject* o : root.findChildren<QObject*>()) {
        const auto* t = dynamic_cast<const ExplainPopover::Trigger*>(o);
        if (t && t->title() == title) return t;
    }
    return nullptr;
}

TEST(SheetFixtures, EveryExplanationHasItsTitleAndFilledBody) {
    UiKit::load_default_translations();
    Loaded host("cards.json", 1);
    Loaded assize("armies.json", 0);
    ASSERT_NE(host.session, nullptr);
    ASSERT_NE(assize.session, nullptr);
    const QString capital = SettlementScreen::hold_name(host.view, host.hold(2));
    // The points are taken from the rules, so the expected text follows the content if unit values
    // change.
    const int64_t pts = Armies::points(host.army(4), content());

    auto hold_card = [&] {
        auto card = std::make_unique<HoldCard>();
        card->show_hold(host.view, content(), host.hold(2));
        // The conversion to the base pointer is written out so that the makers return the same
        // type and fit one function field.
        return std::unique_ptr<QWidget>(std::move(card));
    };
    auto army_card = [](Loaded& l, int64_t id) {
        // The session is captured by reference and the id by value. Both sessions are declared at
        // the top of the test, so they outlive the makers stored in the table.
        return [&l, id] {
            auto card = std::make_unique<ArmyCard>();
            card->show_army(l.view, content(), l.army(id), l.draft->order_of(l.army(id)), false,
                            false);
            return std::unique_ptr<QWidget>(std::move(card));
        };
    };
    auto bar = [&] {
        auto forces = std::make_unique<ForcesBar>();
        forces->show_forces(host.view, content(), *host.draft, -1);
        return std::unique_ptr<QWidget>(std::move(forces));
    };
    struct Case {
        std::function<std::unique_ptr<QWidget>()> make;
        const char* title;
        // Fills the placeholders of the title. Only the forces bar case needs it, because its
        // title includes the army's id.
        Value title_values;
        const char* body;
        Value values;
    };
    const Case cases[] = {
        {hold_card,
         "EXPLAIN_HOLD_LEVEL_TITLE",
         {},
         "EXPLAIN_HOLD_LEVEL_BODY",
         {{"level", 3}, {"kind", SettlementScreen::level_name(3).toStdString()}, {"reach", 3}}},
        {hold_card, "EXPLAIN_HOLD_WALLS_TITLE", {}, "EXPLAIN_HOLD_WALLS_BODY", {{"cover", 4}}},
        {hold_card,
         "EXPLAIN_HOLD_GARRISON_TITLE",
         {},
         "EXPLAIN_HOLD_GARRISON_BODY",
         {{"squads", 6}}},
        {army_card(host, 4),
         "EXPLAIN_POINTS_TITLE",
         {},
         "EXPLAIN_POINTS_BODY",
         {{"pts", pts}, {"cap", 600}, {"squads", 2}, {"max", 6}}},
        {army_card(host, 4), "EXPLAIN_RANK_TITLE", {}, "EXPLAIN_RANK_BODY", {{"rank", 2}}},
        {army_card(host, 4),
         "EXPLAIN_COUNT_TITLE",
         {},
         "EXPLAIN_COUNT_BODY",
         {{"n", 2}, {"grief", 120}}},
        {army_card(host, 4),
         "EXPLAIN_SUPPLY_TITLE",
         {},
         "EXPLAIN_SUPPLY_BODY_OK",
         {{"holds", capital.toStdString()}}},
        {army_card(host, 5), "EXPLAIN_SUPPLY_TITLE", {}, "EXPLAIN_SUPPLY_BODY_OUT", {}},
        {army_card(assize, 4), "EXPLAIN_VERDICT_TITLE", {}, "EXPLAIN_VERDICT_BODY", {{"round", 3}}},
        {bar,
         "FORCES_ARMY_HEAD",
         {{"id", 4}},
         "FORCES_EXPLAIN_TILE",
         {{"lord", UiKit::t(QStringLiteral("FACTION_HOST_LEADER")).toStdString()},
          {"squads", 2},
          {"max", 6},
          {"pts", pts},
          {"cap", 600},
          {"hex", UiKit::hex_name(56, 10).toStdString()},
          {"order",
           MatchCards::order_summary(host.draft->order_of(host.army(4)), host.view, content())
               .toStdString()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        // The widget must stay alive until the end of the pass, because the trigger found below
        // belongs to it.
        const std::unique_ptr<QWidget> widget = c.make();
        const QString title = UiKit::t(QString::fromLatin1(c.title), c.title_values);
        EXPECT_NE(title, QString::fromLatin1(c.title)) << "the title has English";
        const ExplainPopover::Trigger* t = explained(*widget, title);
        ASSERT_NE(t, nullptr) << title.toStdString();
        EXPECT_EQ(t->body(), UiKit::t(QString::fromLatin1(c.body), c.values));
        EXPECT_NE(t->body(), QString::fromLatin1(c.body)) << "the body has English";
        // A brace left in the text means that a placeholder got no value. The comparison above
        // can't show that, because both sides would then contain the same brace.
        EXPECT_FALSE(t->body().contains(QLatin1Char('{'))) << t->body().toStdString();
    }
}

TEST(SheetFixtures, AHeldGarrisonChipOpensItsExplanation) {
    UiKit::load_default_translations();
    ManualUiClock clock;
    Loaded host("cards.json", 1);
    ASSERT_NE(host.session, nullptr);
    HoldCard card;
    card.resize(720, 600);
    card.show_hold(host.view, content(), host.hold(2));
    card.show();
    KitChip* chip = card.findChild<KitChip*>(QStringLiteral("garrison"));
    ASSERT_NE(chip, nullptr);
    // The button is pressed and not released, so only the clock decides when the explanation
    // appears.
    QTest::mousePress(chip, Qt::LeftButton, {}, QPoint(4, 4));
    clock.advance(400);
    // Nothing may be open after 400, and the explanation must be there at 450, so the long-press
    // delay lies above 400 and is at most 450.
    EXPECT_EQ(ExplainPopover::active_on(&card), nullptr);
    clock.advance(50);
    ExplainPopover* shown = ExplainPopover::active_on(&card);
    ASSERT_NE(shown, nullptr);
    // The order of the labels matters here: the title is expected first and the body second.
    const QList<KitLabel*> texts = shown->findChildren<KitLabel*>();
    ASSERT_GE(texts.size(), 2);
    EXPECT_EQ(texts.at(0)->text(), UiKit::t(QStringLiteral("EXPLAIN_HOLD_GARRISON_TITLE")));
    EXPECT_EQ(texts.at(1)->text(),
              UiKit::t(QStringLiteral("EXPLAIN_HOLD_GARRISON_BODY"), {{"squads", 6}}));
    // The release ends the press before the card is destroyed, so no later test starts with a
    // button still held down.
    QTest::mouseRelease(chip, Qt::LeftButton, {}, QPoint(4, 4));
}

}  // namespace
