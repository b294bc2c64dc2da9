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
    Lib_puttext(5, 29, "\216\300\215s\203L\201[      \201F\220\335\222\350"); // 実行キー ：設定
    Lib_puttext(
        5, 30,
        "\203L\203\203\203\223\203Z\203\213\203L\201[\201F\217I\227\271"); // キャンセルキー：終了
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
            // ３点以上のドット設定が必要です。
            Lib_msgbox(70, 200, "CANCEL err!",
                       "\202R\223_\210\310\217\343\202\314\203h\203b\203g\220\335\222\350\202"
                       "\252\225K\227v\202\305\202\267\201B");
        }
    }
    Lib_fillscreen(TEXT_PLANE, 0);
}
