// zenthrak with a gray image loaded into a memory: shown beneath the application's planes,
// and a bad or missing file refused before the run starts.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status;
    std::string err;
};

// Each test names its own files: ctest runs tests side by side.
Outcome run_zenthrak(const std::string &tag, const std::string &args) {
    fs::create_directories(E2E_OUT);
    const std::string err = std::string(E2E_OUT) + "/" + tag + ".err";
    int raw = std::system((std::string(ZENTHRAK_BINARY) + " " + args + " 2>" + err).c_str());
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, text.str()};
}

std::string write(const std::string &name, const std::string &content) {
    fs::create_directories(E2E_OUT);
    std::string path = std::string(E2E_OUT) + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

std::vector<uint8_t> dump_pixels(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int w, h, maxval;
    in >> magic >> w >> h >> maxval;
    in.get();
    std::vector<uint8_t> px(static_cast<size_t>(w) * h);
    in.read(reinterpret_cast<char *>(px.data()), static_cast<std::streamsize>(px.size()));
    return px;
}

TEST(GrayImage, IsShownBeneathTheApplication) {
    std::string image(512 * 480, '\0');
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i % 512) / 2);
    const std::string pgm = write("ramp.pgm", "P5\n512 480\n255\n" + image);
    const std::string script = write("shown.script", "idle 1\n");
    const std::string dump = std::string(E2E_OUT) + "/gray_image.pgm";
    fs::remove(dump);
    Outcome r =
        run_zenthrak("shown", "--script " + script + " --gray-image 0:" + pgm + " --dump " + dump);
    EXPECT_EQ(r.status, 80) << r.err; // the script runs out while the menu waits
    auto px = dump_pixels(dump);
    ASSERT_EQ(px.size(), 512u * 480u);
    for (int x : {0, 100, 300, 511}) {
        const uint8_t level = static_cast<uint8_t>((x / 2) >> 2);
        EXPECT_EQ(px[400 * 512 + x] & 0x3F, level) << x;
    }
}

TEST(GrayImage, ABadFileIsRefusedWithBadDataAMissingOneWithNoInput) {
    const std::string bad = write("bad.pgm", "P5\n640 480\n255\n");
    const std::string script = write("refused.script", "idle 1\n");
    Outcome r = run_zenthrak("refused", "--script " + script + " --gray-image 0:" + bad);
    EXPECT_EQ(r.status, 65);
    EXPECT_NE(r.err.find(bad + ": the image is 640 x 480; the image memories are 512 x 480"),
              std::string::npos)
        << r.err;
    Outcome absent = run_zenthrak("absent", "--script " + script + " --gray-image 0:/no/such.pgm");
    EXPECT_EQ(absent.status, 66);
    EXPECT_NE(absent.err.find("/no/such.pgm: cannot read the image: No such file or directory"),
              std::string::npos);
}

} // namespace
