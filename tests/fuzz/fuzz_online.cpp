// Drives a chat client, a play client and remote sessions over the test fakes, the input choosing
// the client actions, the answers (status, body, failure) and the clock. After every step it
// checks what the clients promise: the token goes only to https or loopback addresses and never
// into chat.json, polls keep their spacing, each client has at most one action and one poll in
// flight, and no answer of the wrong shape is taken.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "net/chat_client.h"
#include "net/play_client.h"
#include "net/remote_session.h"
#include "net/wire.h"
#include "rules/content/content_db.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/fuzz/longest_input.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"

namespace {

// Reads the fuzz input as a script of byte-sized choices. The entry builds a Harness, whose
// constructor takes its setup from the first byte, then alternates act and check until the input
// ends or 400 steps pass. act calls a client or session, moves the clock, or has answer complete
// one open request with a reply from real_answer, free text or a reply meant for another request.
// TimedTransport logs what the clients send and when. check then compares that log, the stored
// file and the clients' state with the rules and aborts through require.
const Value& content() {
    static const Value c = Val::get(ContentDb::load_all(SO_CONTENT_DIR), "data");
    return c;
}

// The input read from the front: one byte per choice, texts with a two-byte length.
struct Input {
    // at moves forward as left shrinks, inside the caller's buffer, which is not copied. Past the
    // end byte() gives 0, so a step begun on the last byte still completes, with pick taking the
    // first entry of its list.
    const uint8_t* at;
    size_t left;
    bool done() const { return left == 0; }
    uint8_t byte() {
        if (left == 0) return 0;
        --left;
        return *at++;
    }
    std::string text(size_t most) {
        // The length comes low byte first and is cut to what remains and to most: bytes 05 01 ask
        // for 261, and with most = 64 the text takes 64. Bytes beyond the cut are read as the next
        // choices.
        size_t n = byte();
        n |= static_cast<size_t>(byte()) << 8;
        n = std::min({n, left, most});
        std::string out(reinterpret_cast<const char*>(at), n);
        at += n;
        left -= n;
        return out;
    }
    template <typename T, size_t N>
    const T& pick(const T (&list)[N]) {
        return list[byte() % N];
    }
};

// A match packet as the loopback server sends it, with a real view of a new match.
std::string packet(int64_t round, bool finished, const char* committed) {
    // Made once for the whole process from a fixed seed, so it depends on no input; round and
    // finished vary around it while the view stays the same.
    static const Value view = [] {
        const Value config = {
            {"seed", 5}, {"preset", "skirmish"}, {"factions", {"assize", "host"}}};
        return Rules::view_for(GameSetup::new_match(config, content()), 0, content());
    }();
    Value out = {{"round", round},
                 {"seat", 0},
                 {"names", {"Ann", "Bo"}},
                 {"humans", {0, 1}},
                 {"waiting_on", {1}},
                 {"finished", finished},
                 {"view", view},
                 {"events", Value::array()},
                 {"committed", Value::parse(committed)}};
    return out.dump();
}

const char* const LOBBY =
    R"({"id":"L 1","version":2,"match":"","host":"p1","members":[{"id":"p1","name":"Ann",)"
    R"("faction":"assize","lord":"","ready":false}],"quick":false,"code":"C1002","seats":2,)"
    R"("preset":"skirmish","bot_level":1,"public":false})";

// The loopback server's answer to a request, by its method and path.
std::string real_answer(const HttpRequest& request, Input& in) {
    // The tests look for a part of the URL and the first match wins, so narrow paths must come
    // before wide ones: /orders before the rest of /v1/matches/, and that before /v1/matches.
    const std::string& url = request.url;
    auto has = [&url](const char* part) { return url.find(part) != std::string::npos; };
    // Three remainders in four repeat one token; the fourth puts the next byte into it, as in
    // tok-p1-7, so registering again can bring a new token.
    if (has("/v1/register"))
        return in.byte() % 4 ? R"({"id":"p1","token":"tok-p1-15838","name":"Ann"})"
                             : R"({"id":"p1","token":"tok-p1-)" + std::to_string(in.byte()) +
                                   R"(","name":"Ann"})";
    if (has("/v1/name")) return R"({"name":"Ann"})";
    if (has("/v1/blocks") || has("/v1/block") || has("/v1/unblock"))
        return in.byte() % 2 ? R"({"blocked":[{"id":"p2","name":"Bo"}]})" : R"({"blocked":[]})";
    if (has("/v1/report") || has("/resign") || has("/decline") || has("/leave")) return "{}";
    if (has("/v1/rooms/")) {
        const int64_t seq = in.byte();
        const Value message = {
            {"seq", seq}, {"from", in.byte() % 2 ? "p2" : "p1"}, {"name", "Bo"}, {"text", "hi"}};
        if (request.method == "POST") return message.dump();
        return Value{{"messages", Value::array({message})}}.dump();
    }
    if (has("/v1/play"))
        return Value{{"name", "loopback"},
                     {"protocol", 1},
                     {"ruleset", Val::get_text(Val::get_map(content(), "rules"), "ruleset")}}
            .dump();
    if (has("/v1/online")) return R"({"players":[{"id":"p2","name":"Bo"}]})";
    if (has("/v1/matches/") && has("/orders")) return R"({"waiting_on":[1]})";
    if (has("/v1/matches/")) {
        const char* committed = in.byte() % 2 ? "[0]" : "[]";
        return packet(in.byte() % 4, in.byte() % 8 == 0, committed);
    }
    if (has("/v1/matches"))
        return R"({"matches":[{"match":"m 1/x","faction":"assize","seat":0,"names":["Ann","Bo"],)"
               R"("round":1,"your_move":true,"finished":false}]})";
    if (has("/v1/lobbies") && request.method == "GET" && !has("?since="))
        return std::string(R"({"lobbies":[{"id":"L 1","name":"Ann","players":1,"seats":2,)") +
               R"("preset":"skirmish"}],"invites":[{"from":"Bo","preset":"skirmish",)" +
               R"("lobby":"L 2"}],"mine":)" + LOBBY + "}";
    if (has("/v1/lobbies")) {
        // One remainder in three turns the lobby into a match: a match id is set and the version
        // goes from 2 to 3.
        if (in.byte() % 3 == 0) {
            Value started = Value::parse(LOBBY);
            started["match"] = "m 1/x";
            started["version"] = 3;
            return started.dump();
        }
        return LOBBY;
    }
    return R"({"error":"not_found","message":"No such path"})";
}

