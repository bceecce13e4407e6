// The round animation's playback: one main timeline of moments sampled at the clock's time on
// frames asked for one at a time while active, with a side timeline per sliding piece and per
// pulse ring. Pieces and rings are found again at each use, so a freed table gets no call.
#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>

#include <QEvent>
#include <QWidget>

#include "client/map/board_grid.h"
#include "client/map/hex_map_view.h"
#include "client/map/map_animator.h"
#include "client/map/piece_layer.h"
#include "client/map/scene/scene_node.h"
#include "client/map/table_camera.h"
#include "client/sfx/sfx.h"
#include "client/ui/kit_button.h"
#include "client/ui/ui_kit.h"
#include "platform/device.h"
#include "platform/ui_clock.h"

namespace {

// Moments of the timeline are sums of scaled times; the clock reads whole milliseconds.
constexpr double MOMENT_SLACK = 0.0005;
// Keeps the delay positive when the next moment is already due.
constexpr double SHORTEST_WAIT = 0.001;

// An absent key gives no value, which keeps it apart from cell 0.
std::optional<int64_t> cell_of(const Value& beat, const char* key) {
    return Val::find_int(beat, key);
}

QVector3D lerp(QVector3D a, QVector3D b, double f) {
    return a + (b - a) * static_cast<float>(f);
}

}  // namespace

MapAnimator::MapAnimator(QObject* parent) : QObject(parent) {}

// Cancels the pending frame, whose callback holds a bare pointer to this object. The finished
// signal is not sent.
MapAnimator::~MapAnimator() {
    _clean_up();
}

// Starting a playback.

void MapAnimator::play(HexMapView* view, TableCamera* camera, QWidget* layer, const Value& beats,
                       int64_t speed, std::array<double, 2> margins, bool without_display,
                       int64_t viewer, const std::map<int64_t, QVector3D>& previous_positions) {
    // Ends a playback still running without a signal and puts its pieces back at rest, so the
    // positions read below are final ones and not half-way ones.
    stop_silent();
    if ((!Device::has_display() && !without_display) || speed <= 0 || !Val::is_list(beats) ||
        beats.empty() || !view) {
        // With nothing to play the signal comes before play() returns, so a caller has to be
        // connected beforehand.
        Q_EMIT finished();
        return;
    }
    view_ = view;
    camera_ = camera;
    layer_ = layer;
    margins_ = margins;
    active_ = true;
    rest_.clear();
    last_beat_.clear();
    beats_ = beats;
    // with_piece_ runs parallel to beats_, one flag per index. _has_piece looks armies up through
    // view_, so view_ must be set by now.
    with_piece_.clear();
    for (const Value& beat : beats_) with_piece_.push_back(_has_piece(beat));

    // Comes before the camera and timeline steps, because it records where each army rests and
    // which beat is its last.
    _place_starts(previous_positions);
    fast_ = speed >= 2;
    const double raw = raw_duration(beats_, speed);
    // A playback longer than the cap has all its durations shrunk by one factor, which keeps their
    // proportions: if the raw length is twice MAX_TOTAL_SECONDS, the scale is 0.5 and each step
    // takes half as long.
    const double scale = raw <= MAX_TOTAL_SECONDS ? 1.0 : MAX_TOTAL_SECONDS / std::max(raw, 0.01);
    step_ = (fast_ ? STEP_FAST : STEP_NORMAL) * scale;
    lead_in_ = (fast_ ? LEAD_IN_FAST : LEAD_IN_NORMAL) * scale;
    settle_ = (fast_ ? SETTLE_FAST : SETTLE_NORMAL) * scale;
    clash_ = (fast_ ? CLASH_FAST : CLASH_NORMAL) * scale;
    capture_ = (fast_ ? CAPTURE_FAST : CAPTURE_NORMAL) * scale;

    _show_routes(viewer);
    _turn_camera(viewer);
    _show_skip_button(margins);
    _build_timeline();
    // No beat led to a moment. _finish() takes the skip button away again and sends the signal.
    if (timeline_.empty()) {
        _finish();
        return;
    }
    // With a display, time zero is set by the first frame, so the work of setting up does not eat
    // into the animation. Without one, the clock starts here and moments due at zero run at once.
    if (Device::has_display()) {
        waiting_start_ = true;
    } else {
        start_msec_ = UiClock::shared().now_msec();
        _advance(0);
    }
    _request_frame();
}

