// zenthrak as a process, from its start to its end: --version, and a headless run of 512 dots
// with EXEC (no outputs), each timed from the spawn to the wait, with the process's largest
// resident size. The baseline is the same two runs of another build named by
// ZENTHRAK_BASELINE (for the figures in README.md, a build without the window), run in the
// same process, the two binaries' repetitions interleaved.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_support.h"

extern char **environ;

namespace {

// Spawns `argv` with its output and errors thrown away, in folder `dir`; its status, and its
// largest resident size in KiB in `max_kib`.
int run_process(const std::vector<std::string> &argv, long &max_kib) {
    std::vector<char *> args;
    for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid;
    int failed = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return -1;
    max_kib = usage.ru_maxrss;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string headless_script() {
    const std::string path = "/tmp/zenthrak_startup_bench_" + std::to_string(getpid()) + ".script";
    std::ofstream(path) << bench::whole_run_script(true);
    return path;
}

void BM_Process(benchmark::State &state, std::string program, std::vector<std::string> args) {
    args.insert(args.begin(), program);
    long max_kib = 0, largest = 0;
    for (auto _ : state) {
        if (run_process(args, max_kib) != 0) {
            state.SkipWithError(("the run of " + program + " failed").c_str());
            return;
        }
        largest = std::max(largest, max_kib);
    }
    state.counters["max_rss_KiB"] = double(largest);
}

} // namespace

int main(int argc, char **argv) {
    const std::string script = headless_script();
    struct Build {
        const char *label, *program;
    };
    const char *baseline = std::getenv("ZENTHRAK_BASELINE");
    std::vector<Build> builds = {{"this_build", ZENTHRAK_BINARY}};
    if (baseline && *baseline) builds.push_back({"baseline", baseline});
    for (const Build &b : builds) {
        benchmark::RegisterBenchmark((std::string("BM_Version/") + b.label).c_str(), BM_Process,
                                     b.program, std::vector<std::string>{"--version"})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
        benchmark::RegisterBenchmark((std::string("BM_Headless512/") + b.label).c_str(),
                                     BM_Process, b.program,
                                     std::vector<std::string>{"--script", script})
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    }
    const int status = bench::main_with_held_heap(argc, argv);
    std::remove(script.c_str());
    return status;
}