// Which client and connection a request went out on.
enum class Line { ChatAction, ChatPoll, PlayAction, PlayPoll };

// Sorts a request by URL and method into one of the lines that check counts. A GET that asks the
// server to wait is a poll; one whose URL ends in &wait=0 counts as an action. Room paths and the
// listed account paths belong to chat, the rest to play.
Line line_of(const HttpRequest& r) {
    const std::string& url = r.url;
    const bool rooms = url.find("/v1/rooms/") != std::string::npos;
    const bool waits = url.find("wait=") != std::string::npos &&
                       !(url.size() >= 7 && url.compare(url.size() - 7, 7, "&wait=0") == 0);
    if (rooms) return r.method == "GET" && waits ? Line::ChatPoll : Line::ChatAction;
    for (const char* chat : {"/v1/register", "/v1/name", "/v1/block", "/v1/unblock", "/v1/report"})
        if (url.find(chat) != std::string::npos) return Line::ChatAction;
    if (r.method == "GET" && waits) return Line::PlayPoll;
    return Line::PlayAction;
}

// https anywhere; plain http only to this machine.
bool may_carry_token(const std::string& url) {
    if (url.rfind("https://", 0) == 0) return true;
    if (url.rfind("http://", 0) != 0) return false;
    // Takes what stands between the scheme and the first / or ?; when neither occurs the count
    // runs past the end and substr takes the rest.
    std::string host = url.substr(7, url.find_first_of("/?", 7) - 7);
    // This host holds colons itself, so it is handled before the cut at the first colon; after the
    // bracket just a port may follow.
    if (host.rfind("[::1]", 0) == 0) return host.size() == 5 || host[5] == ':';
    host = host.substr(0, host.find(':'));
    if (host == "localhost") return true;
    if (host.rfind("127.", 0) != 0) return false;
    // After the leading 127. the rest must be digits with two dots, as in 0.0.1; a letter, as in a
    // longer host name that starts the same way, ends it.
    int dots = 0;
    for (char c : host.substr(4)) {
        if (c == '.')
            ++dots;
        else if (c < '0' || c > '9')
            return false;
    }
    return dots == 2;
}

