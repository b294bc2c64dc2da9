// Clearing bit planes of a gray image memory in place, a 32-bit word at a time.
//
// This file is built with -O3 in optimised builds (CMakeLists.txt): gcc vectorises the word
// loop only there, and the loop then runs at the speed of memset over the same bytes.
#include <cstdint>
#include <cstring>

#include "image.h"

namespace {

// Each word is moved through memcpy: the memory is bytes to the host, and this keeps the
// access free of alignment and aliasing assumptions while compiling to plain loads and stores.
// Three versions are built, chosen when the program is loaded: with AVX-512 (x86-64-v4) the
// loop moves 64 bytes a step, with AVX2 32, as the C library's memset does on the same
// processors.
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
__attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#endif
void and_words(unsigned char *pixels, int32_t words, uint32_t keep) {
    for (int32_t i = 0; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, pixels + 4 * static_cast<size_t>(i), sizeof word);
        word &= keep;
        std::memcpy(pixels + 4 * static_cast<size_t>(i), &word, sizeof word);
    }
}

// The words before the first 64-byte boundary first, so that the vector steps of the rest
// never store across two cache lines (a gray memory need not start on one).
void and_words_aligned(unsigned char *pixels, int32_t words, uint32_t keep) {
    const auto to_boundary = static_cast<int32_t>((-reinterpret_cast<uintptr_t>(pixels) & 63) / 4);
    const int32_t head = to_boundary < words ? to_boundary : words;
    and_words(pixels, head, keep);
    and_words(pixels + 4 * static_cast<size_t>(head), words - head, keep);
}

} // namespace

extern "C" int32_t Lib_cleargraybits(int32_t n, int32_t bits) {
    auto *pixels = static_cast<unsigned char *>(Lib_graymemaddr(n));
    if (!pixels) return 0;
    const uint32_t byte = static_cast<uint32_t>(bits) & 0xFFu;
    const uint32_t keep = ~(byte * 0x01010101u);
    // Whole words only: the last width × height mod 4 pixels stay as they are.
    const int64_t pixel_count = int64_t{Lib_user317()} * Lib_user318();
    const int32_t words = static_cast<int32_t>(pixel_count / 4);
    and_words_aligned(pixels, words, keep);
    return words;
}
