/*
 * Checks that Lib_user317 returns 512 while a TestHost exists.
 */
#include <gtest/gtest.h>
#include <string>
#include "host/host.h"
#include "seam.h"
TEST(Wrappers, Smoke) {
    tolvan::TestHost host;
    EXPECT_EQ(Lib_user317(), 512);
}
