// The matrix and vector store: exact request sizes, the terminator, release orders, and a
// failed allocation at every request leaving nothing behind.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "tolvan/seam/test_host.h"

namespace {

const int32_t kPointer = int32_t(sizeof(void *));

std::vector<HostWord> requested_sizes(const tolvan::TestHost &host) {
    std::vector<HostWord> out;
    for (const auto &call : host.calls_of(320)) out.push_back(call.words.at(0));
    return out;
}

// The blocks by the host's names ("block 3"); an empty name for a failed request.
std::vector<std::string> given(const tolvan::TestHost &host) {
    std::vector<std::string> out;
    for (const auto &call : host.calls_of(320)) out.push_back(call.result_name);
    return out;
}

std::vector<std::string> released(const tolvan::TestHost &host) {
    std::vector<std::string> out;
    for (const auto &call : host.calls_of(321)) out.push_back(call.args.at(0).text);
    return out;
}

struct ShapeCase {
    int32_t rows, cols;
    std::vector<HostWord> sizes; // the array first, then each row
};

TEST(MatrixStore, RequestsExactSizesAndReleasesRowsUpThenTheArray) {
    const ShapeCase cases[] = {
        {3, 5, {4 * kPointer, 40, 40, 40}},
        {0, 7, {1 * kPointer}},
        {1, 0, {2 * kPointer, 0}},
        {2, 3, {3 * kPointer, 24, 24}},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(testing::Message() << k.rows << " x " << k.cols);
        tolvan::TestHost host;
        Matrix m = Lib_matalloc(k.rows, k.cols);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(requested_sizes(host), k.sizes);
        EXPECT_EQ(Lib_matrows(m), k.rows);
        EXPECT_EQ(Lib_matorder(m), k.rows);
        EXPECT_EQ(m[k.rows], nullptr);
        std::vector<std::string> blocks = given(host);
        std::vector<std::string> order(blocks.begin() + 1, blocks.end());
        order.push_back(blocks.front());
        Lib_matfree(m);
        EXPECT_EQ(released(host), order);
        EXPECT_EQ(host.blocks_held(), 0u);
    }
}

TEST(VectorStore, RequestsEightBytesAnElement) {
    for (int32_t n : {0, 1, 3, 512}) {
        tolvan::TestHost host;
        Vector v = Lib_vecalloc(n);
        ASSERT_NE(v, nullptr);
        EXPECT_EQ(requested_sizes(host), (std::vector<HostWord>{8 * n}));
        Lib_vecfree(v);
        EXPECT_EQ(released(host), given(host));
        EXPECT_EQ(host.blocks_held(), 0u);
    }
}

// Negative counts, and counts whose byte size does not fit the 32-bit request (which would
// otherwise wrap to a short block), give null without asking the host.
TEST(Store, RefusesCountsOutsideTheRequestRange) {
    const int32_t huge = std::numeric_limits<int32_t>::max();
    tolvan::TestHost host;
    EXPECT_EQ(Lib_vecalloc(-1), nullptr);
    EXPECT_EQ(Lib_vecalloc(huge / 8 + 1), nullptr);
    EXPECT_EQ(Lib_vecalloc(0x20000001), nullptr); // ×8 wraps to 8
    EXPECT_EQ(Lib_matalloc(-1, 3), nullptr);
    EXPECT_EQ(Lib_matalloc(3, -1), nullptr);
    EXPECT_EQ(Lib_matalloc(huge, 1), nullptr);
    EXPECT_EQ(Lib_matalloc(huge / kPointer, 1), nullptr);
    EXPECT_EQ(Lib_matalloc(2, 0x20000001), nullptr);
    EXPECT_TRUE(host.calls_of(320).empty());
}

TEST(MatrixStore, FailureAtAnyRequestLeavesNothing) {
    for (int32_t rows : {0, 1, 5}) {
        for (uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE(testing::Message() << rows << " rows, request " << nth << " fails");
            tolvan::TestHost host;
            host.fail_alloc(nth);
            Matrix m = Lib_matalloc(rows, 4);
            if (m) {
                EXPECT_EQ(nth, uint64_t(rows) + 2); // every request had its turn to fail
                Lib_matfree(m);
                EXPECT_EQ(host.blocks_held(), 0u);
                break;
            }
            EXPECT_EQ(host.calls_of(320).size(), nth); // no request after the failed one
            EXPECT_EQ(host.blocks_held(), 0u);
            ASSERT_LE(nth, uint64_t(rows) + 1);
        }
    }
}

TEST(MatrixStore, FailureAtTheThirdRowReleasesRowsDownThenTheArray) {
    tolvan::TestHost host;
    host.fail_alloc(4); // the array, row 0, row 1, then row 2 fails
    EXPECT_EQ(Lib_matalloc(5, 2), nullptr);
    EXPECT_EQ(given(host), (std::vector<std::string>{"block 1", "block 2", "block 3", ""}));
    EXPECT_EQ(released(host), (std::vector<std::string>{"block 3", "block 2", "block 1"}));
    EXPECT_EQ(host.blocks_held(), 0u);
}

TEST(Store, ReachesTheHostThroughItsOwnEntriesUnchanged) {
    tolvan::TestHost host;
    void *block = Lib_storealloc(12);
    ASSERT_NE(block, nullptr);
    Lib_storefree(block);
    EXPECT_EQ(requested_sizes(host), (std::vector<HostWord>{12}));
    EXPECT_EQ(released(host), given(host));
    host.fail_alloc(1);
    EXPECT_EQ(Lib_storealloc(12), nullptr);
}

} // namespace
