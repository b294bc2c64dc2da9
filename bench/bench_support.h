// What several benchmarks share: a heap held between runs, the script of a whole run, and a
// pointer source of dot presses.
#pragma once
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
#include <string>

#include "host/service_block.h"
#include "tolvan/core/host_system.h"

namespace bench {

// A benchmark that builds a host for every run would otherwise measure the kernel: glibc
// gives each block above its mmap threshold (the frame, the pools' chunks, the image
// memories) fresh pages, faulted in one by one, and returns them at its release, and it trims
// the heap's top after each run. Held, the pages stay in the process from run to run, as
// they do in one long run of the host.
inline void hold_heap() {
    mallopt(M_MMAP_MAX, 0);              // every block from the heap
    mallopt(M_TRIM_THRESHOLD, 1 << 30);  // and the heap's top kept
}

// BENCHMARK_MAIN with the heap held.
inline int main_with_held_heap(int argc, char **argv) {
    hold_heap();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// SET DOTS with 512 dots on a parabola, then (with_exec) EXEC and the confirmation button,
// then QUIT.
inline std::string whole_run_script(bool with_exec) {
    std::string s = "exec 40 10\n"; // SET DOTS
    for (int x = 0; x < 512; ++x)
        s += "exec " + std::to_string(x) + " " +
             std::to_string(int(0.002 * (x - 256) * (x - 256) + 100)) + "\n";
    if (with_exec) s += "exec 140 10\nexec 470 10\n"; // EXEC, then the confirmation button
    return s + "exec 470 10\n";                       // QUIT
}

// Execute presses at 512 positions in turn, for ever: a source that costs next to nothing, so
// that no pause of the timer is needed between dot entries.
struct PressesSource : tolvan::PointerSource {
    std::array<tolvan::PointerReport, 512> presses;
    size_t at = 0;
    PressesSource() {
        for (int i = 0; i < 512; ++i) presses[i] = {i, 40 + i % 400, KEY_EXECUTE};
    }
    bool next(tolvan::Host &, tolvan::PointerReport &report) override {
        report = presses[at];
        at = (at + 1) % presses.size();
        return true;
    }
};

} // namespace bench
