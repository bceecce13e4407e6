// The round animation's beats: a seat's round events read into moves in waves, clashes,
// retreats and captures, with the moves of armies the seat saw only arrive inferred, and the
// unscaled length of a playback.
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "client/map/map_animator.h"
#include "rules/map/cell_index.h"
#include "rules/map/pathing.h"

namespace {

// The state of one read of the events.
struct Reader {
    Value beats = Value::array();
    // Last known cell of each army, seeded from the caller's previous cells and updated by each
    // move and retreat read. A beat's "from" is taken here, because the event itself gives just
    // the new cell.
    std::map<int64_t, int64_t> cursor;
    // The pending wave: one move beat per army, in the order the armies first moved.
    std::vector<std::pair<int64_t, Value>> wave;
    std::map<int64_t, size_t> clash_at;  // cell -> position in `beats`
    // Armies with a move or retreat read from the events; _infer_moves passes over them so that no
    // army gets both a seen and an inferred way.
    std::set<int64_t> animated;

    // Has to run before a beat of another kind is appended, or the pending moves would land behind
    // the clash or retreat that followed them. With no pending wave it does nothing.
    void close_wave() {
        for (auto& [army, beat] : wave) beats.push_back(std::move(beat));
        wave.clear();
    }
    // Gives -1 when the army's earlier cell is unknown, and that value goes into the beat's "from"
    // unchanged.
    int64_t cursor_of(int64_t army) const {
        const auto it = cursor.find(army);
        return it == cursor.end() ? -1 : it->second;
    }
};

// The integers a beat needs, or false when any is missing.
bool ints(const Value& event, std::initializer_list<std::pair<const char*, int64_t*>> keys) {
    for (const auto& [key, out] : keys) {
        const std::optional<int64_t> v = Val::find_int(event, key);
        // Outputs listed before the missing key are already written by now, so callers drop the
        // whole event on false.
        if (!v) return false;
        *out = *v;
    }
    return true;
}

// Merges the steps of one army within a wave. With army 7 on cell 4, the events 7 to 5, 9 to 12, 7
// to 6 give two beats: army 7 from 4 with steps 5, 6, and army 9 with step 12.
void _read_moved(Reader& r, const Value& e) {
    int64_t army = 0, player = 0, cell = 0;
    if (!ints(e, {{"army", &army}, {"player", &player}, {"cell", &cell}})) return;
    r.animated.insert(army);
    auto it = std::find_if(r.wave.begin(), r.wave.end(),
                           [army](const auto& entry) { return entry.first == army; });
    if (it == r.wave.end()) {
        Value beat = {{"kind", "move"},
                      {"army", army},
                      {"player", player},
                      {"from", r.cursor_of(army)},
                      {"steps", Value::array()}};
        r.wave.emplace_back(army, std::move(beat));
        it = std::prev(r.wave.end());
    }
    it->second["steps"].push_back(cell);
    // Set after the beat is created, since "from" must be the cell held before this step.
    r.cursor[army] = cell;
}

Value _players_of(const Value& e) {
    return Val::get_list(e, "players");
}

// Keeps one clash beat per cell for the whole read. An engaged event opens it, and a later ended
// or continuing battle on that cell fills in the outcome where the beat already stands.
void _read_battle(Reader& r, const Value& e, bool engaged) {
    int64_t cell = 0;
    if (!ints(e, {{"cell", &cell}})) return;
    r.close_wave();
    const auto it = r.clash_at.find(cell);
    if (engaged) {
        if (it != r.clash_at.end()) return;
        // The size before the append is the new beat's position. It stays valid because beats are
        // only added at the end while events are read.
        r.clash_at[cell] = r.beats.size();
        r.beats.push_back({{"kind", "clash"},
                           {"cell", cell},
                           {"players", _players_of(e)},
                           {"outcome", "engaged"}});
        return;
    }
    const std::string winner = Val::get_text(e, "winner");
    if (it != r.clash_at.end()) {
        r.beats[it->second]["outcome"] = winner;
        return;
    }
    // A result with no earlier engaged event for the cell still gets its own clash beat.
    r.clash_at[cell] = r.beats.size();
    r.beats.push_back(
        {{"kind", "clash"}, {"cell", cell}, {"players", _players_of(e)}, {"outcome", winner}});
}

void _read_retreated(Reader& r, const Value& e) {
    int64_t army = 0, player = 0, cell = 0;
    if (!ints(e, {{"army", &army}, {"player", &player}, {"cell", &cell}})) return;
    r.close_wave();
    r.animated.insert(army);
    r.beats.push_back({{"kind", "retreat"},
                       {"army", army},
                       {"player", player},
                       {"from", r.cursor_of(army)},
                       {"to", cell}});
    // A later move of this army then starts from the cell it fell back to.
    r.cursor[army] = cell;
}

// Here "from" is copied from the event, not from the cursor, and no cursor changes. An event
// lacking one of the four integers yields no beat.
void _read_captured(Reader& r, const Value& e) {
    int64_t cell = 0, player = 0, from = 0, hold = 0;
    if (!ints(e, {{"cell", &cell}, {"player", &player}, {"from", &from}, {"stronghold", &hold}}))
        return;
    r.close_wave();
    r.beats.push_back({{"kind", "capture"},
                       {"cell", cell},
                       {"player", player},
                       {"from", from},
                       {"stronghold", hold},
                       {"capital", Val::get_bool(e, "capital")}});
}

// Moves of armies the seat saw only arrive: a plausible cheapest way, kept when short.
Value _infer_moves(const Reader& r, const std::map<int64_t, int64_t>& previous, const Value& view,
                   const CellIndex& index) {
    Value out = Value::array();
    for (const Value& army : Val::get_list(view, "armies")) {
        int64_t id = 0, to = 0;
        if (!ints(army, {{"id", &id}, {"cell", &to}})) continue;
        if (r.animated.count(id) != 0) continue;
        const auto prev = previous.find(id);
        if (prev == previous.end()) continue;
        // The start is the cell before the round's events, which is still right because armies
        // with a read move or retreat were skipped above.
        const int64_t from = prev->second;
        if (from < 0 || to < 0 || from == to) continue;
        const Pathing::FloodResult flood =
            Pathing::flood(index, from, MapAnimator::INFERRED_RIVER_PENALTY);
        const std::vector<int64_t> path = Pathing::path_to(flood, to);
        // A path of 8 steps is kept and one of 9 is dropped, as is a target without a path; such
        // an army gets no beat.
        if (path.empty() || static_cast<int64_t>(path.size()) > MapAnimator::MAX_INFERRED_STEPS)
            continue;
        Value steps = Value::array();
        for (const int64_t c : path) steps.push_back(c);
        out.push_back({{"kind", "move"},
                       {"army", id},
                       {"player", Val::get_int(army, "owner", -1)},
                       {"from", from},
                       {"steps", std::move(steps)}});
    }
    return out;
}

}  // namespace

