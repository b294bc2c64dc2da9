// Dot entry: the execute key stores and plots a dot, the cancel key ends once three are set.
#include "host/host.h"
#include "screen/follow.h"
#include "screen/screen.h"
#include "app.h"

DotTable app_dots;

namespace {

constexpr int32_t MIN_DOTS = 3;
constexpr int32_t TEXT_PLANE = 128;

} // namespace

extern "C" void enter_dots(void) {
    Lib_puttext(5, 29, TEXT_DOTS_EXECUTE);
    Lib_puttext(5, 30, TEXT_DOTS_CANCEL);
    app_dots.count = 0;
    zk::CursorAt last = {255, 239};
    for (;;) {
        int32_t x, y;
        int32_t key = zk::follow_pointer(last, x, y);
        if (key == KEY_EXECUTE) {
            app_dots.dots[app_dots.count] = Dot{x, y};
            Lib_plotdot(x, y, 1);
            if (++app_dots.count == DOT_CAPACITY) break;
        } else if (key == KEY_CANCEL) {
            if (app_dots.count >= MIN_DOTS) break;
            Lib_msgbox(70, 200, "CANCEL err!", TEXT_TOO_FEW_DOTS);
        }
    }
    Lib_fillscreen(TEXT_PLANE, 0);
}
