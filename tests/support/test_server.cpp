// The loopback test server. One mutex guards all state; long polls wait on one condition that
// every change (and stop) wakes.
#include "tests/support/test_server.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include <httplib.h>

#include "rules/base/seed_plan.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"

namespace {

using Clock = std::chrono::steady_clock;

// Undoes percent-encoding one time over. A % that lacks two hex digits after it stays in the text
// as it is, and + is not turned into a space. For example "m%201%2Fx" becomes "m 1/x", while "50%"
// stays "50%".
std::string decode(std::string_view text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            auto hex = [](char c) -> int {
                if (c >= '0' && c <= '9') return c - '0';
                if (c >= 'A' && c <= 'F') return c - 'A' + 10;
                if (c >= 'a' && c <= 'f') return c - 'a' + 10;
                return -1;
            };
            const int hi = hex(text[i + 1]);
            const int lo = hex(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Splits on '/' first and decodes each piece afterwards, so an encoded slash stays inside its
// segment: "/v1/matches/m%201%2Fx" gives "v1", "matches", "m 1/x". Scanning starts at 1 to skip
// the leading slash. A trailing slash adds an empty last segment, which makes the size checks in
// route fail to match.
std::vector<std::string> segments(std::string_view path) {
    std::vector<std::string> out;
    size_t i = 1;
    while (i <= path.size()) {
        size_t j = path.find('/', i);
        if (j == std::string_view::npos) j = path.size();
        out.push_back(decode(path.substr(i, j - i)));
        i = j + 1;
    }
    return out;
}

// Splits before decoding, so an encoded & or = can be part of a value. Parts without '=' are
// dropped, and a repeated key keeps its last value.
std::map<std::string, std::string> query_of(std::string_view query) {
    std::map<std::string, std::string> out;
    size_t i = 0;
    while (i < query.size()) {
        size_t j = query.find('&', i);
        if (j == std::string_view::npos) j = query.size();
        const std::string_view part = query.substr(i, j - i);
        const size_t eq = part.find('=');
        if (eq != std::string_view::npos)
            out[decode(part.substr(0, eq))] = decode(part.substr(eq + 1));
        i = j + 1;
    }
    return out;
}

// A missing, non-numeric or overflowing value counts as 0. For "wait" that means an answer without
// delay, and for "after" or "since" it means from the beginning.
int64_t number(const std::map<std::string, std::string>& query, const std::string& key) {
    const auto it = query.find(key);
    if (it == query.end()) return 0;
    try {
        return std::stoll(it->second);
    } catch (...) {
        return 0;
    }
}

struct Reply {
    int status = 200;
    Value body = Value::object();
    bool hang_up = false;  // the server is going away: cut the answer off after its status line
    std::optional<std::string> raw = {};  // bytes sent as they are, in place of the body's JSON
};

// Status stays 200 and the body stays "{}", so handle promises two bytes, sends one and closes the
// connection.
Reply hang_up() {
    Reply r;
    r.hang_up = true;
    return r;
}

// Empty texts leave their field out of the body, so a refusal with neither is a bare "{}" with the
// status.
Reply refuse(int status, const std::string& error, const std::string& message) {
    Reply r;
    r.status = status;
    if (!error.empty()) r.body["error"] = error;
    if (!message.empty()) r.body["message"] = message;
    return r;
}

Reply ok(Value body) {
    return Reply{200, std::move(body)};
}

}  // namespace

// Holds the state of the server and answers requests. handle locks mu, logs the request, applies a
// matching fault, and then lets manifest_reply or route build a Reply that it turns into the HTTP
// answer. The helpers below expect mu to be held already and do not lock it themselves. Only wait
// lets go of it, so anything read before a wait may be out of date after it.
struct TestServer::Impl {
    struct User {
        std::string id;
        std::string name;
        std::string token;
        // Ids of blocked users; visible_after hides their messages from this user.
        std::set<std::string> blocks;
    };
    struct Match {
        std::string id;
        // The state before the first round. With the seeds and orders in rounds it lets a test
        // replay the match.
        Value initial;
        Value state;
        // Events of the latest resolved round only; each resolve replaces them.
        Value events = Value::array();
        int64_t seed = 0;
        std::vector<std::string> players;  // by seat; "" for a seat nobody plays
        // The latest orders per seat, committed or not. Orders alone do not end the wait for a
        // seat; it must also be in committed. resolve empties both.
        std::map<int64_t, Value> drafts;
        std::set<int64_t> committed;
        std::vector<Round> rounds;
    };

    Value content;
    Resolver resolver;
    // Multiplies long-poll times and the delays of faults: with 0.01 a poll of 20 seconds gives up
    // after 0.2.
    double scale;

    mutable std::mutex mu;
    std::condition_variable cv;
    // Atomic because the trickling answer in handle reads it without holding mu.
    std::atomic<bool> stopping{false};
    // Null while the server is stopped, which is how stop knows there is nothing to do.
    std::unique_ptr<httplib::Server> server;
    std::thread thread;

    // Keyed by path prefix. handle takes the first match in key order, so "/v1" wins over
    // "/v1/lobbies" when both are set.
    std::map<std::string, Fault> faults;
    std::vector<Seen> seen;

    std::map<std::string, User> users;  // by id
    int64_t next_user = 1;
    Value messages = Value::array();
    int64_t next_seq = 1;
    Value reports = Value::array();

    std::map<std::string, Value> lobbies;
    int64_t next_lobby = 1;
    std::map<std::string, Value> invites;  // by user id: a list of Invites
    std::map<std::string, Match> matches;
    int64_t next_match = 1;

    // --- update manifests --------------------------------------------------------------------

    std::map<std::string, std::pair<int, std::string>> manifests;  // by prefix

    // Answers paths that end in version.json from the manifests. What comes before the file name
    // must equal a stored prefix exactly, slash included: "/stable/version.json" looks up
    // "/stable/". The stored text goes out raw, so a test can also serve broken JSON. No match
    // gives nullopt, and the request goes on to route.
    std::optional<Reply> manifest_reply(const httplib::Request& req) const {
        static const std::string NAME = "version.json";
        const std::string& path = req.path;
        // The length test comes first because the subtraction would wrap around for a path shorter
        // than the 12 characters of the name.
        if (path.size() < NAME.size() || path.compare(path.size() - NAME.size(), NAME.size(), NAME))
            return std::nullopt;
        const auto it = manifests.find(path.substr(0, path.size() - NAME.size()));
        if (it == manifests.end()) return std::nullopt;
        Reply r;
        r.status = it->second.first;
        r.raw = it->second.second;
        return r;
    }

    // --- plumbing ----------------------------------------------------------------------------

    // Waits up to `seconds` (scaled) or until stop; false once stopping.
    bool wait(std::unique_lock<std::mutex>& lock, double seconds,
              const std::function<bool()>& done) {
        // The end time is fixed once, so wake-ups for unrelated changes do not make the wait
        // longer.
        const auto until =
            Clock::now() + std::chrono::microseconds(static_cast<int64_t>(seconds * scale * 1e6));
        // done runs with mu held and is tested before sleeping, so a condition that already holds
        // answers at once. While it sleeps mu is free and other requests can change the state. A
        // timeout still returns true, and the caller then answers with whatever the state is.
        while (!stopping && !done()) {
            if (cv.wait_until(lock, until) == std::cv_status::timeout) break;
        }
        return !stopping;
    }

    // The pointer stays valid after wait gives up the lock, because users are not erased and
    // std::map does not move its elements.
    User* user_of(const httplib::Request& req) {
        const std::string auth = req.get_header_value("Authorization");
        // rfind from position 0 is a prefix test; the 7 below is the length of "Bearer " with its
        // space.
        if (auth.rfind("Bearer ", 0) != 0) return nullptr;
        const std::string token = auth.substr(7);
        for (auto& [id, user] : users)
            if (user.token == token) return &user;
        return nullptr;
    }

    // Wakes all pollers, since they share one condition variable while waiting for different
    // things; each one tests its own condition again and may go back to sleep.
    void changed() { cv.notify_all(); }

    // --- chat --------------------------------------------------------------------------------

    Value visible_after(const User& me, int64_t after) {
        Value out = Value::array();
        // The comparison is strict, so a client passes the last seq it has and gets just the newer
        // ones. A message from a blocked user is left out here, so it does not end a long poll
        // either.
        for (const Value& m : messages)
            if (Val::get_int(m, "seq") > after && !me.blocks.count(Val::get_text(m, "from")))
                out.push_back(m);
        return out;
    }

    Value blocked_of(const User& me) {
        Value out = Value::array();
        for (const std::string& id : me.blocks) {
            const auto it = users.find(id);
            // An id can be blocked without belonging to a registered user; it is then listed with
            // an empty name.
            out.push_back(Value{{"id", id}, {"name", it == users.end() ? "" : it->second.name}});
        }
        return Value{{"blocked", out}};
    }

    // --- play --------------------------------------------------------------------------------

    Value summary(const Value& lobby) {
        // The name shown is that of the first member, so it passes to the next one when that
        // member leaves.
        return Value{{"id", Val::get(lobby, "id")},
                     {"name", Val::get_text(Val::at(Val::get_list(lobby, "members"), 0), "name")},
                     {"players", Val::size(Val::get_list(lobby, "members"))},
                     {"seats", Val::get(lobby, "seats")},
                     {"preset", Val::get(lobby, "preset")}};
    }

    // Lobbies whose match has started are skipped, so their members count as being in no lobby
    // again. The pointer leads into lobbies and changes made through it are kept.
    Value* lobby_of_user(const std::string& id) {
        for (auto& [lid, lobby] : lobbies) {
            if (!Val::get_text(lobby, "match").empty()) continue;
            for (const Value& m : Val::get_list(lobby, "members"))
                if (Val::get_text(m, "id") == id) return &lobby;
        }
        return nullptr;
    }

    // The lobby poll compares versions, so a change to a lobby has to come through here to be
    // noticed; waking the pollers alone would send them back to sleep.
    void bump(Value& lobby) {
        lobby["version"] = Val::get_int(lobby, "version") + 1;
        changed();
    }

    // Copies the name as it is now; a later rename does not reach the lobby entry.
    Value member(const User& me, const Value& body) {
        return Value{{"id", me.id},
                     {"name", me.name},
                     {"faction", Val::get_text(body, "faction")},
                     {"lord", Val::get_text(body, "lord")},
                     {"ready", false}};
    }

    Reply join(User& me, Value& lobby, const Value& body) {
        Value& members = lobby["members"];
        // Joining again returns the lobby unchanged. This comes before the seat check, so a member
        // of a full lobby is not told that it is full.
        for (const Value& m : members)
            if (Val::get_text(m, "id") == me.id) return ok(lobby);
        if (Val::size(members) >= Val::get_int(lobby, "seats"))
            return refuse(409, "lobby_full", "The lobby is full");
        members.push_back(member(me, body));
        bump(lobby);
        // A quick lobby starts by itself when its last seat fills. With two seats the creator sees
        // version 1, the second join makes it 2, and start_match makes it 3.
        if (Val::get_bool(lobby, "quick") && Val::size(members) == Val::get_int(lobby, "seats"))
            start_match(lobby);
        return ok(lobby);
    }

    Reply create_lobby(User& me, const Value& body, bool quick) {
        // The id contains a space, so a client must percent-encode it in a path: "L 1" travels as
        // "L%201".
        const std::string id = "L " + std::to_string(next_lobby++);
        // next_lobby has already moved on here, so lobby "L 1" gets the code C1002. Quick lobbies
        // get an empty code, have at least two seats like the others, and are public unless the
        // body says otherwise.
        Value lobby = {{"id", id},
                       {"version", 1},
                       {"match", ""},
                       {"host", me.id},
                       {"members", Value::array({member(me, body)})},
                       {"quick", quick},
                       {"code", quick ? "" : "C" + std::to_string(1000 + next_lobby)},
                       {"seats", std::max<int64_t>(2, Val::get_int(body, "seats", 2))},
                       {"preset", Val::get_text(body, "preset", "skirmish")},
                       {"bot_level", 1},
                       {"public", Val::get_bool(body, "public", quick)}};
        // The map gets its own copy; the local one serves just for the answer.
        lobbies[id] = lobby;
        changed();
        return ok(lobby);
    }

    // Turns the members of a lobby into a running match. Seats follow the order of the members,
    // and a match keeps its seats from then on, whatever happens to the lobby.
    void start_match(Value& lobby) {
        // The space and the slash make the id one path segment only when encoded, as in
        // "m%201%2Fx".
        const std::string id = "m " + std::to_string(next_match++) + "/x";
        Match match;
        match.id = id;
        // next_match was raised on the line that made the id, so the first match has seed 1002.
        // Seeds thus repeat from one test run to the next.
        match.seed = 1000 + next_match;
        Value factions = Value::array();
        Value lords = Value::array();
        Value handicaps = Value::array();
        // The lists grow together, so index i means the same seat in players, factions, lords and
        // handicaps.
        for (const Value& m : Val::get_list(lobby, "members")) {
            match.players.push_back(Val::get_text(m, "id"));
            factions.push_back(Val::get_text(m, "faction"));
            lords.push_back(Val::get_text(m, "lord"));
            handicaps.push_back(0);
        }
        const Value config = {{"seed", match.seed},
                              {"preset", Val::get_text(lobby, "preset", "skirmish")},
                              {"factions", factions},
                              {"handicaps", handicaps},
                              {"lords", lords}};
        match.state = GameSetup::new_match(config, content);
        match.initial = match.state;
        matches[id] = std::move(match);
        // A non-empty match takes the lobby out of the public list and out of quick matching.
        // Setting it before bump keeps it in the same version that tells the members.
        lobby["match"] = id;
        bump(lobby);
    }

    // Gives -1 for a user without a seat; callers refuse or skip on a negative value.
    int64_t seat_of(const Match& match, const std::string& user) {
        for (size_t i = 0; i < match.players.size(); ++i)
            if (match.players[i] == user) return static_cast<int64_t>(i);
        return -1;
    }

    bool finished(const Match& match) { return Val::get_text(match.state, "phase") == "finished"; }

    // Lists, in ascending order, the living seats that have a player and no commit. With three
    // players, seat 0 committed and seat 1 dead, it gives [2]. A finished match waits on nobody.
    std::vector<int64_t> waiting_on(const Match& match) {
        std::vector<int64_t> out;
        if (finished(match)) return out;
        const Value& players = Val::get_list(match.state, "players");
        for (size_t i = 0; i < match.players.size(); ++i) {
            const int64_t seat = static_cast<int64_t>(i);
            const bool alive = Val::get_bool(Val::at(players, seat), "alive", true);
            if (alive && !match.players[i].empty() && !match.committed.count(seat))
                out.push_back(seat);
        }
        return out;
    }

    // Builds what one seat may see: the view and the events go through the rules' filters for that
    // seat, while the lists of committed and awaited seats are the same for everybody.
    Value packet(const Match& match, int64_t seat) {
        Value names = Value::array();
        Value humans = Value::array();
        for (size_t i = 0; i < match.players.size(); ++i) {
            const auto it = users.find(match.players[i]);
            // Looked up at each call, so a rename shows here at once; a seat nobody plays has an
            // empty name.
            names.push_back(it == users.end() ? "" : it->second.name);
            if (!match.players[i].empty()) humans.push_back(static_cast<int64_t>(i));
        }
        Value committed = Value::array();
        for (int64_t s : match.committed) committed.push_back(s);
        Value waiting = Value::array();
        for (int64_t s : waiting_on(match)) waiting.push_back(s);
        Value out = {{"round", Val::get_int(match.state, "round")},
                     {"seat", seat},
                     {"names", names},
                     {"humans", humans},
                     {"waiting_on", waiting},
                     {"finished", finished(match)},
                     {"view", Rules::view_for(match.state, seat, content)},
                     {"events", Rules::events_list_for(match.events, seat)},
                     {"committed", committed}};
        // Sends back the seat's own draft and nobody else's, so a client that reconnects gets its
        // orders again.
        const auto draft = match.drafts.find(seat);
        if (draft != match.drafts.end()) out["draft"] = draft->second;
        return out;
    }

    // Plays the round once no seat is awaited, and otherwise does nothing, so it can be called
    // after every change of orders. mu stays held throughout, so no request sees a half-resolved
    // match.
    void resolve(Match& match) {
        // The test for finished is needed on its own, because waiting_on is empty for a finished
        // match too.
        if (finished(match) || !waiting_on(match).empty()) return;
        Round round;
        round.round = Val::get_int(match.state, "round");
        // Derived from the match seed and the round number, and recorded with the orders, so the
        // round can be run again outside the server.
        round.seed = SeedPlan::round_seed(match.seed, round.round);
        // Refers to the state before the round, so the loop has to be done with it before
        // match.state is replaced below.
        const Value& players = Val::get_list(match.state, "players");
        for (size_t i = 0; i < match.players.size(); ++i) {
            const int64_t seat = static_cast<int64_t>(i);
            if (!Val::get_bool(Val::at(players, seat), "alive", true)) continue;
            const auto draft = match.drafts.find(seat);
            // By now the living seats with a player have a draft, since a commit stores one first.
            // The empty orders are for living seats that nobody plays.
            round.orders[seat] = draft == match.drafts.end()
                                     ? Value{{"armies", Value::object()},
                                             {"recruit", Value::object()},
                                             {"raise_lords", Value::object()},
                                             {"works", Value::object()}}
                                     : draft->second;
        }
        Value result = resolver(match.state, round.orders, round.seed);
        // The state and events are replaced together, so a packet shows the events that led to its
        // state.
        match.state = Val::get(result, "state");
        match.events = Val::get_list(result, "events");
        match.rounds.push_back(std::move(round));
        // Clearing both makes the living players awaited again, now for the new round.
        match.drafts.clear();
        match.committed.clear();
        changed();
    }

    // --- routing -----------------------------------------------------------------------------

    Reply route(const httplib::Request& req, std::unique_lock<std::mutex>& lock) {
        // Uses the raw target, because httplib has already decoded path and an encoded slash in a
        // match id would split there.
        const std::string target = req.target.empty() ? req.path : req.target;
        // Without a '?' q is npos, and substr(0, npos) then gives the whole target.
        const size_t q = target.find('?');
        const std::vector<std::string> s = segments(target.substr(0, q));
        const auto query = query_of(
            q == std::string::npos ? std::string_view() : std::string_view(target).substr(q + 1));
        // Parsing does not throw: an empty or broken body becomes a discarded value, which is not
        // an object.
        const Value body = Value::parse(req.body, nullptr, false);
        const std::string& m = req.method;
        // From here on s has at least two entries, which the checks below that read s[1] rely on.
        if (s.size() < 2 || s[0] != "v1") return refuse(404, "", "No such path");

        // Comes before the token check, because a client that registers has no token yet.
        if (m == "POST" && s.size() == 2 && s[1] == "register") {
            const std::string name = Val::get_text(body, "name");
            if (name.empty()) return refuse(400, "bad_name", "A name, please");
            User user;
            user.id = "p" + std::to_string(next_user++);
            user.name = name;
            // The id is part of the token, so users who share a name still get different tokens.
            user.token = "tok-" + user.id + "-" + std::to_string(next_user * 7919);
            users[user.id] = user;
            return ok(Value{{"id", user.id}, {"token", user.token}, {"name", name}});
        }
        User* me = user_of(req);
        if (!me) return refuse(401, "", "Unknown token");

        // chat
        if (m == "POST" && s.size() == 2 && s[1] == "name") {
            // Later messages and match packets show the new name; messages already sent and lobby
            // entries keep the old one.
            me->name = Val::get_text(body, "name");
            return ok(Value{{"name", me->name}});
        }
        if (m == "GET" && s.size() == 2 && s[1] == "blocks") return ok(blocked_of(*me));
        // Blocking twice or unblocking somebody who is not blocked changes nothing, and both
        // answer with the list as it then stands.
        if (m == "POST" && s.size() == 2 && (s[1] == "block" || s[1] == "unblock")) {
            const std::string who = Val::get_text(body, "player");
            if (s[1] == "block")
                me->blocks.insert(who);
            else
                me->blocks.erase(who);
            return ok(blocked_of(*me));
        }
        if (m == "POST" && s.size() == 2 && s[1] == "report") {
            Value report = body.is_object() ? body : Value::object();
            // Written after the body is taken over, so it replaces any "by" that the client sent.
            report["by"] = me->id;
            reports.push_back(std::move(report));
            return ok(Value::object());
        }
        if (s.size() == 4 && s[1] == "rooms" && s[3] == "messages") {
            if (s[2] != "lobby") return refuse(404, "", "No such room");
            if (m == "POST") {
                // seq starts at 1, so a poll with after=0 gets the whole visible history.
                Value message = {{"seq", next_seq++},
                                 {"from", me->id},
                                 {"name", me->name},
                                 {"text", Val::get_text(body, "text")}};
                messages.push_back(message);
                changed();
                return ok(message);
            }
            const int64_t after = number(query, "after");
            const std::string id = me->id;
            // Answers as soon as there is something newer than "after", or with an empty list when
            // the time is up. The list is built again after the wait, since messages may have come
            // in meanwhile.
            if (!wait(lock, static_cast<double>(number(query, "wait")),
                      [&] { return !visible_after(users[id], after).empty(); }))
                return hang_up();
            return ok(Value{{"messages", visible_after(users[id], after)}});
        }

        // play
        if (m == "GET" && s.size() == 2 && s[1] == "play")
            return ok(Value{{"name", "loopback"},
                            {"protocol", 1},
                            {"ruleset", Val::get_text(Val::get_map(content, "rules"), "ruleset")}});
        if (m == "GET" && s.size() == 2 && s[1] == "online") {
            Value players = Value::array();
            // Lists all registered users but the caller; being registered is what counts as online
            // here.
            for (const auto& [id, user] : users)
                if (id != me->id) players.push_back(Value{{"id", id}, {"name", user.name}});
            return ok(Value{{"players", players}});
        }
        if (m == "GET" && s.size() == 2 && s[1] == "lobbies") {
            Value list = Value::array();
            for (const auto& [id, lobby] : lobbies)
                if (Val::get_bool(lobby, "public") && Val::get_text(lobby, "match").empty())
                    list.push_back(summary(lobby));
            Value out = {{"lobbies", list}, {"invites", invites[me->id]}};
            // The caller's own unstarted lobby is sent even when it is not public.
            if (Value* mine = lobby_of_user(me->id)) out["mine"] = *mine;
            // Looking up invites above creates a null entry for a user who has none; the client
            // gets an empty list instead.
            if (out["invites"].is_null()) out["invites"] = Value::array();
            return ok(out);
        }
        if (m == "GET" && s.size() == 2 && s[1] == "matches") {
            Value list = Value::array();
            for (auto& [id, match] : matches) {
                // Matches in which the caller has no seat are left out.
                const int64_t seat = seat_of(match, me->id);
                if (seat < 0) continue;
                const auto waiting = waiting_on(match);
                Value names = Val::get_list(packet(match, seat), "names");
                list.push_back(Value{
                    {"match", id},
                    {"faction", Val::get_text(Val::at(Val::get_list(match.state, "players"), seat),
                                              "faction")},
                    {"seat", seat},
                    {"names", names},
                    {"round", Val::get_int(match.state, "round")},
                    {"your_move", std::find(waiting.begin(), waiting.end(), seat) != waiting.end()},
                    {"finished", finished(match)}});
            }
            return ok(Value{{"matches", list}});
        }
        if (m == "POST" && s[1] == "lobbies" && s.size() == 2)
            return create_lobby(*me, body, false);
        if (m == "POST" && s[1] == "lobbies" && s.size() == 3 && s[2] == "quick") {
            // Joins the first waiting quick lobby with the same preset, in key order, and opens a
            // new one when there is none. A full one is not met here, since filling it started its
            // match.
            for (auto& [id, lobby] : lobbies)
                if (Val::get_bool(lobby, "quick") && Val::get_text(lobby, "match").empty() &&
                    Val::get_text(lobby, "preset") == Val::get_text(body, "preset", "skirmish"))
                    return join(*me, lobby, body);
            return create_lobby(*me, body, true);
        }
        // "join" and "quick" are handled before the general lobby paths below, which would take
        // the word for a lobby id.
        if (m == "POST" && s[1] == "lobbies" && s.size() == 3 && s[2] == "join") {
            // The has checks matter: quick lobbies have an empty code, so a request without a code
            // must not be compared by code.
            for (auto& [id, lobby] : lobbies)
                if ((Val::has(body, "lobby") && id == Val::get_text(body, "lobby")) ||
                    (Val::has(body, "code") &&
                     Val::get_text(lobby, "code") == Val::get_text(body, "code")))
                    return join(*me, lobby, body);
            return refuse(404, "no_lobby", "No such lobby");
        }
        if (s[1] == "lobbies" && s.size() >= 3) {
            const auto found = lobbies.find(s[2]);
            if (found == lobbies.end()) return refuse(404, "no_lobby", "No such lobby");
            // Stays valid across the wait below, because lobbies are not erased from the map.
            Value& lobby = found->second;
            // Reads the members afresh on each call, so it can be asked again after a wait.
            auto is_member = [&] {
                for (const Value& mm : Val::get_list(lobby, "members"))
                    if (Val::get_text(mm, "id") == me->id) return true;
                return false;
            };
            if (!is_member()) return refuse(403, "not_member", "You are not in this lobby");
            if (m == "GET" && s.size() == 3) {
                // Versions start at 1, so a request without "since" is answered at once. A client
                // that passes the version it has waits for the next bump.
                const int64_t since = number(query, "since");
                const std::string lid = s[2];
                if (!wait(lock, static_cast<double>(number(query, "wait")),
                          [&] { return Val::get_int(lobbies[lid], "version") > since; }))
                    return hang_up();
                // The change that ended the wait may have been the caller's removal by the host.
                if (!is_member()) return refuse(403, "not_member", "You were removed");
                return ok(lobbies[lid]);
            }
            if (m != "POST" || s.size() != 4) return refuse(404, "", "No such path");
            const std::string& action = s[3];
            const bool host = Val::get_text(lobby, "host") == me->id;
            // Changes just the caller's own entry and the three listed fields; other keys in the
            // body are ignored.
            if (action == "pick") {
                for (Value& mm : lobby["members"])
                    if (Val::get_text(mm, "id") == me->id)
                        for (const auto& [k, v] : body.items())
                            if (k == "faction" || k == "lord" || k == "ready") mm[k] = v;
                bump(lobby);
                return ok(lobby);
            }
            if (action == "settings") {
                if (!host) return refuse(403, "not_host", "Only the host may");
                // Only these keys are taken over, so a body cannot overwrite the host, the
                // members, the version or the match.
                for (const auto& [k, v] : body.items())
                    if (k == "preset" || k == "seats" || k == "bot_level" || k == "public")
                        lobby[k] = v;
                bump(lobby);
                return ok(lobby);
            }
            if (action == "start") {
                if (!host) return refuse(403, "not_host", "Only the host may");
                // Two members are enough; empty seats do not hold the start back.
                if (Val::size(Val::get_list(lobby, "members")) < 2)
                    return refuse(409, "too_few", "Wait for another player");
                start_match(lobby);
                return ok(lobby);
            }
            if (action == "leave") {
                // Without a "player" the caller leaves; with one, the host removes that member.
                // The bump below wakes the removed member's poll, which then gets the 403.
                const std::string who = Val::get_text(body, "player", me->id);
                if (who != me->id && !host) return refuse(403, "not_host", "Only the host may");
                Value kept = Value::array();
                for (const Value& mm : Val::get_list(lobby, "members"))
                    if (Val::get_text(mm, "id") != who) kept.push_back(mm);
                lobby["members"] = kept;
                bump(lobby);
                return ok(Value::object());
            }
            if (action == "invite") {
                const std::string who = Val::get_text(body, "player");
                if (!users.count(who)) return refuse(404, "no_player", "No such player");
                // push_back turns the null entry of a user without invites into a list. No poller
                // is woken, because invites are read with the plain lobby list and not by a long
                // poll.
                invites[who].push_back(Value{
                    {"from", me->name}, {"preset", Val::get(lobby, "preset")}, {"lobby", s[2]}});
                return ok(Value::object());
            }
            return refuse(404, "", "No such action");
        }
        if (m == "POST" && s.size() == 3 && s[1] == "invites" && s[2] == "decline") {
            Value kept = Value::array();
            // Drops all invites to that lobby, so repeated ones go together.
            for (const Value& inv : invites[me->id])
                if (Val::get_text(inv, "lobby") != Val::get_text(body, "lobby"))
                    kept.push_back(inv);
            invites[me->id] = kept;
            return ok(Value::object());
        }
        if (s[1] == "matches" && s.size() >= 3) {
            const auto found = matches.find(s[2]);
            if (found == matches.end()) return refuse(404, "no_match", "No such match");
            const std::string mid = s[2];
            // Found once and used after the wait as well, since a match keeps its players.
            const int64_t seat = seat_of(found->second, me->id);
            if (seat < 0) return refuse(403, "not_seated", "Not your match");
            if (m == "GET" && s.size() == 3) {
                // Without "since" the packet is sent at once; with it the request is a long poll.
                if (query.count("since")) {
                    const int64_t since = number(query, "since");
                    // Remembers how things stood on arrival. With "since" 3 in round 3 and seats
                    // [0, 1] awaited, a commit by seat 1 makes it [0] and ends the poll, though
                    // the round is the same. An older "since" or a finished match is answered
                    // straight away.
                    const size_t seen_rounds = found->second.rounds.size();
                    const auto waiting = waiting_on(found->second);
                    if (!wait(lock, static_cast<double>(number(query, "wait")), [&] {
                            const Match& now = matches[mid];
                            return Val::get_int(now.state, "round") != since ||
                                   now.rounds.size() != seen_rounds || waiting_on(now) != waiting ||
                                   finished(now);
                        }))
                        return hang_up();
                }
                return ok(packet(matches[mid], seat));
            }
            Match& match = found->second;
            if (m == "PUT" && s.size() == 4 && s[3] == "orders") {
                if (finished(match)) return refuse(409, "finished", "The match is over");
                // Orders that arrive after their round was resolved are refused here and do not
                // slip into the next one.
                if (Val::get_int(body, "round") != Val::get_int(match.state, "round"))
                    return refuse(409, "stale_round", "That round is over");
                if (!Val::get(body, "orders").is_object())
                    return refuse(400, "bad_orders", "Orders, please");
                // Replaces the earlier draft as a whole; nothing is merged.
                match.drafts[seat] = Val::get(body, "orders");
                // Sending orders without commit also takes back an earlier commit, so a player can
                // reopen the turn while others are still awaited.
                if (Val::get_bool(body, "commit"))
                    match.committed.insert(seat);
                else
                    match.committed.erase(seat);
                // The pollers get going only when this request gives up mu, so they see the result
                // of resolve too.
                changed();
                resolve(match);
                Value waiting = Value::array();
                // Computed after resolve: when the last of two players commits, the answer lists
                // [0, 1] for the new round, or nothing if the match is over.
                for (int64_t w : waiting_on(match)) waiting.push_back(w);
                return ok(Value{{"waiting_on", waiting}});
            }
            if (m == "POST" && s.size() == 4 && s[3] == "resign") return ok(Value::object());
        }
        return refuse(404, "", "No such path");
    }

    // Holds mu for the request, apart from the waits. The content providers set up at the end run
    // after this method has returned, without the lock, so they use their own shared copy of the
    // text.
    void handle(const httplib::Request& req, httplib::Response& res) {
        std::unique_lock<std::mutex> lock(mu);
        // Logged before faults are looked at, so requests that a fault swallows are recorded too.
        seen.push_back(
            Seen{req.method, req.target, req.get_header_value("Authorization"), req.body});
        std::optional<Fault> fault;
        for (auto it = faults.begin(); it != faults.end(); ++it) {
            if (req.path.rfind(it->first, 0) != 0) continue;
            // Copied first, because the next line may erase the entry.
            fault = it->second;
            // A positive count is used up by matching requests: 2 hits two of them and is then
            // gone. A count of 0 keeps the fault until clear_faults. The erase invalidates the
            // iterator, so the loop has to end right after.
            if (it->second.times > 0 && --it->second.times == 0) faults.erase(it);
            break;
        }
        // Faults that replace the answer return before routing, so such a request leaves the
        // match, lobby and chat state as it was.
        if (fault && fault->kind == FaultKind::Refuse) {
            const Reply r = refuse(fault->status, fault->error, fault->message);
            res.status = r.status;
            res.set_content(r.body.dump(), "application/json");
            return;
        }
        if (fault && fault->kind == FaultKind::Redirect) {
            res.status = 302;
            res.set_header("Location", fault->location);
            res.set_content(R"({"message":"moved"})", "application/json");
            return;
        }
        if (fault && fault->kind == FaultKind::Huge) {
            res.status = 200;
            // Valid JSON whose length is the requested number of bytes plus 10 for the wrapping.
            res.set_content("{\"pad\":\"" + std::string(fault->bytes, 'x') + "\"}",
                            "application/json");
            return;
        }
        // A success status with a body that does not parse, so the client cannot go by the status
        // alone.
        if (fault && fault->kind == FaultKind::Garbage) {
            res.status = 200;
            res.set_content("<html>not json at all", "text/html");
            return;
        }
        Reply reply;
        // Waiting on a condition that never holds is a sleep that frees mu for other requests and
        // ends early on stop. Afterwards the request is handled as usual.
        if (fault && fault->kind == FaultKind::Slow &&
            !wait(lock, fault->seconds, [] { return false; }))
            reply = hang_up();
        else if (std::optional<Reply> manifest = manifest_reply(req))
            reply = std::move(*manifest);
        else
            reply = route(req, lock);
        res.status = reply.status;
        // Invalid UTF-8 in client text is replaced in the output; with the default handling dump
        // would throw.
        const std::string text =
            reply.raw ? *reply.raw
                      : reply.body.dump(-1, ' ', false, Value::error_handler_t::replace);
        // A dropped request has already been routed, so its effects stay and just the answer is
        // lost. That is the case where a client repeats something that was done.
        if (reply.hang_up || (fault && fault->kind == FaultKind::Drop)) {
            // Promise the whole length, send half, and hang up.
            auto shared = std::make_shared<std::string>(text);
            res.set_content_provider(shared->size(), "application/json",
                                     [shared](size_t offset, size_t, httplib::DataSink& sink) {
                                         // The first call sends half the text. The next call has
                                         // an offset above 0 and returns false, which makes
                                         // httplib give up the connection short of the promised
                                         // length.
                                         if (offset == 0)
                                             sink.write(shared->data(), shared->size() / 2);
                                         return offset == 0 ? true : false;
                                     });
            return;
        }
        if (fault && fault->kind == FaultKind::Trickle) {
            auto shared = std::make_shared<std::string>(text);
            // Spreads the fault's scaled time over the bytes: 2 seconds at scale 1 for 100 bytes
            // makes 20 ms per byte. The max avoids a division by zero for an empty text.
            const double pause =
                fault->seconds * scale / static_cast<double>(std::max<size_t>(1, text.size()));
            Impl* self = this;
            res.set_chunked_content_provider(
                "application/json", [shared, pause, self](size_t offset, httplib::DataSink& sink) {
                    // Ends early on stop, so a slow answer does not hold up the shutdown; the
                    // client then gets a shorter body.
                    if (offset >= shared->size() || self->stopping) {
                        sink.done();
                        return true;
                    }
                    std::this_thread::sleep_for(
                        std::chrono::microseconds(static_cast<int64_t>(pause * 1e6)));
                    return sink.write(shared->data() + offset, 1);
                });
            return;
        }
        res.set_content(text, "application/json");
    }
};

// Nothing listens yet; start does that.
TestServer::TestServer(Value content, Resolver resolver, double time_scale)
    : impl_(std::make_unique<Impl>()) {
    impl_->content = std::move(content);
    impl_->resolver = std::move(resolver);
    impl_->scale = time_scale;
}

TestServer::~TestServer() {
    stop();
}

// Returns the port, or 0 when binding fails. Users, lobbies, matches and faults live in Impl and
// not in the httplib server, so they survive a stop and a new start.
int TestServer::start(int port) {
    stop();
    {
        std::lock_guard<std::mutex> lock(impl_->mu);
        impl_->stopping = false;
    }
    impl_->server = std::make_unique<httplib::Server>();
    httplib::Server& server = *impl_->server;
    // Ends an idle kept-open connection after one second, so it does not hold up the join in stop
    // for long.
    server.set_keep_alive_timeout(1);
    Impl* impl = impl_.get();
    auto handler = [impl](const httplib::Request& req, httplib::Response& res) {
        impl->handle(req, res);
    };
    server.Get(".*", handler);
    server.Post(".*", handler);
    server.Put(".*", handler);
    // Port 0 takes any free one, which base then reports; a given port lets a test come back at
    // the same address.
    if (port == 0) {
        port_ = server.bind_to_any_port("127.0.0.1");
        if (port_ <= 0) return port_ = 0;
    } else {
        if (!server.bind_to_port("127.0.0.1", port)) return 0;
        port_ = port;
    }
    // The thread holds a reference to the server object, so stop must join it before resetting the
    // pointer.
    impl_->thread = std::thread([&server] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Reached only once the server is running, so the caller can connect right away.
    return port_;
}

// The order matters: set stopping, wake the polls so that their handlers can finish, stop the
// server, join its thread, and only then destroy it. A second call finds no server and returns.
void TestServer::stop() {
    if (!impl_->server) return;
    {
        // Setting the flag under mu keeps a poll from missing it between its test and its sleep;
        // without that it could sleep through the notification until its time ran out.
        std::lock_guard<std::mutex> lock(impl_->mu);
        impl_->stopping = true;
    }
    impl_->cv.notify_all();
    impl_->server->stop();
    // After a failed bind there is a server but no thread to join.
    if (impl_->thread.joinable()) impl_->thread.join();
    impl_->server.reset();
}

std::string TestServer::base() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}

// A new fault for the same prefix replaces the old one, with its remaining count.
void TestServer::fault(const std::string& path, Fault fault) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->faults[path] = std::move(fault);
}

void TestServer::clear_faults() {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->faults.clear();
}

// The prefix is the whole path up to the file name, with its slashes, as manifest_reply compares
// it.
void TestServer::set_manifest(const std::string& prefix, int status, std::string body) {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->manifests[prefix] = {status, std::move(body)};
}

// Returns a copy, so the caller can go through it while requests keep coming in.
std::vector<TestServer::Seen> TestServer::seen() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->seen;
}

