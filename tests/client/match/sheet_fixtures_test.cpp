// The sheets on the small fixture saves of their edge cases (own, captured and foreign holds,
// works under way and drafted, ready and wounded lords, a crowded hold; armies with lord and
// hero, engaged, out of supply, at the hero cap, full, with artillery, on a river): every
// enabled control gives Orders the rules accept, and a control greyed for a rules reason says
// what the rules say of that order drafted directly.
#include "rules/economy/settlements.h"

#include <functional>

#include <gtest/gtest.h>

#include <QTest>

#include "client/match/army_recruit_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_kit.h"
#include "net/local_session.h"
#include "rules/rules.h"
#include "tests/support/fake_ports.h"
#include "tests/support/test_data.h"

namespace {

const Value& content() {
    return TestData::shipped_content();
}

struct Loaded {
    TestPorts::FakePorts fake;
    std::shared_ptr<LocalSession> session;
    Value view;
    std::unique_ptr<OrderDraft> draft;

    explicit Loaded(const char* name) {
        session = LocalSession::from_save(
            fake.ports(), TestData::read_fixture(std::string("sheets/") + name), content());
        if (!session) return;
        view = session->view(0);
        draft = std::make_unique<OrderDraft>(session->draft(0), content());
    }
    const Value& hold(int64_t id) const {
        for (const Value& h : Val::get_list(view, "strongholds"))
            if (Val::get_int(h, "id") == id) return h;
        return Val::null_value();
    }
    std::vector<std::string> problems() const {
        return Rules::validate(session->state(), 0, *session->draft(0), content());
    }
};

// One way into a sheet: what to open, and where to go in it.
struct Door {
    std::string name;
    const char* fixture;
    std::function<std::unique_ptr<QWidget>(Loaded&)> open;
};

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
    auto sheet = std::make_unique<Sheet>();
    sheet->resize(720, 1280);
    sheet->open(l.view, l.draft.get(), content(), {0, 0}, army);
    return sheet;
}

std::vector<Door> doors() {
    std::vector<Door> out;
    for (int64_t hold : {1, 2, 5, 6, 7}) {
        const std::string h = std::to_string(hold);
        out.push_back({"hold " + h + " lords", "holds.json", [hold](Loaded& l) {
                           return settlement(l, hold, QStringLiteral("lords"), -1);
                       }});
        out.push_back({"hold " + h + " keep", "holds.json", [hold](Loaded& l) {
                           auto s = settlement(l, hold, {}, -1);
                           static_cast<SettlementScreen*>(s.get())->open_keep();
                           return s;
                       }});
        for (int64_t plot = 0; plot < 6; ++plot)
            out.push_back({"hold " + h + " plot " + std::to_string(plot), "holds.json",
                           [hold, plot](Loaded& l) { return settlement(l, hold, {}, plot); }});
    }
    for (int64_t army : {3, 5, 6, 8, 10, 11}) {
        const std::string a = std::to_string(army);
        out.push_back({"army " + a + " recruit", "armies.json",
                       [army](Loaded& l) { return army_sheet<ArmyRecruitSheet>(l, army); }});
        out.push_back({"army " + a + " skills", "armies.json",
                       [army](Loaded& l) { return army_sheet<CharacterSkillsSheet>(l, army); }});
    }
    return out;
}

// Controls that leave the sheet or only move about in it.
bool moves_about(const QString& name) {
    return name == QLatin1String("BACK") || name == QLatin1String("MATCH_DONE") ||
           name.startsWith(QLatin1String("SET_TAB_")) || name.startsWith(QLatin1String("plot/")) ||
           name == QLatin1String("keep") || name.isEmpty();
}

TEST(SheetFixtures, TheFixturesLoadAndTheirDraftsPass) {
    for (const char* name : {"holds.json", "armies.json"}) {
        SCOPED_TRACE(name);
        Loaded l(name);
        ASSERT_NE(l.session, nullptr);
        EXPECT_EQ(l.problems(), std::vector<std::string>{});
    }
}

TEST(SheetFixtures, EveryEnabledControlGivesOrdersTheRulesTake) {
    UiKit::load_default_translations();
    int64_t pressed = 0;
    for (const Door& door : doors()) {
        SCOPED_TRACE(door.name);
        QStringList names;
        {
            Loaded l(door.fixture);
            ASSERT_NE(l.session, nullptr);
            const std::unique_ptr<QWidget> sheet = door.open(l);
            for (KitButton* b : sheet->findChildren<KitButton*>())
                if (b->isEnabled() && !moves_about(b->objectName())) names << b->objectName();
        }
        names.removeDuplicates();
        for (const QString& name : names) {
            SCOPED_TRACE(name.toStdString());
            Loaded l(door.fixture);
            const std::unique_ptr<QWidget> sheet = door.open(l);
            KitButton* b = sheet->findChild<KitButton*>(name);
            ASSERT_NE(b, nullptr);
            QTest::mouseClick(b, Qt::LeftButton);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_EQ(l.problems(), std::vector<std::string>{});
            ++pressed;
        }
    }
    EXPECT_GT(pressed, 20);
}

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
        const char* line;
    };
    const Case cases[] = {
        {"a ready lord drafted elsewhere is used",
         "holds.json",
         [](Loaded& l) {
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
        if (c.card) root = sheet->findChild<QWidget*>(QString::fromLatin1(c.card));
        ASSERT_NE(root, nullptr);
        KitButton* b = root->findChild<KitButton*>(QString::fromLatin1(c.button));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled());
        const QString why = UiKit::t(QString::fromLatin1(c.why_key), {{"range", 0}});
        EXPECT_NE(why, QString::fromLatin1(c.why_key)) << "the reason has English";
        EXPECT_TRUE(b->text().contains(why.section('{', 0, 0).trimmed()))
            << b->text().toStdString();

        Value orders = *l.session->draft(0);
        orders.merge_patch(c.orders);
        bool found = false;
        for (const std::string& line : Rules::validate(l.session->state(), 0, orders, content()))
            found = found || line.rfind(c.line, 0) == 0;
        EXPECT_TRUE(found) << c.line;
    }

    // A crowded hold's every slot is taken: the rules refuse a new building for its slots, and
    // the sheet words that reason.
    Loaded l("holds.json");
    const Value& crowded = l.hold(6);
    EXPECT_EQ(Settlements::build_problem(l.view, crowded, "ramparts", content(),
                                         SettlementScreen::works_purse(l.view, *l.draft, crowded)),
              "slots");
    EXPECT_NE(SettlementScreen::why_text("slots", 1), QStringLiteral("SET_WHY_SLOTS"));
    Value orders = *l.session->draft(0);
    orders["works"]["6"] = {{"build", "ramparts"}};
    const std::vector<std::string> lines =
        Rules::validate(l.session->state(), 0, orders, content());
    EXPECT_NE(
        std::find(lines.begin(), lines.end(), "works 6: 'ramparts' cannot be done here (slots)"),
        lines.end());
}

}  // namespace
