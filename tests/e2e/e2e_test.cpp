#include <gtest/gtest.h>
TEST(E2e, Smoke) { SUCCEED(); }