// An unknown id gives a null value.
Value TestServer::state_of(const std::string& id) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto it = impl_->matches.find(id);
    return it == impl_->matches.end() ? Value() : it->second.state;
}

Value TestServer::initial_state_of(const std::string& id) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto it = impl_->matches.find(id);
    return it == impl_->matches.end() ? Value() : it->second.initial;
}

std::vector<TestServer::Round> TestServer::rounds_of(const std::string& id) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto it = impl_->matches.find(id);
    return it == impl_->matches.end() ? std::vector<Round>() : it->second.rounds;
}

// The events of the last round unfiltered, unlike those in a seat's packet. The list is empty
// before the first round, and the value is null for an unknown match.
Value TestServer::events_of(const std::string& id) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto it = impl_->matches.find(id);
    return it == impl_->matches.end() ? Value() : it->second.events;
}

// 0 means an unknown id; seeds of matches start at 1002.
int64_t TestServer::seed_of(const std::string& id) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    const auto it = impl_->matches.find(id);
    return it == impl_->matches.end() ? 0 : it->second.seed;
}

// In text order and not by age: "m 10/x" comes before "m 2/x".
std::vector<std::string> TestServer::match_ids() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    std::vector<std::string> out;
    for (const auto& [id, match] : impl_->matches) out.push_back(id);
    return out;
}

// Names need not be unique; the first user in id order wins, and an unknown name gives "".
std::string TestServer::token_of(const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    for (const auto& [id, user] : impl_->users)
        if (user.name == name) return user.token;
    return "";
}

// Needs no lock, because the content is set in the constructor and not changed afterwards. The
// reference is good as long as the TestServer lives.
const Value& TestServer::content() const {
    return impl_->content;
}

// --- chat read-back --------------------------------------------------------------------------

Value TestServer::reports() const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    return impl_->reports;
}

// Gives the blocked ids in sorted order, and an empty list both for an unknown name and for a user
// who blocks nobody.
std::vector<std::string> TestServer::blocks_of(const std::string& name) const {
    std::lock_guard<std::mutex> lock(impl_->mu);
    for (const auto& [id, user] : impl_->users)
        if (user.name == name) return {user.blocks.begin(), user.blocks.end()};
    return {};
}
