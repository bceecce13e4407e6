// A seeded random walk of presses on the command screen over bot-played matches: every press
// gives Orders the rules accept, and what the walk drafted is taken at the round.
#include <algorithm>
#include <random>

#include <gtest/gtest.h>

#include "ai/simple_bot.h"
#include "rules/base/seed_plan.h"
#include "tests/client/match/command_fixture.h"

namespace {

using CommandFixture::content;

// Ten rounds of 14 presses for three seeds make at most 420 presses; a match that ends early or a
// section without buttons lowers that.
constexpr int ROUNDS = 10;
constexpr int PRESSES = 14;
const char* const SECTIONS[] = {"research", "doctrine", "diplomacy"};

// The walk demands exactly one change per press, so disabled buttons and the one named done are
// kept out. The pointers belong to the screen, which is why the list is gathered again after each
// open.
std::vector<KitButton*> pressable(CommandScreen& screen) {
    std::vector<KitButton*> out;
    for (auto* b : screen.findChildren<KitButton*>())
        if (b->isEnabled() && b->objectName() != QLatin1String("done")) out.push_back(b);
    return out;
}

const Value& me_in(const Value& state) {
    return Val::at(Val::get_list(state, "players"), 0);
}

}  // namespace

TEST(CommandWalk, PressesOverBotMatchesGiveOrdersTheRulesTake) {
    UiKit::load_default_translations();
    ManualUiClock clock;
    int64_t diplomacy_presses = 0;
    for (uint32_t seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        TestPorts::FakePorts fake;
        // The draws follow from the seed, 3 giving 23757, 3 and 93, so a failing match can be
        // played again.
        fake.entropy.draws = {seed * 7919u, seed, seed * 31u};
        const auto s = LocalSession::create(fake.ports(), content(), {"assize", "host", "kiln"},
                                            {0}, "skirmish");
        ASSERT_NE(s, nullptr);
        // One generator lasts the whole match, so its rounds get different presses. The C++
        // standard fixes the output of mt19937, and plain modulo keeps the picks the same across
        // standard libraries, which a distribution would not promise.
        std::mt19937 pick(seed);
        for (int r = 0; r < ROUNDS && !s->is_finished(); ++r) {
            // Leaves this match once seat 0 is out; the next seed still runs.
            if (!Val::get_bool(me_in(s->state()), "alive")) break;
            const int64_t round = Val::get_int(s->state(), "round");
            SCOPED_TRACE(round);
            // Nothing is committed until the presses are over, so one view serves the whole round.
            const Value view = s->view(0);
            // The seat plays as a bot would, then the walk presses on top of it.
            RulesRng bot = SeedPlan::bot_rng(s->master_seed() + 1, round, 0);
            *s->draft(0) = SimpleBot::plan(view, content(), bot);
            // An empty list means the rules accept the orders. The bot's plan is checked before
            // any press, so that a later refusal can be laid to the press.
            ASSERT_EQ(Rules::validate(s->state(), 0, *s->draft(0), content()),
                      std::vector<std::string>{});

            CommandScreen screen;
            screen.resize(720, 1280);
            int changes = 0;
            // The handler saves the draft on each change, which is what the rename count below
            // measures.
            QObject::connect(&screen, &CommandScreen::changed, &screen, [&] {
                ++changes;
                s->save_draft(0);
            });
            for (int p = 0; p < PRESSES; ++p) {
                const char* section = SECTIONS[pick() % 3];
                // Opening again on the same draft lets the presses of a round build on one
                // another, across sections.
                screen.open(view, s->draft(0), content(), {0, 0}, QString::fromLatin1(section));
                const std::vector<KitButton*> buttons = pressable(screen);
                if (buttons.empty()) continue;
                KitButton* b = buttons[pick() % buttons.size()];
                SCOPED_TRACE(b->objectName().toStdString());
                diplomacy_presses += std::string(section) == "diplomacy";
                // Both counters are read just before the click: afterwards a difference of 0 means
                // the press was lost and 2 means it was handled twice. A save is recognised by its
                // file rename.
                const int before = changes;
                const int saves = fake.files.count(TestPorts::Op::Rename);
                QTest::mouseClick(b, Qt::LeftButton);
                CommandFixture::settle();
                EXPECT_EQ(changes, before + 1);
                EXPECT_EQ(fake.files.count(TestPorts::Op::Rename), saves + 1);
                EXPECT_EQ(Rules::validate(s->state(), 0, *s->draft(0), content()),
                          std::vector<std::string>{});
            }

            // Copied before the commit, so the checks below compare with what was handed in.
            const Value drafted = *s->draft(0);
            const OrderDraft orders(std::make_shared<Value>(drafted), content());
            // Breaks are paid first, so a whisper drafted before a break may go unpaid.
            const bool short_of_command = Val::get_int(me_in(s->state()), "command") -
                                              orders.command_spent() - orders.break_cost(view) <
                                          0;
            // The shortage has to be worked out before this call, from the command held before the
            // round: 3 held, 2 spent and 2 for breaks leave -1, which is short.
            s->commit(0);

            bool doctrine_taken = false;
            for (const Value& e : s->last_events()) {
                // The default of -1 keeps an event without a player from being taken for seat 0.
                if (Val::get_int(e, "player", -1) != 0) continue;
                const std::string kind = Val::get_text(e, "t");
                if (kind == "order_rejected") {
                    EXPECT_NE(Val::get_text(e, "what"), "diplomacy") << e.dump();
                    if (Val::get_text(e, "what") == "whispers") {
                        EXPECT_TRUE(short_of_command) << e.dump();
                    }
                }
                doctrine_taken = doctrine_taken || (kind == "doctrine_chosen" &&
                                                    Val::get_text(e, "doctrine") ==
                                                        Val::get_text(drafted, "doctrine"));
            }
            const Value& me = me_in(s->state());
            // A drafted tech may still be in progress or may have been finished within the round,
            // so either place counts as accepted.
            if (const std::string tech = Val::get_text(drafted, "research"); !tech.empty()) {
                const std::vector<std::string> known = Val::text_list(Val::get_list(me, "techs"));
                EXPECT_TRUE(Val::get_text(me, "research") == tech ||
                            std::find(known.begin(), known.end(), tech) != known.end())
                    << tech;
            }
            if (Val::has(drafted, "doctrine")) {
                EXPECT_TRUE(doctrine_taken);
            }
            if (Val::has(drafted, "agendas")) {
                EXPECT_EQ(Val::get(me, "agendas"), Val::get(drafted, "agendas"));
            }
        }
    }
    // Sections are picked at random, so this shows that the walk did reach diplomacy and that its
    // checks there were not empty.
    EXPECT_GT(diplomacy_presses, 0);
}