// A move or retreat whose army has a piece and whose cells are all on the map.
bool MapAnimator::_has_piece(const Value& beat) const {
    const std::string kind = Val::get_text(beat, "kind");
    if (kind != "move" && kind != "retreat") return false;
    const std::optional<int64_t> army = Val::find_int(beat, "army");
    if (!army || !view_ || !view_->army_node(*army)) return false;
    const BoardGrid& grid = view_->grid();
    // A missing start cell reads as -1 and does not rule the beat out; a start that is given must
    // be on the map.
    const int64_t from = Val::get_int(beat, "from", -1);
    if (from >= 0 && !grid.on_map(from)) return false;
    if (kind == "retreat") {
        const std::optional<int64_t> to = cell_of(beat, "to");
        return to && grid.on_map(*to);
    }
    // An empty step list passes this check; the timeline and the routes leave such moves out
    // themselves.
    for (const Value& step : Val::get_list(beat, "steps")) {
        const std::optional<int64_t> cell = Val::as_int(step);
        if (!cell || !grid.on_map(*cell)) return false;
    }
    return true;
}

// Moves each animated army back to where its story begins. A position remembered by the caller
// wins over the start cell of the first beat; with neither, the piece stays at its rest position.
void MapAnimator::_place_starts(const std::map<int64_t, QVector3D>& previous_positions) {
    for (size_t i = 0; i < with_piece_.size(); ++i) {
        if (!with_piece_[i]) continue;
        const Value& beat = beats_[i];
        const int64_t army = Val::get_int(beat, "army");
        // Read before the entry is written, since the next line makes the army known. Later beats
        // of the same army still overwrite the index, so it ends at the last one, but they no
        // longer move the piece.
        const bool first = last_beat_.count(army) == 0;
        last_beat_[army] = static_cast<int64_t>(i);
        if (!first) continue;
        SceneNode* node = view_->army_node(army);
        // The pieces already stand at the end of the round, so this has to be read before the
        // piece is moved back below.
        rest_[army] = node->position();
        const int64_t from = Val::get_int(beat, "from", -1);
        if (const auto prev = previous_positions.find(army); prev != previous_positions.end()) {
            view_->pieces()->set_army_world_position(army, prev->second);
        } else if (from >= 0) {
            QVector3D at = view_->cell_position(from);
            // The start is never lower than the height at which the piece rests, so a piece whose
            // rest is above its cell does not begin sunk into it.
            at.setY(std::max(at.y(), rest_[army].y()));
            view_->pieces()->set_army_world_position(army, at);
        }
    }
}

void MapAnimator::_show_routes(int64_t viewer) {
    // Gathered over the whole list first, because a clash may come after the move that leads to
    // it.
    std::set<int64_t> clash_cells;
    for (const Value& beat : beats_) {
        if (Val::get_text(beat, "kind") != "clash") continue;
        if (const auto cell = cell_of(beat, "cell")) clash_cells.insert(*cell);
    }
    Value marks = Value::array();
    for (size_t i = 0; i < beats_.size(); ++i) {
        const Value& beat = beats_[i];
        const Value& steps = Val::get_list(beat, "steps");
        if (!with_piece_[i] || Val::get_text(beat, "kind") != "move" || steps.empty() ||
            Val::get_int(beat, "from", -1) < 0)
            continue;
        // The path layer takes one round number per cell; here all of them are 1.
        Value rounds = Value::array();
        for (size_t s = 0; s < steps.size(); ++s) rounds.push_back(1);
        // A route counts as an assault when its last cell sees a clash anywhere in the beats. With
        // viewer -1 all routes are marked as selected, otherwise those of the viewer's own player.
        marks.push_back({{"from", Val::get_int(beat, "from")},
                         {"cells", steps},
                         {"rounds", std::move(rounds)},
                         {"assault", clash_cells.count(Val::to_int(steps.back(), -1)) != 0},
                         {"selected", viewer == -1 || Val::get_int(beat, "player", -1) == viewer}});
    }
    // With no route to show, the paths already on the table are left as they are.
    if (!marks.empty()) view_->show_paths(marks);
}

