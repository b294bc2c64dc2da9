// Dots set exactly on a curve of whole pixels (a row, a line, a parabola y = k ± (x − h)²/q)
// are fitted and drawn across the screen: every piece lies on the rows of the exact curve,
// which is then also the exact least-squares fit. Rounding that leaves a value just under a
// whole row would put the piece a pixel above it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "numeric/numeric.h"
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
    std::vector<int32_t> xs; // where dots may go: kept where the curve is whole and on screen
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
    return {name, {y, 0, 0, 0, 1}, std::move(xs)};
}
// y = k + (x − h)·u/q.
CurveCase line(const char *name, int64_t k, int64_t h, int64_t u, int64_t q,
               std::vector<int32_t> xs) {
    return {name, {k, h, u, 0, q}, std::move(xs)};
}
// y = k + s·(x − h)²/q, s = ±1.
CurveCase parabola(const char *name, int64_t k, int64_t h, int64_t s, int64_t q,
                   std::vector<int32_t> xs) {
    return {name, {k, h, 0, s, q}, std::move(xs)};
}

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
                    line("slope_minus_half_three", 450, 0, -1, 2, {0, 250, 500})),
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
                    parabola("half_valley", 5, 20, 1, 2, every(0, 60, 2))),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
