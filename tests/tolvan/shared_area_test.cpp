// The host's --shared-pattern option: the shared area's first contents.
#include <gtest/gtest.h>

#include <set>

#include "tolvan/core/host_system.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/services/services.h"

namespace {

// Follows the option from its text to the bytes it produces. parse_command_line puts the value
// into command.host.shared_pattern, and a Host built from Options with that field set fills its
// shared area to match. The accepted values here are the exact word ramp and one byte, in decimal
// or hex.
TEST(SharedPattern, OptionValues) {
    struct Case {
        const char *value;
        bool ok;
        int pattern;
    } cases[] = {
        {"ramp", true, tolvan::kSharedRamp},
        {"0", true, 0},
        {"255", true, 255},
        {"0x5A", true, 0x5A},
        {"256", false, 0},
        {"-1", false, 0},
        {"Ramp", false, 0},
        {"", false, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.value);
        tolvan::Command command;
        std::string error;
        EXPECT_EQ(tolvan::parse_command_line({"--shared-pattern", c.value}, command, error), c.ok);
        if (c.ok)
            EXPECT_EQ(command.host.shared_pattern, c.pattern);
        else
            EXPECT_NE(error.find("--shared-pattern"), std::string::npos) << error;
    }
}

TEST(SharedPattern, FillsTheWholeArea) {
    tolvan::Options options;
    EXPECT_EQ(options.shared_pattern, tolvan::kSharedZeroed);
    options.shared_pattern = 0x5A;
    tolvan::Host byte(options, tolvan::host_services());
    // A set keeps each byte value once, so equality with a one-element set proves that the whole
    // area holds 0x5A.
    std::set<uint8_t> seen(byte.shared_area(), byte.shared_area() + tolvan::kSharedAreaBytes);
    EXPECT_EQ(seen, std::set<uint8_t>{0x5A});

    // Every word of the ramp differs from its neighbours', so a word written over it shows.
    options.shared_pattern = tolvan::kSharedRamp;
    tolvan::Host ramp(options, tolvan::host_services());
    const uint8_t *a = ramp.shared_area();
    // The bound i + 1 keeps the second read inside the area.
    for (size_t i = 0; i + 1 < tolvan::kSharedAreaBytes; ++i) ASSERT_NE(a[i], a[i + 1]) << i;
    // The pointer a was taken before this refill, so the zeros must appear in place.
    ramp.fill_shared_area(tolvan::kSharedZeroed);
    EXPECT_EQ(std::set<uint8_t>(a, a + tolvan::kSharedAreaBytes), std::set<uint8_t>{0});
}

} // namespace
