// The host's entries as the module calls them at start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/service_block.h"
#include "tolvan/seam/test_host.h"
#include "tolvan/services/services.h"

namespace {

template <class F>
ClibFunction fn(F *f) {
    return reinterpret_cast<ClibFunction>(f);
}

// The second form hands over the file-positioning functions in positions 2 and 3; they are
// kept apart, so the first form's realloc and free stay where the first call put them.
TEST(Entries, SecondInitializeTableIsKeptApartFromTheFirst) {
    tolvan::TestHost host;
    const ClibFunction first[9] = {fn(&malloc), fn(&realloc), fn(&free),   fn(&fopen), fn(&fclose),
                                   fn(&getenv), fn(&exit),    fn(&fwrite), fn(&fread)};
    EXPECT_EQ(DLL_Initialize2(first[0], first[1], first[2], first[3], first[4], first[5], first[6],
                              first[7], first[8]),
              1);
    DLL_Initialize2(nullptr, fn(&fseek), fn(&ftell), nullptr, nullptr, nullptr, nullptr, nullptr,
                    nullptr);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(host.host().clib()[i], first[i]) << i;
    EXPECT_EQ(host.host().clib_second()[0], nullptr);
    EXPECT_EQ(host.host().clib_second()[1], fn(&fseek));
    EXPECT_EQ(host.host().clib_second()[2], fn(&ftell));
}

} // namespace

// Whether the module is at rest, as both front ends with a real pointer ask it each time the
// module polls: only when it made no other call since the last report (a modal wait, which
// takes its reports without a poll of its own, counts as at rest too).
TEST(Entries, TheModuleIsAtRestOnlyWhenItDidNothingButPoll) {
    struct RestWatch : tolvan::PointerSource {
        std::vector<bool> at_rest;
        bool next(tolvan::Host &host, tolvan::PointerReport &report) override {
            at_rest.push_back(host.module_at_rest());
            report = {};
            if (at_rest.size() == 5) report.key = KEY_EXECUTE; // ends the message box's wait
            return true;
        }
    } watch;
    tolvan::TestHost host;
    host.host().set_source(&watch);
    int32_t x, y;
    Lib_pointer(&x, &y); // the first poll
    Lib_pointer(&x, &y); // nothing between
    Lib_user317();       // work between two polls
    Lib_pointer(&x, &y);
    Lib_msgbox(10, 10, "t", "m"); // a modal wait: its reports follow each other
    EXPECT_EQ(watch.at_rest, (std::vector<bool>{true, true, false, true, true}));
}

// The host ends no process and writes no stream: a stop goes to the front end's handler (told
// first, before the run's end writes its files, then ended), a problem to its sink.
TEST(Entries, AStopAndAProblemGoToTheFrontEnd) {
    tolvan::Options options;
    options.max_calls = 1;
    tolvan::Host host(options, tolvan::host_services());
    std::vector<std::string> seen;
    host.set_problem_sink(
        [&](const std::string &problem) { seen.push_back("problem: " + problem); });
    host.set_run_end([&](tolvan::Host &) { seen.push_back("run end"); });
    host.set_stop_handler(
        {[&](const tolvan::RunStop &s) { seen.push_back("tell " + std::to_string(s.count)); },
         [&](const tolvan::RunStop &s) {
             seen.push_back("end");
             throw tolvan::Stopped{s};
         }});
    host.set_started(true);
    tolvan::install_host(&host);
    DLL_VexaExtendCallBaseFunction();
    Lib_user317();
    EXPECT_THROW(Lib_user317(), tolvan::Stopped);
    tolvan::install_host(nullptr);
    EXPECT_EQ(seen, (std::vector<std::string>{
                        "problem: the module called DLL_VexaExtendCallBaseFunction, which serves "
                        "nothing",
                        "tell 1", "run end", "end"}));
}
