// The remote session: packets are checked whole before any of them is taken, and every handler
// holds the session weakly, so a screen that lets it go ends it.
#include "net/remote_session.h"

#include <algorithm>

#include "net/wire.h"
#include "rules/content/content_db.h"

namespace {

constexpr int64_t MAX_SEAT = 7;
// Each of these keys must hold an object in the draft; _take puts an empty one where the packet
// has none.
constexpr const char* ORDER_MAPS[] = {"armies", "recruit", "raise_lords", "works"};

// An empty array passes. Each element must be a whole number from 0 to MAX_SEAT, so [0, 7] passes
// and [8] or a lone 3 does not.
bool seat_list(const Value& v) {
    if (!v.is_array()) return false;
    return std::all_of(v.begin(), v.end(), [](const Value& seat) {
        const std::optional<int64_t> n = Wire::whole(seat);
        return n && *n >= 0 && *n <= MAX_SEAT;
    });
}

std::vector<int64_t> seats_of(const Value& v) {
    std::vector<int64_t> out;
    // The -1 stands for an element that is not a whole number. It cannot match a real seat, and
    // lists that passed seat_list never produce it.
    for (const Value& seat : v) out.push_back(Wire::whole(seat).value_or(-1));
    return out;
}

}  // namespace

// Checks the shape without changing any state, so that a bad packet leaves the session as it was.
// Round, seat, view, events and committed are required; the other keys may be absent but must have
// the right kind when present. The elements of names and the maps inside draft are not checked
// here, so waiting_names and _take deal with those themselves.
bool RemoteSession::well_formed(const Value& packet) {
    if (!packet.is_object()) return false;
    const std::optional<int64_t> round = Wire::whole(Val::get(packet, "round"));
    const std::optional<int64_t> seat = Wire::whole(Val::get(packet, "seat"));
    if (!round || *round < 0 || !seat || *seat < 0 || *seat > MAX_SEAT) return false;
    if (!Val::get(packet, "view").is_object() || !Val::get(packet, "events").is_array())
        return false;
    if (!seat_list(Val::get(packet, "committed"))) return false;
    if (Val::has(packet, "waiting_on") && !seat_list(Val::get(packet, "waiting_on"))) return false;
    if (Val::has(packet, "names") && !Val::get(packet, "names").is_array()) return false;
    if (Val::has(packet, "finished") && !Val::get(packet, "finished").is_boolean()) return false;
    if (Val::has(packet, "draft") && !Val::get(packet, "draft").is_object()) return false;
    return true;
}

void RemoteSession::open(PlayClient& client, std::string match_id,
                         std::function<void(std::shared_ptr<RemoteSession>)> done,
                         std::function<void(const std::string&)> failed_to) {
    // Until done receives it, the session is owned only by the callback of this request. A refusal
    // therefore lets it go, and so does a done that does not keep it, since the poll holds it
    // weakly.
    auto session = std::make_shared<RemoteSession>(Made{}, client, std::move(match_id));
    auto refused = [failed_to](int64_t, const Value& answer) {
        if (failed_to) failed_to(Wire::text_or(answer, "message", "MP_OFFLINE"));
    };
    client.call_server(
        "GET", session->_path(), Value(),
        [session, done, refused](const Value& answer) {
            if (!well_formed(answer)) {
                // The empty object carries no message, so the caller gets the "MP_OFFLINE" text.
                refused(200, Value::object());
                return;
            }
            // The packet is taken before polling starts, because the poll's path is built from the
            // round it sets.
            session->_take(answer);
            session->watch();
            if (done) done(session);
        },
        refused);
}

RemoteSession::RemoteSession(Made, PlayClient& client, std::string match_id)
    : client_(client), match_id_(std::move(match_id)) {}

RemoteSession::~RemoteSession() {
    stop();
}

std::string RemoteSession::_path() const {
    const std::string id = Wire::segment(match_id_);
    return id.empty() ? "" : "/v1/matches/" + id;
}

// --- the long poll ---------------------------------------------------------------------------

void RemoteSession::watch() {
    // weak_from_this needs a shared owner, so this must run after make_shared and not from the
    // constructor.
    std::weak_ptr<MatchSession> weak = weak_from_this();
    poll_ = client_.poll(
        [weak]() -> std::string {
            // The path is built anew on each call, so it follows round_: after round 4 is taken it
            // asks with since=4.
            auto self = std::static_pointer_cast<RemoteSession>(weak.lock());
            if (!self || self->_path().empty()) return "";
            return self->_path() + "?since=" + std::to_string(self->round_) +
                   "&wait=" + std::to_string(PlayClient::WAIT_SECONDS);
        },
        [weak](int64_t status, const Value& answer) {
            // The locked pointer also keeps the session alive through _polled, even if a signal
            // handler drops the last outside reference.
            auto self = std::static_pointer_cast<RemoteSession>(weak.lock());
            if (self) self->_polled(status, answer);
        });
}

void RemoteSession::stop() {
    // A zero poll_ means no poll is held, so stop can be called repeatedly, as happens when a
    // finished match is later destroyed.
    if (poll_ != 0) client_.stop_poll(poll_);
    poll_ = 0;
}

