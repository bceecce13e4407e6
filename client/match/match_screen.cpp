// The match screen's turn loop: the opening seat, turn starts behind the hand-off cover, the
// round report, commits, the waiting and failure covers of an online seat, and the back request.
#include "client/match/match_screen.h"

#include <QKeyEvent>

#include "client/app/game_settings.h"
#include "client/app/screen_shape.h"
#include "client/map/hex_map_view.h"
#include "client/map/map_animator.h"
#include "client/map/scene/scene_node.h"
#include "client/map/table_camera.h"
#include "client/match/dispatch.h"
#include "client/match/match_cards.h"
#include "client/match/match_layout.h"
#include "client/match/match_selection.h"
#include "client/match/turn_state.h"
#include "client/sfx/sfx.h"
#include "client/ui/ui_kit.h"
#include "net/match_session.h"
#include "net/remote_session.h"
#include "platform/device.h"

// Runs a match as a cycle. The first show calls `_open`, which builds the table and enters
// `_begin_turn`; from there the round start is presented, and either `commit` or the session's
// `round_resolved` signal leads back to `_begin_turn`. The seat in `me_` keys the snapshots and
// the pending animation flags, so human seats sharing one device each get their own playback.
// Table and camera are null until `_open` has run, which is why the event handlers check `opened_`
// first.
MatchScreen::MatchScreen(std::shared_ptr<MatchSession> session, const Value& content,
                         ChatClient* chat, QWidget* parent)
    : Screen(parent),
      session_(session ? std::move(session) : std::make_shared<MatchSession>()),
      content_(content),
      chat_(chat),
      turn_(new TurnState(session_, content_, this)),
      selection_(new MatchSelection(this)) {
    setObjectName(QStringLiteral("match_screen"));
    setFocusPolicy(Qt::StrongFocus);
}

// The session is shared and can outlive the screen, while the connected lambdas hold a bare
// `this`; without these calls a later signal would reach a destroyed screen.
MatchScreen::~MatchScreen() {
    session_->round_resolved.disconnect(on_round_);
    session_->waiting_changed.disconnect(on_waiting_);
    session_->failed.disconnect(on_failed_);
    // Off the display an online match stops asking the server.
    if (session_->is_online()) {
        if (auto remote = std::dynamic_pointer_cast<RemoteSession>(session_)) remote->stop();
    }
}

QWidget* MatchScreen::layer() const {
    return table_;
}

std::array<double, 2> MatchScreen::padding() const {
    return UiKit::safe_padding(this);
}

void MatchScreen::showEvent(QShowEvent* event) {
    Screen::showEvent(event);
    // Hiding and showing the screen again must not build a second table or connect the signals
    // twice.
    if (!opened_) _open();
}

void MatchScreen::rebuild() {
    if (!opened_) return;
    // `_shape_changed` refreshes only when the wide flag flips, so the refresh after it serves a
    // rebuild in an unchanged shape.
    _shape_changed();
    refresh();
}

void MatchScreen::_open() {
    // Set first, because `refresh` returns at once while this is false and the first turn below
    // depends on it.
    opened_ = true;
    // The no-path note from `tap_cell` belongs to the selection it was raised for.
    connect(selection_, &MatchSelection::changed, this, [this] { note_.clear(); });
    connect(turn_, &TurnState::draft_changed, this, &MatchScreen::_save_draft);

    table_ = new HexMapView(this);
    table_->setObjectName(QStringLiteral("table"));
    // Sized by hand rather than by a layout, so the HUD and the first overlay are placed on
    // the table's real size from the start.
    table_->setGeometry(rect());
    table_->show();
    camera_ = new TableCamera(table_, this);
    connect(camera_, &TableCamera::table_tapped, this, [this](QVector3D origin, QVector3D dir) {
        if (animating()) return;
        tap_cell(table_->cell_on_ray(origin, dir));
    });
    // The narrow card popup sits beside its cell's point on screen, so a camera move shifts where
    // it belongs.
    connect(camera_, &TableCamera::moved, this, [this] { MatchLayout::place(*this); });
    _wire_animation();
    wide_ = ScreenShape::of(this);
    MatchLayout::build(*this);
    Sfx::music(QStringLiteral("map"), true);

    // The first living human seat that has not committed, else the first human seat.
    const std::vector<int64_t> humans = session_->human_seats();
    int64_t opening = humans.empty() ? 0 : humans.front();
    // The alive flags are read through a seat's view, so the turn state takes the fallback seat
    // before the search. With humans 0 and 2, where 0 has committed and 2 is alive and has not,
    // the opening seat becomes 2.
    turn_->set_seat(opening);
    const Value& players = Val::get_list(turn_->view(), "players");
    for (int64_t seat : humans) {
        if (Val::get_bool(Val::at(players, seat), "alive") && !session_->has_committed(seat)) {
            opening = seat;
            break;
        }
    }
    turn_->set_seat(opening);
    me_ = opening;
    table_->build(Val::get_map(turn_->view(), "map"), content_, false);
    camera_->frame(table_->bounds());

    _connect_session();
    // With several humans the table waits behind the cover; no round has been played on this
    // screen yet, so nothing is animated.
    _begin_turn(opening, humans.size() > 1, false);
    // An online player who comes back after committing must wait, not edit. This follows
    // `_begin_turn` so that the waiting cover takes the overlay slot from the report.
    if (session_->is_online() && session_->has_committed(me_) && !session_->is_finished())
        show_waiting();
}

