// Text in the text plane: 403 by character cell.
#include "host.h"

namespace tolvan {
namespace {

// A cell position far off the screen draws nothing (and must not overflow on the way).
bool cell_to_pixel(int32_t column, int32_t row, int &x, int &y) {
    int64_t px = int64_t(column) * kCellWidth, py = int64_t(row) * kCellHeight;
    if (px < -kScreenWidth * 4 || px > kScreenWidth || py < -kCellHeight || py > kScreenHeight)
        return false;
    x = static_cast<int>(px);
    y = static_cast<int>(py);
    return true;
}

void put_text(Host &h, ServiceBlock &b) {
    int x, y;
    const char *text = arg_text(b, 3);
    if (text && cell_to_pixel(arg(b, 1), arg(b, 2), x, y)) h.screen.text(x, y, text);
    answer(b, 0);
}

}  // namespace

void bind_text_services(ServiceTable &t) { t.bind(403, put_text); }

}  // namespace tolvan
