// A seeded random walk of presses on the match screen's cards and sheets over bot-played
// matches: no press crashes, the drafted Orders pass the rules but for a standing queue the
// recruitment sheet marks as out of reach, and the round takes every drafted order.
#include "rules/economy/settlements.h"

#include <random>

#include "client/match/army_recruit_sheet.h"
#include "client/match/order_draft.h"
#include "rules/military/armies.h"
#include "rules/rules.h"
#include "tests/client/match/match_screen_fixture.h"

namespace {

using ScreenFixture::Base;
using ScreenFixture::content;

constexpr int ROUNDS = 6;
constexpr int PRESSES = 24;

struct SheetWalk : Base {
    // Gives the buttons a user could press under a root: findChildren looks through the whole
    // subtree, and a disabled button is left out because click() on it does nothing and would
    // waste a press. isVisibleTo(root) ignores the state of the root's own parents. A null root
    // gives an empty list, so callers may pass a card or sheet that is not there.
    std::vector<KitButton*> pressable(QWidget* root) {
        std::vector<KitButton*> out;
        if (!root) return out;
        for (KitButton* b : root->findChildren<KitButton*>())
            if (b->isEnabled() && b->isVisibleTo(root)) out.push_back(b);
        return out;
    }
    // A stronghold without an owner reads as -1 and so does not match the player's seat.
    std::vector<int64_t> own_holds() {
        std::vector<int64_t> out;
        for (const Value& h : Val::get_list(view(), "strongholds"))
            if (Val::get_int(h, "owner", -1) == screen->me()) out.push_back(Val::get_int(h, "id"));
        return out;
    }
    // A line the sheets may leave: a queue standing from an earlier round whose army is now out
    // of reach, which the recruitment sheet shows locked.
    bool standing_queue(const std::string& line) {
        // The prefix is eight characters long, so substr(8) starts at the army's id: "recruit 12:
        // ..." gives 12, since stoll stops at the first character that is not a digit. It throws
        // if no number follows the prefix.
        if (line.rfind("recruit ", 0) != 0) return false;
        const int64_t id = std::stoll(line.substr(8));
        const Value* army = Armies::by_id(local->state(), id);
        if (!army) return false;
        const Value queue = Val::get_list(*army, "queue");
        // An empty queue must be turned down here, or the loop below would have nothing to object
        // to and the line would be excused.
        if (queue.empty()) return false;
        // One unit that is not locked is enough to make the line a real failure; the excuse holds
        // for a queue that is locked from end to end.
        for (const Value& unit : queue)
            if (!ArmyRecruitSheet::unit_offer(view(), content(), *army, queue, Val::to_text(unit))
                     .locked)
                return false;
        return true;
    }
};

}  // namespace

TEST_F(SheetWalk, PressesOverBotMatchesLeaveOrdersTheRulesTake) {
    int64_t sheet_presses = 0;
    for (uint32_t seed : {5u, 17u}) {
        SCOPED_TRACE(seed);
        // On the second seed the first seed's screen is still in place, so it is dropped and
        // flushed before make() sets up the next match.
        screen.reset();
        flush();
        // Fixed draws make each seed's match repeatable: seed 5 gives 39595, 5 and 155.
        fake.entropy.draws = {seed * 7919u, seed, seed * 31u};
        make({0});
        open();
        // The raw output of mt19937 is fixed by the standard, and taking it modulo a count keeps
        // the walk the same on every platform. The standard distributions give no such promise, so
        // a failing seed could not be replayed elsewhere with them.
        std::mt19937 pick(seed);
        for (int r = 0; r < ROUNDS && !local->is_finished(); ++r) {
            if (report()) to_map();
            if (!Val::get_bool(screen->turn().player(), "alive")) break;
            SCOPED_TRACE(Val::get_int(view(), "round"));
            for (int p = 0; p < PRESSES; ++p) {
                // A press may have left the screen choosing a move target. That mode is ended
                // first, so each press starts from the plain map or from an open sheet.
                if (screen->selection().moving()) screen->cancel_move();
                if (QWidget* sheet = overlay()) {
                    const std::vector<KitButton*> buttons = pressable(sheet);
                    // A sheet with nothing to press would hold the walk for the rest of the round,
                    // so it is closed at the cost of one press.
                    if (buttons.empty()) {
                        screen->close_overlay();
                        continue;
                    }
                    KitButton* b = buttons[pick() % buttons.size()];
                    // The name is read before the click, so a failure can still name the button if
                    // the press takes the sheet and its buttons away.
                    SCOPED_TRACE(b->objectName().toStdString());
                    b->click();
                    settle();
                    ++sheet_presses;
                    continue;
                }
                switch (pick() % 4) {
                    case 0: {
                        const std::vector<Value> armies = own_armies();
                        if (!armies.empty())
                            screen->pick_army(Val::get_int(armies[pick() % armies.size()], "id"));
                        break;
                    }
                    case 1: {
                        const std::vector<int64_t> holds = own_holds();
                        if (!holds.empty()) screen->pick_hold(holds[pick() % holds.size()]);
                        break;
                    }
                    case 2:
                        screen->show_forces(QString());
                        break;
                    default: {
                        const std::vector<KitButton*> buttons = pressable(screen->hud().card);
                        if (!buttons.empty()) buttons[pick() % buttons.size()]->click();
                        break;
                    }
                }
                settle();
            }
            // The last press can leave a move or a sheet open; both are closed before the draft is
            // judged and committed.
            if (screen->selection().moving()) screen->cancel_move();
            screen->close_overlay();
            settle();
            for (const std::string& line :
                 Rules::validate(local->state(), 0, *local->draft(0), content()))
                EXPECT_TRUE(standing_queue(line)) << line;
            screen->commit();
            settle();
            // Events that carry no player read as -1 and are skipped; the check is for seat 0,
            // whose orders the walk drafted.
            for (const Value& e : local->last_events())
                if (Val::get_int(e, "player", -1) == 0) {
                    EXPECT_NE(Val::get_text(e, "t"), "order_rejected") << e.dump();
                }
        }
    }
    // The walk has at most 2 * 6 * 24 = 288 presses. More than 20 must land on a sheet, or the
    // test would pass without having tried the sheets.
    EXPECT_GT(sheet_presses, 20);
}
