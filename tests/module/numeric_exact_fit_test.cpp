// The fit of whole-number dots against an exact rational reference: seeded random sets, on
// the screen and anywhere within 32 bits, each fitted with Lib_calcline and drawn across the
// screen. Every coefficient must be the exact least-squares value rounded to the nearest
// double, every set on fewer than three columns refused as singular, and every drawn piece
// end on the exact curve's row.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "numeric/numeric.h"
#include "tests/support/exact_fit_reference.h"
#include "tolvan/seam/test_host.h"

namespace {

using zktest::WholeDot;

constexpr int32_t kWidth = 512, kHeight = 480;
constexpr int64_t kLowest = INT32_MIN, kHighest = INT32_MAX;

struct Generator {
    std::mt19937_64 random;
    int64_t uniform(int64_t lo, int64_t hi) {
        return lo + int64_t(random() % uint64_t(hi - lo + 1));
    }
    // Mostly a few dots, now and then up to 512: the reference is slow.
    size_t count() { return size_t(uniform(0, 7) ? uniform(3, 24) : uniform(3, 512)); }
    int64_t anywhere() { return uniform(kLowest, kHighest); }
    // A coordinate within 32 bits of any size: its bit length is uniform.
    int64_t any_size() {
        int64_t bits = uniform(0, 31);
        return uniform(-(int64_t(1) << bits), (int64_t(1) << bits) - 1);
    }
};

using Family = std::vector<WholeDot> (*)(Generator &);

std::vector<WholeDot> on_screen(Generator &g) {
    std::vector<WholeDot> dots(g.count());
    for (WholeDot &d : dots) d = {g.uniform(0, kWidth - 1), g.uniform(0, kHeight - 1)};
    return dots;
}

std::vector<WholeDot> anywhere(Generator &g) {
    std::vector<WholeDot> dots(g.count());
    for (WholeDot &d : dots) d = {g.any_size(), g.any_size()};
    return dots;
}

// A line or parabola through whole rows on the screen, with dots far off it on the same curve
// where it stays within 32 bits.
std::vector<WholeDot> curve_far_and_near(Generator &g) {
    int64_t k = g.uniform(0, kHeight - 1), h = g.uniform(0, kWidth - 1);
    int64_t slope = g.uniform(-2, 2), curved = g.uniform(0, 2) == 0;
    std::vector<WholeDot> dots;
    size_t want = g.count();
    for (int tries = 0; dots.size() < want && tries < 40; ++tries) {
        int64_t x = g.uniform(0, 1) ? g.uniform(0, kWidth - 1) : g.any_size();
        int64_t y = k + slope * (x - h);
        if (curved) { // y = k + ((x − h)/64)², kept where whole and within 32 bits
            if ((x - h) % 64 || std::abs(x - h) > (int64_t(1) << 21)) continue;
            y = k + (x - h) / 64 * ((x - h) / 64);
        }
        if (y >= kLowest && y <= kHighest) dots.push_back({x, y});
    }
    return dots;
}

// Dots on one or two columns, anywhere.
std::vector<WholeDot> few_columns(Generator &g) {
    int64_t column[2] = {g.any_size(), g.any_size()};
    int columns = int(g.uniform(1, 2));
    std::vector<WholeDot> dots(g.count());
    for (WholeDot &d : dots) d = {column[g.uniform(0, columns - 1)], g.any_size()};
    return dots;
}

struct FamilyCase {
    const char *name;
    Family family;
    int sets;
};
void PrintTo(const FamilyCase &c, std::ostream *os) { *os << c.name; }

class ExactReference : public testing::TestWithParam<FamilyCase> {};

// The rows drawn at each x (−1 where no piece ends), read from the line calls.
std::vector<int64_t> drawn_rows(tolvan::TestHost &host, double a, double b, double c) {
    std::vector<int64_t> rows(kWidth, -1);
    host.answer(354, [&](ServiceBlock &blk) {
        rows[size_t(blk.word[1])] = int64_t(blk.word[2]);
        rows[size_t(blk.word[3])] = int64_t(blk.word[4]);
        blk.word[0] = 0;
    });
    EXPECT_EQ(Lib_drawparabola(0, 0, kWidth - 1, kHeight - 1, a, b, c), 0);
    return rows;
}

// The rows the exact curve draws at each x: −1 where no piece ends.
std::vector<int64_t> exact_rows(const zktest::ExactParabola &f, double a, double b, double c) {
    std::vector<int64_t> row(kWidth), rows(kWidth, -1);
    for (int32_t x = 0; x < kWidth; ++x) {
        double value = a * x * x + b * x + c;
        int64_t guess = std::fabs(value) < 1e9 ? int64_t(std::trunc(value)) : -1;
        row[size_t(x)] = f.row(x, kHeight, guess);
        EXPECT_NE(row[size_t(x)], -2) << "the fitted curve is a row or more off at x = " << x;
    }
    for (size_t x = 1; x < size_t(kWidth); ++x)
        if (row[x - 1] >= 0 && row[x] >= 0) rows[x - 1] = row[x - 1], rows[x] = row[x];
    return rows;
}

TEST_P(ExactReference, CoefficientsAreTheExactFitRoundedAndTheRowsItsRows) {
    const FamilyCase &k = GetParam();
    Generator g{std::mt19937_64(20261226)};
    tolvan::TestHost host;
    host.host().set_call_observer(nullptr); // nothing recorded: only the line calls are read
    int singular = 0;
    for (int set = 0; set < k.sets; ++set) {
        std::vector<WholeDot> dots = k.family(g);
        if (dots.size() < 3) continue;
        std::vector<FitPoint> points;
        for (const WholeDot &d : dots) points.push_back({double(d.x), double(d.y)});
        zktest::ExactParabola f = zktest::exact_parabola(dots);
        double a = 7, b = 8, c = 9;
        int32_t result = Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c);
        std::string shown;
        for (size_t i = 0; i < dots.size() && i < 8; ++i)
            shown += " (" + std::to_string(dots[i].x) + ", " + std::to_string(dots[i].y) + ")";
        SCOPED_TRACE("set " + std::to_string(set) + ", " + std::to_string(dots.size()) + " dots:" +
                     shown + (dots.size() > 8 ? " …" : ""));
        if (f.d.zero()) {
            ++singular;
            EXPECT_EQ(result, FIT_SINGULAR);
            continue;
        }
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(zktest::correctly_rounded(f.da, f.d, a)) << "a = " << a;
        EXPECT_TRUE(zktest::correctly_rounded(f.db, f.d, b)) << "b = " << b;
        EXPECT_TRUE(zktest::correctly_rounded(f.dc, f.d, c)) << "c = " << c;
        EXPECT_EQ(drawn_rows(host, a, b, c), exact_rows(f, a, b, c));
        if (HasFailure()) return; // one set's failures are enough to read
    }
    if (k.family == few_columns) {
        EXPECT_EQ(singular, k.sets);
    }
}

INSTANTIATE_TEST_SUITE_P(Families, ExactReference,
                         testing::Values(FamilyCase{"on_screen", on_screen, 1000},
                                         FamilyCase{"anywhere", anywhere, 1000},
                                         FamilyCase{"curve_far_and_near", curve_far_and_near, 1000},
                                         FamilyCase{"one_or_two_columns", few_columns, 300}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
