// A whole hot-seat match through the real widgets: two humans and two bots on a skirmish map,
// cells tapped on the table, routes confirmed on the turn bar, commits, hand-offs and reports,
// to the final report and home; the match's last state is pinned by its hash.
#include <QSignalSpy>

#include "client/match/match_cards.h"
#include "client/match/order_draft.h"
#include "rules/base/canon.h"
#include "rules/map/map_index.h"
#include "rules/military/movement.h"
#include "rules/rules.h"
#include "tests/client/match/match_screen_fixture.h"

namespace {

using ScreenFixture::content;

// The state hash after the scripted match below; moves only when rules, content, bots or the
// way this test plays change.
constexpr const char* FINAL_HASH =
    "7b4c823f06d21d3814a6eae7a7db732c692d66c33e8f36609c8058749cfa7a60";

struct MatchHotSeatTest : ScreenFixture::Base {
    int taps_on_screen = 0;

    // Pans the table over the cell as a player would, then taps its middle.
    void tap_on_table(int64_t cell) {
        screen->camera()->look_at_point(screen->table()->cell_position(cell), 0);
        tap(cell);
        ++taps_on_screen;
    }

    // Picks the army by tapping its cell until the cycle reaches it.
    bool select_army(const Value& army) {
        const int64_t id = Val::get_int(army, "id");
        for (int i = 0; i < 6; ++i) {
            tap_on_table(Val::get_int(army, "cell"));
            if (screen->selection().is_army() && screen->selection().id() == id) return true;
        }
        return false;
    }

    // Routes every own field army to a cell it reaches this round, chosen by the round.
    void draft_turn() {
        const int64_t round = Val::get_int(view(), "round");
        for (const Value& army : own_armies()) {
            if (!select_army(army)) continue;
            screen->start_move();  // the army card's move button, until that card exists
            const auto index = MapIndex::of(Val::get_map(view(), "map"), content());
            const std::set<int64_t> reach =
                Movement::reach(*index, content(), army, false, view());
            if (reach.empty()) {
                ASSERT_TRUE(press(screen->hud().plate, QStringLiteral("MOVE_CANCEL")));
                continue;
            }
            auto at = reach.begin();
            std::advance(at, (round * 7 + Val::get_int(army, "id")) % int64_t(reach.size()));
            tap_on_table(*at);
            const std::string type = Val::get_text(screen->selection().pending(), "type");
            QString key = QStringLiteral("MOVE_CONFIRM");
            if (type == "assault") key = QStringLiteral("MOVE_CONFIRM_ASSAULT");
            ASSERT_TRUE(press(screen->hud().plate, key)) << type;
            settle();
        }
    }
};

TEST_F(MatchHotSeatTest, TwoHumansAndTwoBotsPlayToTheFinalReport) {
    fake.entropy.draws = {17, 4, 99, 23};
    make({0, 1}, {"assize", "host", "kiln", "gale"});
    open();
    QSignalSpy home(screen.get(), &Screen::home_requested);
    int commits = 0;
    for (int step = 0; step < 3000 && home.isEmpty(); ++step) {
        if (overlay() && !report()) {
            go_on();
            continue;
        }
        if (report()) {
            if (press(overlay(), QStringLiteral("END_HOME"))) break;
            if (!press(overlay(), QStringLiteral("END_WATCH"))) to_map();
            settle();
            continue;
        }
        draft_turn();
        if (HasFatalFailure()) return;
        const int64_t me = screen->me();
        const Value draft = *screen->turn().draft().data();
        EXPECT_EQ(Rules::validate(local->state(), me, draft, content()),
                  std::vector<std::string>{})
            << "round " << Val::get_int(local->state(), "round") << ", seat " << me;
        auto* commit = screen->hud().plate->findChild<KitButton*>(QStringLiteral("commit"));
        ASSERT_TRUE(commit);
        commit->click();
        settle();
        ++commits;
    }
    ASSERT_EQ(home.count(), 1) << "the final report leads home";
    EXPECT_TRUE(local->is_finished());
    EXPECT_GT(commits, 10);
    EXPECT_GT(taps_on_screen, commits);
    EXPECT_EQ(Canon::hash_of(local->state()), FINAL_HASH)
        << "after round " << Val::get_int(local->state(), "round");
}

}  // namespace
