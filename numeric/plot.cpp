// Plotting the parabola and the cross mark with the line service (value -1).
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "host/host.h"
#include "host/word_arithmetic.h"
#include "numeric.h"
#include "pairs.h"

namespace {

// A pixel row, or none for a value that is not a number or outside the 32-bit range.
struct Row {
    bool valid;
    int32_t y;
};

// How far from a whole number the curve may lie and still count as that number: 3ε times the
// sum of the terms' magnitudes, |a|x² + |b||x| + |c|, at most 2⁻²⁰ of a pixel. Coefficients
// within half an ulp of the exact fit's (the fit of whole-number samples) put the curve within
// ε/2 of that sum of the exact fit's value, so where the exact value is whole the curve lies
// well within the snap; the cap keeps huge terms from ever rounding a value that is plainly
// not whole.
const double kSnap = 3.0 * DBL_EPSILON;
const double kLargestSnap = 0x1p-20;
// How far the value as computed in doubles may lie from the curve's exact value: five
// roundings (x·x, a·x², b·x and the two additions), each at most ε/2 of what it rounds, at
// most 1.5ε of the terms with x·x exact, as it is for any x below 2^26; 2ε leaves room.
const double kEvaluationError = 2.0 * DBL_EPSILON;

// The exact value a·x² + b·x + c less a whole number n, rounded once: every product split
// exactly into two doubles and the pieces added without error but for the last rounding.
// Not a number where a product overflows.
double exact_offset(double x, double a, double b, double c, double n) {
    zk::Pair xx = zk::two_product(x, x);
    zk::Pair parts[] = {zk::two_product(a, xx.hi), zk::two_product(a, xx.lo),
                        zk::two_product(b, x)};
    double sum = -n, errors = 0.0;
    auto add = [&](double v) {
        zk::Pair s = zk::two_sum(sum, v);
        sum = s.hi, errors += s.lo;
    };
    for (const zk::Pair &p : parts) add(p.hi), add(p.lo);
    add(c);
    return sum + errors;
}

// Y(x) = a·x·x + b·x + c truncated toward zero, except that a value within the snap of a whole
// number counts as that number. Without the snap even the correctly rounded coefficients of
// y = (x − 100)²/3 + 50 put most of its whole rows a few hundred ulps below the row, and
// truncation draws them a pixel higher. The value in doubles decides wherever it lies
// farther from every whole number than its own error and the snap; nearer, the exact value
// of the curve with these coefficients does.
Row row_at(int32_t x, double a, double b, double c) {
    double xd = x;
    double value = a * xd * xd + b * xd + c;
    double nearest = std::round(value);
    double terms = std::fabs(a) * xd * xd + std::fabs(b) * std::fabs(xd) + std::fabs(c);
    double snap = std::fmin(kSnap * terms, kLargestSnap);
    double row = std::trunc(value);
    double distance = std::fabs(value - nearest);
    if (distance <= snap - kEvaluationError * terms) {
        row = nearest; // the exact value lies within the snap too
    } else if (!(distance > snap + kEvaluationError * terms)) {
        double offset = exact_offset(xd, a, b, c, nearest); // |offset| ≤ 1/2 + the error
        if (std::fabs(offset) <= snap)
            row = nearest;
        else if (offset < 0) // just below n: n − 1 above zero, n below it
            row = nearest > 0 ? nearest - 1 : nearest;
        else if (offset > 0) // just above n: n + 1 below zero, n above it
            row = nearest < 0 ? nearest + 1 : nearest;
        // else not a number (a product overflowed): the value in doubles decides
    }
    if (!(row >= -2147483648.0 && row <= 2147483647.0)) return {false, 0}; // NaN too
    return {true, static_cast<int32_t>(row)};
}

bool inside(Row r, int32_t y1, int32_t y2) { return r.valid && r.y >= y1 && r.y <= y2; }

} // namespace

extern "C" {

int32_t Lib_drawparabola(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double a, double b,
                         double c) {
    int32_t width = Lib_user317();
    int32_t height = Lib_user318();
    if (!(0 <= x1 && x1 < x2 && x2 < width && 0 <= y1 && y1 < y2 && y2 < height)) return -1;
    Row previous = row_at(x1, a, b, c);
    for (int32_t x = x1 + 1; x <= x2; ++x) {
        Row current = row_at(x, a, b, c);
        if (inside(previous, y1, y2) && inside(current, y1, y2))
            Lib_lineset(x - 1, previous.y, x, current.y);
        previous = current;
    }
    return 0;
}

void Lib_drawcross(int32_t x, int32_t y) {
    Lib_lineset(zk::wrap_add(x, -20), y, zk::wrap_add(x, 20), y);
    Lib_lineset(x, zk::wrap_add(y, -20), x, zk::wrap_add(y, 20));
}

} // extern "C"
