/* One application a kind of fault, chosen by the macro its target defines. */
#include <host/host.h>
#include <screen/screen.h>

int32_t app_main(void) {
    int32_t x, y;
    Lib_puttext(1, 1, "started");
    Lib_pointer(&x, &y); /* the script's one report */
#if defined(stalled)
    Lib_msgbox(100, 100, "Stalled", "the script has no report left");
#elif defined(leaking)
    Lib_memalloc(100);
#elif defined(wrong_status)
    return 5;
#elif defined(looping)
    for (;;) Lib_language();
#endif
    return 0;
}
