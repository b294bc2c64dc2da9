#include <gtest/gtest.h>
#include "host/host.h"
extern "C" int32_t app_main(void) { return 0; }
TEST(Startup, Smoke) { SUCCEED(); }
