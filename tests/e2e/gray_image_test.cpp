// zenthrak with a gray image loaded into a memory: shown beneath the application's planes,
// and a bad or missing file refused before the run starts.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "e2e_run.h"

namespace {

namespace fs = std::filesystem;

// A file of the test's own beside the runs' folders (ctest runs tests side by side).
std::string write(const std::string &name, const std::string &content) {
    fs::create_directories(E2E_OUT);
    std::string path = std::string(E2E_OUT) + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

TEST(GrayImage, IsShownBeneathTheApplication) {
    std::string image(512 * 480, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i % 512) / 2);
    const std::string pgm = write("ramp.pgm", "P5\n512 480\n255\n" + image);
    const std::string script = write("shown.script", "idle 1\n");
    e2e::Outcome r = e2e::run("gray_image_shown", {"--script", script, "--gray-image", "0:" + pgm,
                                                   "--dump", "gray_image.pgm"});
    EXPECT_EQ(r.status, 80) << r.err; // the script runs out while the menu waits
    const e2e::Frame frame = r.frame("gray_image.pgm");
    for (int x : {0, 100, 300, 511}) {
        const uint8_t level = static_cast<uint8_t>((x / 2) >> 2);
        EXPECT_EQ(frame.at(x, 400) & 0x3F, level) << x;
    }
}

TEST(GrayImage, ABadFileIsRefusedWithBadDataAMissingOneWithNoInput) {
    const std::string bad = write("bad.pgm", "P5\n640 480\n255\n");
    const std::string script = write("refused.script", "idle 1\n");
    e2e::Outcome r =
        e2e::run("gray_image_refused", {"--script", script, "--gray-image", "0:" + bad});
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find(bad + ": the image is 640 x 480; the image memories are 512 x 480"),
              std::string::npos)
        << r.err;
    e2e::Outcome absent =
        e2e::run("gray_image_absent", {"--script", script, "--gray-image", "0:/no/such.pgm"});
    EXPECT_EQ(absent.status, 66);
    EXPECT_NE(absent.err.find("/no/such.pgm: cannot read the image: No such file or directory"),
              std::string::npos);
}

} // namespace
