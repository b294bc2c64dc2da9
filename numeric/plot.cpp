// Plotting the parabola and the cross mark with the line service (value -1).
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "host/host.h"
#include "host/word_arithmetic.h"
#include "numeric.h"

namespace {

// A pixel row, or none for a value that is not a number or outside the 32-bit range.
struct Row {
    bool valid;
    int32_t y;
};

// How far from a whole number a value may lie and still count as that number: 8ε times the
// sum of the terms' magnitudes, |a|x² + |b||x| + |c|. Evaluating Y(x) rounds five times, at
// most about 1.5ε of that sum, and coefficients within an ulp of the exact fit's add at most
// ε more, so where the exact fit is whole Y(x) lies within about 2.5ε of it (fit_accuracy
// sees at most 0.85ε); where it is not whole it lies far outside (the nearest seen: 10⁴ε).
const double kSlack = 8.0 * DBL_EPSILON;

// Y(x) = a·x·x + b·x + c, truncated toward zero, except that a value within kSlack of a whole
// number counts as that number. Without it even the correctly rounded coefficients of
// y = (x − 100)²/3 + 50 put most of its whole rows a few hundred ulps below the row, and
// truncation draws them a pixel higher.
Row row_at(int32_t x, double a, double b, double c) {
    double xd = x;
    double value = a * xd * xd + b * xd + c;
    double nearest = std::round(value);
    double terms = std::fabs(a) * xd * xd + std::fabs(b) * std::fabs(xd) + std::fabs(c);
    double row = std::fabs(value - nearest) <= kSlack * terms ? nearest : std::trunc(value);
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
