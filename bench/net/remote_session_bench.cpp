// Taking a match packet of the largest view (eight seats on the largest map) through the play
// client's poll and the remote session, against parsing the packet's text alone.
#include <benchmark/benchmark.h>

#include "bench/bench_data.h"
#include "net/remote_session.h"
#include "net/wire.h"
#include "rules/match/game_setup.h"
#include "rules/rules.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"

namespace {

// Builds match packets as text and times two ways of taking them: parsing alone, and the full path
// through a poll, the play client and a remote session. The starting state is made once and
// shared, so packets for different rounds differ only in their round number. Transport and clock
// are hand-driven fakes, so no network or waiting enters the time.
std::string packet_text(int64_t round) {
    const Value& content = BenchData::shipped_content();
    static const Value state =
        GameSetup::new_match(BenchData::eight_seat_config(content, 3), content);
    const Value packet = {{"round", round},
                          {"seat", 0},
                          {"names", Value::array({"A", "B", "C", "D", "E", "F", "G", "H"})},
                          {"waiting_on", Value::array({1, 2, 3})},
                          {"finished", false},
                          {"view", Rules::view_for(state, 0, content)},
                          {"events", Value::array()},
                          {"committed", Value::array()}};
    return packet.dump();
}

void BM_ParsePacketText(benchmark::State& st) {
    const std::string text = packet_text(1);
    for (auto _ : st) benchmark::DoNotOptimize(Wire::answer_map(text));
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * text.size()));
}
BENCHMARK(BM_ParsePacketText)->Unit(benchmark::kMillisecond);

void BM_TakePacket(benchmark::State& st) {
    // Two rounds are prepared so that the answers can alternate; both texts have the same length,
    // as 1 and 2 are one digit each.
    const std::string texts[2] = {packet_text(1), packet_text(2)};
    TestPorts::FakePorts fake;
    TestPorts::RecordingTransport http;
    TestPorts::ManualScheduler clock;
    TestPorts::MemoryCredentials keys;
    NetPorts ports = fake.ports();
    ports.http = &http;
    ports.scheduler = &clock;
    ports.credentials = &keys;
    // The stored profile and the credential are put in place before the clients that use these
    // ports are built.
    fake.files.put("/data/chat.json", R"({"profile":{"id":"p1","name":"Ann"}})");
    keys.value = "token";
    ChatClient chat(ports);
    chat.set_servers({"https://a.test:8898"});
    PlayClient play(ports, chat);
    std::shared_ptr<RemoteSession> session;
    // The session arrives through the callback, once the frame has run and the first answer, round
    // 1, is delivered.
    RemoteSession::open(play, "m1", [&](std::shared_ptr<RemoteSession> s) { session = s; });
    clock.run_frame();
    http.answer("/v1/matches/m1", 200, texts[0]);
    int64_t n = 0;
    for (auto _ : st) {
        // Time is moved on first so that the client's next poll is sent; the answer below then has
        // a request to meet.
        clock.advance(0.25);
        // Every answer brings the other round, so the whole view is taken each time.
        http.answer("wait=20", 200, texts[++n % 2]);
    }
    // Tested after the loop: a null session or round 0 means that no packet was taken and the
    // timing is void.
    if (!session || session->round() == 0) st.SkipWithError("no session");
    http.log.clear();
    // One text's size stands for both, since their lengths are equal.
    st.SetBytesProcessed(static_cast<int64_t>(st.iterations() * texts[0].size()));
}
BENCHMARK(BM_TakePacket)->Unit(benchmark::kMillisecond);

}  // namespace
