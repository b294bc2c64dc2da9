// Dots set exactly on a curve of whole pixels (a row, a line, a parabola y = k ± (x − h)²/q),
// on the screen and far off it, are fitted and drawn across the screen: every piece lies on
// the rows of the exact curve, which is then also the exact least-squares fit. Rounding that
// leaves a value just under a whole row would put the piece a pixel above it. Then sets whose
// exact fit passes near a whole row without meeting it, drawn on the rows of an exact
// rational reference, and sets on fewer than three columns, refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "tests/support/exact_fit_reference.h"
#include "tolvan/seam/test_host.h"
#include "tests/support/case_names.h"

namespace {

constexpr int32_t kWidth = 512, kHeight = 480;

// y = (k·q + u·(x − h) + s·(x − h)²) / q.
struct Curve {
    int64_t k, h, u, s, q;

    int64_t numerator(int64_t x) const { return k * q + u * (x - h) + s * (x - h) * (x - h); }
    // The row of the exact curve: its value truncated toward zero.
    int64_t row(int64_t x) const { return numerator(x) / q; }
    bool whole_at(int64_t x) const { return numerator(x) % q == 0; }
};

struct CurveCase {
    const char *name;
    Curve curve;
    std::vector<int32_t> xs;  // where dots may go: kept where the curve is whole and on screen
    std::vector<int32_t> far; // more: kept where the curve is whole and within 32 bits
};

PRINT_BY_NAME(CurveCase)

std::vector<int32_t> every(int32_t first, int32_t last, int32_t step) {
    std::vector<int32_t> xs;
    for (int32_t x = first; x <= last; x += step) xs.push_back(x);
    return xs;
}

struct Piece {
    int32_t x1, y1, x2, y2;
    bool operator==(const Piece &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Piece &p) {
    return os << "(" << p.x1 << ", " << p.y1 << ")-(" << p.x2 << ", " << p.y2 << ")";
}

std::vector<FitPoint> dots_on(const CurveCase &c) {
    std::vector<FitPoint> dots;
    for (int32_t x : c.far) { // first, as an operator might set them
        int64_t y = c.curve.row(x);
        if (c.curve.whole_at(x) && y >= INT32_MIN && y <= INT32_MAX)
            dots.push_back({double(x), double(y)});
    }
    for (int32_t x : c.xs) {
        int64_t y = c.curve.row(x);
        if (c.curve.whole_at(x) && y >= 0 && y < kHeight) dots.push_back({double(x), double(y)});
    }
    return dots;
}

// The pieces of the exact curve across the whole screen.
std::vector<Piece> exact_pieces(const Curve &curve) {
    std::vector<Piece> pieces;
    auto inside = [](int64_t y) { return y >= 0 && y < kHeight; };
    for (int32_t x = 1; x < kWidth; ++x) {
        int64_t y0 = curve.row(x - 1), y1 = curve.row(x);
        if (inside(y0) && inside(y1)) pieces.push_back({x - 1, int32_t(y0), x, int32_t(y1)});
    }
    return pieces;
}

class DotsOnACurve : public testing::TestWithParam<CurveCase> {};

TEST_P(DotsOnACurve, DrawTheExactFitsRows) {
    const CurveCase &c = GetParam();
    std::vector<FitPoint> dots = dots_on(c);
    ASSERT_GE(dots.size(), 3u);
    tolvan::TestHost host;
    double a, b, k;
    ASSERT_EQ(Lib_calcline(int32_t(dots.size()), dots.data(), &a, &b, &k), 0);
    ASSERT_EQ(Lib_drawparabola(0, 0, kWidth - 1, kHeight - 1, a, b, k), 0);
    std::vector<Piece> drawn;
    for (const auto &call : host.calls_of(354))
        drawn.push_back({int32_t(call.words[0]), int32_t(call.words[1]), int32_t(call.words[2]),
                         int32_t(call.words[3])});
    EXPECT_EQ(drawn, exact_pieces(c.curve)) << dots.size() << " dots";
    EXPECT_EQ(host.blocks_held(), 0u);
}

CurveCase row(const char *name, int64_t y, std::vector<int32_t> xs) {
    return {name, {y, 0, 0, 0, 1}, std::move(xs), {}};
}
// y = k + (x − h)·u/q.
CurveCase line(const char *name, int64_t k, int64_t h, int64_t u, int64_t q,
               std::vector<int32_t> xs, std::vector<int32_t> far = {}) {
    return {name, {k, h, u, 0, q}, std::move(xs), std::move(far)};
}
// y = k + s·(x − h)²/q, s = ±1.
CurveCase parabola(const char *name, int64_t k, int64_t h, int64_t s, int64_t q,
                   std::vector<int32_t> xs, std::vector<int32_t> far = {}) {
    return {name, {k, h, 0, s, q}, std::move(xs), std::move(far)};
}

// The pointer's extremes and some way between, for dots far off the screen.
const std::vector<int32_t> kFarXs = {INT32_MIN, INT32_MIN + 1, -1073741824, -1000000,
                                     -65536,    -1,            512,         100000,
                                     16777216,  1073741824,    INT32_MAX - 2, INT32_MAX};

INSTANTIATE_TEST_SUITE_P(Rows, DotsOnACurve,
                         testing::Values(row("row_37_four_dots", 37, {450, 460, 470, 480}),
                                         row("row_300_three_dots", 300, {10, 250, 500}),
                                         row("row_0_across", 0, every(0, 511, 7)),
                                         row("row_479_across", 479, every(3, 511, 16)),
                                         row("row_1_left_edge", 1, {0, 1, 2}),
                                         row("row_240_right_edge", 240, {509, 510, 511}),
                                         row("row_123_short_span", 123, every(200, 203, 1)),
                                         row("row_5_every_pixel", 5, every(0, 511, 1)),
                                         row("row_416_two_clusters", 416,
                                             {3, 4, 5, 505, 506, 507})),
                         [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Lines, DotsOnACurve,
    testing::Values(line("slope_0_row_200", 200, 0, 0, 1, every(17, 499, 41)),
                    line("slope_1", 20, 0, 1, 1, every(0, 459, 5)),
                    line("slope_minus_1", 470, 0, -1, 1, every(0, 470, 3)),
                    line("slope_1_short", 150, 300, 1, 1, every(300, 310, 1)),
                    line("slope_half", 100, 0, 1, 2, every(0, 511, 2)),
                    line("slope_minus_half", 400, 10, -1, 2, every(10, 511, 1)),
                    line("slope_half_right_edge", 200, 480, 1, 2, every(480, 511, 4)),
                    line("slope_minus_half_three", 450, 0, -1, 2, {0, 250, 500}),
                    // Far dots: their normal matrix's condition lies far beyond 1/ε.
                    line("slope_1_far", 2, 0, 1, 1,
                         {0, 1, 96, 297, 30, 433, 400, 361, 88, 368, 460, 96, 191, 441, 19},
                         {INT32_MIN, INT32_MAX - 2, 1073741824}),
                    line("slope_1_far_many", 2, 0, 1, 1, every(0, 477, 30), kFarXs),
                    line("slope_minus_half_far", 300, 100, -1, 2, every(0, 511, 10), kFarXs),
                    line("row_far", 240, 0, 0, 1, every(0, 511, 100), kFarXs),
                    line("row_two_far_dots", 17, 0, 0, 1, {5}, {INT32_MIN, INT32_MAX}),
                    line("steep_through_far", 0, 0, 1000, 1, {0}, {-2147000, 2147000})),
    [](const auto &info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Parabolas, DotsOnACurve,
    testing::Values(parabola("third_at_100", 50, 100, 1, 3, every(0, 511, 1)),
                    parabola("cap_over_128", 400, 256, -1, 128, every(0, 511, 1)),
                    parabola("valley_over_7", 10, 300, 1, 7, every(0, 511, 1)),
                    parabola("cap_over_5", 470, 60, -1, 5, every(0, 511, 3)),
                    parabola("edge_over_512", 479, 511, -1, 512, every(0, 511, 1)),
                    parabola("wide_over_1000", 240, 256, 1, 1000, every(0, 511, 1)),
                    parabola("narrow_far_right", 100, 505, 1, 1, every(495, 511, 1)),
                    parabola("narrow_left", 300, 3, -1, 1, every(0, 10, 1)),
                    parabola("half_valley", 5, 20, 1, 2, every(0, 60, 2)),
                    // y = 240 + ((x − 256)/65536)²: flat on the screen, whole 2¹⁶ apart.
                    parabola("wide_valley_far", 240, 256, 1, int64_t(1) << 32, {256},
                             {256 - 65536, 256 + 65536, 256 + 65536 * 100, 256 - 65536 * 32767,
                              256 + 65536 * 32000}),
                    parabola("cap_far", 400, 300, -1, 1 << 20, every(0, 511, 1),
                             {300 - 1024 * 46340, 300 + 1024, 300 + 1024 * 3, 300 + 1024 * 4000}),
                    parabola("third_at_100_far", 50, 100, 1, 3, every(0, 511, 5),
                             {100 - 3 * 15000, 100 + 3 * 26000, -2000, 2000})),
    [](const auto &info) { return std::string(info.param.name); });

// Sets whose exact fit is not a curve of whole rows, drawn on the exact fit's rows (each
// worked out by the reference): the coefficients are its values correctly rounded, and the
// drawing snaps to a whole row only within a few ulps of the terms, never more than 2⁻²⁰ of
// a pixel.
struct DotSet {
    const char *name;
    std::vector<zktest::WholeDot> dots;
    std::vector<Piece> must_include; // pieces worth naming, besides the whole comparison
};
void PrintTo(const DotSet &c, std::ostream *os) { *os << c.name; }

class DotSets : public testing::TestWithParam<DotSet> {};

TEST_P(DotSets, DrawTheExactFitsRows) {
    const DotSet &k = GetParam();
    std::vector<FitPoint> points;
    for (const auto &d : k.dots) points.push_back({double(d.x), double(d.y)});
    zktest::ExactParabola f = zktest::exact_parabola(k.dots);
    tolvan::TestHost host;
    double a, b, c;
    ASSERT_EQ(Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c), 0);
    EXPECT_TRUE(zktest::correctly_rounded(f.da, f.d, a)) << a;
    EXPECT_TRUE(zktest::correctly_rounded(f.db, f.d, b)) << b;
    EXPECT_TRUE(zktest::correctly_rounded(f.dc, f.d, c)) << c;
    ASSERT_EQ(Lib_drawparabola(0, 0, kWidth - 1, kHeight - 1, a, b, c), 0);
    std::vector<Piece> drawn, exact;
    for (const auto &call : host.calls_of(354))
        drawn.push_back({int32_t(call.words[0]), int32_t(call.words[1]), int32_t(call.words[2]),
                         int32_t(call.words[3])});
    std::vector<int64_t> row(kWidth);
    for (int32_t x = 0; x < kWidth; ++x) {
        double value = a * x * x + b * x + c;
        row[size_t(x)] = f.row(x, kHeight, std::fabs(value) < 1e9 ? int64_t(value) : -1);
        ASSERT_NE(row[size_t(x)], -2) << x;
    }
    for (int32_t x = 1; x < kWidth; ++x)
        if (row[size_t(x - 1)] >= 0 && row[size_t(x)] >= 0)
            exact.push_back({x - 1, int32_t(row[size_t(x - 1)]), x, int32_t(row[size_t(x)])});
    EXPECT_EQ(drawn, exact);
    for (const Piece &p : k.must_include)
        EXPECT_NE(std::find(drawn.begin(), drawn.end(), p), drawn.end()) << p;
}

std::vector<zktest::WholeDot> row_479_and_one_far() {
    std::vector<zktest::WholeDot> dots;
    for (int64_t x = 0; x <= 510; ++x) dots.push_back({x, 479});
    dots.push_back({16777216, 480});
    return dots;
}

INSTANTIATE_TEST_SUITE_P(
    NearWholeRows, DotSets,
    testing::Values(
        // The exact fit dips below row 479 from x = 108 to 402; at both ends it lies 5.4e-13
        // below it (about 5ε of the terms): row 478, however near.
        DotSet{"just_below_479", row_479_and_one_far(), {{107, 479, 108, 478}, {402, 478, 403, 479}}},
        // Terms near 2.8e14 at x = 501, whose exact value is 100.55: row 100, not rounded.
        DotSet{"huge_terms_near_a_half",
               {{499, 2000000100}, {500, 100}, {501, 101}, {502, 2000000100}},
               {{500, 100, 501, 100}}}),
    [](const auto &info) { return std::string(info.param.name); });

// A set on one or two columns has no one least-squares parabola: FIT_SINGULAR, with the host
// calls of a set whose determinant fails outright, whatever its rounded determinant says.
std::vector<std::string> host_calls_of_fit(const std::vector<FitPoint> &points, int32_t &result) {
    tolvan::TestHost host;
    double a = 7, b = 8, c = 9;
    result = Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c);
    EXPECT_EQ(a + b + c, 24);
    EXPECT_EQ(host.blocks_held(), 0u);
    std::vector<std::string> calls;
    for (const auto &call : host.calls()) {
        std::string shown = std::to_string(call.code.value_or(0));
        for (const auto &arg : call.args)
            shown += " " + (arg.kind == tolvan::TraceValue::Text ? arg.text
                                                                 : std::to_string(arg.number));
        calls.push_back(shown + " -> " + call.result_name);
    }
    return calls;
}

TEST(FewColumns, AreRefusedAsSingularWithTheCallsOfAFailingDeterminant) {
    const std::vector<FitPoint> all_at_0 = {{0, 1}, {0, 2}, {0, 3}, {0, 4}};
    int32_t result = 0;
    const std::vector<std::string> failing = host_calls_of_fit(all_at_0, result);
    ASSERT_EQ(result, FIT_SINGULAR);
    const std::vector<std::vector<FitPoint>> sets = {
        {{10, 1}, {10, 400}, {500, 3}, {500, 9}},       // two columns
        {{0, 0}, {0, 0}, {511, 479}, {511, 0}},         // two columns, one at x = 0
        {{300, 1}, {300, 2}, {300, 3}, {300, 9}},       // one column off x = 0
        {{-2147483648.0, 5}, {-2147483648.0, 6}, {2147483647.0, 7}, {2147483647.0, 8}},
        {{123456789, 0}, {123456789, 1}, {123456789, 2}, {-5, 3}},
    };
    for (const auto &points : sets) {
        SCOPED_TRACE(testing::Message() << "first dot (" << points[0].x << ", " << points[0].y
                                        << "), last x " << points.back().x);
        EXPECT_EQ(host_calls_of_fit(points, result), failing);
        EXPECT_EQ(result, FIT_SINGULAR);
    }
}

} // namespace