void MatchScreen::_connect_session() {
    // Local sessions resolve inside `commit`; only their save failures are heard.
    on_failed_ = session_->failed.connect([this](const std::string& code) { _on_failed(code); });
    if (!session_->is_online()) return;
    on_round_ = session_->round_resolved.connect([this] {
        // Cleared before the turn starts, so a later `waiting_changed` cannot put the cover over
        // the playback or the report.
        waiting_up_ = false;
        _begin_turn(me_, false, true);
    });
    on_waiting_ = session_->waiting_changed.connect([this] {
        // The cover is built anew to renew its names, but only while it is up; otherwise a change
        // would push out whatever sheet is open.
        if (waiting_up_ && session_->has_committed(me_)) show_waiting();
    });
}

void MatchScreen::_on_failed(const std::string& code) {
    if (!session_->is_online()) {
        // A failed local save reaches the player as a card on the turn bar, until the next
        // good save; other local codes have nothing to show.
        if (code == "save") save_failed_ = true;
        return;
    }
    if (code == "save") return;
    // The failure cover takes the slot of the waiting cover, and a later `waiting_changed` must
    // not replace it.
    waiting_up_ = false;
    // The code picks the text key: "abc" would give MP_FAILED_ABC.
    const QString problem = QStringLiteral("MP_FAILED_") + QString::fromStdString(code).toUpper();
    QPointer<MatchScreen> self(this);
    set_overlay(MatchCards::waiting_cover(
        {}, problem,
        [self] {
            if (self) self->close_overlay();
        },
        [self] {
            if (self) Q_EMIT self->home_requested();
        }));
}

void MatchScreen::_save_draft() {
    // Cleared before the call, because a failure reported during the save sets it again.
    save_failed_ = false;
    session_->save_draft(me_);
}

// Seats a player and redraws the table for that seat. With a hand-off, the playback and report
// wait until the cover is dismissed; the pending flag stays in its map until then.
void MatchScreen::_begin_turn(int64_t seat, bool handoff, bool animate) {
    // Before the table shows the new view: a playback puts its pieces back where it found them.
    _stop_playback();
    me_ = seat;
    turn_->set_seat(seat);
    if (animate) pending_animation_[seat] = true;
    selection_->clear();
    _refresh_view();
    if (handoff) {
        QPointer<MatchScreen> self(this);
        set_overlay(MatchCards::handoff_cover(turn_->view(), seat, content_, [self] {
            if (!self) return;
            self->set_overlay(nullptr);
            self->_present_round_start();
        }));
        return;
    }
    _present_round_start();
}

void MatchScreen::_refresh_view() {
    // The turn state asks the session again only after a change the session reported.
    turn_->view();
    _peek_chat();
    refresh();
}

// Records where the current seat last saw the armies: the cells decide what the playback shows,
// and the positions are handed to it as the pieces' places. It is stored under `me_`, so it must
// run before the seat changes. An army without a node on the table gets a cell but no position.
void MatchScreen::_snapshot_army_cells() {
    std::map<int64_t, int64_t> cells;
    std::map<int64_t, QVector3D> positions;
    for (const Value& army : Val::get_list(turn_->view(), "armies")) {
        const int64_t id = Val::get_int(army, "id");
        cells[id] = Val::get_int(army, "cell", -1);
        if (SceneNode* node = table_ ? table_->army_node(id) : nullptr)
            positions[id] = node->position();
    }
    prev_cells_by_seat_[me_] = std::move(cells);
    prev_pos_by_seat_[me_] = std::move(positions);
}

// Looks at the first stronghold in the view's list that this seat owns; with none, the camera
// stays where it is.
void MatchScreen::focus_home() {
    for (const Value& hold : Val::get_list(turn_->view(), "strongholds")) {
        if (Val::get_int(hold, "owner", -1) != me_) continue;
        MatchLayout::look_at(*this, table_->cell_position(Val::get_int(hold, "cell", -1)),
                             HOME_CLOSENESS);
        return;
    }
}