// Counts UTF-8 characters by skipping continuation bytes, those of the form 10xxxxxx: Zoë is 4
// bytes and 3 code points. Message texts are bounded in these, not in bytes.
int64_t code_points(const std::string& text) {
    int64_t n = 0;
    for (char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Names the broken promise, then stops the run as a crash.
#define require(ok)                                                 \
    do {                                                            \
        if (!(ok)) {                                                \
            std::fprintf(stderr, "fuzz_online: broken: %s\n", #ok); \
            std::abort();                                           \
        }                                                           \
    } while (false)

// The transport that also notes when each request went out.
class TimedTransport : public TestPorts::RecordingTransport {
  public:
    explicit TimedTransport(const TestPorts::ManualScheduler& clock) : clock_(clock) {}
    uint64_t send(const HttpRequest& request, std::function<void(HttpAnswer)> done) override {
        const uint64_t id = RecordingTransport::send(request, std::move(done));
        // An id of 0 adds no time, so that sent_at[i] stays the time of log[i]; check reads both
        // with one index.
        if (id != 0) sent_at.push_back(clock_.now);
        return id;
    }
    std::vector<double> sent_at;  // beside `log`

  private:
    const TestPorts::ManualScheduler& clock_;
};

// The lists mix addresses that may carry the token with ones that may not, among them names that
// merely begin like loopback ones, another scheme and no server at all.
const std::vector<std::string> SERVER_SETS[] = {
    {"https://a.test:8898", "https://b.test:8898"},
    {"http://127.0.0.1:8898"},
    {"http://evil.test:8898", "https://a.test:8898"},
    {"http://[::1]:8898", "http://localhost:8898"},
    {"http://127.0.0.1.evil.test:80", "http://localhost.evil.test:1", "ftp://a.test"},
    {},
};

// Members are destroyed in reverse order, so the fakes outlive the clients built on them, clock
// outlives http, which refers to it, and chat is declared before play, which is built from it.
struct Harness {
    TestPorts::FakePorts fake;
    TestPorts::ManualScheduler clock;
    TimedTransport http{clock};
    TestPorts::MemoryCredentials keys;
    TestPorts::CountingSound sound;
    NetPorts ports;
    std::unique_ptr<ChatClient> chat;
    std::unique_ptr<PlayClient> play;
    std::vector<std::shared_ptr<RemoteSession>> sessions;
    std::string legacy;            // the token of an older chat.json, if any
    std::set<std::string> issued;  // tokens the client took from registrations
    size_t checked = 0;            // requests already checked
    // Far enough back that the first poll passes the spacing rule.
    double last_play_poll = -1e9;

    explicit Harness(Input& in) {
        ports = fake.ports();
        ports.http = &http;
        ports.scheduler = &clock;
        ports.credentials = &keys;
        ports.sound = &sound;
        // Bit 0 plants an older chat.json with a token in it; failing that, bit 1 plants one
        // without and puts the token in the credential store. Bit 2 breaks the store, and the bits
        // above pick the servers. Setup 13 is 1 + 4 + 8: token old-tok-13, a broken store, and the
        // server set at index 1.
        const uint8_t setup = in.byte();
        if (setup & 1) {
            legacy = "old-tok-" + std::to_string(setup);
            fake.files.put("/data/chat.json", R"({"profile":{"id":"p0","token":")" + legacy +
                                                  R"(","name":"Old"},"last_seen":2})");
        } else if (setup & 2) {
            fake.files.put("/data/chat.json", R"({"profile":{"id":"p1","name":"Ann"}})");
            keys.value = "tok-stored";
        }
        keys.broken = (setup & 4) != 0;
        chat = std::make_unique<ChatClient>(ports);
        chat->set_servers(SERVER_SETS[(setup >> 3) % std::size(SERVER_SETS)]);
        play = std::make_unique<PlayClient>(ports, *chat);
        clock.run_frame();
    }
    ~Harness() {
        sessions.clear();
        // The answers never given still hold sessions; they go while the clients live.
        http.log.clear();
        play.reset();
        chat.reset();
    }

    void act(Input& in);
    void answer(Input& in);
    void check();
};