void MapAnimator::_turn_camera(int64_t viewer) {
    if (!camera_) return;
    const Value* pick = nullptr;
    // The first pass looks for a move of the viewer's own, the second takes the first move by
    // anyone. A negative viewer skips straight to the second.
    for (int pass = viewer >= 0 ? 0 : 1; pass < 2 && !pick; ++pass) {
        for (size_t i = 0; i < beats_.size() && !pick; ++i) {
            if (!with_piece_[i] || Val::get_text(beats_[i], "kind") != "move") continue;
            if (pass == 0 && Val::get_int(beats_[i], "player", -1) != viewer) continue;
            pick = &beats_[i];
        }
    }
    if (pick) {
        std::vector<int64_t> cells;
        if (const int64_t from = Val::get_int(*pick, "from", -1); from >= 0) cells.push_back(from);
        for (const Value& s : Val::get_list(*pick, "steps")) cells.push_back(Val::to_int(s));
        // The limits start inverted, so the first cell sets all four.
        float x0 = 1e9F, x1 = -1e9F, z0 = 1e9F, z1 = -1e9F;
        for (const int64_t c : cells) {
            const QVector3D p = view_->cell_position(c);
            x0 = std::min(x0, p.x());
            x1 = std::max(x1, p.x());
            z0 = std::min(z0, p.z());
            z1 = std::max(z1, p.z());
        }
        const double span = std::hypot(double(x1 - x0), double(z1 - z0));
        const QRectF table = view_->bounds();
        const double table_span = std::max(1.0, std::hypot(table.width(), table.height()));
        // The longer the route is relative to the table's diagonal, the larger the value: a route
        // spanning a quarter of it adds 0.25 * CLOSE_ROUTE_SPAN to CLOSE_CELL, up to
        // CLOSE_ROUTE_MAX.
        const double closeness = std::clamp(CLOSE_CELL + span / table_span * CLOSE_ROUTE_SPAN,
                                            CLOSE_CELL, CLOSE_ROUTE_MAX);
        camera_->look_at_point(QVector3D((x0 + x1) / 2, 0, (z0 + z1) / 2), closeness);
        return;
    }
    // Without a move to follow, the camera goes to the first clash, and failing that to the cell
    // or target of the first beat. play() has turned away empty lists, so front() is valid.
    std::optional<int64_t> cell;
    for (const Value& beat : beats_) {
        if (Val::get_text(beat, "kind") == "clash") {
            cell = cell_of(beat, "cell");
            break;
        }
    }
    if (!cell) cell = cell_of(beats_.front(), "cell");
    if (!cell) cell = cell_of(beats_.front(), "to");
    if (cell && view_->grid().on_map(*cell))
        camera_->look_at_point(view_->cell_position(*cell), CLOSE_CELL);
}

void MapAnimator::_show_skip_button(std::array<double, 2> margins) {
    margins_ = margins;
    if (!layer_) return;
    skip_button_ = UiKit::button(
        UiKit::t(QStringLiteral("ANIM_SKIP")), [this] { skip(); }, true);
    skip_button_->setParent(layer_);
    skip_button_->setFixedSize(UiKit::px(SKIP_WIDTH), UiKit::px(UiKit::TOUCH));
    // The filter reports resizes of the layer, which keep the button in its corner. _clean_up()
    // removes it.
    layer_->installEventFilter(this);
    _place_skip_button();
    skip_button_->show();
    skip_button_->raise();
}

