// The command screen's diplomacy and whispers on the five-seat fixture: seat 1 at war with two
// offers to us, seat 2 under a ceasefire with a term and an oathbreaker mark, seat 3 allied,
// seat 4 out; our whispers of last round on seats 1, 2 and 3.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include "client/match/command_screen.h"
#include "client/ui/kit_panel.h"
#include "rules/military/armies.h"
#include "tests/client/match/command_fixture.h"

namespace {

using CommandFixture::content;
using CommandFixture::player;
using CommandSheet = CommandFixture::Sheet;

QString tr(const char* key, const Value& values = Value::object()) {
    return UiKit::t(QString::fromLatin1(key), values);
}

// Missing keys read as an empty list here, so a draft with no diplomacy and one whose offers were
// withdrawn compare alike.
Value offers_of(const Value& draft) {
    return Val::get_list(Val::get_map(draft, "diplomacy"), "offer");
}

// Leaves the treaty actions, in child order, by dropping the term and whisper buttons. A missing
// card gives an empty list, which fails the comparison rather than crashing.
std::vector<QString> buttons_of(QWidget* card) {
    std::vector<QString> out;
    if (!card) return out;
    for (auto* b : card->findChildren<KitButton*>())
        if (!b->objectName().startsWith("term_") && !b->objectName().startsWith("whisper_"))
            out.push_back(b->objectName());
    return out;
}

}  // namespace

