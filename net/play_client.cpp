// The play client: the hub's requests through the shared queue, the one long poll with its
// retries and spacing, and the held lobby until it becomes a match.
#include "net/play_client.h"

#include "net/wire.h"
#include "rules/content/content_db.h"
#include "rules/match/game_setup.h"

namespace {

// Holds the player's view of online play: requests go out through one queue, and their answers
// replace the lists and the held lobby. Lobby answers, whether from a post or the poll, meet in
// _lobby_answer, which starts the poll for a new lobby and trades the lobby for match_started once
// a match is named. One long poll at a time asks for its path, sends, hands the answer to its
// handler and goes round again. poll_generation_ tells a current poll from a replaced one, and
// scheduled callbacks test alive_ before touching the client.
std::string text_of(const Value& v) {
    if (v.is_string()) return v.get_ref<const std::string&>();
    if (v.is_null()) return "";
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// The maps of a list value; anything else counts as an empty list.
Value maps_of(const Value& list) {
    Value out = Value::array();
    for (const Value& entry : Val::is_list(list) ? list : Val::empty_list())
        if (entry.is_object()) out.push_back(entry);
    return out;
}

// A lobby answer is taken only whole: a text id that can be sent, a whole version, a text match,
// and members (when given) a list of maps.
bool lobby_well_formed(const Value& answer) {
    if (!answer.is_object()) return false;
    const Value& id = Val::get(answer, "id");
    // The kind is tested first because get_ref throws on a value that is not text. An id that
    // Wire::segment turns into an empty text could not be put in a path, so the answer is refused.
    if (!id.is_string() || Wire::segment(id.get_ref<const std::string&>()).empty()) return false;
    if (!Wire::whole(Val::get(answer, "version"))) return false;
    if (!Val::get(answer, "match").is_string()) return false;
    if (const Value* members = Val::find(answer, "members")) {
        if (!members->is_array()) return false;
        for (const Value& member : *members)
            if (!member.is_object()) return false;
    }
    return true;
}

}  // namespace

PlayClient::PlayClient(const NetPorts& ports, ChatClient& chat, double time_scale)
    : ports_(ports),
      chat_(chat),
      scale_(time_scale),
      queue_(ports_, ACTION_SECONDS * time_scale, MAX_BODY,
             ActionQueue::Hooks{
                 [this] { return chat_.usable_servers(); },
                 [this] { return chat_.headers(); },
                 [this] { return attached_; },
                 [this] {
                     // A client already "online" does not fall back to "connecting", and "update"
                     // is kept as well.
                     if (status_ != "online" && status_ != "update") status_ = "connecting";
                 },
                 [this](RequestJob& job, const Value& answer) {
                     // A successful answer does not clear "update", since the server can be
                     // reachable while the rulesets still differ.
                     if (status_ != "update") status_ = "online";
                     if (job.done) job.done(answer);
                 },
                 [this](RequestJob& job, int64_t status, const Value& answer) {
                     if (job.refused)
                         job.refused(status, answer);
                     else
                         _default_refusal(status, answer);
                 },
                 [this](std::vector<RequestJob> dropped) {
                     // Status and notice are set and announced before the dropped jobs are told,
                     // so their handlers already see the offline state. They get status 0 and an
                     // empty map; jobs without a handler are dropped silently.
                     status_ = "offline";
                     notice_ = "MP_OFFLINE";
                     _emit_changed();
                     for (RequestJob& job : dropped)
                         if (job.refused) job.refused(0, Value::object());
                 },
                 [this] { _emit_changed(); },
             }),
      poll_exchange_(ports_, POLL_SECONDS * time_scale, MAX_BODY) {
    // The callback may run after the client is gone. The weak pointer lets it find out without
    // touching this.
    std::weak_ptr<int> alive = alive_;
    if (ports_.scheduler)
        ports_.scheduler->end_of_frame([this, alive] {
            if (!alive.expired()) _attach();
        });
}

PlayClient::~PlayClient() {
    if (ports_.scheduler) {
        // A timer id of 0 means that no timer is pending.
        if (poll_retry_ != 0) ports_.scheduler->cancel(poll_retry_);
        if (poll_spacing_ != 0) ports_.scheduler->cancel(poll_spacing_);
    }
}

// The ports count only on the first call; later calls return the same client whatever they pass.
PlayClient& PlayClient::shared(const NetPorts* ports) {
    // Made once and never destroyed, like the chat client it is tied to.
    static PlayClient* client =
        new PlayClient(ports ? *ports : NetPorts(), ChatClient::shared(ports));
    return *client;
}

void PlayClient::_attach() {
    // Set before the send, because _poll_send returns at once while it is false. A poll requested
    // earlier has kept its path and handler and goes out now.
    attached_ = true;
    _poll_send();
}

// --- identity and queries --------------------------------------------------------------------

bool PlayClient::has_profile() const {
    return chat_.has_profile();
}

std::string PlayClient::my_id() const {
    return has_profile() ? chat_.my_id() : "";
}

bool PlayClient::in_lobby() const {
    return !lobby_.empty();
}

bool PlayClient::is_host() const {
    // The kind of the host value is tested too, so that a missing host cannot match the empty id
    // of a client without a profile.
    return in_lobby() && Val::get_text(lobby_, "host") == my_id() &&
           Val::get(lobby_, "host").is_string();
}

Value PlayClient::me() const {
    const std::string id = my_id();
    for (const Value& member : Val::get_list(lobby_, "members"))
        if (member.is_object() && Val::has(member, "id") && Val::get_text(member, "id") == id)
            return member;
    return Value::object();
}

Value PlayClient::build_of(const Value& content) {
    // Besides building the answer this stores the ruleset, which refresh compares with the
    // server's. Until then ruleset_ is empty and that comparison is skipped.
    ruleset_ = text_of(Val::get(Val::get_map(content, "rules"), "ruleset"));
    return Value{
        {"protocol", PROTOCOL}, {"state_v", GameSetup::STATE_VERSION}, {"ruleset", ruleset_}};
}

void PlayClient::set_notice(std::string notice) {
    notice_ = std::move(notice);
}

void PlayClient::clear_notice() {
    notice_.clear();
}

// --- requests --------------------------------------------------------------------------------

void PlayClient::call_server(std::string method, std::string path, Value body, Done done,
                             Refused refused) {
    // An empty path stands for a request that cannot be sent. The refusal comes at the end of the
    // frame with status 0, not inside this call, so the caller can finish its own work first.
    if (path.empty()) {
        if (!refused || !ports_.scheduler) return;
        std::weak_ptr<int> alive = alive_;
        ports_.scheduler->end_of_frame([alive, refused] {
            if (!alive.expired()) refused(0, Value::object());
        });
        return;
    }
    RequestJob job;
    job.method = std::move(method);
    job.path = std::move(path);
    job.body = std::move(body);
    job.done = std::move(done);
    job.refused = std::move(refused);
    queue_.push(std::move(job));
}

void PlayClient::refresh() {
    if (!has_profile()) return;
    // Asked again on each refresh only until a nonempty answer has been stored.
    if (about_.empty())
        call_server("GET", "/v1/play", Value(), [this](const Value& answer) {
            about_ = answer;
            if (!ruleset_.empty() && text_of(Val::get(answer, "ruleset")) != ruleset_)
                status_ = "update";
        });
    call_server("GET", "/v1/lobbies", Value(), [this](const Value& answer) {
        lobbies_ = maps_of(Val::get(answer, "lobbies"));
        invites_ = maps_of(Val::get(answer, "invites"));
        const Value& mine = Val::get(answer, "mine");
        // A lobby already held is kept, since its own poll brings the newer versions.
        if (mine.is_object() && !in_lobby()) _lobby_answer(mine);
    });
    call_server("GET", "/v1/matches", Value(), [this](const Value& answer) {
        Value matches = Value::array();
        for (const Value& entry : maps_of(Val::get(answer, "matches"))) {
            Value normal = ContentDb::normalise(entry);
            if (!Val::get(normal, "match").is_string()) continue;
            const std::optional<int64_t> seat = Val::find_int(normal, "seat");
            // A match without a seat is kept, but a seat that is given must be an integer from 0
            // to 7.
            if (Val::has(normal, "seat") && (!seat || *seat < 0 || *seat > 7)) continue;
            matches.push_back(std::move(normal));
        }
        matches_ = std::move(matches);
    });
}

void PlayClient::find_online() {
    call_server("GET", "/v1/online", Value(),
                [this](const Value& answer) { online_ = maps_of(Val::get(answer, "players")); });
}

void PlayClient::enter(std::string_view how, const Value& body) {
    // The empty text creates a lobby at "/v1/lobbies", while "join" posts to "/v1/lobbies/join".
    // Any other word is ignored and leaves the notice as it was.
    if (how != "" && how != "quick" && how != "join") return;
    notice_.clear();
    const std::string path = how.empty() ? "/v1/lobbies" : "/v1/lobbies/" + std::string(how);
    call_server("POST", path, body, [this](const Value& answer) { _lobby_answer(answer); });
}

// For the lobby "ab" and the action "ready" the path is "/v1/lobbies/ab/ready". Empty when no
// lobby is held or a part cannot be a segment, which the callers take as a sign to send nothing.
std::string PlayClient::_lobby_path(std::string_view action) const {
    if (!in_lobby()) return "";
    const std::string id = Wire::segment(Val::get_text(lobby_, "id"));
    const std::string verb = Wire::segment(action);
    if (id.empty() || verb.empty()) return "";
    return "/v1/lobbies/" + id + "/" + verb;
}

void PlayClient::lobby_post(std::string_view action, const Value& body) {
    const std::string path = _lobby_path(action);
    if (path.empty()) return;
    call_server("POST", path, body, [this](const Value& answer) { _lobby_answer(answer); });
}

void PlayClient::leave() {
    // Built before the lobby is cleared, because the path needs its id. The lobby is then dropped
    // without waiting for the server's answer.
    const std::string path = _lobby_path("leave");
    if (!path.empty()) call_server("POST", path, Value::object(), nullptr);
    lobby_ = Value::object();
    stop_poll();
    _emit_changed();
}

void PlayClient::kick(std::string_view player_id) {
    // Uses the same action as leaving, with the player named in the body. The held lobby does not
    // change here.
    const std::string path = _lobby_path("leave");
    if (path.empty()) return;
    call_server("POST", path, Value{{"player", std::string(player_id)}}, nullptr);
}

void PlayClient::invite(std::string_view player_id) {
    const std::string path = _lobby_path("invite");
    if (path.empty()) return;
    call_server("POST", path, Value{{"player", std::string(player_id)}},
                [this](const Value&) { notice_ = "MP_INVITE_SENT"; });
}

void PlayClient::decline(std::string_view lobby_id) {
    Value kept = Value::array();
    // Only an invite that names this lobby is removed. The list changes and is announced before
    // the request, and a refusal does not put the entry back.
    for (const Value& invite : invites_)
        if (!(invite.is_object() && Val::has(invite, "lobby") &&
              Val::get_text(invite, "lobby") == lobby_id))
            kept.push_back(invite);
    invites_ = std::move(kept);
    _emit_changed();
    call_server("POST", "/v1/invites/decline", Value{{"lobby", std::string(lobby_id)}}, nullptr);
}

void PlayClient::resign(std::string_view match_id) {
    const std::string id = Wire::segment(match_id);
    // Only the request depends on a usable id; the entry leaves the local list either way.
    if (!id.empty()) call_server("POST", "/v1/matches/" + id + "/resign", Value::object(), nullptr);
    Value kept = Value::array();
    for (const Value& entry : matches_)
        if (!(entry.is_object() && Val::has(entry, "match") &&
              Val::get_text(entry, "match") == match_id))
            kept.push_back(entry);
    matches_ = std::move(kept);
    _emit_changed();
}

void PlayClient::_default_refusal(int64_t status, const Value& answer) {
    const std::string error = Val::get_text(answer, "error");
    if (error == "update_required" || error == "ruleset_mismatch") status_ = "update";
    // This pair marks the server as offline for play and returns, so that the general notice below
    // does not replace MP_NO_SERVER.
    if (status == 404 && error == "not_found") {
        status_ = "offline";
        notice_ = "MP_NO_SERVER";
        return;
    }
    notice_ = Wire::text_or(answer, "message", "MP_OFFLINE");
}

// --- the held lobby --------------------------------------------------------------------------

void PlayClient::_lobby_answer(const Value& answer) {
    if (!lobby_well_formed(answer)) return;
    // Must be worked out before lobby_ is overwritten, as it compares the old id with the new.
    const bool fresh = !in_lobby() || Val::get_text(lobby_, "id") != Val::get_text(answer, "id");
    lobby_ = ContentDb::normalise(answer);
    const std::string match = Val::get_text(lobby_, "match");
    if (!match.empty()) {
        lobby_ = Value::object();
        stop_poll();
        // Emitted after the lobby is cleared and the poll stopped: a slot may start a poll of its
        // own, which a later stop_poll would end.
        match_started.emit(match);
        return;
    }
    // An answer for the same lobby starts nothing, because _polled already sends the running poll
    // again.
    if (fresh) _start_lobby_poll();
}

void PlayClient::watch_lobby() {
    if (!in_lobby() || polling()) return;
    _start_lobby_poll();
}

void PlayClient::_start_lobby_poll() {
    poll(
        [this]() -> std::string {
            // Evaluated anew for each send, so "since" carries the latest version held: after
            // version 7 the next request asks with since=7. An empty path sends nothing.
            if (!in_lobby()) return "";
            const std::string id = Wire::segment(Val::get_text(lobby_, "id"));
            if (id.empty()) return "";
            return "/v1/lobbies/" + id + "?since=" +
                   std::to_string(Wire::whole(Val::get(lobby_, "version")).value_or(0)) +
                   "&wait=" + std::to_string(WAIT_SECONDS);
        },
        [this](int64_t status, const Value& answer) {
            if (status == 200) {
                _lobby_answer(answer);
            } else if (status == 403 || status == 404) {
                lobby_ = Value::object();
                // Stopping inside the handler advances the generation, so _polled neither sends
                // again nor sets a retry.
                stop_poll();
                notice_ = Wire::text_or(answer, "message", "");
            }
            _emit_changed();
        });
}

// --- the long poll ---------------------------------------------------------------------------

uint64_t PlayClient::poll(PathFunction path, PollHandler handler) {
    stop_poll();
    // stop_poll has just advanced the generation, so this number belongs to the new poll alone. It
    // is copied before the send and returned even if the send has to wait.
    const uint64_t id = poll_generation_;
    poll_path_ = std::move(path);
    poll_handler_ = std::move(handler);
    _poll_send();
    return id;
}

void PlayClient::stop_poll(uint64_t id) {
    // A caller whose poll has been replaced holds an old id, and this test keeps it from stopping
    // the newer poll.
    if (id == poll_generation_ && poll_path_) stop_poll();
}

void PlayClient::stop_poll() {
    ++poll_generation_;
    poll_path_ = nullptr;
    poll_handler_ = nullptr;
    poll_exchange_.cancel();
    if (poll_retry_ != 0 && ports_.scheduler) ports_.scheduler->cancel(poll_retry_);
    poll_retry_ = 0;
    // The spacing timer is left running, so a poll started right after this one still waits its
    // turn; only the wish to send when it fires is withdrawn.
    poll_after_spacing_ = false;
}

void PlayClient::_poll_send() {
    // Keeps a single request in flight, and leaves the send to the retry timer if one is pending.
    if (!poll_path_ || poll_exchange_.busy() || poll_retry_ != 0) return;
    // Before the client joins the running program no timer starts; joining sends the poll.
    if (!attached_) return;
    const std::string path = poll_path_();
    if (path.empty()) return;
    // Without a server address the poll tries again later instead of ending.
    if (queue_.base().empty()) {
        _poll_retry(BUSY_RETRY_SECONDS);
        return;
    }
    if (poll_spacing_ != 0) {
        poll_after_spacing_ = true;
        return;
    }
    std::weak_ptr<int> alive = alive_;
    // Started before the send, so two sends lie at least this interval apart even when the server
    // answers at once. A send wanted in between sets poll_after_spacing_, and the timer makes up
    // for it.
    poll_spacing_ = ports_.scheduler->after(BUSY_RETRY_SECONDS * scale_, [this, alive] {
        if (alive.expired()) return;
        poll_spacing_ = 0;
        if (poll_after_spacing_) {
            poll_after_spacing_ = false;
            _poll_send();
        }
    });
    const bool started =
        poll_exchange_.send("GET", queue_.base() + path, chat_.headers(), "",
                            [this](int64_t status, std::string body) { _polled(status, body); });
    if (!started) _poll_retry(BUSY_RETRY_SECONDS);
}

void PlayClient::_polled(int64_t status, const std::string& body) {
    if (!poll_path_) return;
    // No answer arrived, so the handler is not called; the poll stays in place and is retried.
    if (status == 0) {
        status_ = "offline";
        _emit_changed();
        _poll_retry(RETRY_SECONDS);
        return;
    }
    if (status_ != "update") status_ = "online";
    const Value answer = Wire::answer_map(body);
    const uint64_t generation = poll_generation_;
    // Copied because the handler may call stop_poll, which would clear poll_handler_ while it is
    // still running.
    PollHandler handler = poll_handler_;
    if (handler) handler(status, answer);
    // The handler may have stopped or replaced the poll; a replacement has already gone out.
    if (generation != poll_generation_ || !poll_path_) return;
    // Success asks again at once, subject to the spacing; any other status waits for
    // RETRY_SECONDS.
    if (status == 200)
        _poll_send();
    else
        _poll_retry(RETRY_SECONDS);
}

void PlayClient::_poll_retry(double seconds) {
    if (!attached_ || !ports_.scheduler || poll_retry_ != 0) return;
    std::weak_ptr<int> alive = alive_;
    poll_retry_ = ports_.scheduler->after(seconds * scale_, [this, alive] {
        if (alive.expired()) return;
        // Cleared first, since _poll_send returns while a retry is marked as pending.
        poll_retry_ = 0;
        _poll_send();
    });
}

void PlayClient::_emit_changed() {
    changed.emit();
}
