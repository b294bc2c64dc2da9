// Plotting the parabola and the cross mark with the line service (value -1).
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

// Y(x) = a·x·x + b·x + c, truncated toward zero.
Row row_at(int32_t x, double a, double b, double c) {
    double xd = x;
    double value = a * xd * xd + b * xd + c;
    if (!(value > -2147483649.0 && value < 2147483648.0)) return {false, 0};  // NaN too
    return {true, static_cast<int32_t>(value)};
}

bool inside(Row r, int32_t y1, int32_t y2) { return r.valid && r.y >= y1 && r.y <= y2; }

}  // namespace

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

}  // extern "C"
