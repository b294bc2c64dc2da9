// The screen and image rectangles: left, top, right, bottom, checked against the screen's
// size and against the image's.
#include "area.h"
#include "screen/screen.h"
#include "settings.h"

namespace L = layout;

extern "C" {

int32_t Lib_setscreenrect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!checks::rect_ok(left, top, right, bottom, Lib_screenwidth, Lib_screenheight)) return -1;
    area::write_rect(L::SCREEN_RECT, left, top, right, bottom);
    return 0;
}
void Lib_getscreenrect(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    area::read_rect(L::SCREEN_RECT, left, top, right, bottom);
}

int32_t Lib_setimagerect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!checks::image_rect_ok(left, top, right, bottom)) return -1;
    area::write_rect(L::IMAGE_RECT, left, top, right, bottom);
    return 0;
}
void Lib_getimagerect(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    area::read_rect(L::IMAGE_RECT, left, top, right, bottom);
}

} // extern "C"