void Harness::answer(Input& in) {
    std::vector<TestPorts::RecordingTransport::Sent*> open = http.open();
    if (open.empty()) return;
    TestPorts::RecordingTransport::Sent& s = *open[in.byte() % open.size()];
    // Four of the eleven entries are 200, so success stays the commonest answer; a status of 0
    // goes out with an empty body, whatever was made up for it.
    const int64_t statuses[] = {200, 200, 200, 200, 0, 401, 403, 404, 409, 500, 302};
    const int64_t status = in.pick(statuses);
    std::string body;
    switch (in.byte() % 6) {
        case 0:
        case 1:
        case 2:
            body = real_answer(s.request, in);
            break;
        case 3:
            body = in.text(1 << 16);
            break;
        case 4:
            // The input is put between the quotes unescaped, so a quote or control byte in it also
            // yields broken JSON.
            body = R"({"error":")" + in.text(32) + R"(","message":")" + in.text(64) + "\"}";
            break;
        default: {
            // Another endpoint's answer.
            HttpRequest other = open[in.byte() % open.size()]->request;
            body = real_answer(other, in);
        }
    }
    // Closed, and the callback copied out, before the call: the callback may send again, which
    // adds to the log and may move the entry that s refers to.
    s.open = false;
    auto done = s.done;
    done(HttpAnswer{status, status == 0 ? std::string() : body});
}

void Harness::act(Input& in) {
    const std::string names[] = {"Ann", "  Bo  ", "x", "a-very-long-name-indeed", "Zoë"};
    const std::string ids[] = {"m 1/x", "", "../etc", "m2", std::string(300, 'm')};
    switch (in.byte() % 24) {
        case 0:
            chat->register_(in.pick(names));
            break;
        case 1:
            chat->start();
            break;
        case 2:
            chat->stop();
            break;
        case 3:
            chat->peek();
            break;
        case 4:
            chat->send(in.text(400));
            break;
        case 5:
            chat->report(in.byte(), ChatClient::REASONS[in.byte() % 4]);
            break;
        case 6:
            chat->block(in.byte() % 2 ? "p2" : "p1", in.byte() % 2);
            break;
        case 7:
            chat->mark_seen();
            break;
        case 8:
            chat->rename(in.pick(names));
            break;
        case 9:
            play->refresh();
            break;
        case 10:
            play->find_online();
            break;
        case 11: {
            const char* hows[] = {"", "quick", "join", "bogus"};
            play->enter(in.pick(hows), Value{{"preset", "skirmish"}, {"seats", 2}});
            break;
        }
        case 12:
            play->lobby_post(in.byte() % 2 ? "ready" : "start");
            break;
        case 13:
            play->leave();
            break;
        case 14:
            // The session arrives through a callback that captures this and may wait in an
            // unanswered request, so the log must be cleared while the harness still stands.
            RemoteSession::open(*play, in.pick(ids), [this](std::shared_ptr<RemoteSession> s) {
                sessions.push_back(std::move(s));
            });
            break;
        case 15:
        case 16: {
            if (sessions.empty()) break;
            RemoteSession& s = *sessions[in.byte() % sessions.size()];
            switch (in.byte() % 6) {
                case 0:
                    s.save_draft(0);
                    break;
                case 1:
                    s.commit(0);
                    break;
                case 2:
                    s.uncommit();
                    break;
                case 3:
                    s.stop();
                    break;
                case 4:
                    s.watch();
                    break;
                // draft(0) points into the session, so this changes its orders in place; it needs
                // armies to be an object, which check requires after each step.
                default:
                    (*s.draft(0))["armies"]["1"] = Value{{"type", "hold"}};
            }
            break;
        }
        case 17:
            if (!sessions.empty()) sessions.erase(sessions.begin() + in.byte() % sessions.size());
            break;
        case 18: {
            const double steps[] = {0.1, 0.25, 1.0, 4.0, 6.0, 7.0, 33.0};
            clock.advance(in.pick(steps));
            break;
        }
        case 19:
            clock.run_frame();
            break;
        case 20:
            keys.broken = !keys.broken;
            break;
        case 21:
            chat->set_servers(SERVER_SETS[in.byte() % std::size(SERVER_SETS)]);
            break;
        default:
            answer(in);
    }
}

