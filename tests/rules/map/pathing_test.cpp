/*
 * Checks the cheapest-route search over a map index. A flood from one origin gives each cell a
 * cost and a back-link, and path_to follows the links back from a target to list the route. Small
 * maps pin ties, river penalties, walls, avoided cells and edge inputs by hand. The last test
 * compares floods on random ground with two simple searches written out in the test, one for the
 * costs and one for the links.
 */
#include "rules/map/pathing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "rules/base/rules_rng.h"
#include "rules/map/map_index.h"

namespace {

using Cells = std::vector<int64_t>;

// Terrain 0 open (cost 1), 1 impassable, 2 slow (cost 3), 3 free (cost 0).
Value content() {
    Value c = Value::object();
    c["terrain"] = Value::array();
    auto add = [&](const char* id, bool passable, int64_t cost) {
        c["terrain"].push_back(
            {{"id", id}, {"passable", passable}, {"move_cost", cost}, {"cover", 1}});
    };
    // The costs include 0 on purpose: a free cell is reached at the same cost as the cell before
    // it, which puts the order of visits to the test.
    add("open", true, 1);
    add("rock", false, 0);
    add("slow", true, 3);
    add("free", true, 0);
    return c;
}

Value map_of(int64_t w, int64_t h, const Cells& terrain, const Value& rivers = Value::array()) {
    Value m = Value::object();
    m["width"] = w;
    m["height"] = h;
    m["terrain_ids"] = {"open", "rock", "slow", "free"};
    m["terrain"] = terrain;
    m["rivers"] = rivers;
    return m;
}

Cells open(int64_t w, int64_t h) {
    return Cells(static_cast<std::size_t>(w * h), 0);
}

TEST(Pathing, RoutesKeepTheFirstCheapestWay) {
    // Cell 7 can be reached from 0 through 1 or through 6, at cost 2 either way, and the east
    // neighbour 1 is tried first. A penalty of 2 raises entry to cell 1 from 1 to 3, so the way
    // through 6 costs 2 against 4. Routes leave out the origin and include the target.
    constexpr int64_t W = 6, H = 5;
    struct Case {
        const char* name;
        Value rivers;
        int64_t penalty;
        Cells want_route;
        int64_t want_cost_of_1;
    };
    const Case cases[] = {
        {"east step wins the tie on open ground", Value::array(), 0, {1, W + 1}, 1},
        {"a river on cell 1 sends the route south",
         Value::array({Value::array({1})}),
         2,
         {W, W + 1},
         3},
        {"a river without penalty changes nothing",
         Value::array({Value::array({1})}),
         0,
         {1, W + 1},
         1},
        {"a negative penalty counts as none", Value::array({Value::array({1})}), -5, {1, W + 1}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto index = MapIndex::of(map_of(W, H, open(W, H), c.rivers), content());
        const Pathing::FloodResult f = Pathing::flood(*index, 0, c.penalty);
        EXPECT_EQ(Pathing::path_to(f, W + 1), c.want_route);
        EXPECT_EQ(f.cost[1], c.want_cost_of_1);
        EXPECT_EQ(f.cost[0], 0);
        EXPECT_EQ(f.from[0], -1);
    }
}

TEST(Pathing, BlockedAvoidedAndCutOffCellsStayUnreached) {
    constexpr int64_t W = 6, H = 4;
    // Column 2 is rock except cell 14 (row 2), which the avoid set closes: columns 3.. are cut off.
    Cells t = open(W, H);
    // Cells 2, 8, 14 and 20 become rock and 14 is opened again. A step changes the column by at
    // most one, so nothing can jump the wall.
    for (int64_t r = 0; r < H; ++r) t[static_cast<std::size_t>(r * W + 2)] = 1;
    t[14] = 0;
    const auto index = MapIndex::of(map_of(W, H, t), content());
    const Pathing::FloodResult open_way = Pathing::flood(*index, 0, 0);
    // The entries -3 and 999 are off the map and must be ignored without disturbing the entry for
    // 14.
    const Pathing::FloodResult avoided = Pathing::flood(*index, 0, 0, {14, -3, 999});
    struct Case {
        const char* name;
        const Pathing::FloodResult& flood;
        int64_t cell;
        bool reached;
    };
    const Case cases[] = {
        {"impassable cell", open_way, 2, false},
        {"gap in the wall", open_way, 14, true},
        {"beyond the gap", open_way, 5, true},
        {"avoided cell", avoided, 14, false},
        {"cut off by the avoided cell", avoided, 5, false},
        {"this side of the wall", avoided, 13, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto at = static_cast<std::size_t>(c.cell);
        if (c.reached) {
            EXPECT_LT(c.flood.cost[at], Pathing::FAR);
            EXPECT_FALSE(Pathing::path_to(c.flood, c.cell).empty());
        } else {
            // An unreached cell is marked twice, by cost FAR and by link -1, and path_to answers
            // with an empty route.
            EXPECT_EQ(c.flood.cost[at], Pathing::FAR);
            EXPECT_EQ(c.flood.from[at], -1);
            EXPECT_TRUE(Pathing::path_to(c.flood, c.cell).empty());
        }
    }
}

TEST(Pathing, OriginsAndTargetsAtTheEdges) {
    constexpr int64_t W = 6, H = 4;
    Cells t = open(W, H);
    t[0] = 1;  // the origin itself is rock
    const auto index = MapIndex::of(map_of(W, H, t), content());
    const Pathing::FloodResult f = Pathing::flood(*index, 0, 0);
    // The origin's own terrain neither blocks the flood nor adds to the cost; only cells that are
    // entered count.
    EXPECT_EQ(f.cost[1], 1);
    EXPECT_EQ(f.cost[W], 1);
    EXPECT_EQ(Pathing::path_to(f, 2), (Cells{1, 2}));
    // An empty route has several meanings: the target is the origin, is off the map or was not
    // reached. A caller that must tell them apart has to look at the cost.
    EXPECT_TRUE(Pathing::path_to(f, 0).empty());
    EXPECT_TRUE(Pathing::path_to(f, -1).empty());
    EXPECT_TRUE(Pathing::path_to(f, W * H).empty());

    // An origin off the map still gives a full-sized result with every cell at FAR, so callers can
    // index it as usual.
    const Pathing::FloodResult off = Pathing::flood(*index, W * H, 0);
    ASSERT_EQ(off.cost.size(), static_cast<std::size_t>(W * H));
    for (std::size_t c = 0; c < off.cost.size(); ++c) EXPECT_EQ(off.cost[c], Pathing::FAR);

    // A damaged result whose links run in a circle gives no route rather than looping.
    Pathing::FloodResult loop{{5, 5, 5}, {1, 2, 1}};
    EXPECT_TRUE(Pathing::path_to(loop, 0).empty());
    EXPECT_TRUE(Pathing::path_to(Pathing::FloodResult{}, 0).empty());
}

// Every cost matches a plain relaxation to the fixed point, every route adds up to its cost, and
// every back-link is the one a plain list of buckets by cost keeps (first to reach, in append and
// direction order), on random ground with free, slow, river and avoided cells.
TEST(Pathing, FloodCostsMatchRelaxationOnRandomGround) {
    constexpr int64_t W = 13, H = 11, N = W * H;
    for (int64_t seed = 1; seed <= 25; ++seed) {
        SCOPED_TRACE(seed);
        // Seeded by the loop counter, so a failing case can be repeated. The origin may fall on
        // rock or on an avoided cell, and its cost is 0 all the same.
        RulesRng rng = RulesRng::from_seed(seed, 3);
        Cells t(N);
        for (int64_t& v : t) v = rng.below(4);
        Value river = Value::array();
        for (int i = 0; i < 20; ++i) river.push_back(rng.below(N));
        const int64_t penalty = rng.below(10), origin = rng.below(N);
        const Cells avoid{rng.below(N), rng.below(N), rng.below(N)};
        const auto index = MapIndex::of(map_of(W, H, t, Value::array({river})), content());
        const Pathing::FloodResult f = Pathing::flood(*index, origin, penalty, avoid);

        // The price of stepping into a cell. A slow river cell with penalty 4 costs 3 + 4 = 7, and
        // a free cell off the rivers costs 0.
        auto enter = [&](int64_t c) {
            return index->cost_of(c) + (index->is_river(c) ? penalty : 0);
        };
        auto closed = [&](int64_t c) {
            return !index->is_passable(c) ||
                   std::find(avoid.begin(), avoid.end(), c) != avoid.end();
        };
        std::vector<int64_t> want(N, Pathing::FAR);
        want[static_cast<std::size_t>(origin)] = 0;
        // Passes over the whole map repeat until one changes nothing. No entry price is negative,
        // so costs only fall towards a limit and the loop ends. This settles the costs but not
        // which of several equal routes is kept.
        for (bool changed = true; changed;) {
            changed = false;
            for (int64_t c = 0; c < N; ++c) {
                if (want[static_cast<std::size_t>(c)] >= Pathing::FAR) continue;
                for (const int32_t n : index->neighbours(c)) {
                    if (closed(n)) continue;
                    const int64_t v = want[static_cast<std::size_t>(c)] + enter(n);
                    if (v < want[static_cast<std::size_t>(n)]) {
                        want[static_cast<std::size_t>(n)] = v;
                        changed = true;
                    }
                }
            }
        }
        std::vector<int64_t> cost(N, Pathing::FAR), from(N, -1);
        // The second search is for the links. A bucket's position is the cost of the cells in it,
        // so walking the buckets upwards visits cells in order of cost.
        std::vector<Cells> buckets{{origin}};
        cost[static_cast<std::size_t>(origin)] = 0;
        for (std::size_t level = 0; level < buckets.size(); ++level)
            for (std::size_t i = 0; i < buckets[level].size(); ++i) {
                // Copied and not held by reference, because the pushes and the resize below can
                // move the storage. A free cell is appended to the bucket being walked, and the
                // loop picks it up because it reads the size again each time.
                const int64_t c = buckets[level][i];
                // A cell whose cost has since dropped is still listed in the dearer bucket; this
                // skips the outdated entry.
                if (cost[static_cast<std::size_t>(c)] != static_cast<int64_t>(level)) continue;
                for (const int32_t n : index->neighbours(c)) {
                    const auto at = static_cast<std::size_t>(n);
                    const int64_t v = static_cast<int64_t>(level) + enter(n);
                    // Only a strictly lower cost replaces a link, so among equal routes the first
                    // to arrive stays. With <= the last one would win and the links would differ.
                    if (closed(n) || v >= cost[at]) continue;
                    cost[at] = v;
                    from[at] = c;
                    if (buckets.size() <= static_cast<std::size_t>(v))
                        buckets.resize(static_cast<std::size_t>(v) + 1);
                    buckets[static_cast<std::size_t>(v)].push_back(n);
                }
            }
        for (int64_t c = 0; c < N; ++c) {
            ASSERT_EQ(f.cost[static_cast<std::size_t>(c)], want[static_cast<std::size_t>(c)]) << c;
            ASSERT_EQ(f.from[static_cast<std::size_t>(c)], from[static_cast<std::size_t>(c)]) << c;
            int64_t sum = 0;
            // The route leaves out the origin, so adding the entry price of each step must give
            // exactly the flood's cost. This ties path_to to the costs as well as to the links.
            for (const int64_t step : Pathing::path_to(f, c)) sum += enter(step);
            if (c != origin && want[static_cast<std::size_t>(c)] < Pathing::FAR) {
                EXPECT_EQ(sum, want[static_cast<std::size_t>(c)]) << c;
            }
        }
    }
}

}  // namespace