void MapAnimator::_place_skip_button() {
    if (!skip_button_ || !layer_) return;
    // Margins are summed in unscaled units and turned into pixels by UiKit::px once, at the move.
    const double right = SKIP_MARGIN + UiKit::safe_sides(layer_)[1];
    const double bottom = SKIP_MARGIN + margins_[1];
    skip_button_->move(layer_->width() - UiKit::px(right) - skip_button_->width(),
                       layer_->height() - UiKit::px(bottom) - skip_button_->height());
}

bool MapAnimator::eventFilter(QObject* watched, QEvent* event) {
    // Other events and objects pass through untouched; the layer still gets its own resize event.
    if (watched == layer_ && event->type() == QEvent::Resize) _place_skip_button();
    return QObject::eventFilter(watched, event);
}

// Lays the beats out on one time axis. t is the start of the next moment, and each cue adds its
// own length, so moments come out sorted by time, which _advance() relies on.
void MapAnimator::_build_timeline() {
    timeline_.clear();
    next_ = 0;
    double t = 0;
    bool led_in = false;
    const auto n = static_cast<int64_t>(beats_.size());
    for (int64_t i = 0; i < n;) {
        const std::string kind = Val::get_text(beats_[size_t(i)], "kind");
        if (kind == "move") {
            int64_t j = i, longest = 0;
            bool any = false;
            // Neighbouring moves form one wave and slide together. Moves without a piece or steps
            // stay inside the range but add no time; _start_wave passes over them again.
            for (; j < n && Val::get_text(beats_[size_t(j)], "kind") == "move"; ++j) {
                const int64_t steps = Val::size(Val::get_list(beats_[size_t(j)], "steps"));
                if (!with_piece_[size_t(j)] || steps == 0) continue;
                any = true;
                longest = std::max(longest, steps);
            }
            if (any) {
                // The lead-in is paid once, before the first wave.
                if (!led_in) t += lead_in_;
                led_in = true;
                timeline_.push_back({t, Cue::Wave, i, j});
                // The wave lasts as long as its longest route: moves of 3 and 1 steps starting at
                // t put the next moment at t + 3 * step_.
                t += double(longest) * step_;
            }
            // At least one move was consumed, so the loop goes forward even when the whole run had
            // nothing to show.
            i = j;
            continue;
        }
        if (kind == "clash") {
            timeline_.push_back({t, Cue::Clash, i, i + 1});
            t += clash_;
        } else if (kind == "retreat" && with_piece_[size_t(i)]) {
            // A retreat without a piece, like a beat of an unknown kind, takes no time at all.
            timeline_.push_back({t, Cue::Retreat, i, i + 1});
            t += step_;
        } else if (kind == "capture") {
            timeline_.push_back({t, Cue::Capture, i, i + 1});
            t += capture_;
        }
        ++i;
    }
    if (timeline_.empty()) return;
    t += settle_;
    // Finish is the last moment, after a pause to settle. Its indices lie one past the beats and
    // are not used to read any.
    timeline_.push_back({t, Cue::Finish, n, n});
}

// The moments.

bool MapAnimator::_is_last_beat(int64_t army, int64_t beat) const {
    const auto it = last_beat_.find(army);
    return it != last_beat_.end() && it->second == beat;
}

// An army's last beat ends at its recorded rest position instead of the cell position. That is
// also where _clean_up() puts the piece, so the end of the playback causes no jump.
QVector3D MapAnimator::_target(int64_t army, int64_t beat, int64_t cell) const {
    if (_is_last_beat(army, beat)) {
        if (const auto rest = rest_.find(army); rest != rest_.end()) return rest->second;
    }
    return view_->cell_position(cell);
}

