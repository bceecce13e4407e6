/*
 * Checks that a Signal calls its slots in connection order with the arguments given to emit. Each
 * emit works on the slots present when it began: one disconnected before its turn is skipped, one
 * connected meanwhile waits for the next emit, and the rest run even if a slot destroys the
 * emitter.
 */
#include "net/signal.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

TEST(Signal, CallsSlotsInConnectionOrderUntilDisconnected) {
    Signal<int, std::string> signal;
    std::vector<std::string> calls;
    const auto a = signal.connect(
        [&](int n, const std::string& s) { calls.push_back("a" + std::to_string(n) + s); });
    const auto b = signal.connect(
        [&](int n, const std::string& s) { calls.push_back("b" + std::to_string(n) + s); });
    EXPECT_NE(a, b);
    signal.emit(1, "x");
    signal.disconnect(a);
    signal.emit(2, "y");
    signal.disconnect(a);  // twice is harmless
    EXPECT_EQ(calls, (std::vector<std::string>{"a1x", "b1x", "b2y"}));
}

TEST(Signal, SlotMayDisconnectItselfOthersOrConnectDuringEmit) {
    Signal<> signal;
    std::vector<int> calls;
    // Declared before the slots because the first slot captures both by reference and needs the
    // ids that connect returns later.
    Signal<>::Id first = 0, second = 0;
    first = signal.connect([&] {
        calls.push_back(1);
        signal.disconnect(first);
        signal.disconnect(second);
        signal.connect([&] { calls.push_back(3); });  // only from the next emit
    });
    second = signal.connect([&] { calls.push_back(2); });
    signal.emit();
    signal.emit();
    EXPECT_EQ(calls, (std::vector<int>{1, 3}));
}

TEST(Signal, SlotMayDestroyTheEmitter) {
    struct Owner {
        Signal<int> changed;
    };
    auto owner = std::make_shared<Owner>();
    std::vector<int> calls;
    owner->changed.connect([&](int n) {
        calls.push_back(n);
        owner.reset();
    });
    owner->changed.connect([&](int n) { calls.push_back(n + 10); });
    // The slot empties `owner` during the call, so the emit goes through a plain pointer.
    Owner* raw = owner.get();
    raw->changed.emit(1);
    EXPECT_EQ(owner, nullptr);
    // The remaining slot still runs: it was connected when the emit began.
    EXPECT_EQ(calls, (std::vector<int>{1, 11}));
}