Value MapAnimator::extract_beats(const Value& events, const std::map<int64_t, int64_t>& previous,
                                 const Value& view, const CellIndex* index) {
    Reader r;
    r.cursor = previous;
    // Anything but a list reads as no events, and event types not named below are ignored.
    for (const Value& e : Val::is_list(events) ? events : Val::empty_list()) {
        const std::string t = Val::get_text(e, "t");
        if (t == "moved") {
            _read_moved(r, e);
        } else if (t == "engaged") {
            _read_battle(r, e, true);
        } else if (t == "battle_ended" || t == "battle_continues") {
            _read_battle(r, e, false);
        } else if (t == "retreated") {
            _read_retreated(r, e);
        } else if (t == "captured") {
            _read_captured(r, e);
        }
    }
    // Events that end in moves leave a wave pending, which would otherwise be lost.
    r.close_wave();

    // Inference needs earlier cells, a view with an army list and a filled index; without one of
    // these the beats read so far are the whole result.
    if (previous.empty() || !Val::is_map(view) || view.empty() || !index || index->count <= 0 ||
        !Val::is_list(Val::get(view, "armies")))
        return std::move(r.beats);
    // Inferred moves come first, ahead of the beats read from events.
    Value out = _infer_moves(r, previous, view, *index);
    for (Value& b : r.beats) out.push_back(std::move(b));
    return out;
}

// Neighbouring moves play together, so a run costs its longest move. At normal speed, moves of 3
// and 1 steps and then a clash take 0.12 + 0.18 + 3 * 0.28 + 0.42 = 1.56 seconds.
double MapAnimator::raw_duration(const Value& beats, int64_t speed_mode) {
    if (speed_mode <= 0 || !Val::is_list(beats) || beats.empty()) return 0.0;
    const bool fast = speed_mode >= 2;
    const double step = fast ? STEP_FAST : STEP_NORMAL;
    double total = fast ? LEAD_IN_FAST + SETTLE_FAST : LEAD_IN_NORMAL + SETTLE_NORMAL;
    int64_t run_steps = -1;  // the longest move of the present run; -1 outside a run
    auto close_run = [&] {
        if (run_steps >= 0) total += double(run_steps) * step;
        run_steps = -1;
    };
    for (const Value& beat : beats) {
        const std::string kind = Val::get_text(beat, "kind");
        if (kind == "move") {
            run_steps = std::max<int64_t>(run_steps, Val::size(Val::get_list(beat, "steps")));
            continue;
        }
        close_run();
        if (kind == "clash") {
            total += fast ? CLASH_FAST : CLASH_NORMAL;
        } else if (kind == "retreat") {
            total += step;
        } else if (kind == "capture") {
            total += fast ? CAPTURE_FAST : CAPTURE_NORMAL;
        }
    }
    // Beats that end in moves have no later beat to close their run.
    close_run();
    return total;
}
