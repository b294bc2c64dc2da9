// --inspect: the page's size for the demo and a 512-dot session, and the runs it refuses
// before anything is written. What the page holds is checked in a browser
// (tests/web/run_page.test.mjs).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "e2e_run.h"

namespace {

using namespace e2e;

constexpr size_t kMostBytes = size_t(2) << 20;

TEST(E2eInspect, TheDemoAndA512DotSessionEachFitInTwoMegabytes) {
    const std::string demo = std::string(E2E_DIR) + "/../../demo/demo.script";
    for (const std::string &s : {demo, script("dots512.script")}) {
        SCOPED_TRACE(s);
        Outcome r = run("inspect_size", {"--script", s, "--inspect", "run.html"});
        EXPECT_EQ(r.status, 0) << r.err;
        const std::string page = read_file(r.dir / "run.html");
        EXPECT_GT(page.size(), 1000u);
        EXPECT_LE(page.size(), kMostBytes);
        EXPECT_EQ(page.rfind("<!doctype html>", 0), 0u);
    }
}

struct Refusal {
    const char *name;
    std::string setup; // shell commands in the run's folder first
    std::vector<std::string> args;
    int status;
    std::string message; // the start of standard error
};

// Each refused before the run: the page and every other output left as they were.
TEST(E2eInspect, RefusedBeforeTheRun) {
    const std::string bad_pgm = "printf 'P5 2 2 255 xx' > bad.pgm";
    const Refusal cases[] = {
        {"expected files without --inspect",
         "",
         {"--inspect-expected-dump", "want.pgm"},
         64,
         "zenthrak: --inspect-expected-dump and --inspect-expected-trace go with --inspect"},
        {"an expected frame that is not there",
         "",
         {"--inspect", "run.html", "--inspect-expected-dump", "want.pgm"},
         66,
         "zenthrak: want.pgm"},
        {"an expected frame that is no frame",
         bad_pgm,
         {"--inspect", "run.html", "--inspect-expected-dump", "bad.pgm"},
         65,
         "zenthrak: bad.pgm"},
        {"an expected trace that is not there",
         "",
         {"--inspect", "run.html", "--inspect-expected-trace", "want.jsonl"},
         66,
         "zenthrak: want.jsonl: cannot read the expected trace"},
        {"a page no folder can take",
         "",
         {"--inspect", "no/such/run.html"},
         73,
         "zenthrak: --inspect: cannot write no/such/run.html"},
        {"the page and the dump one file",
         "",
         {"--inspect", "run.html", "--dump", "run.html"},
         64,
         "zenthrak: --dump and --inspect both write run.html"},
    };
    for (const Refusal &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = {"--script", script("quit.script")};
        args.insert(args.end(), c.args.begin(), c.args.end());
        Outcome r = run("inspect_refused_run", args, c.setup.empty() ? "" : "(" + c.setup + ") &&");
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << r.err;
        EXPECT_FALSE(fs::exists(r.dir / "run.html"));
    }
}

} // namespace
