#include "rules/base/small_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<int> items(const SmallList<int, 4>& list) {
    return std::vector<int>(list.begin(), list.end());
}

// Lists across the in-place capacity keep their order through copies, growth and erasing, and
// an erased long list that fits again comes back in place.
TEST(SmallList, KeepsOrderInPlaceAndOnTheHeap) {
    struct Case {
        const char* name;
        int count;
        int drop_below;  // erase items below this
        std::vector<int> want;
    };
    const Case cases[] = {
        {"empty", 0, 0, {}},
        {"short, erase none", 3, 0, {0, 1, 2}},
        {"full, erase some", 4, 2, {2, 3}},
        {"long, erase none", 7, 0, {0, 1, 2, 3, 4, 5, 6}},
        {"long, erase into place", 7, 4, {4, 5, 6}},
        {"long, erase all", 7, 9, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallList<int, 4> list;
        std::vector<int> all;
        for (int i = 0; i < c.count; ++i) {
            list.push_back(i);
            all.push_back(i);
        }
        SmallList<int, 4> copy = list;
        list.push_back(-1);
        EXPECT_EQ(items(copy), all);
        copy.erase_if([&](int v) { return v < c.drop_below; });
        EXPECT_EQ(items(copy), c.want);
        copy.push_back(99);
        std::vector<int> grown = c.want;
        grown.push_back(99);
        EXPECT_EQ(items(copy), grown);
        all.push_back(-1);
        EXPECT_EQ(items(list), all);
    }
}

}  // namespace
