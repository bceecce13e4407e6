// A seat's turn start on a real local session: each commit resolves the round, its events play
// as the round animation from the commit-time snapshot, and every battle of the round opens in
// the replay, which closes again.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "ai/simple_bot.h"
#include "client/map/hex_map_view.h"
#include "client/map/map_animator.h"
#include "client/map/table_camera.h"
#include "client/match/battle_replay.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_text.h"
#include "net/local_session.h"
#include "platform/device.h"
#include "rules/base/seed_plan.h"
#include "rules/map/map_index.h"
#include "tests/support/fake_ports.h"
#include "tests/support/manual_ui_clock.h"
#include "tests/support/test_data.h"

namespace {

// Drives seat 0 through at most 30 rounds on a hand-stepped clock. Each pass takes a snapshot,
// drafts bot orders, commits, animates the events and then opens one replay for each battle cell.
TEST(RoundFlow, CommitsAnimateAndEveryBattleReplays) {
    ManualUiClock clock;
    Device::use_profile(Device::Profile{false, true, {}});
    const Value& content = TestData::shipped_content();
    TestPorts::FakePorts fake;
    // Fixed draws make what the session takes from its entropy port the same on each run.
    fake.entropy.draws = {7, 11, 1};
    const auto session = LocalSession::create(fake.ports(), content,
                                              {"assize", "host", "kiln", "gale"}, {0}, "skirmish");
    ASSERT_NE(session, nullptr);
    HexMapView table;
    table.resize(720, 1280);
    TableCamera camera(&table);
    QWidget layer(&table);
    layer.resize(720, 1280);
    table.build(Val::get(session->view(0), "map"), content, false);
    MapAnimator anim;
    QSignalSpy finished(&anim, &MapAnimator::finished);
    int64_t animated = 0, replays = 0;
    for (int round = 0; round < 30 && !session->is_finished(); ++round) {
        // The seat's snapshot at its commit, then orders as a bot would give them.
        const Value before = session->view(0);
        // The table must show the pre-commit state before army nodes are read, because their
        // positions become the animation's starting points. An army without a node keeps its cell
        // but gets no position.
        table.show_match(before, Value::array());
        std::map<int64_t, int64_t> cells;
        std::map<int64_t, QVector3D> positions;
        for (const Value& a : Val::get_list(before, "armies")) {
            const int64_t id = Val::get_int(a, "id");
            cells[id] = Val::get_int(a, "cell");
            if (SceneNode* n = table.army_node(id)) positions[id] = n->position();
        }
        // The generator is rebuilt from 7, the round and the seat, so a round's orders don't
        // depend on draws made in earlier rounds.
        RulesRng rng = SeedPlan::bot_rng(7, Val::get_int(before, "round"), 0);
        *session->draft(0) = SimpleBot::plan(before, content, rng);
        ASSERT_TRUE(session->commit(0));
        const Value view = session->view(0);
        const Value events = session->events(0);
        // The table already shows the result of the round before play starts, which is why the old
        // cells and positions are passed on separately.
        table.show_match(view, Value::array());
        const auto index = MapIndex::of(Val::get(view, "map"), content);
        const Value beats = MapAnimator::extract_beats(events, cells, view, index.get());
        // The spy counts over the whole match, so each round is measured against its own starting
        // count. A round without beats must also finish exactly once.
        const int before_count = finished.count();
        anim.play(&table, &camera, &layer, beats, 1, {0, 0}, false, 0, positions);
        if (!beats.empty()) {
            ++animated;
            EXPECT_TRUE(anim.active());
            EXPECT_NE(anim.skip_button(), nullptr);
        }
        clock.advance(3400);
        EXPECT_EQ(finished.count(), before_count + 1);
        EXPECT_FALSE(anim.active());
        // Every battle the seat saw opens in the replay; its close is what brings the report back.
        std::set<int64_t> battles;
        for (const Value& e : events) {
            const std::string t = Val::get_text(e, "t");
            // A set keeps one entry per cell, so a cell with several such events is replayed once.
            if (t == "battle_ended" || t == "battle_continues")
                battles.insert(Val::get_int(e, "cell"));
        }
        for (const int64_t cell : battles) {
            BattleReplay replay;
            replay.resize(720, 1280);
            replay.play(events, cell, view, content, {0, 0});
            ASSERT_FALSE(replay.model()->steps().empty());
            ++replays;
            QSignalSpy closed(&replay, &BattleReplay::closed);
            clock.advance(2000);
            EXPECT_GE(replay.model()->step_index(), 1);
            for (auto* b : replay.findChildren<KitButton*>())
                if (b->text() == UiKit::t("REPLAY_SKIP")) b->click();
            EXPECT_TRUE(replay.model()->finished());
            // The buttons are searched again after the skip, and hidden ones are passed over, so
            // the close button is pressed only once it is on offer.
            for (auto* b : replay.findChildren<KitButton*>())
                if (b->text() == UiKit::t("REPLAY_CLOSE") && !b->isHidden()) b->click();
            EXPECT_EQ(closed.count(), 1);
        }
    }
    // These totals stop the test from passing on a match that had little to animate or no battle
    // at all.
    EXPECT_GT(animated, 5);
    EXPECT_GT(replays, 0);
    EXPECT_EQ(clock.pending_timers(), 0U);
    Device::use_profile(std::nullopt);
}

}  // namespace
