// A whole rebuild of the chat room and the open chat strip with 200 messages, and of the lobby
// hub with 100 open lobbies, each laid out as the player would see it (budget: one frame).
#include <benchmark/benchmark.h>

#include <memory>

#include <QApplication>
#include <QLayout>

#include "bench/bench_data.h"
#include "client/app/screen_shape.h"
#include "client/home/chat_screen.h"
#include "client/home/chat_strip.h"
#include "client/home/multiplayer_screen.h"
#include "client/ui/ui_kit.h"
#include "net/chat_client.h"
#include "net/play_client.h"
#include "tests/support/fake_online.h"
#include "tests/support/fake_ports.h"

namespace {

// Both clients with a profile, over a transport answered by hand and a manual scheduler.
struct Clients {
    TestPorts::FakePorts fake;
    TestPorts::RecordingTransport http;
    TestPorts::ManualScheduler clock;
    TestPorts::MemoryCredentials keys;
    // Points at http, clock and keys in this same object, so a Clients has to stay where it was
    // built, and these members stand above the clients that use them.
    NetPorts ports;
    std::unique_ptr<ChatClient> chat;
    // Takes a reference to the chat client, so it is declared after it: members are destroyed in
    // reverse order and this one goes first.
    std::unique_ptr<PlayClient> play;

    Clients() {
        // The full set of fakes comes first and three of its ports are then replaced; the other
        // way round this assignment would overwrite them.
        ports = fake.ports();
        ports.http = &http;
        ports.scheduler = &clock;
        ports.credentials = &keys;
        // The profile file and the token are in place before the first client is constructed, so a
        // client that looks for them finds player p1.
        fake.files.put("/data/chat.json", R"({"profile":{"id":"p1","name":"Ann"},"last_seen":0})");
        keys.value = "tok-123";
        chat = std::make_unique<ChatClient>(ports);
        chat->set_servers({"https://a.test:8898"});
        play = std::make_unique<PlayClient>(ports, *chat);
        clock.run_frame();
    }
    // Every third message is from p1, the player's own profile, and the rest from p2 to p8. For i
    // = 3 the sender is p1, Ann; for i = 8, 8 % 7 = 1 gives p3 with the name Player1.
    void messages(int count) {
        Value list = Value::array();
        for (int i = 1; i <= count; ++i)
            list.push_back(Value{
                {"seq", i},
                {"from", i % 3 == 0 ? std::string("p1")
                                    : std::string("p").append(std::to_string(2 + i % 7))},
                {"name", i % 3 == 0 ? std::string("Ann")
                                    : std::string("Player").append(std::to_string(i % 7))},
                {"text",
                 std::string("A message of a few words, number ").append(std::to_string(i))}});
        // The transport replies only when told to, so the exchange is stepped by hand: a frame for
        // the client to act, the block list, another frame, then the message list.
        chat->start();
        clock.run_frame();
        http.answer("/v1/blocks", 200, R"({"blocked":[]})");
        clock.run_frame();
        http.answer("wait=0", 200, Value{{"messages", list}}.dump());
    }
};

// Frees what the last rebuild let go, so each round measures one rebuild only.
void settle() {
    // Called outside a running event loop, processEvents leaves deferred deletions waiting, so
    // they are sent by name first.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

void BM_ChatScreenRebuild200(benchmark::State& state) {
    ScreenShape::fit_size({720, 1280});
    Clients c;
    ChatScreen screen;
    screen.resize(720, 1280);
    screen.show();
    screen.open(*c.chat, {0, 0});
    c.messages(200);
    settle();
    for (auto _ : state) {
        // The message list stays as it is; the signal alone makes the listeners rebuild, so each
        // round does the same work.
        c.chat->changed.emit();
        // Forces the layout now, inside the timed part; otherwise it would wait for an event that
        // settle handles while the clock is stopped.
        screen.layout()->activate();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatScreenRebuild200)->Unit(benchmark::kMillisecond);

void BM_ChatStripRebuild200(benchmark::State& state) {
    ScreenShape::fit_size({720, 1280});
    Clients c;
    ChatStrip strip;
    strip.resize(720, 400);
    strip.show();
    strip.open(*c.chat);
    strip.set_expanded(true);
    c.clock.run_frame();
    c.http.answer("/v1/blocks", 200, R"({"blocked":[]})");
    c.messages(200);
    settle();
    for (auto _ : state) {
        c.chat->changed.emit();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ChatStripRebuild200)->Unit(benchmark::kMillisecond);

void BM_LobbyHubRebuild100(benchmark::State& state) {
    ScreenShape::fit_size({720, 1280});
    Clients c;
    MultiplayerScreen screen;
    screen.resize(720, 1280);
    screen.show();
    screen.open(BenchData::shipped_content(), *c.play, *c.chat, {0, 0});
    Value lobbies = Value::array();
    // Players run 1, 2, 3 and round again against four seats, so no lobby in the list is full.
    for (int i = 0; i < 100; ++i)
        lobbies.push_back(Value{{"id", std::string("L").append(std::to_string(i))},
                                {"name", std::string("Host").append(std::to_string(i))},
                                {"players", 1 + i % 3},
                                {"seats", 4},
                                {"preset", "standard"}});
    // The || chain stops at the first answer that finds its request, so a frame serves at most
    // one. Three different requests need at least three frames, and six leave room for requests
    // that come late.
    for (int i = 0; i < 6; ++i) {
        c.clock.run_frame();
        c.http.answer("/v1/play", 200, R"({"protocol":1,"ruleset":"sealed-orders-1"})") ||
            c.http.answer("GET https://a.test:8898/v1/lobbies$", 200,
                          Value{{"lobbies", lobbies}, {"invites", Value::array()}}.dump()) ||
            c.http.answer("GET https://a.test:8898/v1/matches$", 200, R"({"matches":[]})");
    }
    // Without this check a hub with a short or empty list would be timed and look fast.
    if (Val::size(c.play->lobbies()) != 100) {
        state.SkipWithError("the lobby list did not arrive");
        return;
    }
    settle();
    for (auto _ : state) {
        c.play->changed.emit();
        screen.layout()->activate();
        state.PauseTiming();
        settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LobbyHubRebuild100)->Unit(benchmark::kMillisecond);

}  // namespace
