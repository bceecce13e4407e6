// The chat client: one action at a time through the shared queue, the room followed by a long
// poll while a chat view is open, the profile kept in chat.json and the token in the store.
#include "net/chat_client.h"

#include <algorithm>
#include <map>

#include "net/wire.h"
#include "rules/content/content_db.h"

namespace {

// Runs the chat over HTTP on two paths: actions become RequestJobs in one ActionQueue, and poll_
// repeats the read of the room. Messages from both pass through merged(), which keeps messages_
// ordered by seq, free of doubles and of blocked senders. start() queues the block list and a
// first read, whose answer begins the poll; each good poll answer begins the next until stop().
// The profile is loaded at the end of the frame in which the client is made. Its token goes to the
// credential store and the rest to chat.json.
bool ascii_alnum(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Code points of UTF-8 text; a stray byte counts as one.
int64_t characters(std::string_view text) {
    int64_t n = 0;
    // Bytes of the form 10xxxxxx continue a code point and are not counted, so the two bytes C3 A9
    // of "é" count as one.
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

std::optional<int64_t> newest_seq(const Value& messages) {
    if (!Val::is_list(messages) || messages.empty()) return std::nullopt;
    // merged() leaves the list in ascending seq order, so the last message is the newest.
    return Wire::whole(Val::get(messages.back(), "seq"));
}

}  // namespace

ChatClient::ChatClient(const NetPorts& ports, double time_scale)
    : ports_(ports),
      scale_(time_scale),
      servers_(SERVERS.begin(), SERVERS.end()),
      queue_(ports_, ACTION_SECONDS * time_scale, MAX_BODY,
             ActionQueue::Hooks{
                 [this] { return usable_servers(); },
                 [this] { return headers(); },
                 [this] { return attached_; },
                 [this] {
                     // A client that is online stays so while a request runs, so the status does
                     // not flicker at each action.
                     if (status_ != "online") status_ = "connecting";
                 },
                 [this](RequestJob& job, const Value& answer) {
                     status_ = "online";
                     if (job.done) job.done(answer);
                 },
                 [this](RequestJob&, int64_t status, const Value& answer) {
                     _refusal(status, answer);
                 },
                 [this](std::vector<RequestJob>) {
                     status_ = "offline";
                     notice_ = "CHAT_OFFLINE";
                     _emit_changed();
                 },
                 [this] { _emit_changed(); },
             }),
      poll_(ports_, POLL_SECONDS * time_scale, MAX_BODY) {
    // The scheduler may still hold the call after the client is gone. The weak pointer expires
    // with alive_, and the lambda checks it before it touches `this`; _retry_poll uses the same
    // guard.
    std::weak_ptr<int> alive = alive_;
    if (ports_.scheduler)
        ports_.scheduler->end_of_frame([this, alive] {
            if (!alive.expired()) _attach();
        });
}

ChatClient::~ChatClient() {
    if (retry_ != 0 && ports_.scheduler) ports_.scheduler->cancel(retry_);
}

ChatClient& ChatClient::shared(const NetPorts* ports) {
    // Made once and never destroyed: screens and sessions hold it for the whole run.
    static ChatClient* client = new ChatClient(ports ? *ports : NetPorts());
    return *client;
}

// --- pure rules ------------------------------------------------------------------------------

std::string ChatClient::name_problem(std::string_view text) {
    const std::string name = Wire::trimmed(text);
    const int64_t length = characters(name);
    // The result is a text key, or empty for a good name. This test also has to come first because
    // front() and back() below need a name that is not empty.
    if (length < 3 || length > 16) return "CHAT_NAME_LENGTH";
    if (!ascii_alnum(name.front()) || !ascii_alnum(name.back())) return "CHAT_NAME_LETTERS";
    for (char c : name)
        if (!ascii_alnum(c) && c != ' ' && c != '_' && c != '-') return "CHAT_NAME_LETTERS";
    return "";
}

std::string ChatClient::shown_text(std::string_view text) {
    if (characters(text) <= MAX_TEXT) return std::string(text);
    // Cut where the last code point that still fits before the ellipsis ends.
    int64_t seen = 0;
    size_t cut = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // Stops at the start of code point number MAX_TEXT, which leaves room for the ellipsis.
        // With a limit of 5, "abcdef" is cut at index 4 and becomes "abcd…", five characters
        // again. The early return ensures that this point is reached.
        if (seen == MAX_TEXT - 1) {
            cut = i;
            break;
        }
        ++seen;
    }
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";  // U+2026
}

namespace {

// Of a message, only what the client and the screens read, each text cut for display, so
// that the room's memory stays bounded whatever a server sends.
Value slim_message(const Value& message, int64_t seq) {
    Value out = Value::object();
    out["seq"] = seq;
    // A field that is present but not text becomes an empty text; an absent one stays absent.
    for (const char* key : {"from", "name", "text"})
        if (const Value* v = Val::find(message, key))
            out[key] = ChatClient::shown_text(v->is_string() ? v->get_ref<const std::string&>()
                                                             : std::string());
    return out;
}

}  // namespace

// A map keyed by seq does the sorting and removes doubles, with the incoming copy replacing the
// held one: held 3 and 5 with incoming 5 and 4 gives 3, 4 and 5, where 5 is the incoming one.
// Blocked senders are then taken out, and of the rest the newest KEEP are returned.
Value ChatClient::merged(Value held, const Value& incoming,
                         const std::vector<std::string>& blocked_ids) {
    // The held messages move into the result; only incoming ones are copied, trimmed.
    std::map<int64_t, Value> by_seq;
    // A message without a sender or a whole seq is dropped, whether held or incoming.
    auto usable = [](const Value& message) -> std::optional<int64_t> {
        if (!message.is_object() || !Val::has(message, "from")) return std::nullopt;
        return Wire::whole(Val::get(message, "seq"));
    };
    if (held.is_array())
        for (Value& message : held)
            if (const std::optional<int64_t> seq = usable(message))
                by_seq[*seq] = std::move(message);
    for (const Value& message : Val::is_list(incoming) ? incoming : Val::empty_list())
        if (const std::optional<int64_t> seq = usable(message))
            by_seq[*seq] = slim_message(message, *seq);
    // Pointers into by_seq stay good because map nodes do not move and nothing is inserted from
    // here on; the messages are moved out through them at the end.
    std::vector<Value*> kept;
    kept.reserve(by_seq.size());
    for (auto& [seq, message] : by_seq) {
        const std::string from = Val::get_text(message, "from");
        if (std::find(blocked_ids.begin(), blocked_ids.end(), from) == blocked_ids.end())
            kept.push_back(&message);
    }
    // Counted after the block filter, so blocked messages do not use up places. With KEEP + 2 left
    // over, skip is 2 and the two lowest seqs go.
    const size_t skip = kept.size() > static_cast<size_t>(KEEP) ? kept.size() - KEEP : 0;
    Value out = Value::array();
    out.get_ref<Value::array_t&>().reserve(kept.size() - skip);
    for (size_t i = skip; i < kept.size(); ++i) out.push_back(std::move(*kept[i]));
    return out;
}

int64_t ChatClient::unread_in(const Value& messages, int64_t seen, std::string_view my_id) {
    int64_t n = 0;
    for (const Value& message : Val::is_list(messages) ? messages : Val::empty_list()) {
        const std::optional<int64_t> seq = Wire::whole(Val::get(message, "seq"));
        // The player's own messages do not count as unread, nor does a message without a whole
        // seq.
        if (seq && *seq > seen && Val::get_text(message, "from") != my_id) ++n;
    }
    return n;
}

bool ChatClient::token_usable(const Value& token) {
    if (!token.is_string()) return false;
    const std::string& text = token.get_ref<const std::string&>();
    if (text.empty() || text.size() > MAX_TOKEN) return false;
    // Visible ASCII without the space. The token is placed in the Authorization header, where a
    // line break would end the header early; bytes of 0x80 and above fail whether char is signed
    // or not.
    return std::all_of(text.begin(), text.end(), [](char c) { return c > 0x20 && c < 0x7f; });
}

// --- queries ---------------------------------------------------------------------------------

bool ChatClient::has_profile() const {
    // A profile counts as one only with a usable token; an id and name alone, as read from
    // chat.json before the store answers, are not enough.
    return token_usable(Val::get(profile_, "token"));
}

std::string ChatClient::my_id() const {
    return Val::get_text(profile_, "id");
}

int64_t ChatClient::unread() const {
    return unread_in(messages_, last_seen_, my_id());
}

std::vector<std::string> ChatClient::blocked_ids() const {
    std::vector<std::string> ids;
    for (const Value& entry : blocked_) ids.push_back(Val::get_text(entry, "id"));
    return ids;
}

void ChatClient::set_servers(std::vector<std::string> servers) {
    servers_ = std::move(servers);
}

void ChatClient::set_notice(std::string notice) {
    notice_ = std::move(notice);
}

std::vector<std::string> ChatClient::usable_servers() const {
    std::vector<std::string> usable;
    for (const std::string& base : servers_) {
        if (Wire::usable_base(base)) {
            usable.push_back(base);
        } else if (warned_.insert(base).second && ports_.log) {
            ports_.log->warn("online: server address left out (needs https or loopback): " + base);
        }
    }
    return usable;
}

Headers ChatClient::headers() const {
    Headers headers = {{"Content-Type", "application/json"}};
    // Before registration there is no token, and the request goes out without this header.
    if (has_profile())
        headers.emplace_back("Authorization", "Bearer " + Val::get_text(profile_, "token"));
    return headers;
}

// --- requests --------------------------------------------------------------------------------

void ChatClient::_queue(std::string method, std::string path, Value body,
                        std::function<void(const Value&)> done) {
    RequestJob job;
    job.method = std::move(method);
    job.path = std::move(path);
    job.body = std::move(body);
    job.done = std::move(done);
    queue_.push(std::move(job));
}

void ChatClient::register_(std::string_view name) {
    _queue("POST", "/v1/register", Value{{"name", Wire::trimmed(name)}},
           [this](const Value& answer) {
               const Value& id = Val::get(answer, "id");
               const Value& token = Val::get(answer, "token");
               const Value& shown = Val::get(answer, "name");
               // All three values are checked before profile_ is touched, so a bad answer leaves
               // the earlier identity as it was.
               if (!id.is_string() || !shown.is_string() || !token_usable(token)) {
                   notice_ = "CHAT_OFFLINE";
                   return;
               }
               profile_ = Value{{"id", id}, {"token", token}, {"name", shown}};
               // Must be set before _save_profile(), since _store_token() skips a token that is
               // not marked as unstored.
               token_unstored_ = true;
               // A new identity supersedes the older file's token: chat.json never holds it.
               legacy_token_ = false;
               _save_profile();
               // Comes after the profile is set, because start() returns at once without a usable
               // token.
               start();
           });
}

void ChatClient::rename(std::string_view name) {
    _queue("POST", "/v1/name", Value{{"name", Wire::trimmed(name)}}, [this](const Value& answer) {
        const Value& shown = Val::get(answer, "name");
        // The name kept is the one the server answered with, not the one typed. The profile may
        // have been dropped by a 401 while the request waited, and a name alone must not bring it
        // back.
        if (!shown.is_string() || profile_.empty()) return;
        profile_["name"] = shown;
        _save_profile();
    });
}

void ChatClient::start() {
    // Calling this again while following does nothing, so there is one chain of polls.
    if (following_ || !has_profile()) return;
    following_ = true;
    // Queued before the first read so that the room is already filtered when it arrives.
    // _block_handling filters the held messages as well, so a later change of the list also takes
    // effect.
    _queue("GET", "/v1/blocks", Value(), [this](const Value& answer) { _block_handling(answer); });
    // Goes through the queue rather than the poll because _poll() does nothing while queue_.base()
    // is empty.
    _queue("GET", _read_path(0), Value(), [this](const Value& answer) {
        _read_handling(answer);
        _poll();
    });
}

// Ends the poll and the pending retry but leaves queued actions alone. A first read still in the
// queue merges its answer, and its _poll() then returns because following_ is false.
void ChatClient::stop() {
    following_ = false;
    poll_.cancel();
    if (retry_ != 0 && ports_.scheduler) ports_.scheduler->cancel(retry_);
    retry_ = 0;
}

void ChatClient::peek() {
    // While following, the poll already brings in new messages, so an extra read is not needed.
    if (!has_profile() || following_) return;
    _queue("GET", _read_path(0), Value(), [this](const Value& answer) { _read_handling(answer); });
}

void ChatClient::send(std::string_view text) {
    const std::string line = Wire::trimmed(text);
    if (line.empty()) return;
    const std::string path = "/v1/rooms/" + Wire::segment(ROOM) + "/messages";
    _queue("POST", path, Value{{"text", line}}, [this](const Value& answer) {
        // The answer is the stored message itself and is merged like one that was read, so the
        // line appears without waiting for the poll; if the poll brings it too, the shared seq
        // keeps it single. Sending also counts as having read the room.
        messages_ = merged(std::move(messages_), Value::array({answer}), blocked_ids());
        mark_seen();
    });
}

void ChatClient::report(int64_t seq, std::string_view reason) {
    _queue("POST", "/v1/report", Value{{"seq", seq}, {"reason", std::string(reason)}},
           [this](const Value&) { notice_ = "CHAT_REPORTED"; });
}

void ChatClient::block(std::string_view player_id, bool on) {
    // Both requests are answered with the list of blocked players, which replaces the held one as
    // a whole.
    _queue("POST", on ? "/v1/block" : "/v1/unblock", Value{{"player", std::string(player_id)}},
           [this](const Value& answer) { _block_handling(answer); });
}

void ChatClient::mark_seen() {
    const std::optional<int64_t> newest = newest_seq(messages_);
    // Nothing is written when the newest message was already seen, so repeated calls do not
    // rewrite chat.json.
    if (!newest || *newest == last_seen_) return;
    last_seen_ = *newest;
    _save_profile();
}

void ChatClient::clear_notice() {
    notice_.clear();
}

// --- answers ---------------------------------------------------------------------------------

std::string ChatClient::_read_path(int64_t wait) const {
    // Asks for what follows the newest held message: with 42 as the highest seq the query is
    // "after=42&wait=0" for a plain read, and an empty list asks after 0.
    return "/v1/rooms/" + Wire::segment(ROOM) +
           "/messages?after=" + std::to_string(newest_seq(messages_).value_or(0)) +
           "&wait=" + std::to_string(wait);
}

void ChatClient::_read_handling(const Value& answer) {
    messages_ = merged(std::move(messages_), Val::get_list(answer, "messages"), blocked_ids());
    status_ = "online";
}

void ChatClient::_block_handling(const Value& answer) {
    Value blocked = Value::array();
    for (const Value& entry : Val::get_list(answer, "blocked"))
        if (entry.is_object() && Val::has(entry, "id")) blocked.push_back(entry);
    blocked_ = std::move(blocked);
    // Merging with nothing runs the filter again, so messages of a newly blocked player go at
    // once. Unblocking alone brings none back, as dropped messages are no longer held.
    messages_ = merged(std::move(messages_), Value::array(), blocked_ids());
}

void ChatClient::_refusal(int64_t status, const Value& answer) {
    notice_ = Wire::text_or(answer, "message", "CHAT_OFFLINE");
    // The token is no longer accepted, so the identity is forgotten in memory, in the store and in
    // the file. Both flags are cleared before _save_profile() so that it does not try to store a
    // token or report a failure to do so. A 403 ends the following but keeps the identity.
    if (status == 401) {
        profile_ = Value::object();
        token_unstored_ = false;
        legacy_token_ = false;
        if (ports_.credentials && !ports_.credentials->remove() && ports_.log)
            ports_.log->warn("chat: the stored token could not be deleted");
        _save_profile();
        stop();
    } else if (status == 403) {
        stop();
    }
}

// --- the long poll ---------------------------------------------------------------------------

void ChatClient::_poll() {
    // Each condition ends the chain quietly: stopped, no token, no server address yet, or a poll
    // already under way.
    if (!following_ || !has_profile() || queue_.base().empty() || poll_.busy()) return;
    const bool started =
        poll_.send("GET", queue_.base() + _read_path(WAIT_SECONDS), headers(), "",
                   [this](int64_t status, std::string body) { _polled(status, body); });
    if (!started) _retry_poll(BUSY_RETRY_SECONDS);
}

void ChatClient::_polled(int64_t status, const std::string& body) {
    // An answer that comes in after stop() is dropped.
    if (!following_) return;
    // Status 0 stands for no HTTP answer at all, so the client shows itself offline and tries
    // again after a pause.
    if (status == 0) {
        status_ = "offline";
        _emit_changed();
        _retry_poll(RETRY_SECONDS);
        return;
    }
    const Value answer = Wire::answer_map(body);
    if (status != 200) {
        _refusal(status, answer);
        _emit_changed();
        return;
    }
    // The seqs are noted before the merge because a comparison of sizes would miss news: with KEEP
    // messages held, a new one pushes out the oldest and the count stays the same.
    std::set<int64_t> held;
    for (const Value& message : messages_)
        if (const std::optional<int64_t> seq = Wire::whole(Val::get(message, "seq")))
            held.insert(*seq);
    // Read before _read_handling(), which sets the status to online.
    const bool was_online = status_ == "online";
    _read_handling(answer);
    bool added = false;
    for (const Value& message : messages_) {
        const std::optional<int64_t> seq = Wire::whole(Val::get(message, "seq"));
        if (seq && !held.count(*seq)) added = true;
    }
    if (added && ports_.sound) ports_.sound->play("chat");
    // A poll that ran out without news changes nothing to show, so listeners are told only of new
    // messages or of the return from offline.
    if (added || !was_online) _emit_changed();
    _poll();
}

void ChatClient::_retry_poll(double seconds) {
    // One retry at a time; 0 in retry_ means that none is pending.
    if (!ports_.scheduler || retry_ != 0) return;
    std::weak_ptr<int> alive = alive_;
    retry_ = ports_.scheduler->after(seconds * scale_, [this, alive] {
        if (alive.expired()) return;
        // Cleared before _poll(), which may need to set up the next retry and would be turned away
        // while retry_ still holds the old timer.
        retry_ = 0;
        _poll();
    });
}

void ChatClient::_emit_changed() {
    changed.emit();
}

// --- the profile file ------------------------------------------------------------------------

void ChatClient::_attach() {
    attached_ = true;
    _read_profile();
}

std::filesystem::path ChatClient::_profile_path() const {
    return ports_.data_dir / std::string(PROFILE_FILE);
}

bool ChatClient::_store_token() {
    // True also when there is nothing to store; false means that the token is still outside the
    // store.
    if (!token_unstored_ || !has_profile()) return true;
    if (ports_.credentials && ports_.credentials->store(Val::get_text(profile_, "token"))) {
        token_unstored_ = false;
        legacy_token_ = false;
        return true;
    }
    return false;
}

void ChatClient::_read_profile() {
    if (!ports_.files) return;
    const std::optional<std::string> text = ports_.files->read(_profile_path(), MAX_BODY);
    if (!text) return;
    ContentDb::Problems problems;
    const std::optional<Value> file = ContentDb::parse_file("chat.json", *text, problems);
    // An unreadable file leaves the profile and last_seen_ as they are.
    if (!file) return;
    const Value* profile = Val::find(*file, "profile");
    if (!profile)
        profile_ = Value::object();
    else if (profile->is_object())
        profile_ = *profile;
    last_seen_ = Wire::whole(Val::get(*file, "last_seen")).value_or(0);
    if (Val::has(profile_, "token")) {
        // A file of an older build: the token moves to the store, and only then leaves the file.
        if (!token_usable(Val::get(profile_, "token"))) {
            profile_.erase("token");
            return;
        }
        token_unstored_ = true;
        legacy_token_ = true;
        // On success token_unstored_ is false, so the save rewrites chat.json without the token.
        if (_store_token())
            _save_profile();
        else if (ports_.log)
            ports_.log->warn(
                "chat: the credential store did not take the token of chat.json; the file "
                "keeps it");
        return;
    }
    // The usual case: the file gave id and name, and the token comes from the store. Without a
    // profile in the file the store is not asked.
    if (profile_.empty() || !ports_.credentials) return;
    const std::optional<std::string> token = ports_.credentials->read();
    // Checked like a token from the server, since it ends up in the same header. If it fails, the
    // id and name stay but has_profile() is false.
    if (token && token_usable(Value(*token))) profile_["token"] = *token;
}

void ChatClient::_save_profile() {
    // Each save offers an unstored token to the store again, so one that was refused gets another
    // chance at the next rename or newly seen message.
    if (!_store_token() && ports_.log)
        ports_.log->warn(
            legacy_token_ ? "chat: the credential store did not take the token; chat.json keeps it"
                          : "chat: the credential store did not take the token; it lasts for "
                            "this run only");
    if (!ports_.files) return;
    Value profile = profile_;
    // Only a token that has not yet reached the store stays in an older file; never a new one.
    if (!(token_unstored_ && legacy_token_)) profile.erase("token");
    const Value file = Value{{"profile", profile}, {"last_seen", last_seen_}};
    // Written beside and moved over, so that a cut-off write never loses the identity.
    const std::filesystem::path path = _profile_path();
    std::filesystem::path side = path;
    side += ".tmp";
    ports_.files->make_dirs(ports_.data_dir);
    // If the write fails, the old chat.json has not been touched.
    if (!ports_.files->write_file(side, body_text(file)).ok()) return;
    // A non-empty result is a failed move: the side file is removed and the old chat.json stays in
    // force.
    if (!ports_.files->rename(side, path).empty()) ports_.files->remove(side);
}
