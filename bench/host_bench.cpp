// The host's own costs: a bare service round trip against a plain call through a function
// pointer; the pointer service in script mode, which must cost the same per call however many
// calls and blocks came before; and a dot entry of 512 dots against the bare drawing of the
// same dots and the one fill that closes it; the host's fills against memset of their bytes.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_support.h"
#include "host/host.h"
#include "host/service_call.h"
#include "tolvan/device/planes.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/services/services.h"

namespace {

// A started host fed by a script of endless idle reports, installed for the scope.
struct ScriptedHost {
    tolvan::Host host{tolvan::Options{}, tolvan::host_services()};
    tolvan::ScriptSource source{steps()};
    ScriptedHost() {
        host.set_source(&source);
        host.set_started(true);
        tolvan::install_host(&host);
    }
    ~ScriptedHost() { tolvan::install_host(nullptr); }
    static std::vector<tolvan::ScriptStep> steps() {
        std::vector<tolvan::ScriptStep> s;
        std::string error;
        tolvan::parse_script("move 10 20\nidle 1000000000\n", "bench", s, error);
        return s;
    }
};

int32_t pointer_call() {
    int32_t x, y;
    return zk::user_value(1006, &x, &y);
}

// Arguments: the pointer calls made before timing, and the memory blocks held meanwhile.
void BM_PointerCall(benchmark::State &state) {
    ScriptedHost h;
    for (int64_t i = 0; i < state.range(0); ++i) pointer_call();
    for (int64_t i = 0; i < state.range(1); ++i) zk::user_address(320, 64);
    for (auto _ : state) benchmark::DoNotOptimize(pointer_call());
    state.counters["held"] = double(h.host.pools().held());
}
BENCHMARK(BM_PointerCall)->Args({0, 0})->Args({100000, 0})->Args({0, 1000})->Args({100000, 1000});

// A bare service round trip: the wrapper of 317 (the screen width), the entry, the dispatch
// and the answer.
void BM_BareServiceCall(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state) benchmark::DoNotOptimize(Lib_user317());
}
BENCHMARK(BM_BareServiceCall);

// Baseline: a plain call through a function pointer of the wrapper's signature, to a
// function that only answers the same number.
int32_t answer_width() { return 512; }
void BM_BaselinePlainCall(benchmark::State &state) {
    int32_t (*volatile function)(void) = answer_width;
    for (auto _ : state) benchmark::DoNotOptimize(function());
}
BENCHMARK(BM_BaselinePlainCall);

// A request and its release through the memory services (320, 321), as the fit makes them.
void BM_RequestReleaseServices(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state) {
        void *p = Lib_memalloc(24);
        benchmark::DoNotOptimize(p);
        Lib_memfree(p);
    }
}
BENCHMARK(BM_RequestReleaseServices);

using bench::PressesSource;

// One dot entry of 512 execute presses at distinct positions.
void BM_EnterDots512(benchmark::State &state) {
    tolvan::Host host{tolvan::Options{}, tolvan::host_services()};
    PressesSource source;
    host.set_source(&source);
    host.set_started(true);
    tolvan::install_host(&host);
    for (auto _ : state) enter_dots();
    tolvan::install_host(nullptr);
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_EnterDots512)->Unit(benchmark::kMicrosecond);

// Baseline: the same 512 dots drawn straight through user service 352, and one whole-screen
// fill through 359 (the fill that closes a dot entry).
void BM_BaselinePlot512AndFill(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state) {
        for (int i = 0; i < 512; ++i)
            benchmark::DoNotOptimize(zk::user_value(352, i, 40 + i % 400, 1));
        benchmark::DoNotOptimize(zk::user_value(359, 0, 0, 511, 479, 128, 0));
    }
    state.SetItemsProcessed(state.iterations() * 512);
}
BENCHMARK(BM_BaselinePlot512AndFill)->Unit(benchmark::kMicrosecond);

// The two parts of that baseline alone.
void BM_Plot512(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state)
        for (int i = 0; i < 512; ++i)
            benchmark::DoNotOptimize(zk::user_value(352, i, 40 + i % 400, 1));
}
BENCHMARK(BM_Plot512)->Unit(benchmark::kMicrosecond);

void BM_WholeScreenFill(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state) benchmark::DoNotOptimize(zk::user_value(359, 0, 0, 511, 479, 128, 0));
    state.SetBytesProcessed(state.iterations() * 512 * 480);
}
BENCHMARK(BM_WholeScreenFill)->Unit(benchmark::kMicrosecond);

// A fill one pixel narrower than the screen: its rows no longer lie one after another.
void BM_FillOneNarrower(benchmark::State &state) {
    ScriptedHost h;
    for (auto _ : state) benchmark::DoNotOptimize(zk::user_value(359, 0, 0, 510, 479, 128, 0));
    state.SetBytesProcessed(state.iterations() * 511 * 480);
}
BENCHMARK(BM_FillOneNarrower)->Unit(benchmark::kMicrosecond);

// Each version of the fills' inner loop this processor runs, on the host's frame: how the
// AVX2 and plain versions, which other processors take, compare with memset here.
void BM_FillVersion(benchmark::State &state, tolvan::FillVersion version, size_t width) {
    ScriptedHost h;
    uint8_t *frame = h.host.screen().data();
    for (auto _ : state) {
        if (width == tolvan::kScreenWidth)
            version.mask_rows(frame, width * 480, 1, 0, 0x7F, 0);
        else
            version.mask_rows(frame, width, 480, tolvan::kScreenWidth, 0x7F, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * width * 480));
}

[[maybe_unused]] const bool kFillVersionsRegistered = [] {
    for (const tolvan::FillVersion &v : tolvan::fill_versions()) {
        if (!v.runs) continue;
        for (size_t width : {size_t{512}, size_t{511}})
            benchmark::RegisterBenchmark(
                ("BM_FillVersion/" + std::string(v.name) + "/" + std::to_string(width)).c_str(),
                BM_FillVersion, v, width)
                ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();

// Baseline of the fills: memset of as many bytes, into the host's own frame.
void BM_MemsetOfTheFill(benchmark::State &state) {
    const size_t bytes = size_t(state.range(0)) * 480;
    ScriptedHost h;
    uint8_t *frame = h.host.screen().data();
    for (auto _ : state) {
        std::memset(frame, 0x7F, bytes);
        benchmark::DoNotOptimize(frame);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_MemsetOfTheFill)->Arg(512)->Arg(511)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