// Gives each army with a piece a track of its own, with one leg per step. All tracks begin at the
// moment's planned time rather than the time of the frame, so a late frame does not delay the
// slide.
void MapAnimator::_start_wave(const Moment& m) {
    if (!active_ || !view_) return;
    int64_t longest = 1;
    for (int64_t i = m.first; i < m.last; ++i) {
        if (with_piece_[size_t(i)])
            longest = std::max(longest, Val::size(Val::get_list(beats_[size_t(i)], "steps")));
    }
    // One sound covers the whole wave, pitched by its longest route.
    _slide_sound(longest);
    for (int64_t i = m.first; i < m.last; ++i) {
        const Value& beat = beats_[size_t(i)];
        const Value& steps = Val::get_list(beat, "steps");
        const int64_t army = Val::get_int(beat, "army");
        // Looked up again because the piece may have gone since play() set the flags.
        SceneNode* node = with_piece_[size_t(i)] ? view_->army_node(army) : nullptr;
        if (!node || steps.empty()) continue;
        Track track{army, m.at, node->position(), {}};
        const size_t count = steps.size();
        for (size_t s = 0; s < count; ++s) {
            const int64_t cell = Val::to_int(steps[s]);
            Leg leg;
            leg.seconds = step_;
            if (s + 1 < count) {
                // Cells passed on the way are crossed slightly raised; the last leg comes down to
                // the target.
                leg.to = view_->cell_position(cell) + QVector3D(0, float(GLIDE_LIFT), 0);
            } else {
                leg.to = _target(army, i, cell);
            }
            // A single step eases at both ends. On a longer route the first leg speeds up and the
            // last slows down, so the piece does not stop at each cell; legs between them keep the
            // default easing of Leg.
            if (count == 1) {
                leg.easing = QEasingCurve::InOutSine;
            } else if (s == 0) {
                leg.easing = QEasingCurve::InSine;
            } else if (s + 1 == count) {
                leg.easing = QEasingCurve::OutSine;
            }
            track.legs.push_back(leg);
        }
        tracks_.push_back(std::move(track));
    }
}

void MapAnimator::_start_retreat(const Moment& m) {
    if (!active_ || !view_) return;
    const Value& beat = beats_[size_t(m.first)];
    const int64_t army = Val::get_int(beat, "army");
    SceneNode* node = view_->army_node(army);
    if (!node) return;
    _slide_sound(1);
    // The target cell was checked by _has_piece, as the timeline holds no retreat without a piece.
    Leg leg{_target(army, m.first, Val::get_int(beat, "to")), step_, QEasingCurve::OutSine};
    tracks_.push_back({army, m.at, node->position(), {leg}});
}

void MapAnimator::_clash_effect(int64_t cell, double at) {
    if (!active_ || !view_) return;
    // A cell off the map leaves the camera where it is, while the sound still plays through
    // _pulse_ring.
    if (camera_ && view_->grid().on_map(cell))
        camera_->look_at_point(view_->cell_position(cell), CLOSE_CELL);
    _pulse_ring(cell, UiKit::BAD, clash_, QStringLiteral("battle_clash"), at);
}

void MapAnimator::_pulse_ring(int64_t cell, const QColor& color, double seconds,
                              const QString& sound, double at) {
    if (!active_ || !view_) return;
    if (!sound.isEmpty()) Sfx::play(sound);
    // A cell off the map gets no ring, as on a table without a map.
    if (!view_->grid().on_map(cell)) return;
    SceneNode* node = view_->spawn_pulse_ring(cell, color);
    if (!node) return;
    // Sets the starting size at once, so the ring does not show at the scale it was spawned with.
    node->set_scale(QVector3D(float(RING_SCALE_FROM), float(RING_HEIGHT), float(RING_SCALE_FROM)));
    // The original colour, alpha included, is kept with the ring, because each fade is worked out
    // from it and not from the last faded value.
    rings_.push_back({node, at, seconds, node->material()->color});
}

