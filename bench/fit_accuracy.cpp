// How exactly the fit draws: random sets of 3 to 512 dots, on the 512 × 480 screen and
// anywhere the pointer may report (32-bit coordinates), are fitted with Lib_calcline and
// drawn with Lib_drawparabola over the whole screen; the pieces drawn are compared, x by x,
// with the curve of the exact least-squares fit (the normal equations and Cramer's rule over
// the exact integers of tests/support/exact_fit_reference.h, rows decided without rounding),
// and the coefficients with the exact ones: how many are the exact values correctly rounded,
// and the largest relative error. The drawing counts a value within
// min(3ε·(|a|x² + |b||x| + |c|), 2⁻²⁰) of a whole number as that number; the bench shows how
// far the drawn values of whole-number exact values fall from them, and how near the other
// exact values come to a whole number, both in units of ε·(|a|x² + |b||x| + |c|). Distances
// are measured in binary128 from the exact integers.
//
//   fit_accuracy [sets per family (default 4000)] [seed]
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "numeric/numeric.h"
#include "tests/support/exact_fit_reference.h"
#include "tolvan/seam/test_host.h"

namespace {

using quad = __float128;
using zktest::Big;
constexpr int kWidth = 512, kHeight = 480;

struct Dot {
    int64_t x, y;
};

quad quad_of(const Big &v) {
    quad q = 0;
    for (int i = Big::kWords - 1; i >= 0; --i) q = q * 4294967296.0 + v.word[i];
    return v.negative ? -q : q;
}

quad magnitude(quad v) { return v < 0 ? -v : v; }

// The exact drawing: for each x, the row of x when a piece ends or starts there, else -1; an
// exact row more than a row from the drawn value counts as -2 (never equal to a drawn row).
std::vector<int> drawn_rows_exact(const zktest::ExactParabola &f) {
    std::vector<int> rows(kWidth, -1), y(kWidth);
    quad d = quad_of(f.d), da = quad_of(f.da), db = quad_of(f.db), dc = quad_of(f.dc);
    for (int x = 0; x < kWidth; ++x) {
        quad value = (da * x * x + db * x + dc) / d;
        int64_t guess = magnitude(value) < 1e9 ? int64_t(value) : -1;
        y[x] = int(f.row(x, kHeight, guess));
    }
    for (int x = 1; x < kWidth; ++x)
        if (y[x - 1] >= 0 && y[x] >= 0) rows[x - 1] = y[x - 1], rows[x] = y[x];
    return rows;
}

// What the library draws, read from its line calls.
std::vector<int> drawn_rows(tolvan::TestHost &host, double a, double b, double c) {
    std::vector<int> rows(kWidth, -1);
    host.answer(354, [&](ServiceBlock &blk) {
        rows[blk.word[1]] = int(blk.word[2]);
        rows[blk.word[3]] = int(blk.word[4]);
        blk.word[0] = 0;
    });
    Lib_drawparabola(0, 0, kWidth - 1, kHeight - 1, a, b, c);
    return rows;
}

double relative_error(double got, const Big &num, const Big &den) {
    quad exact = quad_of(num) / quad_of(den);
    if (exact == 0) return got == 0 ? 0 : INFINITY;
    return double(magnitude(quad(got) - exact) / magnitude(exact));
}

struct Tally {
    const char *family;
    long sets = 0, singular_exact = 0, singular_agreed = 0, singular_fitted = 0;
    long refused_regular = 0;
    long rows = 0, rows_identical = 0, curves_identical = 0;
    long coefficients = 0, correctly_rounded = 0;
    double worst = 0, worst_pixels = 0;
    int worst_count = 0;
    double whole_off = 0;         // largest |Y(x) − n| for an exact whole value n ≠ 0
    double other_near = INFINITY; // smallest distance of another exact value to a whole one
};

// Where the drawn value lies against the exact one at x, in units of ε·(|a|x² + |b||x| + |c|).
void margins(Tally &t, const zktest::ExactParabola &f, double a, double b, double c, int x) {
    double xd = x, drawn = a * xd * xd + b * xd + c;
    double unit = DBL_EPSILON * (std::fabs(a) * xd * xd + std::fabs(b) * xd + std::fabs(c));
    Big num = f.numerator(x);
    quad exact = quad_of(num) / quad_of(f.d);
    if (magnitude(exact) > 1e12) return; // far off the screen: no row near
    quad nearest = exact < 0 ? -quad(int64_t(-exact + 0.5)) : quad(int64_t(exact + 0.5));
    Big rest = num - Big::of(int64_t(nearest)) * f.d;
    if (rest.zero()) {
        double off = double(magnitude(quad(drawn) - nearest)) / unit;
        if (nearest != 0) t.whole_off = std::max(t.whole_off, off);
        return;
    }
    t.other_near = std::min(t.other_near, double(magnitude(quad_of(rest) / quad_of(f.d))) / unit);
}

void study(Tally &t, const std::vector<Dot> &dots, tolvan::TestHost &host) {
    std::vector<FitPoint> points;
    std::vector<zktest::WholeDot> whole;
    for (const Dot &d : dots) {
        points.push_back({double(d.x), double(d.y)});
        whole.push_back({d.x, d.y});
    }
    zktest::ExactParabola f = zktest::exact_parabola(whole);
    double a = 0, b = 0, c = 0;
    int32_t result = Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c);
    ++t.sets;
    if (f.d.zero()) {
        ++t.singular_exact;
        t.singular_agreed += result == FIT_SINGULAR;
        t.singular_fitted += result == 0;
        return;
    }
    if (result != 0) {
        ++t.refused_regular;
        return;
    }
    for (auto [got, num] : {std::pair{a, &f.da}, {b, &f.db}, {c, &f.dc}}) {
        ++t.coefficients;
        t.correctly_rounded += zktest::correctly_rounded(*num, f.d, got);
        if (num->zero()) continue; // a zero coefficient shows in the curve's error instead
        double e = relative_error(got, *num, f.d);
        if (e > t.worst) t.worst = e, t.worst_count = int(dots.size());
    }
    quad d = quad_of(f.d), da = quad_of(f.da), db = quad_of(f.db), dc = quad_of(f.dc);
    for (int x = 0; x < kWidth; ++x) {
        quad exact = (da * x * x + db * x + dc) / d;
        double drawn = a * double(x) * double(x) + b * double(x) + c;
        if (magnitude(exact) < 1e6) // the curve's error where it could be drawn
            t.worst_pixels = std::max(t.worst_pixels, double(magnitude(quad(drawn) - exact)));
        margins(t, f, a, b, c, x);
    }
    std::vector<int> want = drawn_rows_exact(f), got = drawn_rows(host, a, b, c);
    long same = 0;
    for (int x = 0; x < kWidth; ++x) same += want[x] == got[x];
    t.rows += kWidth;
    t.rows_identical += same;
    t.curves_identical += same == kWidth;
}

