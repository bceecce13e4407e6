/*
 * Calls each operation of the base session and checks that it gives an empty or false answer and
 * emits no signal. The base can therefore stand in where no match is running, and a derived
 * session overrides just what it supports.
 */
#include "net/match_session.h"

#include <memory>

#include <gtest/gtest.h>

TEST(MatchSession, BaseAnswersEveryOperationWithItsDefaultAndEmitsNothing) {
    auto session = std::make_shared<MatchSession>();
    // One counter serves all four signals, so any emission shows.
    int emitted = 0;
    session->round_resolved.connect([&] { ++emitted; });
    session->committed.connect([&](int64_t) { ++emitted; });
    session->failed.connect([&](const std::string&) { ++emitted; });
    session->waiting_changed.connect([&] { ++emitted; });

    EXPECT_TRUE(session->human_seats().empty());
    EXPECT_EQ(session->view(0), Value::object());
    EXPECT_EQ(session->events(0), Value::array());
    session->save_draft(0);
    EXPECT_FALSE(session->has_committed(0));
    EXPECT_FALSE(session->commit(0));
    EXPECT_FALSE(session->is_tutorial());
    EXPECT_FALSE(session->can_finish());
    session->finish_with_bots();
    EXPECT_FALSE(session->is_finished());
    EXPECT_FALSE(session->is_online());
    EXPECT_TRUE(session->waiting_names().empty());
    session->uncommit();
    EXPECT_EQ(emitted, 0);

    std::shared_ptr<Value> a = session->draft(0);
    (*a)["armies"] = Value::object();
    std::shared_ptr<Value> b = session->draft(0);
    // The base keeps no draft: each call gives a new empty map, and what was written to the first
    // is not in the second.
    EXPECT_NE(a, b);
    EXPECT_EQ(*b, Value::object());
}
