// The host's entries as the module calls them at start-up.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "host/service_block.h"
#include "tolvan/seam/test_host.h"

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
