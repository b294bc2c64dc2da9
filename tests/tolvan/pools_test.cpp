// The host's memory pools: failure on demand, bad releases told apart and survived, the
// blocks still held reported at finish, and the address table under churn with the sanitizer
// still seeing every block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "host/service_call.h"
#include "tolvan/device/pools.h"
#include "tolvan/seam/test_host.h"

namespace {

using tolvan::Pools;

// Which of six requests (alternating pools, all counted together) fail: 'x' failed, '.' given.
struct FailCase {
    uint64_t granted_before; // requests made before fail_from is called
    uint64_t nth;
    bool and_after;
    const char *pattern;
};

TEST(TolvanPools, FailTheNthRequestOrEveryOneFromIt) {
    const FailCase cases[] = {
        {0, 0, false, "......"}, {0, 1, false, "x....."}, {0, 3, false, "..x..."},
        {0, 3, true, "..xxxx"},  {0, 1, true, "xxxxxx"},  {2, 1, false, "x....."},
        {2, 2, true, ".xxxxx"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "before " << c.granted_before << ", nth " << c.nth
                                        << (c.and_after ? "+" : ""));
        Pools pools;
        for (uint64_t i = 0; i < c.granted_before; ++i) ASSERT_NE(pools.allocate(1, 8), nullptr);
        pools.fail_from(c.nth, c.and_after);
        std::string got;
        for (int i = 0; i < 6; ++i) got += pools.allocate(1 + i % 2, 16) ? '.' : 'x';
        EXPECT_EQ(got, c.pattern);
        EXPECT_EQ(pools.held(), c.granted_before + std::count(got.begin(), got.end(), '.'));
    }
}

TEST(TolvanPools, SizesOfZeroAndBelow) {
    Pools pools;
    EXPECT_NE(pools.allocate(1, 0), nullptr); // a block of its own
    EXPECT_EQ(pools.allocate(1, -1), nullptr);
    EXPECT_EQ(pools.held(), 1u);
}

struct ReleaseCase {
    const char *name;
    // Makes the release to test and returns its pool and address.
    std::function<std::pair<int, void *>(Pools &)> setup;
    const char *problem;
    size_t held_after;
};

TEST(TolvanPools, BadReleasesAreRefusedAndNamed) {
    static int not_a_block;
    const ReleaseCase cases[] = {
        {"a block of its pool", [](Pools &p) { return std::pair(1, p.allocate(1, 4)); }, "", 0},
        {"the second release of a block",
         [](Pools &p) {
             void *a = p.allocate(1, 4);
             p.release(1, a, nullptr);
             return std::pair(1, a);
         },
         "block 1, released already", 0},
        {"an address the host never gave",
         [](Pools &) { return std::pair(1, static_cast<void *>(&not_a_block)); },
         "an address the host never gave", 0},
        {"an address inside a block",
         [](Pools &p) { return std::pair(2, static_cast<char *>(p.allocate(2, 8)) + 4); },
         "an address the host never gave", 1},
        {"null", [](Pools &) { return std::pair(1, static_cast<void *>(nullptr)); },
         "a null address", 0},
        {"a block of the other pool", [](Pools &p) { return std::pair(1, p.allocate(2, 4)); },
         "block 1 of pool 2", 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Pools pools;
        auto [pool, address] = c.setup(pools);
        std::string problem;
        EXPECT_EQ(pools.release(pool, address, &problem), std::string(c.problem).empty());
        EXPECT_EQ(problem, c.problem);
        EXPECT_EQ(pools.held(), c.held_after);
    }
}

TEST(TolvanPools, HostReportsBadReleasesAndHeldBlocksOnStandardError) {
    tolvan::TestHost host;
    static int not_a_block;
    zk::user_address(320, 16);
    zk::user_address(322, 8);
    void *c = zk::user_address(320, 4);
    zk::user_void(321, c);
    testing::internal::CaptureStderr();
    zk::user_void(321, c);
    zk::user_void(323, &not_a_block);
    host.host().finish_system(0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "tolvan: user service 321 was given block 3, released already; nothing was released\n"
              "tolvan: user service 323 was given an address the host never gave; nothing was "
              "released\n"
              "tolvan: 2 host memory blocks still held at finish: block 1 (pool 1, 16 bytes) "
              "block 2 (pool 2, 8 bytes)\n");
    EXPECT_EQ(host.blocks_held(), 2u);
}

// ---- The address table -------------------------------------------------------------------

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
            void *q = pools.allocate(1, 40); // a pool that reuses blocks would hand p back
            (void)q;
            p[0] = 1;
        },
        "heap-use-after-free");
}
#endif

} // namespace
