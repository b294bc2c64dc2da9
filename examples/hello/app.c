/* The smallest device application: writes a line and ends at the first execute key. */
#include <host/host.h>
#include <screen/screen.h>

int32_t app_main(void) {
    int32_t x, y;
    Lib_resetscreen();
    Lib_puttext(1, 1, "hello from an application of its own");
    while (Lib_pointer(&x, &y) != KEY_EXECUTE) {
    }
    return 7;
}
