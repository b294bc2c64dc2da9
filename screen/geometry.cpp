// Screen geometry, fills and clears.
#include "host/host.h"
#include "host/service_call.h"
#include "screen.h"

namespace {

constexpr int32_t PLANE_RESET_454 = 1 << 0;
constexpr int32_t PLANE_RESET_455 = 1 << 5;
constexpr int32_t CLEAR_PLANES = 192;

// The newer size service, falling back to the older one only on the exact "unknown code".
int32_t size_with_fallback(int32_t newer, int32_t (*older)(void)) {
    int32_t size = zk::user_value(newer);
    return size == SERVICE_UNSUPPORTED ? older() : size;
}

} // namespace

extern "C" {

int32_t Lib_screenwidth(void) { return size_with_fallback(326, Lib_user317); }
int32_t Lib_screenheight(void) { return size_with_fallback(327, Lib_user318); }

int32_t Lib_fillscreen(int32_t mask, int32_t value) {
    int32_t width = Lib_screenwidth();
    int32_t height = Lib_screenheight();
    return zk::user_value(359, int32_t{0}, int32_t{0}, width - 1, height - 1, mask, value);
}

void Lib_clearscreen(int32_t mask) {
    Lib_fillscreen(mask, 0);
    if (mask & PLANE_RESET_454) zk::user_value(454, int32_t{-1});
    if (mask & PLANE_RESET_455) zk::user_value(455, int32_t{-1});
}

void Lib_resetscreen(void) {
    Lib_user211(32);
    Lib_user200(224);
    Lib_clearscreen(CLEAR_PLANES);
    Lib_user1010();
}

} // extern "C"
