// How exactly the fit draws: random sets of 3 to 512 pixel dots on the 512 × 480 screen are
// fitted with Lib_calcline and drawn with Lib_drawparabola over the whole screen; the pieces
// drawn are compared, x by x, with the curve of the exact least-squares fit (the normal
// equations in exact integer arithmetic, Cramer's rule over 128-bit integers), and the
// coefficients with the exact ones. The drawing counts a value within 8ε·(|a|x² + |b||x| + |c|)
// of a whole number as that number; the bench shows how far the drawn values of whole-number
// exact values fall from them, and how near the other exact values come to a whole number,
// both in units of ε·(|a|x² + |b||x| + |c|). Exact values are compared in binary128, the
// same format on every machine.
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
#include "tolvan/seam/test_host.h"

namespace {

using i128 = __int128;
using quad = __float128;
constexpr int kWidth = 512, kHeight = 480;

struct Dot {
    int x, y;
};

// The exact fit: a = da / d, b = db / d, c = dc / d.
struct ExactFit {
    i128 d, da, db, dc;
};

i128 det3(const i128 m[3][3]) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

ExactFit exact_fit(const std::vector<Dot> &dots) {
    i128 s[5] = {0, 0, 0, 0, 0}, t[3] = {0, 0, 0};
    for (const Dot &d : dots) {
        i128 p = 1;
        for (int k = 0; k < 5; ++k, p *= d.x) s[k] += p;
        t[0] += i128(d.y);
        t[1] += i128(d.y) * d.x;
        t[2] += i128(d.y) * d.x * d.x;
    }
    i128 n[3][3] = {{s[4], s[3], s[2]}, {s[3], s[2], s[1]}, {s[2], s[1], s[0]}};
    i128 v[3] = {t[2], t[1], t[0]};
    ExactFit f{det3(n), 0, 0, 0};
    i128 *out[3] = {&f.da, &f.db, &f.dc};
    for (int col = 0; col < 3; ++col) {
        i128 m[3][3];
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j) m[i][j] = j == col ? v[i] : n[i][j];
        *out[col] = det3(m);
    }
    return f;
}

// The row the exact curve would draw at x (truncated toward zero), or -1 when off the screen.
int exact_row(const ExactFit &f, int x) {
    i128 value = (f.da * x * x + f.db * x + f.dc) / f.d;
    return value >= 0 && value < kHeight ? int(value) : -1;
}

// The exact drawing: for each x, the row of x when a piece ends or starts there, else -1.
std::vector<int> drawn_rows_exact(const ExactFit &f) {
    std::vector<int> rows(kWidth, -1), y(kWidth);
    for (int x = 0; x < kWidth; ++x) y[x] = exact_row(f, x);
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

quad magnitude(quad v) { return v < 0 ? -v : v; }

double relative_error(double got, i128 num, i128 den) {
    quad exact = quad(num) / quad(den);
    if (exact == 0) return got == 0 ? 0 : INFINITY;
    return double(magnitude(quad(got) - exact) / magnitude(exact));
}

struct Tally {
    const char *family;
    long sets = 0, singular_exact = 0, singular_agreed = 0, singular_fitted = 0;
    long refused_regular = 0;
    long rows = 0, rows_identical = 0, curves_identical = 0;
    double worst = 0, worst_pixels = 0;
    int worst_count = 0;
    double whole_off = 0;         // largest |Y(x) − n| for an exact whole value n ≠ 0
    double other_near = INFINITY; // smallest distance of another exact value to a whole one
};

// Where the drawn value lies against the exact one at x, in units of ε·(|a|x² + |b||x| + |c|).
void margins(Tally &t, const ExactFit &f, double a, double b, double c, int x) {
    double xd = x, drawn = a * xd * xd + b * xd + c;
    double unit = DBL_EPSILON * (std::fabs(a) * xd * xd + std::fabs(b) * xd + std::fabs(c));
    i128 num = f.da * x * x + f.db * x + f.dc, whole = num / f.d;
    if (num % f.d == 0) {
        double off = double(magnitude(quad(drawn) - quad(whole))) / unit;
        if (whole != 0) t.whole_off = std::max(t.whole_off, off);
        return;
    }
    quad fraction = magnitude(quad(num % f.d) / quad(f.d));
    t.other_near = std::min(t.other_near, double(std::min(fraction, 1 - fraction)) / unit);
}

void study(Tally &t, const std::vector<Dot> &dots, tolvan::TestHost &host) {
    std::vector<FitPoint> points;
    for (const Dot &d : dots) points.push_back({double(d.x), double(d.y)});
    ExactFit f = exact_fit(dots);
    double a = 0, b = 0, c = 0;
    int32_t result = Lib_calcline(int32_t(points.size()), points.data(), &a, &b, &c);
    ++t.sets;
    if (f.d == 0) {
        ++t.singular_exact;
        t.singular_agreed += result == FIT_SINGULAR;
        t.singular_fitted += result == 0;
        return;
    }
    if (result != 0) {
        ++t.refused_regular;
        return;
    }
    for (auto [got, num] : {std::pair{a, f.da}, {b, f.db}, {c, f.dc}}) {
        if (num == 0) continue; // a zero coefficient shows in the curve's error instead
        double e = relative_error(got, num, f.d);
        if (e > t.worst) t.worst = e, t.worst_count = int(dots.size());
    }
    for (int x = 0; x < kWidth; ++x) {
        quad exact = quad(f.da * x * x + f.db * x + f.dc) / quad(f.d);
        double drawn = a * double(x) * double(x) + b * double(x) + c;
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
    std::printf("  in units of eps*(|a|x^2 + |b||x| + |c|): whole values drawn off by at most "
                "%.3g, other values at least %.3g from a whole number\n",
                t.whole_off, t.other_near);
}

} // namespace

int main(int argc, char **argv) {
    long sets = argc > 1 ? std::atol(argv[1]) : 4000;
    std::mt19937_64 random(argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 20261222);
    auto uniform = [&](int lo, int hi) { return lo + int(random() % uint64_t(hi - lo + 1)); };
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
            long y = std::lround(a * (x - h) * (x - h) + k) + uniform(-2, 2);
            if (y >= 0 && y < kHeight) dots.push_back({x, int(y)});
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
        int kind = uniform(0, 2), h = uniform(0, kWidth - 1), k = uniform(0, kHeight - 1);
        int q = 1 << uniform(0, 9), sign = uniform(0, 1) ? 1 : -1, slope = uniform(-1, 1);
        std::vector<Dot> dots;
        int want = uniform(3, 512);
        for (int tries = 0; int(dots.size()) < want && tries < 50 * want; ++tries) {
            int x = uniform(0, kWidth - 1);
            long y = kind == 0 ? k : kind == 1 ? k + slope * (x - h) : 0;
            if (kind == 2) {
                long square = long(x - h) * (x - h);
                if (square % q) continue;
                y = k + sign * square / q;
            }
            if (y >= 0 && y < kHeight) dots.push_back({x, int(y)});
        }
        if (dots.size() < 3) continue;
        study(exact, dots, host);
    }
    report(exact);
    return 0;
}
