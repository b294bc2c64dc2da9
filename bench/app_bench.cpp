// A whole headless run of the application in this process: SET DOTS with 512 dots, EXEC,
// the confirmation button, QUIT; against the same run with EXEC (and its button press) left
// out, so the ratio shows what the fit and the drawing of the curve add to a run. A fresh host
// each run, on a heap held between runs (bench_support.h).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "bench/bench_support.h"
#include "tolvan/core/host_system.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/services/services.h"
#include "tolvan/seam/test_host.h"

namespace {

void whole_run(benchmark::State &state, bool with_exec) {
    std::vector<tolvan::ScriptStep> steps;
    std::string error;
    if (!tolvan::parse_script(bench::whole_run_script(with_exec), "bench", steps, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (auto _ : state) {
        tolvan::Host host(tolvan::Options{}, tolvan::host_services());
        tolvan::prepare_for_tests(host);
        tolvan::ScriptSource source(steps);
        host.set_source(&source);
        host.set_started(true);
        tolvan::install_host(&host);
        benchmark::DoNotOptimize(app_main());
        tolvan::install_host(nullptr);
    }
}

void BM_RunWithoutExec(benchmark::State &state) { whole_run(state, false); }
void BM_RunWithExec(benchmark::State &state) { whole_run(state, true); }

BENCHMARK(BM_RunWithoutExec)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunWithExec)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) { return bench::main_with_held_heap(argc, argv); }
