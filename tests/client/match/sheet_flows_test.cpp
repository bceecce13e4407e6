// The cards and sheets reached as a player reaches them on the match screen: an army's card and
// its recruitment, more, skills and formation sheets; a hold's card and its settlement; the
// forces bar and its roster. Every edit saves once and comes back when the match is reopened.
#include "rules/economy/settlements.h"

#include <QRegularExpression>

#include "client/match/army_card.h"
#include "client/match/army_recruit_sheet.h"
#include "client/match/army_sheet.h"
#include "client/match/character_skills_sheet.h"
#include "client/match/forces_bar.h"
#include "client/match/forces_screen.h"
#include "client/match/formation_screen.h"
#include "client/match/hold_card.h"
#include "client/match/order_draft.h"
#include "client/match/settlement_screen.h"
#include "client/ui/kit_label.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/client/match/match_screen_fixture.h"

namespace {

using ScreenFixture::Base;
using ScreenFixture::content;

// Drives the match screen by clicking buttons found by object name. Each step is checked by the
// saves it cost and by what the screen then shows, and the edited draft is read back through a
// second session.
struct GlSheetFlows : Base {
    void SetUp() override {
        make({0});
        open();
        to_map();
    }
    // The named button under `root`; a failure when it is missing or greyed.
    KitButton* enabled(QWidget* root, const QString& name) {
        // A null root gives a null button, so a card or sheet that failed to open is reported here
        // by the button's name and the test doesn't crash.
        KitButton* b = root ? root->findChild<KitButton*>(name) : nullptr;
        EXPECT_NE(b, nullptr) << name.toStdString();
        if (b) {
            EXPECT_TRUE(b->isEnabled()) << name.toStdString();
        }
        // A greyed button comes back as null too. click() skips null and reports no extra save, so
        // the failure to look for is the one recorded above.
        return b && b->isEnabled() ? b : nullptr;
    }
    // Clicks and lets deferred deletes run; the count of saves it gave.
    int click(KitButton* b) {
        // The result is a difference, so saves made by the setup or by earlier clicks don't count.
        // The counter is read again only after settle(), which lets a save made while settling
        // count towards this click.
        const int before = session->saves;
        if (b) b->click();
        settle();
        return session->saves - before;
    }
    int64_t capital() {
        // Both fields must name seat 0, so a capital held by another seat doesn't match. A missing
        // field reads as -1 and can't pass for seat 0; -1 is also the answer when no hold fits.
        for (const Value& h : Val::get_list(view(), "strongholds"))
            if (Val::get_int(h, "owner", -1) == 0 && Val::get_int(h, "capital_of", -1) == 0)
                return Val::get_int(h, "id");
        return -1;
    }
    std::vector<std::string> problems() {
        // Checks seat 0's draft in the open session against its current state. The tests compare
        // the result with an empty list, so a failure prints the problems themselves.
        return Rules::validate(local->state(), 0, *local->draft(0), content());
    }
    // A second screen on the match as saved to the files.
    std::shared_ptr<LocalSession> reopened() {
        return LocalSession::load_match(fake.ports(), local->id(), content());
    }
    // The pointer leads into `state` and is good only while that value lives unchanged. Copy the
    // hold if it is needed past the next click.
    static const Value* hold_in(const Value& state, int64_t id) {
        for (const Value& h : Val::get_list(state, "strongholds"))
            if (Val::get_int(h, "id", -1) == id) return &h;
        return nullptr;
    }
    template <typename W>
    W* overlay_as() {
        // The cast gives null both when no overlay is open and when another kind of sheet is on
        // top, so one null check covers both.
        return qobject_cast<W*>(overlay());
    }
};

TEST_F(GlSheetFlows, AnArmyCardLeadsToRecruitmentAndItsQueueIsSaved) {
    // This is a copy, so it outlasts the redraws after each click and can still name the army to
    // the reopened draft at the end of the test.
    const Value army = own_armies().at(0);
    const int64_t id = Val::get_int(army, "id");
    screen->pick_army(id);
    settle();
    auto* card = qobject_cast<ArmyCard*>(screen->hud().card.data());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(click(enabled(card, QStringLiteral("ARMY_RECRUIT"))), 0);
    auto* sheet = overlay_as<ArmyRecruitSheet>();
    ASSERT_NE(sheet, nullptr);
    KitButton* unit = nullptr;
    // The pattern leaves out the slot and done buttons. With no break, the last enabled unit is
    // the one taken.
    for (KitButton* b : sheet->findChildren<KitButton*>(QRegularExpression("^unit/")))
        if (b->isEnabled()) unit = b;
    ASSERT_NE(unit, nullptr) << "the start army stands in reach of its capital";
    // The unit's id is the part of the button's name after the slash. It is read before the click,
    // because the click rebuilds the sheet and the button may go with it.
    const std::string unit_id = unit->objectName().section('/', 1).toStdString();
    EXPECT_EQ(click(unit), 1);
    EXPECT_EQ(screen->turn().draft().recruit_of(army), Value::array({unit_id}));
    EXPECT_EQ(problems(), std::vector<std::string>{});
    // The sheet rebuilt in place: the queued slot is there to take back.
    ASSERT_EQ(overlay(), sheet);
    ASSERT_NE(sheet->findChild<KitButton*>(QStringLiteral("slot/0")), nullptr);
    EXPECT_EQ(click(enabled(sheet, QStringLiteral("MATCH_DONE"))), 0);
    EXPECT_EQ(overlay(), nullptr);
    // The card is fetched from the HUD again, since the one held from before the edit may have
    // been replaced.
    auto* after = qobject_cast<ArmyCard*>(screen->hud().card.data());
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(after->findChild<KitButton*>(QStringLiteral("ARMY_RECRUIT"))->active());

    const auto again = reopened();
    ASSERT_NE(again, nullptr);
    const OrderDraft saved(again->draft(0), content());
    EXPECT_EQ(saved.recruit_of(army), Value::array({unit_id}));
}

TEST_F(GlSheetFlows, AStratagemReopensTheMoreSheetWithLessCommand) {
    const Value army = own_armies().at(0);
    screen->pick_army(Val::get_int(army, "id"));
    settle();
    ASSERT_EQ(click(enabled(screen->hud().card, QStringLiteral("ARMY_MORE"))), 0);
    // A QPointer turns null when its object is destroyed. That lets the test tell below that the
    // old sheet was really deleted, where a plain pointer would be left dangling.
    QPointer<ArmySheet> sheet = overlay_as<ArmySheet>();
    ASSERT_NE(sheet, nullptr);
    // Read before the purchase, as both searches below work from the command still unspent.
    const int64_t command = Val::get_int(screen->turn().player(), "command");
    // The dearest stratagem the seat can pay, and one that only fits before it is paid.
    const Value& stratagems = Val::get_map(content(), "stratagems");
    std::string dear;
    std::string other;
    // The comparison is strict, so of two equal prices the earlier in the order stays. With 5
    // command and prices 2, 5 and 7, the 5 is taken and `left` becomes 0.
    for (const Value& e : Val::get_list(content(), "stratagem_order")) {
        const int64_t cost = Val::get_int(Val::get_map(stratagems, Val::to_text(e)), "cost");
        if (cost <= command &&
            (dear.empty() || cost > Val::get_int(Val::get_map(stratagems, dear), "cost")))
            dear = Val::to_text(e);
    }
    ASSERT_FALSE(dear.empty());
    const int64_t left = command - Val::get_int(Val::get_map(stratagems, dear), "cost");
    // Finds another stratagem priced above what remains: with 5 command and a dearest of 5, one
    // costing 3 fits, since 3 is more than 0. `other` stays empty when the remainder covers the
    // rest, and the greyed button check is then skipped.
    for (const Value& e : Val::get_list(content(), "stratagem_order"))
        if (Val::to_text(e) != dear &&
            Val::get_int(Val::get_map(stratagems, Val::to_text(e)), "cost") > left)
            other = Val::to_text(e);
    EXPECT_EQ(click(enabled(sheet, QStringLiteral("stratagem/") + QString::fromStdString(dear))),
              1);
    auto* reopened_sheet = overlay_as<ArmySheet>();
    ASSERT_NE(reopened_sheet, nullptr);
    EXPECT_TRUE(sheet.isNull()) << "the old sheet is gone, a new one stands in its place";
    EXPECT_EQ(Val::get_text(screen->turn().draft().order_of(army), "stratagem"), dear);
    if (!other.empty()) {
        KitButton* b = reopened_sheet->findChild<KitButton*>(QStringLiteral("stratagem/") +
                                                             QString::fromStdString(other));
        ASSERT_NE(b, nullptr);
        EXPECT_FALSE(b->isEnabled()) << other;
    }
    EXPECT_EQ(problems(), std::vector<std::string>{});

    // On to the skills sheet and back, then the formation: a move writes and saves once.
    ASSERT_EQ(click(enabled(reopened_sheet, QStringLiteral("MORE_SKILLS"))), 0);
    ASSERT_NE(overlay_as<CharacterSkillsSheet>(), nullptr);
    EXPECT_EQ(click(enabled(overlay(), QStringLiteral("MATCH_DONE"))), 0);
    EXPECT_EQ(overlay(), nullptr);
    // Done on the skills sheet closes the overlay altogether and doesn't lead back to the more
    // sheet, so that sheet has to be opened from the card again.
    ASSERT_EQ(click(enabled(screen->hud().card, QStringLiteral("ARMY_MORE"))), 0);
    ASSERT_EQ(click(enabled(overlay(), QStringLiteral("MORE_FORMATION"))), 0);
    auto* formation = overlay_as<FormationScreen>();
    ASSERT_NE(formation, nullptr);
    // The slots are copied before the move. Entry 0 holds the slot of the first unit, which is the
    // one moved below.
    const std::vector<int64_t> before = formation->slots();
    int64_t empty = -1;
    // Searches down from the highest slot and stops at the first one no unit holds. If there were
    // 9 slots with 0, 1 and 2 taken, it would give 8.
    for (int64_t s = FormationScreen::SLOTS - 1; s >= 0 && empty < 0; --s)
        if (std::find(before.begin(), before.end(), s) == before.end()) empty = s;
    ASSERT_GE(empty, 0);
    // A move takes two clicks in this order: the first picks the unit up and saves nothing, the
    // second puts it in the empty slot and saves once.
    EXPECT_EQ(click(enabled(formation, QStringLiteral("slot/%1").arg(before[0]))), 0);
    EXPECT_EQ(click(enabled(formation, QStringLiteral("slot/%1").arg(empty))), 1);
    EXPECT_EQ(problems(), std::vector<std::string>{});
    EXPECT_EQ(click(enabled(formation, QStringLiteral("MATCH_DONE"))), 0);

    const auto again = reopened();
    ASSERT_NE(again, nullptr);
    // Reads the raw draft, where formations are keyed by the army's id in text form. Entry 0 must
    // now hold the new slot.
    const Value& written = Val::get(Val::get_map(*again->draft(0), "formations"),
                                    Val::id_key(Val::get_int(army, "id")));
    ASSERT_TRUE(written.is_array());
    EXPECT_EQ(Val::to_int(written[0]), empty);
    // The stratagem was saved before the formation, so finding it here shows that the later save
    // kept the earlier order.
    EXPECT_EQ(Val::get_text(OrderDraft(again->draft(0), content()).order_of(army), "stratagem"),
              dear);
}

TEST_F(GlSheetFlows, AHoldCardManagesItsSettlementAndTheBuildIsSaved) {
    const int64_t id = capital();
    ASSERT_GE(id, 0);
    screen->pick_hold(id);
    settle();
    auto* card = qobject_cast<HoldCard*>(screen->hud().card.data());
    ASSERT_NE(card, nullptr);
    // Gives an empty text for a missing card or label. The check that the later line isn't empty
    // is therefore needed: a lost label would also differ from the idle text.
    auto work_line = [](QWidget* c) {
        auto* l = c ? c->findChild<KitLabel*>(QStringLiteral("work")) : nullptr;
        return l ? l->text() : QString();
    };
    const QString idle = work_line(card);
    ASSERT_EQ(click(enabled(card, QStringLiteral("HOLD_MANAGE"))), 0);
    auto* sheet = overlay_as<SettlementScreen>();
    ASSERT_NE(sheet, nullptr);
    // The first empty plot, then the first building it offers.
    const Value hold_now = *hold_in(view(), id);
    KitButton* plot = nullptr;
    // The loop ends once a plot's button is found. An empty plot whose button is greyed records a
    // failure, and the search goes on.
    for (int64_t i = 0; i < SettlementScreen::plot_count(hold_now, content()) && !plot; ++i)
        if (SettlementScreen::plot_state(hold_now, i, Value::object(), true, content()).kind ==
            "empty")
            plot = enabled(sheet, QStringLiteral("plot/%1").arg(i));
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(click(plot), 0);
    KitButton* build = nullptr;
    // Searched only after the plot was clicked, since the buildings on offer belong to the chosen
    // plot. `!build` keeps the first enabled one.
    for (KitButton* b : sheet->findChildren<KitButton*>(QRegularExpression("^SET_BUILD/")))
        if (!build && b->isEnabled()) build = b;
    ASSERT_NE(build, nullptr);
    const std::string building = build->objectName().section('/', 1).toStdString();
    EXPECT_EQ(click(build), 1);
    EXPECT_EQ(problems(), std::vector<std::string>{});
    EXPECT_EQ(click(enabled(sheet, QStringLiteral("MATCH_DONE"))), 0);
    EXPECT_EQ(overlay(), nullptr);
    auto* after = qobject_cast<HoldCard*>(screen->hud().card.data());
    ASSERT_NE(after, nullptr);
    EXPECT_NE(work_line(after), idle) << "the card shows the drafted build";
    EXPECT_FALSE(work_line(after).isEmpty());

    const auto again = reopened();
    ASSERT_NE(again, nullptr);
    const Value* hold = hold_in(again->state(), id);
    ASSERT_NE(hold, nullptr);
    EXPECT_EQ(Val::get_text(OrderDraft(again->draft(0), content()).work_of(*hold), "build"),
              building);
}

TEST_F(GlSheetFlows, TheForcesBarPicksAnArmyAndTheRosterPicksAHold) {
    const Value army = own_armies().at(0);
    const int64_t id = Val::get_int(army, "id");
    ForcesBar* bar = screen->hud().forces;
    ASSERT_NE(bar, nullptr);
    ASSERT_TRUE(bar->isVisible());
    // Picking changes the selection and writes no order, hence no save. The same holds for the
    // roster picks below.
    EXPECT_EQ(click(enabled(bar, QStringLiteral("tile/%1").arg(id))), 0);
    EXPECT_TRUE(screen->selection().is_army());
    EXPECT_EQ(screen->selection().id(), id);
    ASSERT_NE(qobject_cast<ArmyCard*>(screen->hud().card.data()), nullptr);
    // Taken from the HUD again, because the click may have rebuilt the bar along with the card.
    bar = screen->hud().forces;
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->findChild<KitButton*>(QStringLiteral("tile/%1").arg(id))->active());

