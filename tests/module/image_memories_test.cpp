// The current region's image memories found by name among the present ones, and the stored
// channel handed to the host.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/image.h"
#include "settings/settings.h"
#include "tolvan/seam/test_host.h"

namespace {

using Codes = std::vector<int32_t>;

constexpr uint32_t kChannelOffset = 0x001C;

// A host with the given memories present, whose current region (5) names two memories.
struct RegionHost {
    // lib_sharedarea points into memory owned by this host. The destructor body runs before
    // members are destroyed, so the pointer is cleared while the area still exists.
    tolvan::TestHost host;
    RegionHost(std::vector<int> gray, std::vector<int> binary, const char *gray_name,
               const char *binary_name)
        : host(options(std::move(gray), std::move(binary))) {
        lib_sharedarea = host.host().shared_area();
        RegionRecord r{};
        std::strcpy(r.name, "R");
        std::strcpy(r.gray_memory, gray_name);
        std::strcpy(r.binary_memory, binary_name);
        r.left = 0, r.top = 0, r.right = 10, r.bottom = 10;
        // EXPECT rather than ASSERT, because a constructor cannot contain the return statement
        // that ASSERT expands to.
        EXPECT_EQ(Lib_setregionrecord(5, &r), 0);
        EXPECT_EQ(Lib_setregion(5), 0);
        // Drops the calls made during setup, so a test sees those of the routine it runs and
        // nothing earlier.
        host.clear_calls();
    }
    ~RegionHost() { lib_sharedarea = nullptr; }
    // Static because it runs in the initializer list, before the host it configures has been
    // constructed.
    static tolvan::Options options(std::vector<int> gray, std::vector<int> binary) {
        tolvan::Options o;
        o.images.gray = std::move(gray);
        o.images.binary = std::move(binary);
        return o;
    }
    // The memory numbers handed to a service.
    std::vector<HostWord> sent(int32_t code) {
        std::vector<HostWord> out;
        for (auto &c : host.calls_of(code)) out.push_back(c.words.at(0));
        return out;
    }
};

TEST(MemoryNames, SixteenGrayThenSixteenBinaryWithALowerCaseHexDigit) {
    const char *digits = "0123456789abcdef";
    for (int n = 0; n < IMAGE_MEMORIES; ++n) {
        // Gray names fill entries 0 to 15 and binary names 16 to 31: for n = 10 the entries are
        // 10, GRAYMEMa.SYS, and 26, BIN_MEMa.SYS.
        EXPECT_EQ(lib_memorynames[n], std::string("GRAYMEM") + digits[n] + ".SYS");
        EXPECT_EQ(lib_memorynames[IMAGE_MEMORIES + n], std::string("BIN_MEM") + digits[n] + ".SYS");
        EXPECT_EQ(std::strlen(lib_memorynames[n]), 12u); // exactly a region text's room
    }
}

TEST(RegionMemories, SelectsAndFindsThePresentMemoriesTheRegionNames) {
    struct Case {
        const char *what;
        std::vector<int> gray, binary;
        const char *gray_name, *binary_name;
        std::vector<HostWord> shown_gray, shown_binary; // numbers sent to 315 and 316
        int32_t found_gray, found_binary;
    };
    // The finder gives 0 both for memory 0 and for no match, so its result cannot tell them apart;
    // the list sent by the selection can, being {0} in one case and empty in the other. The two
    // kinds are handled separately: an absent gray memory does not keep the binary one from being
    // selected. Names are compared with case.
    const Case cases[] = {
        {"both present", {0, 3}, {0, 9}, "GRAYMEM3.SYS", "BIN_MEM9.SYS", {3}, {9}, 3, 9},
        {"hex digit", {10}, {15}, "GRAYMEMa.SYS", "BIN_MEMf.SYS", {10}, {15}, 10, 15},
        {"memory 0", {0}, {0}, "GRAYMEM0.SYS", "BIN_MEM0.SYS", {0}, {0}, 0, 0},
        {"named memory absent", {0}, {0}, "GRAYMEM3.SYS", "BIN_MEM0.SYS", {}, {0}, 0, 0},
        {"gray none, binary found", {0, 3}, {2}, "NOTHING", "BIN_MEM2.SYS", {}, {2}, 0, 2},
        {"no names match", {0, 3}, {0}, "graymem3.sys", "", {}, {}, 0, 0},
        {"the kinds' names differ", {3}, {3}, "BIN_MEM3.SYS", "GRAYMEM3.SYS", {}, {}, 0, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.what);
        RegionHost h(c.gray, c.binary, c.gray_name, c.binary_name);
        Lib_selectregionmemories();
        EXPECT_EQ(h.sent(315), c.shown_gray);
        EXPECT_EQ(h.sent(316), c.shown_binary);
        EXPECT_EQ(Lib_findregionmemory(0), c.found_gray);
        EXPECT_EQ(Lib_findregionmemory(1), c.found_binary);
        EXPECT_EQ(Lib_findregionmemory(-4), c.found_binary); // any kind but 0 is binary
    }
}

// Memory 0 is absent, 1 is present under another name and 3 matches, so 8 is never reached.
TEST(RegionMemories, TheSearchStopsAtTheMatchAndAsksTheNameOnlyForPresentMemories) {
    RegionHost h({1, 3, 8}, {0}, "GRAYMEM3.SYS", "BIN_MEM0.SYS");
    Lib_selectregionmemories();
    EXPECT_EQ(h.sent(302), (std::vector<HostWord>{0, 1, 2, 3})); // stops at 3
    EXPECT_EQ(h.sent(303), (std::vector<HostWord>{0}));
    // The gray search and its selection by 315 are finished before the first question about a
    // binary memory.
    EXPECT_EQ(h.host.codes(), (Codes{302, 302, 302, 302, 315, 303, 316}));
    h.host.clear_calls();
    // The finder looks at every number without stopping.
    EXPECT_EQ(Lib_findregionmemory(0), 3);
    // All sixteen numbers are asked although the match came at 3, unlike the selection above.
    EXPECT_EQ(h.host.calls_of(302).size(), 16u);
}

TEST(ApplyChannel, HandsTheStoredChannelOnAndStopsWhenTheHostRefusesIt) {
    RegionHost h({0}, {0}, "", "");
    uint8_t *area = h.host.host().shared_area();
    struct Case {
        int32_t channel; // as the host left it in the area
        int32_t value, result;
        Codes codes;
    };
    const Case cases[] = {
        {0, 40, 0, {216, 212}},
        {11, -5, 0, {216, 212}},
        {9, 40, -1, {216}}, // the host keeps no pair for 8, 9 or 12
        {12, 40, -1, {216}},
    };
    for (auto &c : cases) {
        // The area is a plain byte array, so the channel is copied in as four bytes rather than
        // stored through an int32_t pointer.
        std::memcpy(area + kChannelOffset, &c.channel, 4);
        h.host.clear_calls();
        EXPECT_EQ(Lib_applychannel(c.value), c.result) << c.channel;
        EXPECT_EQ(h.host.codes(), c.codes) << c.channel;
        // The channel goes to 216 even when it is then refused; what a refusal prevents is the 212
        // call.
        EXPECT_EQ(h.host.calls_of(216).at(0).words, (std::vector<HostWord>{c.channel}));
        if (c.result == 0) {
            EXPECT_EQ(h.host.calls_of(212).at(0).words, (std::vector<HostWord>{c.value}));
        }
    }
    // Only -1 stops it; 212's answer comes back unchanged.
    h.host.answer(216, -2);
    // The area still holds channel 12 from the last row, which the host refused with -1. With -2
    // as the answer the routine goes on to 212, so the check is for -1 itself and not for any
    // negative value.
    h.host.answer(212, 1234);
    EXPECT_EQ(Lib_applychannel(1), 1234);
}

} // namespace
