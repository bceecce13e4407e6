// The local session: creating and reopening matches, drafts and commitments, the round loop and
// saving after every change.
#include "net/local_session.h"

#include <algorithm>
#include <charconv>

#include "ai/simple_bot.h"
#include "net/match_store.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

// The sections draft() guarantees in the map it hands out; a missing one is added there as an
// empty map.
constexpr std::string_view DRAFT_KEYS[] = {"armies", "recruit", "raise_lords", "works"};

// Reads a whole key as a decimal seat number. std::from_chars takes no leading plus, so one is
// dropped first: "3" and "+3" both give 3, while "", "+", "3x" and a number too large for int64_t
// give nullopt. The range is not checked against the match here.
std::optional<int64_t> seat_of_key(std::string_view key) {
    if (!key.empty() && key[0] == '+') key.remove_prefix(1);
    int64_t out = 0;
    const auto [end, ec] = std::from_chars(key.data(), key.data() + key.size(), out);
    if (ec != std::errc() || end != key.data() + key.size() || key.empty()) return std::nullopt;
    return out;
}

// "" when the human seats are distinct seats of the match.
std::string humans_problem(const std::vector<int64_t>& human, size_t seats) {
    std::set<int64_t> seen;
    for (int64_t seat : human) {
        // Seats count from 0, so with three factions 0 to 2 pass and 3 is refused. An empty list
        // passes the whole check.
        if (seat < 0 || seat >= static_cast<int64_t>(seats))
            return "human seat " + std::to_string(seat) + " is not a seat";
        if (!seen.insert(seat).second)
            return "human seat " + std::to_string(seat) + " is listed twice";
    }
    return "";
}

}  // namespace

std::shared_ptr<LocalSession> LocalSession::create(
    const NetPorts& ports, const Value& content, const std::vector<std::string>& factions,
    const std::vector<int64_t>& human, const std::string& preset, int64_t level, bool as_tutorial,
    const std::vector<std::string>& lords, std::string* problem) {
    // Callers may pass a null `problem`; the reason is then dropped and the null result alone
    // tells of the refusal.
    auto refuse = [problem](std::string reason) {
        if (problem) *problem = std::move(reason);
        return nullptr;
    };
    if (problem) problem->clear();
    if (std::string reason = humans_problem(human, factions.size()); !reason.empty())
        return refuse(reason);

    // The constructor is private, which std::make_shared could not reach. The session keeps a
    // pointer to `content`, not a copy.
    std::shared_ptr<LocalSession> s(new LocalSession(ports, content));
    // Two statements fix the order of the draws, so the same entropy sequence gives the same seed.
    const uint32_t high = ports.entropy->next_u32();
    const uint32_t low = ports.entropy->next_u32();
    // The seed has 48 bits: all of `high` above the lowest 16 bits of `low`. With high 1 and low
    // 0x2FFFF it is 0x1FFFF, or 131071. It is never negative.
    s->master_seed_ = (static_cast<int64_t>(high) << 16) | static_cast<int64_t>(low & 0xFFFFu);

    // Two matches made in the same second may draw the same number: draw again while the name
    // is taken, by a finished file or by a write cut short.
    const std::string stamp = std::to_string(std::max<int64_t>(0, ports.clock->unix_seconds()));
    for (int draw = 0; draw < ID_DRAWS && s->id_.empty(); ++draw) {
        // The number is not padded: at second 1000 a draw of 123456 gives "1000-3456" and a draw
        // of 20007 gives "1000-7".
        const std::string id = stamp + "-" + std::to_string(ports.entropy->next_u32() % 10000);
        const std::filesystem::path path = MatchStore::path_of(ports, id);
        if (!ports.files->exists(path) && !ports.files->exists(MatchStore::side_of(path)))
            s->id_ = id;
    }
    if (s->id_.empty()) return refuse("no free match id");

    // Must be set before the handicaps are built, because _is_human() searches this list.
    s->humans_ = human;
    s->bot_level_ = level;
    s->tutorial_ = as_tutorial;
    Value handicaps = Value::array();
    // One entry per faction in seat order. With three factions and human seat 0 the list is 0,
    // then the bots' percentage for `level` twice.
    for (size_t seat = 0; seat < factions.size(); ++seat)
        handicaps.push_back(
            s->_is_human(static_cast<int64_t>(seat)) ? 0 : SimpleBot::income_pct(content, level));
    const Value config = {{"seed", s->master_seed_},
                          {"preset", preset},
                          {"factions", factions},
                          {"handicaps", std::move(handicaps)},
                          {"lords", lords}};
    std::string reason;
    s->state_ = GameSetup::new_match(config, content, &reason);
    // A refusal here comes before the first save, so the new id has no match file written for it.
    if (!Val::is_map(s->state_) || s->state_.empty())
        return refuse(reason.empty() ? "the match could not be set up" : reason);
    s->save();
    return s;
}

