// The trace: every call as one JSON object, arguments shown by kind, addresses by name so
// that two runs give the same lines.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>

#include "host/service_call.h"
#include "tolvan/files/trace_writer.h"
#include "tolvan/seam/test_host.h"

namespace {

// Runs service calls on a fresh TestHost and compares the JSON of the last one with an exact
// string. The zk::user_ functions take no host argument, yet their calls end up in the TestHost's
// calls() list, from which json_of renders one entry. The seq field counts from 0, so the case
// that allocates a block in order to free it expects 1.
struct TraceCase {
    const char *name;
    std::function<void(tolvan::TestHost &)> calls;
    const char *json; // of the last call
};

TEST(TolvanTrace, EachCallAsOneLine) {
    // Static because the lambdas below capture nothing: they can name the buffer only if it has
    // static storage.
    static char buffer[64];
    const TraceCase cases[] = {
        {"value result", [](auto &) { zk::user_value(317); },
         R"({"seq":0,"entry":"user","code":317,"name":"Lib_user317","args":[],"result":512})"},
        {"an address result by name", [](auto &) { zk::user_address(320, 16); },
         R"({"seq":0,"entry":"user","code":320,"name":"Lib_memalloc","args":[16],"result":"block 1"})"},
        {"a failed allocation is 0",
         [](auto &h) {
             // Must come before the allocation it makes fail. The null result is then written as
             // the number 0, not as a block name.
             h.fail_alloc(1);
             zk::user_address(322, 16);
         },
         R"({"seq":0,"entry":"user","code":322,"name":"Lib_memalloc2","args":[16],"result":0})"},
        {"an address argument by name, no result",
         [](auto &) { zk::user_void(321, zk::user_address(320, 16)); },
         R"({"seq":1,"entry":"user","code":321,"name":"Lib_memfree","args":["block 1"],"result":null})"},
        {"the shared area", [](auto &) { zk::user_address(2); },
         R"({"seq":0,"entry":"user","code":2,"name":"Lib_sharedarea","args":[],"result":"shared area"})"},
        // (Not host memory: the host refuses to save into it, and answers -1.)
        {"the module's own buffer",
         [](auto &) { zk::user_value(361, 0, 0, 1, 1, 128, static_cast<char *>(buffer)); },
         R"({"seq":0,"entry":"user","code":361,"name":"Lib_saverect","args":[0,0,1,1,128,"address"],"result":-1})"},
        {"out values as the host wrote them",
         [](auto &h) {
             // The queued report supplies all three values in the line: x and y are unset before
             // the call, so 7 and -8 can only be what the host wrote, and the key becomes the
             // result 2.
             h.queue(7, -8, KEY_CANCEL);
             int32_t x, y;
             zk::user_value(1006, &x, &y);
         },
         R"({"seq":0,"entry":"user","code":1006,"name":"Lib_pointer","args":[7,-8],"result":2})"},
        {"texts decoded from Shift-JIS", [](auto &) { zk::user_value(403, 1, 2, "\203G\"\\"); },
         R"({"seq":0,"entry":"user","code":403,"name":"Lib_puttext","args":[1,2,"エ\"\\"],"result":0})"}, // エ
        {"a character above 127", [](auto &) { zk::user_value(563, static_cast<char>(0xE0)); },
         R"({"seq":0,"entry":"user","code":563,"name":"Lib_putchar","args":[224],"result":0})"},
        {"an unknown code", [](auto &) { zk::user_value(999, 1, 2); },
         R"({"seq":0,"entry":"user","code":999,"name":null,"args":[],"result":-9999999})"},
        {"a known code the host only answers",
         [](auto &) { zk::user_value(1032, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, INT_MIN); },
         R"({"seq":0,"entry":"user","code":1032,"name":"Lib_user1032","args":[1,2,3,4,5,6,7,8,9,10,11,12,-2147483648],"result":0})"},
        {"the finish entry", [](auto &h) { h.host().finish_system(-3); },
         R"({"seq":0,"entry":"finish","name":"DLL_FinishSystem","args":[-3],"result":0})"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A new host for each case restarts both seq and the block numbers. With a shared one,
        // "block 1" and seq 0 would depend on the order of the cases.
        tolvan::TestHost host;
        c.calls(host);
        // Stops here if nothing was recorded, since back() on an empty list is undefined.
        ASSERT_FALSE(host.calls().empty());
        EXPECT_EQ(tolvan::json_of(host.calls().back()), c.json);
    }
}

} // namespace
