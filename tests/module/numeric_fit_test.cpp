// The least-squares parabola: worked examples, refused counts, singular sets, and every
// allocation failure on the way.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "tests/support/case_names.h"
#include "tolvan/seam/test_host.h"

namespace {

struct FitCase {
    const char *name;
    std::vector<FitPoint> points;
    int32_t result;
    double a, b, c;
};
PRINT_BY_NAME(FitCase)

class FitExamples : public testing::TestWithParam<FitCase> {};

TEST_P(FitExamples, GivesTheCoefficientsOrTheCode) {
    const FitCase &k = GetParam();
    tolvan::TestHost host;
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
    EXPECT_EQ(host.blocks_held(), 0u);
}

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

TEST(Fit, AcceptsCountsThreeTo512Only) {
    std::vector<FitPoint> points(513);
    for (size_t i = 0; i < points.size(); ++i) points[i] = {double(i % 500), double((i * 7) % 480)};
    for (int32_t count : {-1, 0, 2, 513}) {
        tolvan::TestHost host;
        double a = 7, b = 8, c = 9;
        EXPECT_EQ(Lib_calcline(count, points.data(), &a, &b, &c), FIT_BAD_COUNT) << count;
        EXPECT_TRUE(host.calls().empty()) << count; // nothing asked of the host
        EXPECT_EQ(a + b + c, 24);
    }
    for (int32_t count : {3, 512}) {
        tolvan::TestHost host;
        double a = 7, b = 8, c = 9;
        EXPECT_EQ(Lib_calcline(count, points.data(), &a, &b, &c), 0) << count;
    }
}

// The block names in the order a successful fit releases them: the inversion's scale vector
// as the inversion ends, then the coefficients, v, N⁻¹, N, y, Xᵀ, X, each matrix by its rows
// in ascending order and then its array.
std::vector<std::string> expected_release_order(int32_t count) {
    int next = 1;
    auto matrix = [&](int rows) {
        std::vector<std::string> names;
        int array = next++;
        for (int i = 0; i < rows; ++i) names.push_back("block " + std::to_string(next++));
        names.push_back("block " + std::to_string(array));
        return names;
    };
    auto vector = [&] { return std::vector<std::string>{"block " + std::to_string(next++)}; };
    auto x = matrix(count), xt = matrix(3), y = vector(), n = matrix(3), inverse = matrix(3);
    ++next; // the inversion's permutation array (the host numbers both pools' blocks together)
    auto scale = vector(), v = vector(), coefficients = vector();
    std::vector<std::string> order;
    for (auto *part : {&scale, &coefficients, &v, &inverse, &n, &y, &xt, &x})
        order.insert(order.end(), part->begin(), part->end());
    return order;
}

TEST(Fit, ReleasesItsStorageInReverseOrder) {
    const FitPoint points[] = {{0, 0}, {1, 1}, {2, 4}};
    tolvan::TestHost host;
    double a, b, c;
    ASSERT_EQ(Lib_calcline(3, points, &a, &b, &c), 0);
    std::vector<std::string> released;
    for (const auto &call : host.calls_of(321)) released.push_back(call.args.at(0).text);
    EXPECT_EQ(released, expected_release_order(3));
    EXPECT_EQ(host.calls_of(322).size(), 1u);
    EXPECT_EQ(host.calls_of(323).size(), 1u);
}

// Requests fail one at a time, the 1st, the 2nd, ..., until the fit succeeds. The fit's own
// storage failing gives FIT_NO_MEMORY; the inversion's permutation array or scale vector
// failing shows as a zero determinant, FIT_SINGULAR. Outputs stay, nothing stays held.
TEST(Fit, AllocationFailingAtEachRequest) {
    for (int32_t count : {3, 512}) {
        std::vector<FitPoint> points(count);
        for (int32_t i = 0; i < count; ++i)
            points[i] = {double(i % 511), 0.002 * (i % 511) * (i % 511) + 3.0};
        const uint64_t own_before_inversion = uint64_t(count) + 1 + 4 + 1 + 4 + 4;
        for (uint64_t nth = 1;; ++nth) {
            SCOPED_TRACE(testing::Message() << count << " samples, request " << nth << " fails");
            tolvan::TestHost host;
            host.fail_alloc(nth);
            double a = 7, b = 8, c = 9;
            int32_t result = Lib_calcline(count, points.data(), &a, &b, &c);
            EXPECT_EQ(host.blocks_held(), 0u);
            if (result == 0) {
                EXPECT_EQ(nth, own_before_inversion + 5); // 2 for the inversion, then v, then
                EXPECT_NEAR(a, 0.002, 1e-9);              // the coefficients
                break;
            }
            bool in_inversion = nth == own_before_inversion + 1 || nth == own_before_inversion + 2;
            EXPECT_EQ(result, in_inversion ? FIT_SINGULAR : FIT_NO_MEMORY);
            EXPECT_EQ(a + b + c, 24);
            ASSERT_LT(nth, own_before_inversion + 5);
        }
    }
}

// Samples that are not small whole numbers (fractions, or whole numbers beyond 2048) lie on a
// curve whose coefficients are doubles: the fitted curve passes through every sample within
// a few units in the last place of its terms, as it does for pixel dots.
struct CurveOfDoubles {
    const char *what;
    double h, k, a, b; // y = k + a·(x − h)² + b·(x − h)
    double first, step;
    int count;
};

TEST(Fit, SamplesThatAreNotSmallWholeNumbersComeOutOnTheirCurve) {
    const CurveOfDoubles cases[] = {
        {"line through quarter points", 0, 0.5, 0, 0.75, 0.125, 2.5, 200},
        {"row of a fraction", 0, 123.375, 0, 0, 0, 8, 64},
        {"parabola through half points", 200.5, 10.5, 1.0 / 256, 0, 0.5, 5, 100},
        {"line far out", 20000, 3, 0, 0.1, 20000, 10, 100},
    };
    for (const CurveOfDoubles &k : cases) {
        SCOPED_TRACE(k.what);
        std::vector<FitPoint> points;
        for (int i = 0; i < k.count; ++i) {
            double x = k.first + k.step * i, u = x - k.h;
            points.push_back({x, k.k + k.a * u * u + k.b * u});
        }
        tolvan::TestHost host;
        double a, b, c;
        ASSERT_EQ(Lib_calcline(k.count, points.data(), &a, &b, &c), 0);
        for (const FitPoint &p : points) {
            double terms = std::fabs(a) * p.x * p.x + std::fabs(b) * std::fabs(p.x) + std::fabs(c);
            EXPECT_NEAR(a * p.x * p.x + b * p.x + c, p.y, 4 * DBL_EPSILON * terms) << p.x;
        }
    }
}

TEST(Fit, NoRoomForTheTransposeReleasesTheDesignMatrix) {
    const FitPoint points[] = {{0, 0}, {1, 1}, {2, 4}};
    tolvan::TestHost host;
    host.fail_alloc(5); // X took four requests; Xᵀ's array is the fifth
    double a = 7, b = 8, c = 9;
    EXPECT_EQ(Lib_calcline(3, points, &a, &b, &c), FIT_NO_MEMORY);
    std::vector<std::string> released;
    for (const auto &call : host.calls_of(321)) released.push_back(call.args.at(0).text);
    EXPECT_EQ(released, (std::vector<std::string>{"block 2", "block 3", "block 4", "block 1"}));
}

} // namespace