void report(const Tally &t) {
    long fitted = t.sets - t.singular_exact - t.refused_regular;
    std::printf("%s: %ld sets; exactly singular %ld (refused %ld, fitted anyway %ld); "
                "regular but refused %ld\n",
                t.family, t.sets, t.singular_exact, t.singular_agreed, t.singular_fitted,
                t.refused_regular);
    std::printf("  rows identical %.6f%%  curves identical %ld of %ld (%.4f%%)  "
                "worst coefficient error %.3e (%d dots), curve off by %.3e pixels\n",
                100.0 * t.rows_identical / t.rows, t.curves_identical, fitted,
                100.0 * t.curves_identical / fitted, t.worst, t.worst_count, t.worst_pixels);
    std::printf("  coefficients correctly rounded %ld of %ld\n", t.correctly_rounded,
                t.coefficients);
    std::printf("  in units of eps*(|a|x^2 + |b||x| + |c|): whole values drawn off by at most "
                "%.3g, other values at least %.3g from a whole number\n",
                t.whole_off, t.other_near);
}

} // namespace

int main(int argc, char **argv) {
    long sets = argc > 1 ? std::atol(argv[1]) : 4000;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261222);
    auto uniform = [&](int64_t lo, int64_t hi) {
        return lo + int64_t(random() % uint64_t(hi - lo + 1));
    };
    tolvan::TestHost host;
    host.host().set_call_observer(nullptr); // nothing recorded: only the line calls are read

    Tally scattered{"scattered dots"};
    for (long s = 0; s < sets; ++s) {
        std::vector<Dot> dots(uniform(3, 512));
        for (Dot &d : dots) d = {uniform(0, kWidth - 1), uniform(0, kHeight - 1)};
        study(scattered, dots, host);
    }
    report(scattered);

    // Dots an operator would set along a curve: a parabola through the screen, a pixel or
    // two of jitter, only the dots that fall on the screen.
    Tally traced{"dots on a curve"};
    for (long s = 0; s < sets; ++s) {
        double h = uniform(0, kWidth - 1), k = uniform(0, kHeight - 1);
        double a = (uniform(0, 1) ? 1 : -1) * std::pow(10.0, -4 + 2.5 * uniform(0, 1000) / 1000);
        std::vector<Dot> dots;
        int want = uniform(3, 512);
        for (int tries = 0; int(dots.size()) < want && tries < 20 * want; ++tries) {
            int x = uniform(0, kWidth - 1);
            int64_t y = std::lround(a * double(x - h) * double(x - h) + k) + uniform(-2, 2);
            if (y >= 0 && y < kHeight) dots.push_back({x, y});
        }
        if (dots.size() < 3) continue;
        study(traced, dots, host);
    }
    report(traced);

    // Dots exactly on a curve whose rows are whole numbers: a row of dots, a slope, or a
    // parabola y = k ± (x − h)² / q kept where it divides. The exact curve then lies on whole
    // rows at every x, so the smallest error below them shows as a row one pixel too high.
    Tally exact{"dots on a whole-row curve"};
    for (long s = 0; s < sets; ++s) {
        int64_t kind = uniform(0, 2), h = uniform(0, kWidth - 1), k = uniform(0, kHeight - 1);
        int64_t q = int64_t(1) << uniform(0, 9), sign = uniform(0, 1) ? 1 : -1;
        int64_t slope = uniform(-1, 1);
        std::vector<Dot> dots;
        int want = uniform(3, 512);
        for (int tries = 0; int(dots.size()) < want && tries < 50 * want; ++tries) {
            int64_t x = uniform(0, kWidth - 1);
            int64_t y = kind == 0 ? k : kind == 1 ? k + slope * (x - h) : 0;
            if (kind == 2) {
                int64_t square = (x - h) * (x - h);
                if (square % q) continue;
                y = k + sign * square / q;
            }
            if (y >= 0 && y < kHeight) dots.push_back({x, y});
        }
        if (dots.size() < 3) continue;
        study(exact, dots, host);
    }
    report(exact);

    // The same kinds of dots with some set far off the screen, anywhere the pointer may
    // report: scattered dots of any size (their bit length uniform), and rows, slopes and
    // wide parabolas through whole pixels with dots out to the 32-bit extremes.
    auto any_size = [&] {
        int64_t bits = uniform(0, 31);
        return uniform(-(int64_t(1) << bits), (int64_t(1) << bits) - 1);
    };
    Tally far{"dots far off the screen"};
    for (long s = 0; s < sets; ++s) {
        std::vector<Dot> dots;
        int64_t want = uniform(3, 512), kind = uniform(0, 2);
        int64_t h = uniform(0, kWidth - 1), k = uniform(0, kHeight - 1), slope = uniform(-2, 2);
        for (int tries = 0; int64_t(dots.size()) < want && tries < 50 * want; ++tries) {
            int64_t x = uniform(0, 1) ? uniform(0, kWidth - 1) : any_size();
            int64_t y = kind == 0 ? any_size() : k + slope * (x - h);
            if (kind == 2) { // y = k + ((x − h)/64)²
                if ((x - h) % 64 || std::llabs(x - h) > (int64_t(1) << 21)) continue;
                y = k + (x - h) / 64 * ((x - h) / 64);
            }
            if (y >= INT32_MIN && y <= INT32_MAX) dots.push_back({x, y});
        }
        if (dots.size() < 3) continue;
        study(far, dots, host);
    }
    report(far);
    return 0;
}
