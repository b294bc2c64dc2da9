// EXEC: the dots again, the least-squares parabola through them (or the error line), held on
// the screen by the confirmation button.
#include "host/host.h"
#include "numeric/numeric.h"
#include "screen/screen.h"
#include "app.h"

FitTable app_fit;
static_assert(sizeof(FitTable) == DOT_CAPACITY * 16, "512 samples of 16 bytes, contiguous");

namespace {

constexpr int32_t DOT_VALUE = 1;

// Plots every dot of the latest entry and copies it into the fit's samples.
void plot_and_copy_dots() {
    for (int32_t i = 0; i < app_dots.count; ++i) {
        const Dot &dot = app_dots.dots[i];
        Lib_plotdot(dot.x, dot.y, DOT_VALUE);
        app_fit.points[i] = FitPoint{static_cast<double>(dot.x), static_cast<double>(dot.y)};
    }
}

} // namespace

extern "C" void fit_and_display(void) {
    Lib_cursoroff();
    plot_and_copy_dots();
    double a, b, c;
    if (Lib_calcline(app_dots.count, app_fit.points, &a, &b, &c) != 0) {
        Lib_puttext(1, 28, "Lib_calcline ERR!      ");
    } else {
        int32_t width = Lib_screenwidth();
        int32_t height = Lib_screenheight();
        Lib_drawparabola(0, 0, width - 1, height - 1, a, b, c);
    }
    Lib_cursoron(470, 10);
    Lib_confirm(430, 0, TEXT_CONFIRM);
}
