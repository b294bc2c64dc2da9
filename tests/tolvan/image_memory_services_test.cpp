// The host's image memories: their addresses, what the screen shows of them, the channel
// services, PGM files loaded into them and the options that set them up.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "tolvan/frontends/command_line.h"
#include "tolvan/frontends/exit_status.h"
#include "tolvan/frontends/image_files.h"
#include "tolvan/seam/test_host.h"

namespace {

// Options with the given gray and binary memory numbers present. An empty list means none of that
// kind, and the image size keeps its default.
tolvan::Options memories(std::vector<int> gray, std::vector<int> binary) {
    tolvan::Options o;
    o.images.gray = std::move(gray);
    o.images.binary = std::move(binary);
    return o;
}

// Takes one pointer report, the moment the operator looks at the screen.
void look(tolvan::TestHost &host) {
    // Queued first, so that the poll below has a report to take. Tests that write straight into a
    // memory call this before reading the screen, because such a write passes through no service;
    // the coordinates are not used.
    host.queue(0, 0);
    int32_t x, y;
    Lib_pointer(&x, &y);
}

TEST(HostImageMemories, PresentMemoriesHaveAddressesAbsentOnesZero) {
    tolvan::TestHost host(memories({0, 7}, {15}));
    EXPECT_NE(Lib_graymemaddr(0), nullptr);
    EXPECT_NE(Lib_graymemaddr(7), nullptr);
    EXPECT_NE(Lib_graymemaddr(0), Lib_graymemaddr(7));
    // Numbers in range but absent (1 and 15) and numbers out of range get the same null. Memory 15
    // exists here as a binary one, so the two kinds are numbered apart.
    for (int32_t n : {1, 15, 16, -1, INT32_MIN}) EXPECT_EQ(Lib_graymemaddr(n), nullptr) << n;
    EXPECT_NE(Lib_binmemaddr(15), nullptr);
    EXPECT_EQ(Lib_binmemaddr(0), nullptr);
    // The trace names the memory an address belongs to.
    host.clear_calls();
    Lib_graymemaddr(7);
    Lib_graymemaddr(8);
    // 302 is the code Lib_graymemaddr is traced under. The calls were cleared before, so the first
    // entry is the request for memory 7 and the second the one for memory 8.
    auto calls = host.calls_of(302);
    EXPECT_EQ(calls[0].result_name, "gray memory 7");
    EXPECT_EQ(calls[1].result_name, "");
    EXPECT_EQ(calls[1].result, 0);
    // An address inside a memory is described by the memory's name and the offset in bytes from
    // its start.
    EXPECT_EQ(host.host().describe_address(
                  reinterpret_cast<intptr_t>(static_cast<uint8_t *>(Lib_binmemaddr(15)) + 9)),
              "binary memory 15 + 9");
}

TEST(HostImageMemories, TheShownGrayMemoryAppearsBeneathTheOtherPlanes) {
    tolvan::TestHost host(memories({0, 2}, {0}));
    auto *gray0 = static_cast<uint8_t *>(Lib_graymemaddr(0));
    auto *gray2 = static_cast<uint8_t *>(Lib_graymemaddr(2));
    auto *binary = static_cast<uint8_t *>(Lib_binmemaddr(0));
    // A gray byte is shown by its upper six bits: 0xFF gives 0x3F, 0x80 gives 0x20 and 0x07 gives
    // 0x01. Index 512 is the first pixel of the second row at the default width.
    gray0[0] = 0xFF, gray0[1] = 0x80, gray0[512] = 0x07;
    gray2[0] = 0x40;
    Lib_plotdot(1, 0, 1); // the graphics plane stays as drawn
    look(host);
    EXPECT_EQ(host.pixel(0, 0), 0x3F); // memory 0 is shown from the start
    // The dot's bit 0x40 lies over the gray level 0x80 >> 2 = 0x20, and neither disturbs the
    // other.
    EXPECT_EQ(host.pixel(1, 0), 0x40 | 0x20);
    EXPECT_EQ(host.pixel(0, 1), 0x01);

    EXPECT_EQ(Lib_user315(2), 0); // shown at once
    // Memory 2 holds 0x40, shown as 0x40 >> 2 = 0x10, without a look() in between.
    EXPECT_EQ(host.pixel(0, 0), 0x10);
    EXPECT_EQ(Lib_user315(5), -1); // absent: nothing changes
    // Memory 3 is absent among the binary ones. Binary memory 0 therefore stays the shown one,
    // though no call here has chosen it.
    EXPECT_EQ(Lib_user316(3), -1);
    binary[2] = 1; // a set binary pixel shows brightest
    look(host);
    EXPECT_EQ(host.pixel(2, 0), 0x3F);
    // The binary pixels that are zero let the gray memory chosen above show through.
    EXPECT_EQ(host.pixel(0, 0), 0x10);
}

TEST(HostImageMemories, ASmallerImageLeavesTheRestOfTheScreenAlone) {
    tolvan::Options options = memories({0}, {});
    options.images.width = 3;
    options.images.height = 2;
    tolvan::TestHost host(options);
    EXPECT_EQ(Lib_user317(), 3);
    EXPECT_EQ(Lib_user318(), 2);
    auto *gray = static_cast<uint8_t *>(Lib_graymemaddr(0));
    // Rows are packed at the image's own width, not the screen's: the six bytes are two rows of
    // three, and byte 3 is the pixel (0, 1). 0xFC shows as 0x3F, which has the bit 0x01 counted
    // below.
    for (int i = 0; i < 6; ++i) gray[i] = 0xFC;
    look(host);
    EXPECT_EQ(host.count_set(0x01), 6);
    // The same count inside the 3 x 2 corner as on the whole screen proves that no pixel outside
    // it was set.
    EXPECT_EQ(host.count_set(0x01, {0, 0, 2, 1}), 6);
}

// The channels with a level pair in the shared area: 0..7, 10 and 11.
TEST(HostChannel, AcceptsOnlyChannelsWithAPair) {
    tolvan::TestHost host;
    // Runs one past both ends and through the gap at 8 and 9.
    for (int32_t c = -1; c <= 12; ++c) {
        bool paired = (c >= 0 && c <= 7) || c == 10 || c == 11;
        EXPECT_EQ(Lib_user216(c), paired ? 0 : -1) << c;
    }
}

// ---- PGM files --------------------------------------------------------------------------------

// Named after the process: other test runs may share the temporary folder.
std::string write_file(const std::string &name, const std::string &content) {
    std::string path = testing::TempDir() + "zenthrak-" + std::to_string(getpid()) + "-" + name;
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // its path is returned. Binary mode keeps the pixel bytes unchanged on every platform.
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(HostPgm, LoadsAnImageScaledToItsMaxval) {
    tolvan::Options options = memories({}, {});
    options.images.width = 3;
    options.images.height = 2;
    // The pixels are given with their length, 6, because the first one is a zero byte and a plain
    // C string would end there.
    std::string path = write_file("good.pgm", std::string("P5\n# a comment\n3 2\n15\n") +
                                                  std::string("\x00\x0F\x05\x0A\x01\x0F", 6));
    const tolvan::ImageFiles files = {{{4, path}}, {}};
    // Adds memory 4 to the options, which list none. It must come before the host is built from
    // them, while the loading needs the finished host.
    tolvan::make_present(options.images, files);
    tolvan::TestHost host(options);
    std::string error;
    ASSERT_TRUE(tolvan::load_image_files(host.host(), files, error)) << error;
    auto *gray = static_cast<uint8_t *>(Lib_graymemaddr(4)); // made present by the file
    ASSERT_NE(gray, nullptr);
    // Scaled by 255 / 15 = 17: 5 becomes 85, 10 becomes 170, 1 becomes 17, and 15 reaches the full
    // 255.
    EXPECT_EQ(std::vector<int>(gray, gray + 6), (std::vector<int>{0, 255, 85, 170, 17, 255}));
    std::remove(path.c_str());
}

TEST(HostPgm, RejectsABadFileWithAClearMessage) {
    struct Case {
        const char *name;
        std::string content, message;
    };
    // Six bytes of value 16 fill a 3 x 2 image exactly, so most cases are wrong in one point
    // alone. The size case has 2 x 3 pixels, also six; the one with maxval 65535 gets twelve
    // bytes, two a pixel; and 16 is just above the maxval of 15.
    const std::string pixels(6, '\x10');
    const Case cases[] = {
        {"ascii.pgm", "P2\n3 2\n255\n1 2 3 4 5 6\n", "not a binary PGM image"},
        {"header.pgm", "P5\n3\n", "header (width, height, maxval) is malformed"},
        {"wide.pgm", "P5\n3 2\n65535\n" + pixels + pixels, "maxval 65535 is not supported"},
        {"zero.pgm", "P5\n3 2\n0\n" + pixels, "maxval 0 is not supported"},
        {"size.pgm", "P5\n2 3\n255\n" + pixels, "the image is 2 x 3; the image memories are 3 x 2"},
        {"above.pgm", "P5\n3 2\n15\n" + pixels, "pixel 0 is 16, above maxval 15"},
        {"short.pgm", "P5\n3 2\n255\n" + pixels.substr(1), "the pixels end early (5 of 6 bytes)"},
        {"empty.pgm", "", "not a binary PGM image"},
    };
    for (auto &c : cases) {
        tolvan::Options options = memories({}, {});
        options.images.width = 3;
        options.images.height = 2;
        std::string path = write_file(c.name, c.content);
        const tolvan::ImageFiles files = {{{0, path}}, {}};
        tolvan::make_present(options.images, files);
        tolvan::TestHost host(options);
        std::string error;
        EXPECT_FALSE(tolvan::load_image_files(host.host(), files, error)) << c.name;
        // The message has to begin with the file's path, so that the user can tell which of
        // several images failed; the reason may stand anywhere after it.
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.message), std::string::npos) << error;
        EXPECT_EQ(static_cast<uint8_t *>(Lib_graymemaddr(0))[0], 0) << c.name; // left alone
        std::remove(path.c_str());
    }
    tolvan::Options options;
    const tolvan::ImageFiles files = {{{0, testing::TempDir() + "no-such-file.pgm"}}, {}};
    tolvan::TestHost host(options);
    std::string error;
    int status = 0;
    // The optional last argument receives the exit status for the failure, here that of an input
    // that cannot be read.
    EXPECT_FALSE(tolvan::load_image_files(host.host(), files, error, &status));
    EXPECT_EQ(status, tolvan::kExitNoInput);
    EXPECT_NE(error.find("cannot read the image"), std::string::npos);
}

