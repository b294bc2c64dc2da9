// A whole headless run of the application in this process: SET DOTS with 512 dots, EXEC,
// the confirmation button, QUIT; against the same run with EXEC (and its button press) left
// out, so the ratio shows what the fit and the drawing of the curve add to a run.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/app.h"
#include "tolvan/core/host_system.h"
#include "tolvan/frontends/script_player.h"
#include "tolvan/services/services.h"
#include "tolvan/seam/test_host.h"

namespace {

std::string run_script(bool with_exec) {
    std::string s = "exec 40 10\n"; // SET DOTS
    for (int x = 0; x < 512; ++x)
        s += "exec " + std::to_string(x) + " " +
             std::to_string(int(0.002 * (x - 256) * (x - 256) + 100)) + "\n";
    if (with_exec) s += "exec 140 10\nexec 470 10\n"; // EXEC, then the confirmation button
    return s + "exec 470 10\n";                       // QUIT
}

void whole_run(benchmark::State &state, bool with_exec) {
    std::vector<tolvan::ScriptStep> steps;
    std::string error;
    if (!tolvan::parse_script(run_script(with_exec), "bench", steps, error)) {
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

BENCHMARK_MAIN();
