// The battle replay through its real widget on a manual clock: waits by speed, pause, step,
// speed and skip, what the cards, heading and detail show at each kind of step, bad logs, a
// turn of the device mid-replay, and pictures of a step and of the result.
#include "client/match/battle_replay.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/match/squad_card.h"
#include "client/ui/kit_button.h"
#include "rules/match/round_events.h"
#include "tests/support/screenshot.h"
#include "tests/support/test_data.h"
#include "tests/support/test_sound.h"

namespace {

using namespace RoundEvents;

constexpr int64_t CELL = 12;

Value squad(const char* unit, int64_t pool, int64_t slot, const char* name = "", int64_t rank = 0) {
    Value s = {{"unit", unit}, {"pool", pool}, {"slot", slot}, {"rank", rank}};
    if (*name) s["name"] = name;
    return s;
}

// Pools become slots from left to right: {7, 9, 10} puts 7 models in slot 0, 9 in slot 1 and 10 in
// slot 2. All share one unit, so a test tells the squads apart by side and slot.
Value line(std::initializer_list<int64_t> pools) {
    Value out = Value::array();
    int64_t slot = 0;
    for (int64_t p : pools) out.push_back(squad("writ_bearers", p, slot++));
    return out;
}

// The attacker is seat 0, which is also the viewer in view(), so list a fills our cards (side 0)
// and list d theirs (side 1). The defaults make the foe seat 1 with no garrison; an owner_d of -1
// stands for a defender that belongs to no seat.
Value state(int64_t round, Value a, Value d, int64_t owner_d = 1, bool garrison_d = false,
            bool garrison_a = false) {
    return battle_state(CELL, round, 0, false, 1, Value::array(),
                        battle_side(1, 0, garrison_a, "assault", std::move(a)),
                        battle_side(2, owner_d, garrison_d, "hold", std::move(d)));
}

// The wound and save dice follow from the other arguments, so a case need not spell them out. No
// hit dice means no wounds and no saves; a save_on of 7 cannot be reached on a six-sided die, so
// the saves are left out then too. The damage is taken as given and is not worked out from the
// dice.
Value fight(const char* side, int64_t squad, int64_t target, int64_t damage, int64_t save_on = 5,
            Value hit = Value::array({6, 2, 4})) {
    const bool hits = !hit.empty();
    return attack(CELL, 1, "fight", side, squad, target, 4, std::move(hit), 4,
                  hits ? Value::array({5, 1}) : Value::array(), save_on,
                  hits && save_on <= 6 ? Value::array({3}) : Value::array(), damage);
}

// Two battle rounds: shots, a charge, a blow, a morale test each.
Value two_rounds() {
    // Tests count on these positions: 0 line-up, 1 shot, 2 charge, 3 our blow, 4 morale, 5 the
    // state after the first round, 6 their blow, 7 the last state, 8 the closing event. The states
    // agree with the attacks: their slot 0 falls from 10 to 7 and slot 1 from 10 to 9, a loss of
    // 4, and our slot 0 falls from 10 to 8, a loss of 2. Change one and the other must follow.
    return Value::array(
        {state(0, line({10, 10, 10}), line({10, 10, 10})),
         attack(CELL, 1, "shoot", "a", 1, 1, 4, Value::array({5, 5}), 4, Value::array({4}), 5,
                Value::array({2}), 1),
         charge(CELL, "a", 0, 0, Value::array({5, 4}), 13, 9, true), fight("a", 0, 0, 3),
         morale(CELL, 1, "d", 0, Value::array({6, 5}), 11, 7, "shaken"),
         state(1, line({10, 10, 10}), line({7, 9, 10})), fight("d", 0, 0, 2),
         state(2, line({8, 10, 10}), line({7, 9, 10})), battle_continues(CELL, 1, 2, 0, 1, 2, 4)});
}

Value view() {
    Value terrain = Value::array();
    for (int i = 0; i < 40; ++i) terrain.push_back(0);
    return {{"me", 0}, {"map", {{"width", 8}, {"height", 5}, {"terrain", terrain}}}};
}

// TearDown frees the replay while the clock, the sound and the log still exist. The order of the
// members would give the clock and the sound the same protection, since C++ destroys them from the
// last to the first.
class Replay : public ::testing::Test {
  protected:
    void SetUp() override {
        ScreenShape::fit_size({720, 1280});
        GameSettings::set_replay_speed(1);
        replay_ = std::make_unique<BattleReplay>();
        replay_->resize(720, 1280);
        replay_->show();
    }
    void TearDown() override {
        replay_.reset();
        ScreenShape::fit_size({720, 1280});
    }
    void play(const Value& log, std::array<double, 2> pad = {0, 0}, const Value& v = view()) {
        log_ = log;
        replay_->play(log_, CELL, v, TestData::shipped_content(), pad);
    }
    // Children added to a shown page show from the next pass of the event loop.
    KitButton* button(const char* key) const {
        QCoreApplication::processEvents();
        for (auto* b : replay_->findChildren<KitButton*>())
            if (b->text() == UiKit::t(key) && b->isVisibleTo(replay_.get())) return b;
        // Null means missing or hidden alike, so a test can assert that a button is not offered.
        // Clicking the result without that check needs the button to be on show.
        return nullptr;
    }
    std::vector<QString> visible_buttons() const {
        QCoreApplication::processEvents();
        std::vector<QString> out;
        for (auto* b : replay_->findChildren<KitButton*>())
            if (b->isVisibleTo(replay_.get())) out.push_back(b->text());
        return out;
    }
    int64_t index() const { return replay_->model()->step_index(); }

