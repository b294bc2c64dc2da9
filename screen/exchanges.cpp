// Short exchanges with the operator: the confirmation button, message boxes, the key wait
// and the host dialog.
#include "host/host.h"
#include "host/service_call.h"
#include "follow.h"
#include "screen.h"
#include "screen/texts.h"

namespace {

constexpr int32_t BUTTON_ERASED = 0, BUTTON_UP = 1, BUTTON_PRESSED = 2;

bool is_answer_key(int32_t key) { return key == KEY_EXECUTE || key == KEY_CANCEL; }

int32_t text_length(const char *text) {
    int32_t n = 0;
    while (text[n]) ++n;
    return n;
}

struct Box {
    int32_t left, top, right, bottom; // every bound inclusive
    bool holds(int32_t px, int32_t py) const {
        return left <= px && px <= right && top <= py && py <= bottom;
    }
};

// Follows the pointer with the cursor until a key of interest is pressed inside the box.
int32_t wait_for_press(Box box, zk::CursorAt last) {
    for (;;) {
        int32_t px, py;
        int32_t key = zk::follow_pointer(last, px, py);
        if (is_answer_key(key) && box.holds(px, py)) return key;
    }
}

} // namespace

extern "C" {

int32_t Lib_confirm(int32_t x, int32_t y, const char *label) {
    int32_t px, py;
    Lib_pointerpos(&px, &py);
    int32_t width = Lib_screenwidth();
    int32_t height = Lib_screenheight();
    bool was_hidden = Lib_cursorshown() == 0;
    if (was_hidden) Lib_cursoron(px, py);

    int32_t bw, bh;
    Lib_textsize(text_length(label), &bw, &bh);
    if (x < 0 || x > width - bw || y < 0 || y > height - bh) {
        if (was_hidden) Lib_cursoroff();
        return -1;
    }
    Box button = {x, y, x + bw, y + bh};
    Lib_drawlabel(x, y, label, BUTTON_UP);
    int32_t key = wait_for_press(button, {px, py});
    Lib_drawlabel(x, y, label, BUTTON_PRESSED);
    Lib_drawlabel(x, y, label, BUTTON_ERASED);
    if (was_hidden) Lib_cursoroff();
    return key;
}

void Lib_errorbox(int32_t x, int32_t y, const char *text) {
    const char *chosen = zk::ERROR_BOX_TITLE[Lib_language() == 1 ? 1 : 0];
    zk::user_void(1071, x, y, chosen, text);
}

int32_t Lib_waitkey(void) {
    Lib_puttext(1, 30, zk::WAITKEY_ANSWERS);
    int32_t px, py;
    Lib_pointerpos(&px, &py);
    int32_t key;
    do {
        key = Lib_pointer(&px, &py);
    } while (!is_answer_key(key));
    Lib_puttext(1, 30, "                                  ");
    return key;
}

// When the host will not run the dialog (1040 not 0), there is no answer: -1.
int32_t Lib_hostdialog(int32_t x, int32_t y, char *text, int32_t value) {
    int32_t handle = Lib_user1020();
    Lib_user1030(handle, text);
    Lib_user1022(handle, 9, 9, value, 0);
    Lib_user1053(handle, x, y, 5, 5);
    int32_t result = -1;
    if (Lib_user1040(handle) == 0) {
        int32_t scratch[10];
        result = Lib_user1051(handle, scratch);
        Lib_user1042(handle);
    }
    Lib_user1021(handle);
    return result;
}

} // extern "C"
