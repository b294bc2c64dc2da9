// The processor probe. A processor without the identification instruction (or one that is
// not x86 at all) has no MMX and no known vendor.
#include <cstring>

#include "host.h"

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#define ZK_HAVE_CPUID 1
#endif

namespace {

constexpr unsigned MMX_BIT = 1u << 23;

// Leaf `leaf` into regs[0..3] (eax, ebx, ecx, edx); false when there is no such leaf.
bool identify(unsigned leaf, unsigned regs[4]) {
#ifdef ZK_HAVE_CPUID
    // __get_cpuid first checks that identification exists and reaches this leaf.
    return __get_cpuid(leaf, &regs[0], &regs[1], &regs[2], &regs[3]) != 0;
#else
    (void)leaf;
    (void)regs;
    return false;
#endif
}

} // namespace

extern "C" {

void Lib_cpuprobe(void) {
    unsigned regs[4] = {0, 0, 0, 0};
    lib_mmxflag = (identify(1, regs) && (regs[3] & MMX_BIT) != 0) ? 1 : 0;
}

int32_t Lib_hasmmx(void) { return lib_mmxflag; }

int32_t Lib_cpuvendor(void) {
    unsigned regs[4] = {0, 0, 0, 0};
    if (!identify(0, regs)) return -1;
    char vendor[13];
    std::memcpy(vendor, &regs[1], 4);     // ebx
    std::memcpy(vendor + 4, &regs[3], 4); // edx
    std::memcpy(vendor + 8, &regs[2], 4); // ecx
    vendor[12] = '\0';
    if (std::strcmp(vendor, "GenuineIntel") == 0) return 0;
    if (std::strcmp(vendor, "AuthenticAMD") == 0) return 1;
    return -1;
}

} // extern "C"
