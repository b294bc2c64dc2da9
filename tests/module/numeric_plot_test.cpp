// Plotting the parabola: refused windows, truncation toward zero, values outside the 32-bit
// range, two arcs and no clipped piece, read from the line calls and the graphics plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <vector>

#include "numeric/numeric.h"
#include "tolvan/seam/test_host.h"

namespace {

struct Piece {
    int32_t x1, y1, x2, y2;
    bool operator==(const Piece &) const = default;
};
std::ostream &operator<<(std::ostream &os, const Piece &p) {
    return os << "(" << p.x1 << ", " << p.y1 << ")-(" << p.x2 << ", " << p.y2 << ")";
}

std::vector<Piece> lines_drawn(const tolvan::TestHost &host) {
    std::vector<Piece> out;
    for (const auto &call : host.calls_of(354)) {
        EXPECT_EQ(call.words.at(4), -1); // drawn with every bit set
        out.push_back({int32_t(call.words[0]), int32_t(call.words[1]), int32_t(call.words[2]),
                       int32_t(call.words[3])});
    }
    return out;
}

TEST(DrawParabola, FlatLineTruncatedTowardZero) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(0, 0, 511, 479, 0, 0, 100.9), 0);
    auto lines = lines_drawn(host);
    ASSERT_EQ(lines.size(), 511u);
    for (int32_t x = 1; x <= 511; ++x) EXPECT_EQ(lines[x - 1], (Piece{x - 1, 100, x, 100}));
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 512);
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane, {0, 100, 511, 100}), 512);
}

struct Window {
    int32_t x1, y1, x2, y2;
};

TEST(DrawParabola, RefusesWindowsOutsideTheScreenOrEmpty) {
    const Window refused[] = {
        {5, 0, 5, 479},   {0, 7, 511, 7},   {-1, 0, 511, 479}, {0, -1, 511, 479},
        {0, 0, 512, 479}, {0, 0, 511, 480}, {10, 0, 9, 479},   {0, 10, 511, 9},
    };
    for (const Window &w : refused) {
        SCOPED_TRACE(testing::Message() << w.x1 << ", " << w.y1 << " - " << w.x2 << ", " << w.y2);
        tolvan::TestHost host;
        EXPECT_EQ(Lib_drawparabola(w.x1, w.y1, w.x2, w.y2, 0, 0, 5), -1);
        EXPECT_EQ(host.codes(), (std::vector<int32_t>{317, 318}));
        EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 0);
    }
}

TEST(DrawParabola, AsksTheScreenSizeAtEveryCall) {
    tolvan::TestHost host;
    host.answer(317, 300);
    EXPECT_EQ(Lib_drawparabola(0, 0, 300, 479, 0, 0, 5), -1);
    EXPECT_EQ(Lib_drawparabola(0, 0, 299, 479, 0, 0, 5), 0);
    host.answer(318, 200);
    EXPECT_EQ(Lib_drawparabola(0, 0, 299, 200, 0, 0, 5), -1);
    EXPECT_EQ(host.codes().size(), 3u * 2 + 299);
}

struct FlatCase {
    double c;
    int32_t y1;
    size_t pieces; // all of them along `row`
    int32_t row;
};

// y = c over the whole screen from row y1: the pieces drawn, all along one row.
void expect_flat(const FlatCase &k) {
    SCOPED_TRACE(testing::Message() << std::setprecision(17) << "c = " << k.c << ", y1 = " << k.y1);
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(0, k.y1, 511, 479, 0, 0, k.c), 0);
    auto lines = lines_drawn(host);
    EXPECT_EQ(lines.size(), k.pieces);
    auto off_row = [&](const Piece &p) { return p.y1 != k.row || p.y2 != k.row; };
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), off_row), 0);
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), k.pieces ? 512 : 0);
}

TEST(DrawParabola, TruncatesTowardZeroAndSkipsWhatIsOutside) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const FlatCase cases[] = {
        {-0.5, 0, 511, 0},
        {-0.99, 0, 511, 0},
        {-1.5, 0, 0, 0},
        {479.99, 0, 511, 479},
        {480.0, 0, 0, 0},
        {99.99, 100, 0, 0},
        {nan, 0, 0, 0},
        {inf, 0, 0, 0},
        {-inf, 0, 0, 0},
        // Beyond the 32-bit range: a value that would wrap onto a row inside must not be drawn.
        {4294967296.0 + 100, 0, 0, 0},
        {-4294967296.0 + 100, 0, 0, 0},
        {2147483648.0, 0, 0, 0},
    };
    for (const FlatCase &k : cases) expect_flat(k);
}

