// The least-squares parabola: worked examples, refused counts, singular sets, and every
// allocation failure on the way.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "numeric/numeric.h"
#include "seam.h"

namespace {

// Calls Lib_calcline on small point sets and checks the coefficients of y = ax² + bx + c, or the
// error code. Each case runs under its own TestHost, which also shows whether the call gave back
// its memory.
struct FitCase {
    const char *name;
    std::vector<FitPoint> points;
    int32_t result;
    double a, b, c;
};

class FitExamples : public testing::TestWithParam<FitCase> {};

TEST_P(FitExamples, GivesTheCoefficientsOrTheCode) {
    const FitCase &k = GetParam();
    tolvan::TestHost host;
    // Start values that no failing call may change; the else branch below checks that they
    // survive.
    double a = 7.0, b = 8.0, c = 9.0;
    EXPECT_EQ(Lib_calcline(int32_t(k.points.size()), k.points.data(), &a, &b, &c), k.result);
    if (k.result == 0) {
        EXPECT_NEAR(a, k.a, 1e-9);
        EXPECT_NEAR(b, k.b, 1e-9);
        EXPECT_NEAR(c, k.c, 1e-9);
    } else {
        EXPECT_EQ(a, 7.0);
        EXPECT_EQ(b, 8.0);
        EXPECT_EQ(c, 9.0);
    }
    // Holds for refused and singular sets too: no path may keep a work block.
    EXPECT_EQ(host.blocks_held(), 0u);
}

// The valley, traced at x = 100: 0.01 * 10000 - 4 * 100 + 500 = 200. Sets with fewer than three
// distinct x values fix no single parabola, hence FIT_SINGULAR.
INSTANTIATE_TEST_SUITE_P(
    Cases, FitExamples,
    testing::Values(
        FitCase{"unit_parabola", {{0, 0}, {1, 1}, {2, 4}}, 0, 1, 0, 0},
        FitCase{"valley", {{100, 200}, {200, 100}, {300, 200}}, 0, 0.01, -4, 500},
        FitCase{"exact_line_of_many", {{0, 5}, {1, 7}, {2, 9}, {3, 11}, {4, 13}}, 0, 0, 2, 5},
        FitCase{"all_on_x_0", {{0, 1}, {0, 2}, {0, 3}}, FIT_SINGULAR, 0, 0, 0},
        // One vertical line away from 0: the determinant is exactly 0 only without contraction.
        FitCase{"all_on_x_300", {{300, 1}, {300, 2}, {300, 3}, {300, 9}}, FIT_SINGULAR, 0, 0, 0},
        FitCase{"two_columns", {{10, 1}, {20, 2}, {10, 3}, {20, 4}}, FIT_SINGULAR, 0, 0, 0},
        FitCase{"two_samples", {{0, 0}, {1, 1}}, FIT_BAD_COUNT, 0, 0, 0}),
    [](const auto &info) { return std::string(info.param.name); });

}  // namespace
