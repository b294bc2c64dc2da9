/* An application that works between its polls of the pointer, as a long job that looks for
   the cancel key does: every pass writes the number of passes so far in binary, one dot a
   bit along row 100 (bit 0 at x = 10, bit n at x = 10 + 4n), then polls once. The window
   must never make such a poll wait, so the count keeps growing while nobody touches it. */
#include "host/host.h"
#include "screen/screen.h"

#define COUNT_BITS 24

int32_t app_main(void) {
    uint32_t passes = 0;
    int32_t x, y;
    Lib_resetscreen();
    for (;;) {
        for (int bit = 0; bit < COUNT_BITS; ++bit)
            Lib_plotdot(10 + 4 * bit, 100, (int32_t)((passes >> bit) & 1));
        if (Lib_pointer(&x, &y) == KEY_EXECUTE) return 0;
        ++passes;
    }
}