std::shared_ptr<LocalSession> LocalSession::from_save(const NetPorts& ports, const Value& data,
                                                      const Value& content) {
    const std::string id = Val::get_text(data, "id");
    const Value& state = Val::get(data, "state");
    // The id is checked before it is taken over, since save() later hands it to MatchStore::write.
    if (!MatchStore::is_match_id(id) || !state.is_object()) return nullptr;
    std::shared_ptr<LocalSession> s(new LocalSession(ports, content));
    s->id_ = id;
    s->state_ = state;
    for (const Value& h : Val::get_list(data, "humans"))
        if (const std::optional<int64_t> seat = Val::as_int(h)) s->humans_.push_back(*seat);
    s->master_seed_ = Val::get_int(data, "master_seed");
    s->bot_level_ = Val::get_int(data, "bot_level", 2);
    s->tutorial_ = Val::get_bool(data, "tutorial");
    s->updated_ = Val::get_int(data, "updated");
    s->events_ = Val::get_list(data, "events");
    // An entry whose key is no number or whose orders are no map is skipped, and the rest still
    // load. Each draft becomes its own shared map, as draft() expects.
    for (const auto& [key, orders] : Val::get_map(data, "drafts").items())
        if (const std::optional<int64_t> seat = seat_of_key(key); seat && orders.is_object())
            s->drafts_[*seat] = std::make_shared<Value>(orders);
    for (const Value& c : Val::get_list(data, "committed"))
        if (const std::optional<int64_t> seat = Val::as_int(c)) s->committed_.insert(*seat);
    return s;
}

std::shared_ptr<LocalSession> LocalSession::load_match(const NetPorts& ports,
                                                       const std::string& match_id,
                                                       const Value& content) {
    MatchStore::Loaded loaded = MatchStore::load_match(ports, match_id, content);
    if (!loaded.playable()) return nullptr;
    return loaded.session;
}

Value LocalSession::list_matches(const NetPorts& ports, const Value& content) {
    Value out = Value::array();
    for (const Value& row : MatchStore::list_all(ports, content))
        if (Val::get_bool(row, "playable")) out.push_back(row);
    return out;
}

void LocalSession::delete_match(const NetPorts& ports, const std::string& match_id) {
    MatchStore::remove(ports, match_id);
}

Value LocalSession::events(int64_t player) const {
    return Rules::events_list_for(events_, player);
}

std::shared_ptr<Value> LocalSession::draft(int64_t player) {
    // Asking for a draft creates the entry, so even an untouched one goes into the next envelope.
    // The caller shares this map: edits to it are in the session at once and reach the disk with
    // the next save().
    std::shared_ptr<Value>& held = drafts_[player];
    if (!held) held = std::make_shared<Value>(Value::object());
    // A screen may have put anything in the live map; a draft is always a map.
    if (!held->is_object()) *held = Value::object();
    for (std::string_view key : DRAFT_KEYS)
        if (!held->contains(key)) (*held)[std::string(key)] = Value::object();
    return held;
}

void LocalSession::save_draft(int64_t /*player*/) {
    save();
}

bool LocalSession::has_committed(int64_t player) const {
    return committed_.count(player) > 0;
}

bool LocalSession::is_finished() const {
    return Val::get_text(state_, "phase") == "finished";
}

bool LocalSession::save() {
    // Stamped before envelope() runs, which copies the time into the saved data. The new time
    // stays even when the write fails.
    updated_ = ports_.clock->unix_seconds();
    const std::string reason = MatchStore::write(ports_, id_, envelope());
    // Set before `failed` is emitted, so a listener can already read the reason through
    // save_problem().
    save_problem_ = reason;
    if (reason.empty()) return true;
    ports_.log->warn("could not save match " + id_ + ": " + reason);
    failed.emit("save");
    return false;
}

// The counterpart of from_save(): a key renamed or added here needs the same change there, or the
// field falls back to its default on reopening.
Value LocalSession::envelope() const {
    Value drafts = Value::object();
    for (const auto& [seat, orders] : drafts_) drafts[Val::id_key(seat)] = *orders;
    Value committed = Value::array();
    // The set iterates in ascending order, so the saved list is sorted whatever the order of
    // committing.
    for (int64_t seat : committed_) committed.push_back(seat);
    Value e = Value::object();
    e["v"] = SAVE_VERSION;
    e["id"] = id_;
    e["humans"] = humans_;
    e["master_seed"] = master_seed_;
    e["bot_level"] = bot_level_;
    e["tutorial"] = tutorial_;
    e["updated"] = updated_;
    e["state"] = state_;
    e["drafts"] = std::move(drafts);
    e["committed"] = std::move(committed);
    e["events"] = events_;
    return e;
}

// The seat number is also the index into the state's "players" list.
bool LocalSession::_alive(int64_t seat) const {
    return Val::get_bool(Val::at(Val::get_list(state_, "players"), seat), "alive");
}

bool LocalSession::_is_human(int64_t seat) const {
    return std::find(humans_.begin(), humans_.end(), seat) != humans_.end();
}