// ---- Options ----------------------------------------------------------------------------------

TEST(HostImageOptions, ParseOrExplainWhatIsWrong) {
    struct Case {
        std::vector<std::string> args;
        // Just the start of the message, as far as the case gives it.
        std::string error; // empty: accepted
    };
    const Case cases[] = {
        {{"--gray-memories", "0,3,7"}, ""},
        {{"--gray-memories", "none"}, ""},
        {{"--gray-memories", "16"}, "--gray-memories takes memory numbers 0 to 15"},
        {{"--binary-memories", "1,,2"}, "--binary-memories takes memory numbers 0 to 15"},
        {{"--image-size", "511x479"}, ""},
        {{"--image-size", "513x480"}, "--image-size must be WxH with W from 1 to 512"},
        {{"--image-size", "0x10"}, "--image-size must be WxH"},
        {{"--image-size", "100"}, "--image-size must be WxH"},
        {{"--gray-image", "3:a.pgm"}, ""},
        {{"--gray-image", "a.pgm"}, "--gray-image must be N:FILE with N"},
        {{"--gray-image", "16:a.pgm"}, "--gray-image must be N:FILE with N"},
        {{"--gray-image", "2:"}, "--gray-image must be N:FILE with N"},
    };
    for (auto &c : cases) {
        tolvan::Command command;
        std::string error;
        bool ok = tolvan::parse_command_line(c.args, command, error);
        EXPECT_EQ(ok, c.error.empty()) << c.args[1];
        // For an accepted case this compares two empty strings and holds whatever the parser
        // wrote, so the check of ok above carries those cases.
        EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.args[1];
    }
    tolvan::Command command;
    std::string error;
    ASSERT_TRUE(tolvan::parse_command_line({"--gray-memories", "7,3,7", "--binary-memories", "none",
                                            "--image-size", "20x10", "--gray-image", "5:x:y.pgm"},
                                           command, error));
    // The repeated 7 is dropped and the order of first mention kept; the numbers are not sorted.
    EXPECT_EQ(command.host.images.gray, (std::vector<int>{7, 3}));
    EXPECT_TRUE(command.host.images.binary.empty());
    EXPECT_EQ(command.host.images.width, 20);
    EXPECT_EQ(command.host.images.height, 10);
    // Has to hold before the entry is read below.
    ASSERT_EQ(command.pictures.gray.size(), 1u);
    EXPECT_EQ(command.pictures.gray[0].memory, 5);
    // The split is at the first colon, so a file name may contain colons itself.
    EXPECT_EQ(command.pictures.gray[0].path, "x:y.pgm");
}

} // namespace