void MapAnimator::_slide_sound(int64_t steps) {
    if (!active_ || !Device::has_display()) return;
    const double total = double(std::max<int64_t>(1, steps)) * step_;
    // A longer slide gets a lower pitch, within fixed limits: doubling the time halves the pitch
    // until SLIDE_PITCH_MIN is reached. The lower limit on the time bounds the divisor.
    const double pitch = std::clamp(SLIDE_PITCH_SECONDS / std::max(total, SLIDE_MIN_SECONDS),
                                    SLIDE_PITCH_MIN, SLIDE_PITCH_MAX);
    Sfx::play(QStringLiteral("piece_slide"), pitch);
}

// Frames.

void MapAnimator::_request_frame() {
    // A nonzero id means a frame is already on its way, so repeated calls never queue a second
    // one.
    if (frame_id_ != 0 || !active_) return;
    double wait = FRAME_SECONDS;
    // Land on the next moment exactly rather than up to a frame late.
    if (!waiting_start_ && next_ < timeline_.size()) {
        const double until = timeline_[next_].at - _seconds_now();
        if (until < wait) wait = std::max(until, SHORTEST_WAIT);
    }
    frame_id_ = UiClock::shared().after(wait, [this] {
        // Cleared before the work, or the request at the end of _on_frame() would be turned away
        // and the playback would stop.
        frame_id_ = 0;
        _on_frame();
    });
}

void MapAnimator::_on_frame() {
    if (!active_) return;
    if (waiting_start_) {
        // The first frame fixes time zero, so it advances to exactly 0.
        waiting_start_ = false;
        start_msec_ = UiClock::shared().now_msec();
        _advance(0);
    } else {
        _advance(_seconds_now());
    }
    // _advance() may have finished the playback, and then no further frame is wanted.
    if (!active_) return;
    if (view_) view_->update();
    _request_frame();
}

double MapAnimator::_seconds_now() const {
    return double(UiClock::shared().now_msec() - start_msec_) / 1000.0;
}

// Runs each moment due by t, in order, so a late frame catches up on several without losing one.
// The slack lets a moment at 0.3604 s run on a clock reading of 0.360 s.
void MapAnimator::_advance(double t) {
    while (active_ && next_ < timeline_.size() && timeline_[next_].at <= t + MOMENT_SLACK) {
        // A copy, taken with the index already moved on, because _finish() clears the timeline.
        const Moment m = timeline_[next_++];
        // Brings running slides and rings up to this moment first, since a new track starts from
        // the piece's current position.
        _sample_sides(m.at);
        switch (m.cue) {
            case Cue::Wave:
                _start_wave(m);
                break;
            case Cue::Clash:
                _clash_effect(Val::get_int(beats_[size_t(m.first)], "cell", -1), m.at);
                break;
            case Cue::Retreat:
                _start_retreat(m);
                break;
            case Cue::Capture: {
                const Value& beat = beats_[size_t(m.first)];
                _pulse_ring(Val::get_int(beat, "cell", -1),
                            UiKit::seat_color(Val::get_int(beat, "player", -1)), capture_,
                            QStringLiteral("ui_confirm"), m.at);
                break;
            }
            case Cue::Finish:
                // Returns straight away: a receiver of the signal may have called play() again,
                // and this loop must not run on into the new timeline.
                _finish();
                return;
        }
    }
    // After the moments, the slides and rings are placed at the actual time of the frame.
    if (active_) _sample_sides(t);
}

