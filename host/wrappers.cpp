// One wrapper per user service (user_services.def lists them all). The PLAIN rows are made
// from the list at the end; the others, which differ in what they send or return or name
// their parameters for their callers, are spelled out here.
#include <cstring>

#include "host.h"
#include "service_call.h"

using zk::user_address;
using zk::user_value;
using zk::user_void;

extern "C" {

// Arguments become words 1 and up of a stack block in the order written here, and word 0 comes
// back as a 32-bit value, as an address, or not at all. That order is what the host relies on, so
// swapping two arguments changes the request without a compile error. Nothing is checked on the
// way: a service the host does not know yields -9999999 like any ordinary answer.
int32_t Lib_language(void) { return user_value(1); }
// Goes through user_address because user_value would cut a 64-bit address down to its low 32 bits.
void *Lib_sharedarea(void) { return user_address(2); }
int32_t Lib_hostversion(void) { return user_value(157); }

int32_t Lib_user200(int32_t value) { return user_value(200, value); }
void Lib_user211(int32_t value) { user_void(211, value); }
int32_t Lib_user216(int32_t value) { return user_value(216, value); }
void *Lib_graymemaddr(int32_t n) { return user_address(302, n); }
void *Lib_binmemaddr(int32_t n) { return user_address(303, n); }
int32_t Lib_user315(int32_t n) { return user_value(315, n); }
int32_t Lib_user316(int32_t n) { return user_value(316, n); }
int32_t Lib_user317(void) { return user_value(317); }
int32_t Lib_user318(void) { return user_value(318); }

void *Lib_memalloc(int32_t bytes) { return user_address(320, bytes); }
void Lib_memfree(void *block) { user_void(321, block); }
void *Lib_memalloc2(int32_t bytes) { return user_address(322, bytes); }
void Lib_memfree2(void *block) { user_void(323, block); }

int32_t Lib_plotdot(int32_t x, int32_t y, int32_t value) { return user_value(352, x, y, value); }
int32_t Lib_line(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t value) {
    return user_value(354, x1, y1, x2, y2, value);
}
// Same service as Lib_line with the value fixed at -1, a word with all bits set.
int32_t Lib_lineset(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return user_value(354, x1, y1, x2, y2, -1);
}
int32_t Lib_lineclear(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    return user_value(354, x1, y1, x2, y2, 0);
}
int32_t Lib_user356(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
    return user_value(356, p1, p2, p3, p4, p5);
}
int32_t Lib_fillrect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, int32_t value) {
    return user_value(359, x1, y1, x2, y2, mask, value);
}
int32_t Lib_saverect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t mask, void *buffer) {
    return user_value(361, x1, y1, x2, y2, mask, buffer);
}
// Sends the buffer's address alone; the rectangle and mask given to Lib_saverect are not passed
// again.
int32_t Lib_restorerect(void *buffer) { return user_value(365, buffer); }
int32_t Lib_user366(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
    return user_value(366, p1, p2, p3, p4, p5);
}

int32_t Lib_user402(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6) {
    return user_value(402, p1, p2, p3, p4, p5, p6);
}
int32_t Lib_puttext(int32_t column, int32_t row, const char *text) {
    return user_value(403, column, row, text);
}
int32_t Lib_user454(int32_t value) { return user_value(454, value); }
int32_t Lib_user455(int32_t value) { return user_value(455, value); }
int32_t Lib_user560(void) { return user_value(560); }
int32_t Lib_user561(void) { return user_value(561); }
// The char is zero-extended on its way into the word: byte 0xE9 reaches the host as 233, never as
// a negative number.
int32_t Lib_putchar(char c) { return user_value(563, c); }
// Only the low byte of the answer survives, so a host answer of -1 is seen as 255 and callers
// cannot test for a negative result.
int32_t Lib_user567(int32_t code) { return user_value(567, code) & 0xFF; }
int32_t Lib_tickcount(void) { return user_value(807); }

// The position comes back through the two addresses and the key as the result. Keep that result: a
// press is reported once, so a second call will not repeat it.
int32_t Lib_pointer(int32_t *x, int32_t *y) { return user_value(1006, x, y); }
void Lib_user1010(void) { user_void(1010); }
void Lib_cursoron(int32_t x, int32_t y) { user_void(1011, x, y); }
void Lib_cursoroff(void) { user_void(1012); }
void Lib_cursormove(int32_t x, int32_t y) { user_void(1013, x, y); }
int32_t Lib_cursorshown(void) { return user_value(1015); }
void Lib_pointerpos(int32_t *x, int32_t *y) { user_void(1074, x, y); }

int32_t Lib_user1020(void) { return user_value(1020); }
int32_t Lib_user1021(int32_t handle) { return user_value(1021, handle); }
int32_t Lib_user1022(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
    return user_value(1022, handle, p2, p3, p4, p5);
}
int32_t Lib_user1040(int32_t handle) { return user_value(1040, handle); }
int32_t Lib_user1042(int32_t handle) { return user_value(1042, handle); }
int32_t Lib_user1051(int32_t handle, void *buffer) { return user_value(1051, handle, buffer); }
int32_t Lib_user1053(int32_t handle, int32_t p2, int32_t p3, int32_t p4, int32_t p5) {
    return user_value(1053, handle, p2, p3, p4, p5);
}