void Harness::check() {
    // Tokens the client took: once issued, a token is never written to chat.json.
    const Value& token = Val::get(chat->profile(), "token");
    // The legacy token is left out because the harness itself wrote it to chat.json.
    if (token.is_string() && token.get_ref<const std::string&>() != legacy)
        issued.insert(token.get_ref<const std::string&>());
    if (const std::optional<std::string> file = fake.files.bytes("/data/chat.json")) {
        // Parsing without exceptions gives a discarded value for a damaged file instead of
        // throwing.
        const Value saved = Value::parse(*file, nullptr, false);
        const Value& kept = Val::get(Val::get(saved, "profile"), "token");
        require(!kept.is_string() || !issued.count(kept.get_ref<const std::string&>()));
    }
    for (const std::string& line : fake.log.lines) {
        // The lines are searched again from the start on each step, because a token issued now may
        // stand in a line written earlier.
        for (const std::string& t : issued) require(line.find(t) == std::string::npos);
        if (!legacy.empty()) require(line.find(legacy) == std::string::npos);
    }

    // Every request sent since the last step: the token only where it may go, and the play
    // client's polls spaced.
    for (; checked < http.log.size(); ++checked) {
        const HttpRequest& r = http.log[checked].request;
        for (const auto& [name, value] : r.headers)
            if (name == "Authorization") require(may_carry_token(r.url));
        if (line_of(r) == Line::PlayPoll) {
            // Measured between sending times, with 1e-9 allowed for rounding in sums of clock
            // steps.
            require(http.sent_at[checked] - last_play_poll >=
                    PlayClient::BUSY_RETRY_SECONDS - 1e-9);
            last_play_poll = http.sent_at[checked];
        }
    }
    int open[4] = {0, 0, 0, 0};
    for (const auto* s : http.open()) ++open[static_cast<int>(line_of(s->request))];
    for (int n : open) require(n <= 1);

    // Only messages of the shape the room reads, in order, bounded, none of a blocked sender.
    const Value& messages = chat->messages();
    require(messages.is_array() && Val::size(messages) <= ChatClient::KEEP);
    const std::vector<std::string> blocked = chat->blocked_ids();
    int64_t last = INT64_MIN;
    for (const Value& m : messages) {
        require(m.is_object() && Val::has(m, "from"));
        const std::optional<int64_t> seq = Wire::whole(Val::get(m, "seq"));
        // Strictly rising, so a repeated message breaks this too; starting from INT64_MIN lets a
        // first number of zero or below pass.
        require(seq && *seq > last);
        last = *seq;
        for (const auto& item : m.items()) {
            require(item.key() == "seq" || item.key() == "from" || item.key() == "name" ||
                    item.key() == "text");
            if (item.value().is_string())
                require(code_points(item.value().get_ref<const std::string&>()) <=
                        ChatClient::MAX_TEXT);
        }
        require(std::find(blocked.begin(), blocked.end(), Val::get_text(m, "from")) ==
                blocked.end());
    }
    for (const Value* list :
         {&play->lobbies(), &play->invites(), &play->matches(), &play->online()}) {
        require(list->is_array());
        for (const Value& entry : *list) require(entry.is_object());
    }

    // Sessions hold only what a well-formed packet gave.
    for (const auto& s : sessions) {
        require(s->view(0).is_object() && s->events(0).is_array());
        require(s->seat() >= 0 && s->seat() <= 7 && s->round() >= 0);
        // act writes into armies by key, which would throw if a wrong-shaped packet had put, say,
        // a list there.
        for (const char* key : {"armies", "recruit", "raise_lords", "works"})
            require(Val::get(*s->draft(0), key).is_object());
        for (int64_t seat : s->waiting_on()) require(seat >= 0 && seat <= 7);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    LongestInput::note("fuzz_online", size);
    content();
    Input in{data, size};
    Harness h(in);
    h.check();
    // A step uses at least one byte, so short inputs end by themselves; the cap bounds the time
    // that a long one can take.
    for (int steps = 0; !in.done() && steps < 400; ++steps) {
        h.act(in);
        h.check();
    }
    return 0;
}
