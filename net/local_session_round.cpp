// The local round loop: commitments, bot planning, the round seed and the resolution.
#include <map>

#include "ai/simple_bot.h"
#include "net/local_session.h"
#include "net/records.h"
#include "rules/base/seed_plan.h"
#include "rules/rules.h"

// Plays a local match round by round on one state value, which the rules replace whole. A commit
// locks one human seat; once no living human is left open, _resolve gathers orders for each living
// seat, runs the rules and stores the new state and events. run_to_end drives the same _resolve
// without waiting for commits, so it takes human drafts as they stand.
Value LocalSession::view(int64_t player) const {
    return Rules::view_for(state_, player, *content_);
}

bool LocalSession::commit(int64_t player) {
    // A slot may drop the last owner; the session lives until this call returns.
    const std::shared_ptr<MatchSession> keep = weak_from_this().lock();
    if (is_finished()) {
        failed.emit("finished");
        return false;
    }
    committed_.insert(player);
    committed.emit(player);
    for (int64_t seat : humans_) {
        if (_alive(seat) && !has_committed(seat)) {
            save();
            return false;
        }
    }
    _resolve();
    return true;
}

void LocalSession::finish_with_bots() {
    run_to_end();
}

void LocalSession::run_to_end() {
    const std::shared_ptr<MatchSession> keep = weak_from_this().lock();
    while (Val::get_text(state_, "phase") == "planning") {
        const int64_t round = Val::get_int(state_, "round");
        _resolve();
        // A resolution that neither finishes the match nor moves the round would loop forever.
        if (Val::get_text(state_, "phase") == "planning" && Val::get_int(state_, "round") <= round)
            break;
    }
}

void LocalSession::_resolve() {
    const int64_t round = Val::get_int(state_, "round");
    std::map<int64_t, Value> orders;
    const Value& players = Val::get_list(state_, "players");
    for (int64_t seat = 0; seat < Val::size(players); ++seat) {
        if (!_alive(seat)) continue;
        if (_is_human(seat)) {
            orders[seat] = *draft(seat);
        } else {
            // The generator depends only on the master seed, the round and the seat, so one bot's
            // draws do not shift another's plan.
            RulesRng rng = SeedPlan::bot_rng(master_seed_, round, seat);
            orders[seat] = SimpleBot::plan(Rules::view_for(state_, seat, *content_), *content_, rng,
                                           bot_level_);
        }
    }
    Value result =
        Rules::resolve(state_, orders, SeedPlan::round_seed(master_seed_, round), *content_, true);
    // Without a state object the old state stays and its round does not move, which run_to_end
    // takes as its sign to stop.
    if (Value* next = Val::find_mut(result, "state"); next && next->is_object())
        state_ = std::move(*next);
    events_ = Val::get_list(result, "events");
    drafts_.clear();
    committed_.clear();
    save();
    if (is_finished()) Records::record(ports_, *this);
    // Emitted last, so that a slot finds the new state and events, with the old drafts and
    // commitments already cleared.
    round_resolved.emit();
}