// The host gets the text's length, not the text, and answers through the two addresses.
void Lib_textsize(int32_t length, int32_t *width, int32_t *height) {
    user_void(1061, length, width, height);
}
void Lib_drawlabel(int32_t x, int32_t y, const char *text, int32_t attribute) {
    user_void(1065, x, y, text, attribute);
}
void Lib_msgbox(int32_t x, int32_t y, const char *title, const char *message) {
    user_void(1071, x, y, title, message);
}

// ---- Wrappers whose words differ from their parameters ----------------------------------

// The host's dialog takes at most 40 bytes of text; a longer one is cut in the caller's own
// buffer, so what the caller holds afterwards is what the host was shown.
int32_t Lib_user1030(int32_t handle, char *text) {
    enum { DIALOG_TEXT_MAX = 40 };
    // Exactly 40 characters pass untouched; with 41, the terminator lands on index 40 and the
    // first 40 remain. The text must therefore be writable and not null, which rules out string
    // literals.
    if (std::strlen(text) > DIALOG_TEXT_MAX) text[DIALOG_TEXT_MAX] = '\0';
    return user_value(1030, handle, text);
}

// Service 153 may show or hide the cursor as a side effect; put its visibility back.
void Lib_user153(int32_t value) {
    // Has to be read before service 153 runs, since afterwards the earlier state can no longer be
    // asked for.
    int32_t before = Lib_cursorshown();
    user_void(153, value);
    int32_t after = Lib_cursorshown();
    if (after == before) return;
    // Only 1 counts as shown. Going from 1 to 0 turns the cursor on again, with 0, 0 sent as its
    // position; going from 0 to 1 turns it off.
    if (before == 1)
        Lib_cursoron(0, 0);
    else
        Lib_cursoroff();
}

int32_t Lib_user202(int32_t p) { return user_value(202, p, 0); }
// Called with (3, 7) it sends 7 in word 1 and 3 in word 2.
int32_t Lib_user202swap(int32_t p1, int32_t p2) { return user_value(202, p2, p1); }
int32_t Lib_user358(int32_t p1, int32_t p2, int32_t p3, int32_t p4, int32_t p5, int32_t p6,
                    int32_t p7) {
    return user_value(358, p1, p2, p3, p4, p5, p6, p7);
}
// p3 fills words 3 and 4 alike: (10, 20, 5) sends 10, 20, 5, 5, 0, 0, 1. Lib_user358b differs only
// in the last word, which is 0.
int32_t Lib_user358a(int32_t p1, int32_t p2, int32_t p3) {
    return user_value(358, p1, p2, p3, p3, 0, 0, 1);
}
int32_t Lib_user358b(int32_t p1, int32_t p2, int32_t p3) {
    return user_value(358, p1, p2, p3, p3, 0, 0, 0);
}
// Zero is replaced by -1, so the host cannot tell a caller's 0 from -1; other values pass
// unchanged.
void Lib_user367(int32_t p) { user_void(367, p == 0 ? -1 : p); }
int32_t Lib_user566(int32_t p1, char p2) { return user_value(566, p1, p2) & 0xFF; }
// The first parameter is accepted but not sent; p2 travels in word 1.
void Lib_user1001(int32_t /*p1*/, int32_t p2) { user_void(1001, p2); }

// ---- The plain wrappers: the PLAIN rows of user_services.def -----------------------------

#define ZK_CALL_VALUE(code, args) return user_value(code args);
// No comma stands between code and args because ZK_ARGS_n brings its own leading one; with no
// parameters it is empty and the call is just user_void(code).
#define ZK_CALL_NONE(code, args) user_void(code args);
// A row with words ii and result VALUE becomes int32_t name(int32_t p1, int32_t p2) { return
// user_value(code, p1, p2); }.
#define ZK_WRAPPER_PLAIN(code, name, n, result)                                                    \
    ZK_RESULT_##result name(ZK_PARAMS_##n) { ZK_CALL_##result(code, ZK_ARGS_##n) }
// This extra step lets ZK_INTS_ii expand to 2 before ZK_WRAPPER_PLAIN pastes it. Pasted directly,
// it would form the unknown name ZK_PARAMS_ZK_INTS_ii.
#define ZK_WRAPPER_OF(made, code, name, n, result) ZK_WRAPPER_##made(code, name, n, result)
// Rows marked OWN or INLINE expand to nothing here, so a hand-written wrapper is not defined
// twice.
#define ZK_WRAPPER_OWN(code, name, n, result)
#define ZK_WRAPPER_INLINE(code, name, n, result)
#define USER_SERVICE(code, name, words, result, made)                                              \
    ZK_WRAPPER_OF(made, code, name, ZK_INTS_##words, result)
#include "user_services.def"
#undef USER_SERVICE

} // extern "C"
