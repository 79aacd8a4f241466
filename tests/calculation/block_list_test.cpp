// The planner's lists are read on the planning threads while the planning thread
// adds to them: an element, once added, is found where it was, whatever is
// added after it meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

#include "calculation/planned_run.h"

namespace {

using calculation::BlockList;

TEST(BlockListTest, ElementsAreReadWhileTheListGrows) {
    std::atomic<long> wrong{0};
    for (int round = 0; round < 4; ++round) {
        // Blocks of a thousand elements: the list of blocks grows many times.
        BlockList<unsigned, 4096> list;
        std::atomic<size_t> added{0};
        std::atomic<bool> done{false};
        std::vector<std::thread> readers;
        // Each reader looks at the elements added last, where the list grows.
        for (unsigned t = 0; t < 3; ++t)
            readers.emplace_back([&, t] {
                unsigned long x = 88172645463325252ull + t;
                while (!done.load(std::memory_order_relaxed)) {
                    const size_t n = added.load(std::memory_order_acquire);
                    if (n == 0) continue;
                    x ^= x << 13;
                    x ^= x >> 7;
                    x ^= x << 17;
                    const size_t i = n - 1 - x % std::min<size_t>(n, 64);
                    if (list[i] != i) wrong.fetch_add(1);
                }
            });
        for (unsigned i = 0; i < (1u << 21); ++i) {
            list.push_back(i);
            added.store(i + 1, std::memory_order_release);
        }
        done = true;
        for (std::thread& r : readers) r.join();
        const unsigned* first = &list[0];
        for (unsigned i = 0; i < 1000; ++i) list.push_back(i);
        EXPECT_EQ(&list[0], first);
        EXPECT_EQ(list[(1u << 21) - 1], (1u << 21) - 1);
    }
    EXPECT_EQ(wrong.load(), 0);
}

// The blocks after the first are large, on memory of their own; a cleared list
// gives them back and grows again as a new one.
TEST(BlockListTest, LargeBlocksKeepWhatIsAdded) {
    BlockList<std::pair<int, double>> list;
    const size_t count = 600000;  // four blocks of two megabytes
    for (size_t i = 0; i < count; ++i) list.emplace_back(static_cast<int>(i), i * 0.5);
    ASSERT_EQ(list.size(), count);
    size_t wrong = 0;
    for (size_t i = 0; i < count; ++i)
        if (list[i].first != static_cast<int>(i) || list[i].second != i * 0.5) ++wrong;
    EXPECT_EQ(wrong, 0u);
    // Cleared, it holds nothing and grows again from its first block.
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    for (size_t i = 0; i < count; ++i) list.emplace_back(static_cast<int>(i), i * 0.25);
    ASSERT_EQ(list.size(), count);
    wrong = 0;
    for (size_t i = 0; i < count; ++i)
        if (list[i].first != static_cast<int>(i) || list[i].second != i * 0.25) ++wrong;
    EXPECT_EQ(wrong, 0u);
}

}  // namespace