TEST_F(CommandSheet, TreatyCardsShowEachLivingSeatsStanding) {
    load("five_seats");
    open("diplomacy");
    EXPECT_EQ(screen->findChild<KitPanel*>("treaty_4"), nullptr);  // out of the match
    EXPECT_EQ(screen->findChild<KitPanel*>("whisper_4"), nullptr);
    EXPECT_EQ(screen->findChild<KitPanel*>("treaty_0"), nullptr);

    // The buttons follow the treaty in force: at war both types can be offered, under a ceasefire
    // an alliance, and in an alliance nothing but a break. The accept button appears for seat 1
    // because its offer is waiting. Headers count seats from 1, so seat 1 is S2.
    struct Case {
        int64_t seat;
        const char* header;
        QString status;
        std::vector<QString> buttons;
    } cases[] = {
        {1, "S2 \u00b7 The Host", tr("CMD_WAR"), {"accept", "offer_ceasefire", "offer_alliance"}},
        {2,
         "S3 \u00b7 The Kiln",
         tr("CMD_CEASEFIRE") + " \u00b7 " + tr("CMD_TERM_ACTIVE", {{"term", "Clear of capitals"}}) +
             " \u00b7 " + tr("CMD_OATHBREAKER", {{"round", 3}}),
         {"break", "offer_alliance"}},
        {3, "S4 \u00b7 The Gale", tr("CMD_ALLIANCE"), {"break"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        const QString card = QStringLiteral("treaty_%1").arg(c.seat);
        EXPECT_EQ(text_of(card, "status"), c.status);
        EXPECT_TRUE(shows(c.header));
        EXPECT_EQ(buttons_of(screen->findChild<QWidget*>(card)), c.buttons);
    }
    // Of two offers from one seat the first is the one shown, as the first is the one taken.
    EXPECT_EQ(text_of("treaty_1", "offer_in"), tr("CMD_OFFER_IN", {{"type", "ceasefire"}}));
    EXPECT_EQ(text_of("treaty_2", "offer_out"),
              tr("CMD_OFFER_OUT_TERM", {{"type", "alliance"}, {"term", "No relic poaching"}}));
    const Value view = session->view(0);
    ASSERT_NE(CommandScreen::incoming_offer(view, 1), nullptr);
    EXPECT_EQ(Val::get_text(*CommandScreen::incoming_offer(view, 1), "type"), "ceasefire");
    // Seat 2's card shows an offer of ours, which must not count as one to accept.
    EXPECT_EQ(CommandScreen::incoming_offer(view, 2), nullptr);  // ours to them

    // The mark ends with its round.
    load("five_seats", [](Value& state) { player(state, 2)["oathbreaker_until"] = 1; });
    open("diplomacy");
    EXPECT_FALSE(text_of("treaty_2", "status").contains(tr("CMD_OATHBREAKER", {{"round", 1}})));
}

// A treaty in force rules out its own type and the one below it: a ceasefire leaves the alliance,
// an alliance leaves nothing. Terms make no difference. The function is given the view alone, so
// no screen is built.
TEST(CommandOffers, TypesLeaveOutTheTreatyInForce) {
    Value view = {{"me", 0}, {"treaties", Value::array()}};
    struct Case {
        const char* treaty;
        const char* term;
        std::vector<std::string> types;
    } cases[] = {{"", "", {"ceasefire", "alliance"}},
                 {"ceasefire", "", {"alliance"}},
                 {"ceasefire", "no_relic_poach", {"alliance"}},
                 {"alliance", "", {}},
                 {"alliance", "no_near_capital", {}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.treaty) + " " + c.term);
        // The view is shared by the rows, so the last row's treaty is cleared first.
        view["treaties"] = Value::array();
        if (*c.treaty) {
            Value t = {{"a", 0}, {"b", 1}, {"type", c.treaty}};
            if (*c.term) t["term"] = c.term;
            view["treaties"].push_back(t);
        }
        EXPECT_EQ(CommandScreen::offer_types(view, 1), c.types);
    }
}

TEST_F(CommandSheet, OffersTermsAndBreaksEditTheDraft) {
    load("five_seats");
    open("diplomacy");
    press("treaty_1", "offer_alliance");
    EXPECT_EQ(offers_of(draft()), Value::array({{{"to", 1}, {"type", "alliance"}}}));
    EXPECT_TRUE(button("treaty_1", "offer_alliance")->active());
    ASSERT_NE(button("treaty_1", "term_standard"), nullptr);
    // The standard button stands for no term: it is lit while the offer has no term key, and
    // pressing it takes the key away.
    EXPECT_TRUE(button("treaty_1", "term_standard")->active());

    press("treaty_1", "term_no_relic_poach");
    EXPECT_EQ(offers_of(draft()),
              Value::array({{{"to", 1}, {"type", "alliance"}, {"term", "no_relic_poach"}}}));
    // Another type replaces the offer and drops its term.
    press("treaty_1", "offer_ceasefire");
    EXPECT_EQ(offers_of(draft()), Value::array({{{"to", 1}, {"type", "ceasefire"}}}));
    press("treaty_1", "term_no_near_capital");
    press("treaty_1", "term_standard");
    EXPECT_EQ(offers_of(draft()), Value::array({{{"to", 1}, {"type", "ceasefire"}}}));
    // Pressing the type already offered withdraws the offer, and the term buttons go with it.
    press("treaty_1", "offer_ceasefire");
    EXPECT_EQ(offers_of(draft()), Value::array());
    EXPECT_EQ(button("treaty_1", "term_standard"), nullptr);

    // A break shows its price; pressed again it is withdrawn.
    press("treaty_3", "break");
    EXPECT_TRUE(button("treaty_3", "break")->active());
    EXPECT_EQ(text_of("treaty_3", "break_warning"),
              tr("CMD_BREAK_WARNING", {{"command", 3}, {"rounds", 3}}));
    // The draft holds the seat number, and the second press leaves an empty list behind.
    EXPECT_EQ(Val::get(Val::get(draft(), "diplomacy"), "break"), Value::array({3}));
    press("treaty_3", "break");
    EXPECT_EQ(text_of("treaty_3", "break_warning"), QString());
    EXPECT_EQ(Val::get(Val::get(draft(), "diplomacy"), "break"), Value::array());
}

TEST_F(CommandSheet, AcceptingTakesTheFirstOfTwoOffers) {
    load("five_seats");
    open("diplomacy");
    press("treaty_1", "accept");
    EXPECT_TRUE(button("treaty_1", "accept")->active());
    // The draft names the seat and not the offer, so which of seat 1's two offers is taken is
    // settled when the round is resolved.
    EXPECT_EQ(Val::get(Val::get(draft(), "diplomacy"), "accept"), Value::array({1}));
    ASSERT_TRUE(session->commit(0));
    EXPECT_EQ(Val::get_text(Val::at(Val::get_list(session->state(), "treaties"), 0), "type"),
              "ceasefire");
    // The treaty check above reads a type alone; the event also names both seats, which ties the
    // ceasefire to seat 1. Rejections are looked for too, limited to our own seat since other
    // seats' orders are not under test.
    bool made = false;
    for (const Value& e : session->last_events()) {
        EXPECT_FALSE(Val::get_text(e, "t") == "order_rejected" && Val::get_int(e, "player") == 0)
            << e.dump();
        made = made || (Val::get_text(e, "t") == "treaty_made" &&
                        Val::get(e, "players") == Value::array({0, 1}) &&
                        Val::get_text(e, "type") == "ceasefire");
    }
    EXPECT_TRUE(made);
}

TEST_F(CommandSheet, WhisperButtonsFollowTheCapAndTheCommandLeft) {
    load("five_seats");
    open("diplomacy");
    EXPECT_EQ(text_of("whisper_budget"),
              tr("CMD_WHISPER_BUDGET", {{"cost", 2}, {"used", 0}, {"max", 1}, {"left", 6}}));
    for (int64_t seat : {1, 2, 3})
        for (const char* kind : {"whisper_agendas", "whisper_stockpiles", "whisper_armies"})
            EXPECT_TRUE(button(QStringLiteral("whisper_%1").arg(seat), kind)->isEnabled());

    press("whisper_2", "whisper_stockpiles");
    EXPECT_EQ(Val::get(draft(), "whispers"), Value::array({{{"to", 2}, {"kind", "stockpiles"}}}));
    // With the cap of 1 used up, eight of the nine buttons go dark. The one already chosen stays
    // enabled and lit, or the whisper could not be taken back.
    for (int64_t seat : {1, 2, 3}) {
        for (const char* kind : {"whisper_agendas", "whisper_stockpiles", "whisper_armies"}) {
            KitButton* b = button(QStringLiteral("whisper_%1").arg(seat), kind);
            const bool mine = seat == 2 && std::string(kind) == "whisper_stockpiles";
            EXPECT_EQ(b->isEnabled(), mine) << seat << kind;
            EXPECT_EQ(b->active(), mine);
        }
    }
    press("whisper_2", "whisper_stockpiles");
    // Taking back the last whisper removes the key itself, not just the entry.
    EXPECT_FALSE(Val::has(draft(), "whispers"));

    // 1 Command is less than the cost of 2, so the cap is free but the price cannot be paid.
    load("five_seats", [](Value& state) { player(state, 0)["command"] = 1; });
    open("diplomacy");
    for (auto* b : screen->findChildren<KitButton*>(QRegularExpression("^whisper_")))
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
}

// Breaks are paid before whispers: the budget leaves out their Command.
TEST_F(CommandSheet, WhisperBudgetTakesMarchesStratagemsAndBreaks) {
    // What is left is our Command less the marches, breaks and whispers already drafted. A break
    // costs 3, so 5 - 3 = 2. A whisper and a break from 4 would give 4 - 3 - 2 = -1, and the
    // budget stops at 0. Seat 1 has no treaty with us, so breaking with it costs nothing and all 5
    // remain.
    struct Case {
        const char* name;
        int64_t command;
        std::function<void(OrderDraft&, const Value& view)> draft;
        int64_t used;
        int64_t left;
    } cases[] = {
        {"nothing drafted", 6, [](OrderDraft&, const Value&) {}, 0, 6},
        {"a march", 3,
         [](OrderDraft& d, const Value& view) {
             Value order = Armies::hold_order();
             order["march"] = true;
             // Each of our armies gets the order, and the marches take 2 of the 3 Command.
             for (const Value& army : Val::get_list(view, "armies"))
                 if (Val::get_int(army, "owner") == 0) d.set_order(army, order);
         },
         0, 1},
        {"a break", 5, [](OrderDraft& d, const Value&) { d.toggle_diplomacy("break", 3); }, 0, 2},
        {"a whisper and a break", 4,
         [](OrderDraft& d, const Value&) {
             d.toggle_whisper(1, "agendas");
             d.toggle_diplomacy("break", 2);
         },
         1, 0},
        {"a break at war costs nothing", 5,
         [](OrderDraft& d, const Value&) { d.toggle_diplomacy("break", 1); }, 0, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        load("five_seats", [&c](Value& state) { player(state, 0)["command"] = c.command; });
        const Value view = session->view(0);
        // The edits land in the session's own draft, which is the one the budget is then worked
        // out from.
        OrderDraft orders(session->draft(0), content());
        c.draft(orders, view);
        const CommandScreen::WhisperBudget b =
            CommandScreen::whisper_budget(view, draft(), content());
        EXPECT_EQ(b.cost, 2);
        EXPECT_EQ(b.max, 1);
        EXPECT_EQ(b.used, c.used);
        EXPECT_EQ(b.left, c.left);
    }
}

// Each seat named in the break list costs 3 if it has a treaty with us: {2, 3} is 6, {3, 3} is
// still 3. Seats without a treaty, our own seat, and entries that are not whole numbers add
// nothing, and a list or map of the wrong shape reads as empty.
TEST(OrderDraftBreakCost, OnePricePerSeatWithATreaty) {
    const Value view = {{"me", 0},
                        {"treaties",
                         {{{"a", 0}, {"b", 2}, {"type", "ceasefire"}},
                          {{"a", 0}, {"b", 3}, {"type", "alliance"}, {"term", "no_relic_poach"}}}}};
    struct Case {
        const char* name;
        Value diplomacy;
        int64_t cost;
    } cases[] = {
        {"none", nullptr, 0},
        {"one treaty", {{"break", {3}}}, 3},
        {"two treaties", {{"break", {2, 3}}}, 6},
        {"no treaty to break", {{"break", {1}}}, 0},
        {"itself", {{"break", {0}}}, 0},
        {"named twice pays once", {{"break", {3, 3}}}, 3},
        {"not a seat", {{"break", {"3", 2.5, nullptr}}}, 0},
        {"not a list", {{"break", 3}}, 0},
        {"not a map", Value::array({3}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = std::make_shared<Value>(Value::object());
        // A null in the table means the diplomacy key is left out altogether.
        if (!c.diplomacy.is_null()) (*data)["diplomacy"] = c.diplomacy;
        const OrderDraft orders(data, content());
        EXPECT_EQ(orders.break_cost(view), c.cost);
    }
}

TEST_F(CommandSheet, WhisperedIntelligenceComesFromTheView) {
    load("five_seats");
    open("diplomacy");
    EXPECT_EQ(text_of("whisper_1", "intel_agendas"),
              tr("CMD_WHISPER_REVEALED_AGENDAS",
                 {{"list",
                   "Relic Keeper: hold 2 relics\u00a0\u00b7 8 VP; Crown Breaker: own 1 enemy "
                   "capital\u00a0\u00b7 12 VP"}}));
    EXPECT_EQ(text_of("whisper_2", "intel_stockpiles"),
              tr("CMD_WHISPER_REVEALED_STOCKPILES",
                 {{"materiel", 87},
                  {"energy", 14},
                  {"command", 5},
                  {"research", tr("CMD_WHISPER_RESEARCH_PROGRESS",
                                  {{"tech", "Kiln Bellows"}, {"done", 7}, {"cost", 25}})
                                   .toStdString()}}));
    // Seat 3's two field armies at 6-6 and 5-5, named by hex.
    EXPECT_EQ(text_of("whisper_3", "intel_armies"),
              tr("CMD_WHISPER_REVEALED_ARMIES",
                 {{"count", 2},
                  {"list", (tr("CMD_WHISPER_ARMY_LOC", {{"hex", "6-6"}, {"squads", 2}}) + ", " +
                            tr("CMD_WHISPER_ARMY_LOC", {{"hex", "5-5"}, {"squads", 3}}))
                               .toStdString()}}));
    // A whisper reveals the one kind asked for, so the other lines must be missing.
    EXPECT_EQ(text_of("whisper_1", "intel_stockpiles"), QString());
    EXPECT_EQ(text_of("whisper_2", "intel_armies"), QString());

    // What a save or a server may bring: missing and misshapen fields read with their defaults.
    load("five_seats", [](Value& state) {
        // Changed in the save: no research under way, an agenda the content does not know, and no
        // armies past the first three, which takes seat 3's away.
        player(state, 2)["research"] = "";
        player(state, 1)["agendas"] = {"no_such_agenda"};
        state["armies"].erase(state["armies"].begin() + 3, state["armies"].end());
    });
    Value view = session->view(0);
    // These two are changed in the view, after the session has built it. Text where a number
    // belongs and a missing key both read as 0, while the untouched command still shows 5.
    view["players"][2]["materiel"] = "plenty";
    view["players"][2].erase("energy");
    open_on(view, "diplomacy");
    EXPECT_EQ(text_of("whisper_2", "intel_stockpiles"),
              tr("CMD_WHISPER_REVEALED_STOCKPILES",
                 {{"materiel", 0},
                  {"energy", 0},
                  {"command", 5},
                  {"research", tr("CMD_WHISPER_RESEARCH_NONE").toStdString()}}));
    EXPECT_EQ(text_of("whisper_1", "intel_agendas"), tr("CMD_WHISPER_NO_AGENDAS"));
    EXPECT_EQ(text_of("whisper_3", "intel_armies"), tr("CMD_WHISPER_NO_ARMIES"));
}

// An edit far down the sheet keeps the body where the player had scrolled it.
TEST_F(CommandSheet, ARebuildKeepsTheScrollPosition) {
    load("five_seats");
    open("diplomacy");
    auto* area = screen->findChild<QScrollArea*>();
    ASSERT_NE(area, nullptr);
    // Lets the layout run, as the scroll range is not known before it.
    QCoreApplication::processEvents();
    const int bottom = area->verticalScrollBar()->maximum();
    // A sheet that fits without scrolling would make the final check pass for nothing.
    ASSERT_GT(bottom, 0);
    area->verticalScrollBar()->setValue(bottom);
    press("whisper_3", "whisper_armies");
    QCoreApplication::processEvents();
    // Found again because the edit rebuilds the sheet and the old area may be gone.
    area = screen->findChild<QScrollArea*>();
    EXPECT_EQ(area->verticalScrollBar()->value(), bottom);
}
