// What the run inspector adds to a traced run: a dot entry of 512 execute presses (the
// 512-dot session's bulk) with every call written as a trace line, against the same with the
// inspector watching as well and its page made at the end.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "app/app.h"
#include "bench/bench_support.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/frontends/inspector.h"
#include "tolvan/services/services.h"

namespace {

using bench::PressesSource;

// One run of a fresh host: the trace's lines into a string (what --trace costs short of the
// file), and with `inspect` the inspector too, its page made as the run ends.
void traced_run(benchmark::State &state, bool inspect) {
    for (auto _ : state) {
        tolvan::Host host{tolvan::Options{}, tolvan::host_services()};
        PressesSource source;
        std::string trace, page;
        tolvan::Inspector inspector("unused.html");
        host.set_source(&source);
        host.set_started(true);
        if (inspect) inspector.start(host);
        host.set_call_observer([&](const tolvan::Call &call) {
            trace += tolvan::json_of(call);
            trace += '\n';
            if (inspect) inspector.add_call(host, call);
        });
        tolvan::install_host(&host);
        enter_dots();
        tolvan::install_host(nullptr);
        if (inspect) page = inspector.page(host);
        benchmark::DoNotOptimize(trace.data());
        benchmark::DoNotOptimize(page.data());
        state.counters["page bytes"] = double(page.size());
    }
}

// Baseline: the traced run alone.
void BM_TracedDotEntry512(benchmark::State &state) { traced_run(state, false); }
BENCHMARK(BM_TracedDotEntry512)->Unit(benchmark::kMillisecond);

void BM_TracedAndInspectedDotEntry512(benchmark::State &state) { traced_run(state, true); }
BENCHMARK(BM_TracedAndInspectedDotEntry512)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