// Places everything from the time alone, with no state carried from one frame to the next, so the
// result does not depend on the frame rate.
void MapAnimator::_sample_sides(double t) {
    PieceLayer* pieces = view_ ? view_->pieces() : nullptr;
    for (auto it = tracks_.begin(); it != tracks_.end();) {
        // Walks the legs, taking off the length of each finished one. With a start at 0.5 and legs
        // of 0.4 s, t = 1.1 leaves u = 0.6: the first leg is over and the second is 0.2 / 0.4 =
        // half-way through.
        double u = t - it->start;
        QVector3D at = it->from;
        bool done = true;
        for (const Leg& leg : it->legs) {
            if (u >= leg.seconds) {
                at = leg.to;
                u -= leg.seconds;
                continue;
            }
            const double f =
                QEasingCurve(leg.easing).valueForProgress(std::max(0.0, u) / leg.seconds);
            at = lerp(at, leg.to, f);
            done = false;
            break;
        }
        // The position is set before a finished track is dropped, so the piece gets its exact end
        // point.
        if (pieces) pieces->set_army_world_position(it->army, at);
        it = done ? tracks_.erase(it) : std::next(it);
    }
    for (auto it = rings_.begin(); it != rings_.end();) {
        SceneNode* node = it->node;
        // A ring without a duration counts as finished at once.
        const double f =
            it->seconds > 0 ? std::clamp((t - it->start) / it->seconds, 0.0, 1.0) : 1.0;
        if (!node || f >= 1.0) {
            // The node is null if the table was freed before the ring ended, and delete ignores
            // that.
            delete node;
            it = rings_.erase(it);
            continue;
        }
        // The ring grows fast and then slows while its alpha falls evenly. Half-way, f = 0.5 gives
        // 0.75 of the growth, and a starting alpha of 0.95 has dropped to 0.475.
        const double across =
            RING_SCALE_FROM + (RING_SCALE_TO - RING_SCALE_FROM) *
                                  QEasingCurve(QEasingCurve::OutQuad).valueForProgress(f);
        node->set_scale(QVector3D(float(across), float(RING_HEIGHT), float(across)));
        // Materials are shared and never edited: the fade takes a copy.
        auto faded = std::make_shared<Material>(*node->material());
        QColor color = it->color;
        color.setAlphaF(float(it->color.alphaF() * (1.0 - f)));
        faded->color = color;
        node->set_material(std::move(faded));
        ++it;
    }
}

// Ending.

void MapAnimator::_clean_up() {
    // Can be called at any time and repeatedly: it empties or resets what it handles, so a second
    // call finds nothing to do. Routes drawn by _show_routes are not taken back here.
    active_ = false;
    waiting_start_ = false;
    if (frame_id_ != 0) UiClock::shared().cancel(frame_id_);
    frame_id_ = 0;
    timeline_.clear();
    next_ = 0;
    tracks_.clear();
    // A playback cut short jumps to its end state: each army goes to the position recorded before
    // it was moved back. This must come before rest_ is cleared.
    if (view_ && view_->pieces()) {
        for (const auto& [army, at] : rest_) view_->pieces()->set_army_world_position(army, at);
    }
    rest_.clear();
    last_beat_.clear();
    for (Ring& ring : rings_) delete ring.node.data();
    rings_.clear();
    if (layer_) layer_->removeEventFilter(this);
    if (skip_button_) {
        skip_button_->hide();
        // Hidden now but freed later by the event loop, because skip() can be running from this
        // button's own click.
        skip_button_->deleteLater();
    }
    skip_button_ = nullptr;
}

void MapAnimator::_finish() {
    // Cleaned up before the signal, so a receiver sees the pieces at rest and may start the next
    // playback from its handler.
    _clean_up();
    Q_EMIT finished();
}

void MapAnimator::skip() {
    // Once the playback has ended, another skip does nothing, so the signal is not sent twice.
    if (active_) _finish();
}

KitButton* MapAnimator::skip_button() const {
    return skip_button_.data();
}

// The same end as a skip, with the pieces put at rest, but without the finished signal.
void MapAnimator::stop_silent() {
    _clean_up();
}
