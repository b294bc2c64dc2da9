// The host pools' address table under churn, and the sanitizer still seeing every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "tolvan/device/pools.h"

namespace {

// Blocks given and released in a shuffled order, many more than the table's first size, so
// that it grows and entries are shifted back over and over: every held block stays findable
// with its own record, every released one is gone.
TEST(PoolsTable, FindsEveryHeldBlockThroughChurn) {
    tolvan::Pools pools;
    std::mt19937 random(7);
    struct Held {
        void *p;
        uint64_t number;
        size_t bytes;
    };
    std::vector<Held> held;
    std::vector<void *> gone;
    uint64_t number = 0;
    for (int round = 0; round < 40000; ++round) {
        bool give = held.size() < 50 || random() % 100 < (round < 20000 ? 60 : 40);
        if (give) {
            size_t bytes = random() % 300;
            void *p = pools.allocate(1 + int(random() % 2), int64_t(bytes));
            ASSERT_NE(p, nullptr);
            std::memset(p, 0xA5, bytes);
            held.push_back({p, ++number, bytes});
        } else {
            size_t i = random() % held.size();
            int pool = pools.find(held[i].p)->pool;
            ASSERT_TRUE(pools.release(pool, held[i].p, nullptr));
            gone.push_back(held[i].p);
            held[i] = held.back();
            held.pop_back();
        }
        if (round % 997 == 0) {
            ASSERT_EQ(pools.held(), held.size());
            for (const Held &h : held) {
                const tolvan::Pools::Block *b = pools.find(h.p);
                ASSERT_NE(b, nullptr);
                EXPECT_EQ(b->number, h.number);
                EXPECT_EQ(b->bytes, h.bytes);
            }
        }
    }
    std::vector<uint64_t> numbers;
    for (const auto &b : pools.held_blocks()) numbers.push_back(b.number);
    std::vector<uint64_t> want;
    for (const Held &h : held) want.push_back(h.number);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(numbers, want);
}

#if defined(__SANITIZE_ADDRESS__)
// The pools keep no blocks of their own here: AddressSanitizer sees the module's faults.
TEST(PoolsTableDeathTest, SanitizerSeesOverrunAndUseAfterRelease) {
    EXPECT_DEATH(
        {
            tolvan::Pools pools;
            auto *p = static_cast<volatile char *>(pools.allocate(1, 40));
            p[40] = 1;
        },
        "heap-buffer-overflow");
    EXPECT_DEATH(
        {
            tolvan::Pools pools;
            auto *p = static_cast<volatile char *>(pools.allocate(1, 40));
            pools.release(1, const_cast<char *>(p), nullptr);
            void *q = pools.allocate(1, 40);  // a pool that reuses blocks would hand p back
            (void)q;
            p[0] = 1;
        },
        "heap-use-after-free");
}
#endif

}  // namespace
