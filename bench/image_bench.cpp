// Clearing bits of a whole 512 × 480 gray memory against memset over the same 245,760 bytes,
// measured in the same run. The routine's file is built with -O3 (CMakeLists.txt); the same
// word loop held to -O2 is measured beside it to show why. The heap is held (bench_support.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "bench/bench_support.h"
#include "image/image.h"
#include "tolvan/core/host_system.h"
#include "tolvan/services/services.h"

namespace {

constexpr size_t kBytes = 512 * 480;

// A started host of its own, without a trace: the routine's three service calls cost what
// they cost on a quiet host.
struct QuietHost {
    tolvan::Host host{tolvan::Options{}, tolvan::host_services()};
    QuietHost() {
        host.set_started(true);
        tolvan::install_host(&host);
    }
    ~QuietHost() { tolvan::install_host(nullptr); }
};

// Baseline: memset of the same bytes, the gray memory's own.
void BM_Memset(benchmark::State &state) {
    QuietHost quiet;
    auto *pixels = static_cast<uint8_t *>(Lib_graymemaddr(0));
    for (auto _ : state) {
        std::memset(pixels, 0x7F, kBytes);
        benchmark::DoNotOptimize(pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_Memset);

void BM_ClearGrayBits(benchmark::State &state) {
    QuietHost quiet;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Lib_cleargraybits(0, 0x80));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_ClearGrayBits);

// The same loop as the routine's, compiled as -O2 would: not vectorised.
__attribute__((optimize("O2"), noipa)) void and_words_o2(unsigned char *p, int32_t words,
                                                         uint32_t keep) {
    for (int32_t i = 0; i < words; ++i) {
        uint32_t word;
        std::memcpy(&word, p + 4 * static_cast<size_t>(i), sizeof word);
        word &= keep;
        std::memcpy(p + 4 * static_cast<size_t>(i), &word, sizeof word);
    }
}

void BM_WordLoopAtO2(benchmark::State &state) {
    std::vector<uint8_t> pixels(kBytes, 0xFF);
    for (auto _ : state) {
        and_words_o2(pixels.data(), kBytes / 4, 0x7F7F7F7Fu);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}
BENCHMARK(BM_WordLoopAtO2);

} // namespace

int main(int argc, char **argv) { return bench::main_with_held_heap(argc, argv); }
