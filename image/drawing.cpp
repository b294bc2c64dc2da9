// Texts through image service 201, framed texts, and the second names of drawing and size
// wrappers.
#include <cstring>

#include "host/word_arithmetic.h"
#include "image.h"
#include "screen/screen.h"

namespace {

enum { TEXT_PLAIN = 1, TEXT_MARKED = 4 };
enum { LINE_SET = -1, LINE_CLEAR = 0 };

// One frame as four lines: left edge down, bottom edge right, right edge up, top edge left.
void draw_frame(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    Lib_user366(left, top, left, bottom, LINE_SET);
    Lib_user366(left, bottom, right, bottom, LINE_SET);
    Lib_user366(right, bottom, right, top, LINE_SET);
    Lib_user366(right, top, left, top, LINE_SET);
}

} // namespace

extern "C" {

// The width is asked before the height, and the height only for an x on the screen.
int32_t Lib_drawtext(int32_t value, int32_t flag, int32_t x, int32_t y, const char *text) {
    if (x < 0 || x >= Lib_screenwidth()) return -1;
    if (y < 0 || y >= Lib_screenheight()) return -1;
    const int32_t style = flag == 0 ? TEXT_PLAIN : TEXT_MARKED;
    return Lib_vexa201(1, 16, style, 0, value, x, y, text);
}

// 8 pixels a byte and 8 on each side; three frames, each one pixel inside the last. The
// frames are drawn even when the text's own position turns out to be off the screen. The
// corners wrap around at 32 bits, as the device's sums do.
int32_t Lib_drawtextbox(int32_t x, int32_t y, const char *text) {
    const uint32_t length = static_cast<uint32_t>(std::strlen(text));
    const int32_t right = zk::wrap_add(x, static_cast<int32_t>(16 + 8 * length));
    const int32_t bottom = zk::wrap_add(y, 24);
    for (int32_t inset = 0; inset < 3; ++inset)
        draw_frame(zk::wrap_add(x, inset), zk::wrap_add(y, inset), zk::wrap_add(right, -inset),
                   zk::wrap_add(bottom, -inset));
    return Lib_drawtext(0, 0, zk::wrap_add(x, 8), zk::wrap_add(y, 20), text);
}

int32_t Lib_width(void) { return Lib_user317(); }
int32_t Lib_height(void) { return Lib_user318(); }
int32_t Lib_drawline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Lib_lineset(x1, y1, x2, y2);
}
int32_t Lib_user356set(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Lib_user356(x1, y1, x2, y2, LINE_SET);
}
int32_t Lib_user356clear(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return Lib_user356(x1, y1, x2, y2, LINE_CLEAR);
}

} // extern "C"