    ManualUiClock clock_;
    TestSound sound_{
        clock_, {"sfx/battle_shoot", "sfx/battle_clash", "sfx/battle_charge", "sfx/battle_rout"}};
    std::unique_ptr<BattleReplay> replay_;
    Value log_;
};

// Each wait is 1800 ms divided by the speed: 1800, 900 and 450 for 1, 2 and 4. Stopping one
// millisecond short and then adding the last one pins the length from both sides.
TEST_F(Replay, WaitsFollowTheSpeedSettingWhichTheReplayNeverWrites) {
    struct Case {
        int setting;
        int64_t wait_msec;
    };
    for (const Case c : {Case{1, 1800}, Case{2, 900}, Case{4, 450}}) {
        SCOPED_TRACE(c.setting);
        GameSettings::set_replay_speed(c.setting);
        play(two_rounds());
        EXPECT_EQ(index(), 0);
        EXPECT_EQ(replay_->heading(), UiKit::t("REPLAY_LINEUP"));
        clock_.advance(c.wait_msec - 1);
        EXPECT_EQ(index(), 0);
        clock_.advance(1);
        EXPECT_EQ(index(), 1);
        replay_->play(Value::array(), CELL, view(), TestData::shipped_content(), {0, 0});
    }
    GameSettings::set_replay_speed(2);
    play(two_rounds());
    EXPECT_EQ(replay_->current_speed(), 2);
    // The button is looked up on each pass because its label changes with the speed; startsWith
    // allows for more text after the number. Two clicks take the speed from 2 back round to 1, and
    // the saved setting is still 2 afterwards.
    for (int i = 0; i < 2; ++i) {
        KitButton* speed = nullptr;
        for (auto* b : replay_->findChildren<KitButton*>())
            if (b->text().startsWith(
                    UiKit::t("REPLAY_SPEED", {{"speed", replay_->current_speed()}})))
                speed = b;
        ASSERT_NE(speed, nullptr);
        speed->click();
    }
    EXPECT_EQ(replay_->current_speed(), 1);
    EXPECT_EQ(GameSettings::get_replay_speed(), 2);
    clock_.advance(900);  // the wait under way keeps its length
    EXPECT_EQ(index(), 1);
    clock_.advance(1799);
    EXPECT_EQ(index(), 1);
    clock_.advance(1);
    EXPECT_EQ(index(), 2);
}

TEST_F(Replay, PauseStepPlaySkipAndClose) {
    play(two_rounds());
    ASSERT_NE(button("REPLAY_PAUSE"), nullptr);
    EXPECT_EQ(button("REPLAY_STEP"), nullptr);  // only while paused
    button("REPLAY_PAUSE")->click();
    EXPECT_FALSE(replay_->playing());
    clock_.advance(10000);
    EXPECT_EQ(index(), 0);
    ASSERT_NE(button("REPLAY_STEP"), nullptr);
    button("REPLAY_STEP")->click();
    EXPECT_EQ(index(), 1);
    // A single step must not start the timer, or the replay would run on while paused.
    EXPECT_EQ(clock_.pending_timers(), 0U);
    button("REPLAY_PLAY")->click();  // shows the next step at once and restarts the wait
    EXPECT_EQ(index(), 2);
    EXPECT_TRUE(replay_->playing());
    clock_.advance(1800);
    EXPECT_EQ(index(), 3);
    button("REPLAY_SKIP")->click();
    EXPECT_TRUE(replay_->model()->finished());
    EXPECT_EQ(replay_->heading(), UiKit::t("REPLAY_RESULT_ON"));
    // The numbers match the fall between the first state and the last: ours from 10 to 8 is 2,
    // theirs from 10 to 7 and from 10 to 9 is 3 + 1 = 4.
    EXPECT_EQ(replay_->detail(), UiKit::t("REPLAY_LOSSES", {{"mine", 2}, {"theirs", 4}}));
    EXPECT_EQ(visible_buttons(), std::vector<QString>{UiKit::t("REPLAY_CLOSE")});
    EXPECT_TRUE(button("REPLAY_CLOSE")->active());
    // The squads of the last state.
    EXPECT_EQ(replay_->card(0, 0)->look().count,
              UiKit::t("REPLAY_MODELS", {{"now", 8}, {"max", 10}}));
    EXPECT_EQ(clock_.pending_timers(), 0U);
    QSignalSpy closed(replay_.get(), &BattleReplay::closed);
    button("REPLAY_CLOSE")->click();
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(Replay, StepsShowTheirHeadingsDiceAndCards) {
    play(two_rounds());
    button("REPLAY_PAUSE")->click();
    auto next = [&] { button("REPLAY_STEP")->click(); };
    const QString yours =
        UiKit::t("REPLAY_YOUR", {{"unit", UiKit::t("UNIT_WRIT_BEARERS").toStdString()}});
    const QString theirs =
        UiKit::t("REPLAY_THEIR", {{"unit", UiKit::t("UNIT_WRIT_BEARERS").toStdString()}});
    next();  // the shot: held back
    EXPECT_EQ(replay_->heading(), UiKit::t("REPLAY_SHOOT", {{"who", yours.toStdString()},
                                                            {"target", theirs.toStdString()}}));
    EXPECT_EQ(replay_->card(0, 1)->look().mark, SquadCard::Mark::Acting);
    EXPECT_EQ(replay_->card(1, 1)->look().mark, SquadCard::Mark::Targeted);
    EXPECT_EQ(replay_->card(1, 1)->look().damage, UiKit::t("REPLAY_DMG", {{"damage", 1}}));
    // The damage label shows 1 at once but the pool stays at 10; the loss comes off on the
    // following step, when the card reads 9. A blow differs: its 3 damage comes off in its own
    // step.
    EXPECT_EQ(replay_->card(1, 1)->look().pool, 10);
    EXPECT_TRUE(replay_->detail().contains(
        "<b style=\"color:#c9a45c\">5</b> <b style=\"color:#c9a45c\">5</b>"));
    next();  // the charge: the shot lands
    EXPECT_EQ(replay_->card(1, 1)->look().pool, 9);
    // The heading shows the logged total of 13, which is more than the 5 + 4 = 9 on the dice; it
    // is not added up from them.
    EXPECT_EQ(
        replay_->heading(),
        UiKit::t("REPLAY_CHARGE",
                 {{"who", yours.toStdString()}, {"a", 5}, {"b", 4}, {"total", 13}, {"need", 9}}));
    EXPECT_TRUE(replay_->detail().contains(UiKit::t("REPLAY_CHARGE_OK")));
    EXPECT_TRUE(replay_->detail().contains(BattleReplay::DETAIL_GOOD));
    EXPECT_EQ(replay_->card(0, 0)->look().badge, UiKit::t("REPLAY_CHARGED"));
    EXPECT_EQ(replay_->card(1, 0)->look().badge, UiKit::t("REPLAY_LOCKED"));
    next();  // a blow lands on its own step
    EXPECT_EQ(replay_->card(1, 0)->look().pool, 7);
    EXPECT_EQ(replay_->card(1, 0)->look().count,
              UiKit::t("REPLAY_MODELS", {{"now", 7}, {"max", 10}}));
    EXPECT_EQ(replay_->card(1, 0)->look().damage, UiKit::t("REPLAY_DMG", {{"damage", 3}}));
    EXPECT_EQ(replay_->card(1, 0)->look().health, BattleReplay::health_color(0.7));
    next();  // morale
    EXPECT_EQ(replay_->heading(),
              UiKit::t("REPLAY_MORALE", {{"who", theirs.toStdString()}, {"total", 11}, {"ld", 7}}));
    EXPECT_TRUE(replay_->detail().contains(UiKit::t("REPLAY_MORALE_shaken")));
    EXPECT_FALSE(replay_->detail().contains(BattleReplay::DIE_LIT));  // no morale die lit
    EXPECT_EQ(replay_->card(1, 0)->look().badge, UiKit::t("REPLAY_SHAKEN"));
    EXPECT_EQ(replay_->card(1, 1)->look().mark, SquadCard::Mark::None);
    next();
    EXPECT_EQ(replay_->heading(), UiKit::t("REPLAY_ROUND_DONE", {{"round", 1}}));
    EXPECT_TRUE(replay_->detail().isEmpty());

    // The dice lines of an attack, each beginning with its text.
    const QString hit = UiKit::t("REPLAY_HIT", {{"need", 4}}) + ":  ";
    const QString wound = UiKit::t("REPLAY_WOUND", {{"need", 4}}) + ":  ";
    const QString save = UiKit::t("REPLAY_SAVE", {{"need", 5}}) + ":  ";
    // The last entry of starts is an empty string that stands for the damage line, so the list has
    // as many entries as the detail has lines. That line is checked on its own below, by its text
    // and colour.
    struct Lines {
        const char* name;
        Value attack;
        std::vector<QString> starts;
    };
    // With no hits the detail goes straight from the hit line to the damage, since there is
    // nothing to wound or save. With a save_on of 7 the save line gives way to a plain notice.
    const Lines lines[] = {
        {"a hit with no save possible",
         fight("a", 0, 0, 2, 7),
         {hit, wound, UiKit::t("REPLAY_NO_SAVE"), ""}},
        {"no hits", fight("a", 0, 0, 0, 5, Value::array()), {hit, ""}},
        {"a saved hit", fight("a", 0, 0, 0), {hit, wound, save, ""}},
    };
    for (const Lines& c : lines) {
        SCOPED_TRACE(c.name);
        play(Value::array({state(0, line({10}), line({10})), c.attack}));
        button("REPLAY_PAUSE")->click();
        next();
        const QStringList got = replay_->detail().split("<br>");
        ASSERT_EQ(size_t(got.size()), c.starts.size());
        for (size_t i = 0; i + 1 < c.starts.size(); ++i)
            EXPECT_TRUE(got[qsizetype(i)].startsWith(c.starts[i].toHtmlEscaped()))
                << got[qsizetype(i)].toStdString();
        // The colour depends on whether the damage is zero: 0 gives the good colour, 2 the bad
        // one. All three attacks come from our side.
        const int64_t damage = Val::get_int(c.attack, "damage");
        EXPECT_TRUE(got.back().contains(UiKit::t("REPLAY_DAMAGE", {{"damage", damage}})));
        EXPECT_TRUE(got.back().contains(damage == 0 ? BattleReplay::DETAIL_GOOD
                                                    : BattleReplay::DETAIL_BAD));
    }
}

// A slot may hold more than one squad in the log but has one card. A living squad wins over a dead
// one, and if all are dead the first is shown: slot 0 becomes the halberdiers with 5 models, slot
// 1 the dead bearers.
TEST_F(Replay, SlotsNamesAndBadLogs) {
    // Slot 0 of mine holds a dead squad and a later living one; slot 1 only dead ones.
    Value mine = Value::array({squad("writ_bearers", 0, 0), squad("seal_halberdiers", 5, 0),
                               squad("writ_bearers", 0, 1), squad("seal_halberdiers", 0, 1),
                               squad("assize_justiciar", 5, 2, "FACTION_ASSIZE_LEADER", 4),
                               squad("no_such_unit", 3, 3)});
    play(Value::array({state(0, mine, line({10}), -1, true)}));
    EXPECT_EQ(replay_->card(0, 0)->look().name, UiKit::t("UNIT_SEAL_HALBERDIERS"));
    EXPECT_EQ(replay_->card(0, 1)->look().name, UiKit::t("UNIT_WRIT_BEARERS"));
    EXPECT_EQ(replay_->card(0, 1)->look().badge, UiKit::t("REPLAY_DEAD"));
    EXPECT_TRUE(replay_->card(0, 1)->look().gone);
    EXPECT_EQ(replay_->card(0, 2)->look().stars, 3);
    EXPECT_EQ(replay_->card(0, 2)->look().badge, UiKit::t("CHARACTER_LORD"));
    EXPECT_EQ(replay_->card(0, 2)->look().icon, "role_lord");
    EXPECT_EQ(replay_->card(0, 3)->look().name, "no_such_unit");  // named by its id
    EXPECT_TRUE(replay_->card(0, 4)->look().empty);
    EXPECT_EQ(replay_->side_name(1), UiKit::t("REPLAY_WARDENS"));
    EXPECT_EQ(replay_->side_name(0), UiKit::t("REPLAY_YOU", {{"seat", 1}}));

    // The second row marks our own side as a garrison and still expects the plain name for us: the
    // garrison label is for the foe. Owner 2 is shown as seat 3, as seats count from 0 in the log
    // and from 1 on screen.
    struct Names {
        int64_t owner_d;
        bool garrison_d, garrison_a;
        const char* foe;
        const char* me;
    };
    for (const Names n : {Names{1, true, false, "REPLAY_GARRISON", "REPLAY_YOU"},
                          Names{2, false, true, "REPLAY_FOE", "REPLAY_YOU"}}) {
        play(Value::array({state(0, line({1}), line({1}), n.owner_d, n.garrison_d, n.garrison_a)}));
        EXPECT_EQ(replay_->side_name(1), UiKit::t(n.foe, {{"seat", n.owner_d + 1}}));
        EXPECT_EQ(replay_->side_name(0), UiKit::t(n.me, {{"seat", 1}}));
    }

    // A server's morale result is shown as text, never as markup.
    play(Value::array({state(0, line({10}), line({10})),
                       morale(CELL, 1, "a", 0, Value::array({1, 2}), 3, 7, "<img src=x>")}));
    clock_.advance(1800);
    EXPECT_FALSE(replay_->detail().contains("<img"));
    // The escaped form must be there, so the unknown result is shown and not just dropped.
    EXPECT_TRUE(replay_->detail().contains("&lt;img src=x&gt;"));

    // No logged step: the title and a close button only, no timer.
    play(Value::array({battle_ended(CELL, 1, 2, 0, 1, "a", 1, 1, false, "")}));
    EXPECT_EQ(visible_buttons(), std::vector<QString>{UiKit::t("REPLAY_CLOSE")});
    EXPECT_EQ(clock_.pending_timers(), 0U);
    EXPECT_EQ(replay_->card(0, 0), nullptr);
}

TEST_F(Replay, TurningTheDeviceKeepsTheStepMarksAndTimer) {
    play(two_rounds());
    clock_.advance(1800);
    EXPECT_EQ(index(), 1);
    ScreenShape::fit_size({1280, 720});
    replay_->resize(1280, 720);
    // No clock time passes during the turn, so the step may not change and the full 1800 ms are
    // still to come.
    EXPECT_EQ(index(), 1);
    ASSERT_NE(replay_->card(0, 1), nullptr);
    EXPECT_EQ(replay_->card(0, 1)->look().mark, SquadCard::Mark::Acting);
    EXPECT_EQ(replay_->card(0, 1)->minimumHeight(), UiKit::px(BattleReplay::CARD_HEIGHT_WIDE));
    clock_.advance(1800);
    EXPECT_EQ(index(), 2);
    // Freed mid-wait, it leaves no timer.
    replay_.reset();
    EXPECT_EQ(clock_.pending_timers(), 0U);
}

TEST_F(Replay, HealthColours) {
    // The borders belong to the lower band: 0.6 is already the edge colour and 0.3 already the bad
    // one. So the good colour needs more than 0.6 and the edge colour more than 0.3.
    struct Case {
        double ratio;
        QColor want;
    };
    for (const Case c : {Case{1.0, UiKit::GOOD}, Case{0.61, UiKit::GOOD}, Case{0.6, UiKit::EDGE},
                         Case{0.31, UiKit::EDGE}, Case{0.3, UiKit::BAD}, Case{0, UiKit::BAD}})
        EXPECT_EQ(BattleReplay::health_color(c.ratio), c.want) << c.ratio;
}

TEST_F(Replay, ScreensMidStepAndResult) {
    if (!Screenshot::on_display()) GTEST_SKIP() << "needs a display";
    for (const QSize size : {QSize(720, 1280), QSize(1280, 720)}) {
        SCOPED_TRACE(size.width());
        ScreenShape::fit_size(size);
        replay_ = std::make_unique<BattleReplay>();
        replay_->resize(size);
        replay_->show();
        Value mine = line({10, 10, 10});
        mine.push_back(squad("assize_justiciar", 5, 4, "", 2));
        Value log = two_rounds();
        // Overwrites the line-up and the state after the first round, at positions 0 and 5 of
        // two_rounds(). An event inserted before them would shift these positions.
        log[0] = state(0, mine, line({10, 10, 10, 6}));
        log[5] = state(1, mine, line({7, 9, 10, 6}));
        play(log, {0, 0});
        clock_.advance(1800 * 3);  // the blow on their first squad
        // A turn of the real event loop lets Qt lay out and paint before the grab; the manual
        // clock does not do that.
        QTest::qWait(1);
        const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
        Screenshot::expect_matches(Screenshot::grab(*replay_), "replay_step_" + tag);
        button("REPLAY_SKIP")->click();
        QTest::qWait(1);
        Screenshot::expect_matches(Screenshot::grab(*replay_), "replay_result_" + tag);
    }
}

}  // namespace