// A value within 3ε·(|a|x² + |b||x| + |c|) of a whole number counts as that number; farther
// off, truncation toward zero. Here the sum is |c|: for c near 100, 3ε·100 ≈ 6.66e-14, between
// 4 and 5 of c's ulps (2⁻⁴⁶ ≈ 1.42e-14).
TEST(DrawParabola, AValueWithinTheRoundingOfAWholeRowCountsAsThatRow) {
    const FlatCase cases[] = {
        {std::nextafter(100.0, 0.0), 0, 511, 100},
        {100 - 0x4p-46, 0, 511, 100},
        {100 - 0x5p-46, 0, 511, 99},
        {100 + 0x4p-46, 0, 511, 100},
        {100 + 0x5p-46, 0, 511, 100},
        {480 - 1e-13, 0, 0, 0},               // row 480, outside the window
        {std::nextafter(-1.0, 0.0), 0, 0, 0}, // row -1, not 0
        {-1e-14, 0, 511, 0},
        {-1 + 1e-14, 0, 511, 0}, // 1e-14 off: truncated to row 0
    };
    for (const FlatCase &k : cases) expect_flat(k);
}

// The tolerance grows with the terms: Y(x) = x − 2⁻⁴² lies 2⁻⁴² below row x, which is within
// 3ε·(x + 2⁻⁴²) from x = 342 on; below that it truncates to row x − 1.
TEST(DrawParabola, TheToleranceGrowsWithTheTerms) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(256, 0, 479, 479, 0, 1, -0x1p-42), 0);
    auto row = [](int32_t x) { return x < 342 ? x - 1 : x; };
    std::vector<Piece> expected;
    for (int32_t x = 257; x <= 479; ++x) expected.push_back({x - 1, row(x - 1), x, row(x)});
    EXPECT_EQ(lines_drawn(host), expected);
}

TEST(DrawParabola, HugeCoefficientsDrawNothing) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(0, 0, 511, 479, 1e300, 1e300, 1e300), 0);
    EXPECT_EQ(Lib_drawparabola(0, 0, 511, 479, 1e308, 1e308, 0), 0); // 0 at x = 0, then ∞
    EXPECT_TRUE(lines_drawn(host).empty());
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 0);
}

// y = (x − 256)²/100 + 40 dips above row 100 in the middle and falls below row 479 at both
// edges: two arcs, made only of whole pieces whose ends both lie in [100, 479], on the rows
// of the exact curve (where it is whole, the doubles fall just below it at some x).
TEST(DrawParabola, ParabolaLeavingTheWindowGivesTwoWholeArcs) {
    tolvan::TestHost host;
    const double a = 0.01, b = -5.12, c = 655.36 + 40;
    EXPECT_EQ(Lib_drawparabola(0, 100, 511, 479, a, b, c), 0);
    auto row = [](int32_t x) { return ((x - 256) * (x - 256) + 4000) / 100; };
    std::vector<Piece> expected;
    for (int32_t x = 1; x <= 511; ++x) {
        int32_t y0 = row(x - 1), y1 = row(x);
        if (y0 >= 100 && y0 <= 479 && y1 >= 100 && y1 <= 479)
            expected.push_back({x - 1, y0, x, y1});
    }
    auto lines = lines_drawn(host);
    EXPECT_EQ(lines, expected);
    int arcs = 0;
    for (size_t i = 0; i < lines.size(); ++i) arcs += i == 0 || lines[i].x1 != lines[i - 1].x2;
    EXPECT_EQ(arcs, 2);
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane, {0, 0, 511, 99}), 0);
    EXPECT_GT(host.count_set(tolvan::kGraphicsPlane, {0, 100, 511, 479}), 0);
    // The arcs end where the curve leaves: no pixel in the columns whose pieces were skipped.
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane, {181, 0, 331, 479}), 0);
}

TEST(DrawParabola, SubWindowStartsAtItsLeftEdge) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_drawparabola(10, 0, 20, 479, 1, 0, 0), 0); // rows 100 .. 400
    auto lines = lines_drawn(host);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_EQ(lines.front(), (Piece{10, 100, 11, 121}));
    EXPECT_EQ(lines.back(), (Piece{19, 361, 20, 400}));
}

TEST(DrawCross, TwoLinesOfFortyOnePixels) {
    tolvan::TestHost host;
    Lib_drawcross(100, 50);
    EXPECT_EQ(lines_drawn(host), (std::vector<Piece>{{80, 50, 120, 50}, {100, 30, 100, 70}}));
    EXPECT_EQ(host.count_set(tolvan::kGraphicsPlane), 81);
    host.clear_calls();
    Lib_drawcross(5, 470); // no range test: the pieces reach off the screen
    EXPECT_EQ(lines_drawn(host), (std::vector<Piece>{{-15, 470, 25, 470}, {5, 450, 5, 490}}));
}

} // namespace