void MatchScreen::commit() {
    Sfx::play(QStringLiteral("commit"));
    // Taken before the session commits, since a resolved round brings a new view and the old
    // places would be lost.
    _snapshot_army_cells();
    save_failed_ = false;
    const bool resolved = session_->commit(me_);
    if (session_->is_online()) {
        // A failure inside the commit put its own cover up; the waiting cover would hide it.
        if (session_->has_committed(me_)) show_waiting();
        return;
    }
    const std::vector<int64_t> humans = session_->human_seats();
    if (resolved)
        for (int64_t seat : humans) pending_animation_[seat] = true;
    const int64_t next = _next_seat(resolved);
    // With seats 0 and 1, seat 0's commit leaves the round open and hands over to 1; seat 1's
    // commit resolves it and hands back to 0 with animation. A lone human is followed by itself,
    // so no cover appears.
    _begin_turn(next, humans.size() > 1 && next != me_, resolved);
}

// Walks the human seats as a ring, starting after `me_` and trying `me_` last. With humans 0, 2, 5
// and `me_` 2, the order is 5, 0, 2. Dead seats are skipped, and committed ones too unless the
// round has just resolved. If nobody qualifies, the seat stays.
int64_t MatchScreen::_next_seat(bool resolved) {
    const std::vector<int64_t> humans = session_->human_seats();
    const Value& players = Val::get_list(turn_->view(), "players");
    const auto at = std::find(humans.begin(), humans.end(), me_);
    const size_t start = at == humans.end() ? 0 : size_t(at - humans.begin()) + 1;
    for (size_t i = 0; i < humans.size(); ++i) {
        const int64_t seat = humans[(start + i) % humans.size()];
        if (!Val::get_bool(Val::at(players, seat), "alive")) continue;
        if (resolved || !session_->has_committed(seat)) return seat;
    }
    return me_;
}

void MatchScreen::show_waiting() {
    waiting_up_ = true;
    QPointer<MatchScreen> self(this);
    set_overlay(MatchCards::waiting_cover(
        session_->waiting_names(), QString(),
        [self] {
            if (!self) return;
            // Dropped before `uncommit`, so a `waiting_changed` raised by that call does not bring
            // the cover back.
            self->waiting_up_ = false;
            self->session_->uncommit();
            self->close_overlay();
        },
        [self] {
            if (self) Q_EMIT self->home_requested();
        }));
}

void MatchScreen::show_dispatch() {
    auto* report = new Dispatch;
    report->setObjectName(QStringLiteral("dispatch"));
    QPointer<MatchScreen> self(this);
    connect(report, &Dispatch::closed, this, [this] { set_overlay(nullptr); });
    connect(report, &Dispatch::watch_requested, this, &MatchScreen::show_replay);
    connect(report, &Dispatch::home_requested, this, [this] { Q_EMIT home_requested(); });
    connect(report, &Dispatch::finish_requested, this, &MatchScreen::finish_with_bots);
    // Goes into the slot before it is filled, so the report already has its parent and full size
    // when `show_round` runs.
    set_overlay(report);
    report->show_round(turn_->view(), turn_->events(), content_, padding());
    // A closed replay returns here after asking for the battle track, so the map track is
    // requested again.
    Sfx::music(QStringLiteral("map"), true);
    MatchCards::dispatch_sound(turn_->view(), turn_->events(), me_, content_);
}

void MatchScreen::finish_with_bots() {
    save_failed_ = false;
    session_->finish_with_bots();
    _refresh_view();
    show_dispatch();
}

void MatchScreen::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Back || event->key() == Qt::Key_Escape) {
        event->accept();  // the back request no longer ends the program here
        _on_back();
        return;
    }
    Screen::keyPressEvent(event);
}

// One press undoes one step at most: first the playback, then move mode, then the selection, and
// with none of these left the menu opens. An open overlay stops the chain before move mode.
void MatchScreen::_on_back() {
    if (animating()) {
        animator_->skip();
        return;
    }
    if (overlay_) return;
    if (selection_->moving()) {
        cancel_move();
        return;
    }
    if (!selection_->is_empty()) {
        _apply([this] { selection_->clear(); });
        return;
    }
    show_menu();
}

void MatchScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    if (!opened_) return;
    table_->setGeometry(rect());
    // The overlay copies the table's rectangle, so the table has to be resized first.
    if (overlay_) overlay_->setGeometry(table_->rect());
    _shape_changed();
    MatchLayout::place(*this);
}

void MatchScreen::_shape_changed() {
    const bool wide = ScreenShape::of(this);
    if (wide == wide_) return;
    // The layout is held during a playback, so it is ended before the shape changes.
    if (animating()) animator_->skip();
    wide_ = wide;
    // Wide and narrow layouts settle the camera in different ways, so a card already settled must
    // be settled again.
    settled_ = Value::array();
    refresh();
}
