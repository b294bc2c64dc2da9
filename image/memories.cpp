// The image memories by name: the table of their names, finding the current region's
// memories among the present ones, and handing the stored channel to the host.
#include <cstring>

#include "host/service_call.h"
#include "image.h"
#include "settings/settings.h"

extern "C" const char *const lib_memorynames[MEMORY_NAMES] = {
    "GRAYMEM0.SYS", "GRAYMEM1.SYS", "GRAYMEM2.SYS", "GRAYMEM3.SYS", "GRAYMEM4.SYS", "GRAYMEM5.SYS",
    "GRAYMEM6.SYS", "GRAYMEM7.SYS", "GRAYMEM8.SYS", "GRAYMEM9.SYS", "GRAYMEMa.SYS", "GRAYMEMb.SYS",
    "GRAYMEMc.SYS", "GRAYMEMd.SYS", "GRAYMEMe.SYS", "GRAYMEMf.SYS", "BIN_MEM0.SYS", "BIN_MEM1.SYS",
    "BIN_MEM2.SYS", "BIN_MEM3.SYS", "BIN_MEM4.SYS", "BIN_MEM5.SYS", "BIN_MEM6.SYS", "BIN_MEM7.SYS",
    "BIN_MEM8.SYS", "BIN_MEM9.SYS", "BIN_MEMa.SYS", "BIN_MEMb.SYS", "BIN_MEMc.SYS", "BIN_MEMd.SYS",
    "BIN_MEMe.SYS", "BIN_MEMf.SYS",
};

namespace {

enum { GRAY = 0, BINARY = 1 };

// Whether memory n of the kind is present and the current region names it. The region's
// name is fetched afresh for every n, as the host may change the region between calls.
bool region_names(int kind, int32_t n) {
    void *pixels = kind == GRAY ? Lib_graymemaddr(n) : Lib_binmemaddr(n);
    if (!pixels) return false;
    const char *wanted = Lib_getmemoryname(kind);
    return std::strcmp(wanted, lib_memorynames[kind * IMAGE_MEMORIES + n]) == 0;
}

// The first present memory of the kind that the region names, or -1.
int32_t first_named(int kind) {
    for (int32_t n = 0; n < IMAGE_MEMORIES; ++n)
        if (region_names(kind, n)) return n;
    return -1;
}

} // namespace

extern "C" {

int32_t Lib_applychannel(int32_t value) {
    if (Lib_user216(Lib_getchannel()) == -1) return -1;
    return zk::user_value(212, value);
}

// Both kinds are looked up, whether or not the gray one was found.
void Lib_selectregionmemories(void) {
    int32_t gray = first_named(GRAY);
    if (gray >= 0) Lib_user315(gray);
    int32_t binary = first_named(BINARY);
    if (binary >= 0) Lib_user316(binary);
}

// Every number is tested; a match leaves its number, and no match leaves 0.
int32_t Lib_findregionmemory(int32_t kind) {
    const int which = kind == 0 ? GRAY : BINARY;
    int32_t found = 0;
    for (int32_t n = 0; n < IMAGE_MEMORIES; ++n)
        if (region_names(which, n)) found = n;
    return found;
}

} // extern "C"