void RemoteSession::_polled(int64_t status, const Value& answer) {
    // These two statuses end the following of the match; other failures fall through to the check
    // below and leave the state and the poll untouched.
    if (status == 403 || status == 404) {
        stop();
        failed.emit(Wire::text_or(answer, "error", "offline"));
        return;
    }
    if (status != 200 || !well_formed(answer)) return;
    // The old round is kept because _take overwrites round_, and the comparison below decides
    // which signal goes out.
    const int64_t held = round_;
    _take(answer);
    if (round_ != held || finished_)
        round_resolved.emit();
    else
        waiting_changed.emit();
}

void RemoteSession::_take(const Value& answer) {
    // The normalised copy is the one copy: the view and events move out of it.
    Value packet = ContentDb::normalise(answer);
    const int64_t round = Val::get_int(packet, "round");
    // Must be compared before round_ is assigned below.
    const bool fresh = round != round_;
    seat_ = Val::get_int(packet, "seat");
    names_ = Val::get_list(packet, "names");
    waiting_on_ = seats_of(Val::get_list(packet, "waiting_on"));
    finished_ = Val::get_bool(packet, "finished");
    // round_ starts at 0, so a first packet for round 0 would not count as fresh; has_packet_
    // makes sure it is still taken. Later packets of the same round skip this block, which keeps
    // the player's unsent draft edits and the local committed_ flag from being overwritten.
    if (fresh || !has_packet_) {
        has_packet_ = true;
        round_ = round;
        view_ = std::move(packet["view"]);
        events_ = std::move(packet["events"]);
        const std::vector<int64_t> committed = seats_of(Val::get_list(packet, "committed"));
        // Relies on seat_ having been set from this same packet above.
        committed_ = std::find(committed.begin(), committed.end(), seat_) != committed.end();
        Value draft = Val::get_map(packet, "draft");
        for (const char* key : ORDER_MAPS)
            if (!Val::get(draft, key).is_object()) draft[key] = Value::object();
        // The screens hold this very map: a new round replaces what it holds.
        *draft_ = std::move(draft);
    }
    if (finished_) stop();
}

// --- the session operations ------------------------------------------------------------------

Value RemoteSession::view(int64_t) const {
    // The player argument is ignored here and in the methods below, since the session holds a
    // single seat.
    return view_;
}

Value RemoteSession::events(int64_t) const {
    return events_;
}

std::shared_ptr<Value> RemoteSession::draft(int64_t) {
    return draft_;
}

bool RemoteSession::has_committed(int64_t) const {
    return committed_;
}

void RemoteSession::save_draft(int64_t) {
    // After a commit the draft is no longer uploaded: a save sends commit as false and would
    // withdraw it.
    if (committed_ || finished_) return;
    _upload(false);
}

bool RemoteSession::commit(int64_t) {
    if (finished_) {
        failed.emit("finished");
        return false;
    }
    // Set before the server answers, so that save_draft is blocked at once; a refused upload
    // clears it again in _upload.
    committed_ = true;
    _upload(true);
    // False even when the upload was started: acceptance is reported later through the committed
    // signal.
    return false;
}

void RemoteSession::uncommit() {
    if (!committed_ || finished_) return;
    // The upload with commit false tells the server of the withdrawal, and clearing the flag lets
    // save_draft work again.
    committed_ = false;
    _upload(false);
}

// Names are looked up by seat number and the player's own seat is left out. With names ["x", "y",
// "z"], seat_ 0 and waiting_on_ {0, 2}, the result is {"z"}. A seat whose name is not text is left
// out too.
std::vector<std::string> RemoteSession::waiting_names() const {
    std::vector<std::string> out;
    for (int64_t seat : waiting_on_) {
        if (seat == seat_) continue;
        const Value& name = Val::at(names_, seat);
        if (name.is_string()) out.push_back(name.get_ref<const std::string&>());
    }
    return out;
}

void RemoteSession::_upload(bool commit) {
    const std::string path = _path();
    // The orders are copied into the body here, so later edits to the shared draft do not alter
    // this request.
    Value body = Value{{"protocol", PlayClient::PROTOCOL},
                       {"round", round_},
                       {"orders", *draft_},
                       {"commit", commit}};
    std::weak_ptr<MatchSession> weak = weak_from_this();
    client_.call_server(
        "PUT", path.empty() ? "" : path + "/orders", std::move(body),
        [weak, commit](const Value& answer) {
            auto self = std::static_pointer_cast<RemoteSession>(weak.lock());
            if (!self) return;
            const Value& waiting = Val::get(answer, "waiting_on");
            // An answer without a valid list keeps the previous one.
            if (seat_list(waiting)) self->waiting_on_ = seats_of(waiting);
            if (commit) self->committed.emit(self->seat_);
            self->waiting_changed.emit();
        },
        [weak](int64_t, const Value& answer) {
            auto self = std::static_pointer_cast<RemoteSession>(weak.lock());
            if (!self) return;
            const std::string code = Wire::text_or(answer, "error", "offline");
            // The orders were for a round that has passed. The commit flag is left alone, because
            // _take sets it from the packet of the new round.
            if (code == "stale_round") return;
            self->committed_ = false;
            self->failed.emit(code);
        });
}
