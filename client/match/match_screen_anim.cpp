// The match screen's round start: the round animation of what the seat saw happen since its
// last look at the table, played from the seat's snapshot, then the round report; and the battle
// replay opened from that report.
#include "client/app/game_settings.h"
#include "client/home/chat_strip.h"
#include "client/map/hex_map_view.h"
#include "client/map/map_animator.h"
#include "client/match/battle_replay.h"
#include "client/match/forces_bar.h"
#include "client/match/match_layout.h"
#include "client/match/match_screen.h"
#include "client/match/match_selection.h"
#include "client/match/table_marks.h"
#include "client/match/turn_state.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_panel.h"
#include "platform/device.h"

bool MatchScreen::animating() const {
    return animator_ && animator_->active();
}

void MatchScreen::_wire_animation() {
    animator_ = new MapAnimator(this);
    connect(animator_, &MapAnimator::finished, this, &MatchScreen::_on_animation_finished);
}

void MatchScreen::_stop_playback() {
    if (!animating()) return;
    animator_->stop_silent();
    _set_anim_hud(false);
}

void MatchScreen::_present_round_start() {
    // The flag is consumed whether or not an animation follows.
    const auto flag = pending_animation_.find(me_);
    const bool pending = flag != pending_animation_.end() && flag->second;
    if (flag != pending_animation_.end()) pending_animation_.erase(flag);
    const int speed = GameSettings::get_map_anim_speed();
    if (pending && Device::has_display() && speed > 0 && animator_) {
        // The seat's snapshot is used once: the next one is taken when this playback ends.
        std::map<int64_t, int64_t> cells = std::move(prev_cells_by_seat_[me_]);
        std::map<int64_t, QVector3D> positions = std::move(prev_pos_by_seat_[me_]);
        prev_cells_by_seat_.erase(me_);
        prev_pos_by_seat_.erase(me_);
        const Value beats =
            MapAnimator::extract_beats(turn_->events(), cells, turn_->view(), &turn_->index());
        if (!beats.empty()) {
            // An online seat's waiting cover would hide the playback and offer to change
            // orders of a round already resolved.
            set_overlay(nullptr);
            _set_anim_hud(true);
            // A playback that cannot start or schedule anything finishes inside `play`.
            animator_->play(table_, camera_, layer(), beats, speed, padding(), false, me_,
                            positions);
            return;
        }
    }
    _snapshot_army_cells();
    focus_home();
    show_dispatch();
}

void MatchScreen::_set_anim_hud(bool animating) {
    if (hud_.plate) hud_.plate->setVisible(!animating);
    if (hud_.dock) hud_.dock->setVisible(wide_ && !animating);
    if (hud_.strip) hud_.strip->setVisible(!animating && !selection_->moving());
    const bool side = !animating && !selection_->moving() && !strip_open();
    if (hud_.rail_plate) hud_.rail_plate->setVisible(side);
    if (ForcesBar* forces = hud_.forces) forces->setVisible(side);
    if (animating && hud_.card_plate) hud_.card_plate->hide();
}

void MatchScreen::_on_animation_finished() {
    _set_anim_hud(false);
    // The playback left its own route marks; only these are redrawn, not the whole table.
    table_->show_paths(
        TableMarks::paths(turn_->view(), turn_->index(), content_, turn_->draft(), *selection_));
    // The layout was held during the playback; the camera stays where it ended.
    MatchLayout::place(*this);
    _snapshot_army_cells();
    show_dispatch();
}

void MatchScreen::show_replay(int64_t cell) {
    Sfx::music(QStringLiteral("battle"));
    auto* replay = new BattleReplay;
    replay->setObjectName(QStringLiteral("battle_replay"));
    connect(replay, &BattleReplay::closed, this, &MatchScreen::show_dispatch);
    set_overlay(replay);
    replay->play(turn_->events(), cell, turn_->view(), content_, padding());
}
