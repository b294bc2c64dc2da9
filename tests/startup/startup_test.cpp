// module_main ends the process through exit, so each run happens in a child process (a death
// test). The child's application records what it finds; at exit the child writes one line of
// what the host saw, which the parent matches together with the exit status.
#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "host/host.h"
#include "tolvan/seam/test_host.h"

namespace {

int32_t g_exit_code = 0;            // what the application returns
tolvan::TestHost *g_host = nullptr; // the child's host
size_t g_calls_before_app = 0;      // entry and service calls made before app_main
void *g_shared_in_app = nullptr;    // lib_sharedarea as the application finds it
int32_t g_mmx_in_app = -1;          // Lib_hasmmx() as the application finds it
char g_shared_marker;               // a distinctive shared-area address

std::string shown_arg(const tolvan::TraceValue &v) {
    switch (v.kind) {
    case tolvan::TraceValue::Number: return std::to_string(v.number);
    case tolvan::TraceValue::Text: return v.text;
    default: return "-";
    }
}

// "DLL_Initialize2(malloc,...)=1 DLL_InitSystem(1) 157 2 app_main DLL_FinishSystem(0)"
// followed by what the application found.
std::string what_the_host_saw() {
    std::string line;
    const auto &calls = g_host->calls();
    for (size_t i = 0; i <= calls.size(); ++i) {
        if (i == g_calls_before_app) line += " app_main";
        if (i == calls.size()) break;
        const tolvan::Call &c = calls[i];
        if (c.code) {
            line += " " + std::to_string(*c.code);
            continue;
        }
        line += " " + c.name + "(";
        for (size_t k = 0; k < c.args.size(); ++k) line += (k ? "," : "") + shown_arg(c.args[k]);
        line += ")";
        if (c.name == "DLL_Initialize2" && c.result) line += "=" + std::to_string(*c.result);
    }
    const char *shared = g_shared_in_app == nullptr                        ? "null"
                         : g_shared_in_app == &g_shared_marker             ? "marker"
                         : g_shared_in_app == g_host->host().shared_area() ? "host area"
                                                                           : "other";
    return line.substr(1) + " | shared " + shared + " | mmx " + std::to_string(g_mmx_in_app);
}

void report_at_exit() { std::fprintf(stderr, "saw: %s\n", what_the_host_saw().c_str()); }

// The child: a fresh host, prepared by the test, then the module's whole life.
[[noreturn]] void run_module(int32_t exit_code,
                             const std::function<void(tolvan::TestHost &)> &prepare) {
    g_host = new tolvan::TestHost();   // outlives the run: the report reads it at exit
    g_host->host().set_started(false); // a fresh host is started by the module's own call
    prepare(*g_host);
    g_exit_code = exit_code;
    std::atexit(report_at_exit);
    module_main();
    std::abort(); // module_main never returns
}

// Escapes a text for the POSIX regular expressions of death tests.
std::string literally(const std::string &text) {
    std::string out;
    for (char ch : text) {
        if (std::string("\\.[]{}()*+?^$|").find(ch) != std::string::npos) out += '\\';
        out += ch;
    }
    return out;
}

const std::string first_form =
    "DLL_Initialize2(malloc,realloc,free,fopen,fclose,getenv,exit,fwrite,fread)=1 "
    "DLL_InitSystem(1)";
const std::string second_form = "DLL_Initialize2(-,fseek,ftell,-,-,-,-,-,-)=1";

int expected_mmx() {
#if defined(__i386__) || defined(__x86_64__)
    return __builtin_cpu_supports("mmx") ? 1 : 0;
#else
    return 0;
#endif
}

} // namespace

extern "C" int32_t app_main(void) {
    g_calls_before_app = g_host->calls().size();
    g_shared_in_app = lib_sharedarea;
    g_mmx_in_app = Lib_hasmmx();
    return g_exit_code;
}

// The second form of the C-library table goes only to hosts above version 0x20015.
TEST(Startup, Smoke) { SUCCEED(); }

TEST(Startup, CallOrderByHostVersion) {
    struct Case {
        int32_t version;
        bool second_form;
    };
    const Case cases[] = {
        {0x20015, false}, {0x20016, true},    {0x30000, true}, {SERVICE_UNSUPPORTED, false},
        {0, false},       {INT32_MIN, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.version);
        const std::string saw = first_form + " 157" + (c.second_form ? " " + second_form : "") +
                                " 2 app_main DLL_FinishSystem(0)";
        EXPECT_EXIT(run_module(0, [&](tolvan::TestHost &h) { h.answer(157, c.version); }),
                    testing::ExitedWithCode(0), "saw: " + literally(saw) + " \\|");
    }
}

// Whatever the application returns goes unchanged to the host's finish entry and to exit.
TEST(Startup, ExitCodePassesThroughUnchanged) {
    const int32_t codes[] = {0, 1, 3, 255, 256, 0x12345, -1, -9999999, INT32_MAX, INT32_MIN};
    for (int32_t code : codes) {
        SCOPED_TRACE(code);
        const std::string finish = " app_main DLL_FinishSystem(" + std::to_string(code) + ") |";
        EXPECT_EXIT(run_module(code, [](tolvan::TestHost &) {}),
                    testing::ExitedWithCode(code & 0xFF), literally(finish));
    }
}

// User service 2 is asked once, before the application runs, and its answer kept as it is.
TEST(Startup, SharedAreaHoldsTheHostAnswer) {
    struct Case {
        const char *found;
        std::function<void(tolvan::TestHost &)> prepare;
    };
    const Case cases[] = {
        {"host area", [](tolvan::TestHost &) {}},
        {"marker",
         [](tolvan::TestHost &h) {
             h.answer(2, [](ServiceBlock &b) {
                 b.word[0] = static_cast<HostWord>(reinterpret_cast<intptr_t>(&g_shared_marker));
             });
         }},
        {"null", [](tolvan::TestHost &h) { h.answer(2, 0); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.found);
        const std::string saw =
            " 157 " + second_form + " 2 app_main DLL_FinishSystem(0) | shared " + c.found + " |";
        EXPECT_EXIT(run_module(0, c.prepare), testing::ExitedWithCode(0), literally(saw));
    }
}

TEST(Startup, MmxFlagIsSetBeforeTheApplication) {
    EXPECT_EXIT(run_module(0, [](tolvan::TestHost &) { lib_mmxflag = 7; }),
                testing::ExitedWithCode(0),
                literally(" | mmx " + std::to_string(expected_mmx()) + "\n"));
}

TEST(ProcessorProbe, FlagAndVendorFromTheIdentification) {
    lib_mmxflag = 7;
    Lib_cpuprobe();
    EXPECT_EQ(lib_mmxflag, expected_mmx());
    EXPECT_EQ(Lib_hasmmx(), lib_mmxflag);
    lib_mmxflag = 0;
    EXPECT_EQ(Lib_hasmmx(), 0);
#if defined(__i386__) || defined(__x86_64__)
    const int32_t vendor = __builtin_cpu_is("intel") ? 0 : __builtin_cpu_is("amd") ? 1 : -1;
#else
    const int32_t vendor = -1;
#endif
    EXPECT_EQ(Lib_cpuvendor(), vendor);
}