    EXPECT_EQ(click(enabled(bar, QStringLiteral("roster"))), 0);
    auto* roster = overlay_as<ForcesScreen>();
    ASSERT_NE(roster, nullptr);
    roster->show_tab(QStringLiteral("holds"));
    settle();
    const int64_t hold = capital();
    // Picking a row closes the roster by itself, with no Done click, and the selection moves from
    // the army to the hold.
    EXPECT_EQ(click(enabled(roster, QStringLiteral("hold/%1").arg(hold))), 0);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(screen->selection().kind(), MatchSelection::Kind::HOLD);
    EXPECT_EQ(screen->selection().id(), hold);
    ASSERT_NE(qobject_cast<HoldCard*>(screen->hud().card.data()), nullptr);

    // And from the roster's armies back to the army.
    screen->show_forces(QStringLiteral("armies"));
    settle();
    ASSERT_NE(overlay_as<ForcesScreen>(), nullptr);
    EXPECT_EQ(click(enabled(overlay(), QStringLiteral("army/%1").arg(id))), 0);
    EXPECT_EQ(overlay(), nullptr);
    EXPECT_EQ(screen->selection().id(), id);
    // An id alone doesn't tell an army from a hold, so the type of the card settles which was
    // picked.
    EXPECT_NE(qobject_cast<ArmyCard*>(screen->hud().card.data()), nullptr);
}

}  // namespace
