// zenthrak with pictures in its image memories: shown beneath the application's planes; every
// format, fit and refusal; the memories saved in each format and read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/e2e_run.h"
#include "tests/support/pictures.h"

namespace {

namespace fs = std::filesystem;

// The temporary stream is destroyed at the end of its statement, so the file is flushed and closed
// before its path is handed to a run. Binary mode keeps the picture bytes as given. Writing to a
// name again replaces the earlier content.
std::string write(const std::string &name, const std::string &content) {
    fs::create_directories(E2E_OUT);
    std::string path = std::string(E2E_OUT) + "/" + name;
    std::ofstream(path, std::ios::binary) << content;
    return path;
}

// The picture goes in as 8-bit levels and is looked for in the dumped frame as 6-bit ones, at four
// columns of one row.
TEST(GrayImage, IsShownBeneathTheApplication) {
    std::string image(512 * 480, '\0');
    // A horizontal ramp, the same on every row: two neighbouring columns share a level, so 512
    // columns cover 0 to 255. Column 300 holds 150.
    for (size_t i = 0; i < image.size(); ++i) image[i] = static_cast<char>((i % 512) / 2);
    const std::string pgm = write("ramp.pgm", "P5\n512 480\n255\n" + image);
    const std::string script = write("shown.script", "idle 1\n");
    e2e::Outcome r = e2e::run("gray_image_shown", {"--script", script, "--gray-image", "0:" + pgm,
                                                   "--dump", "gray_image.pgm"});
    EXPECT_EQ(r.status, 80) << r.err; // the script runs out while the menu waits
    const e2e::Frame frame = r.frame("gray_image.pgm");
    // Checked with ASSERT so that a frame of another size ends the test before any pixel is looked
    // up.
    ASSERT_EQ(frame.pixels.size(), 512u * 480u);
    for (int x : {0, 100, 300, 511}) {
        // The low six bits of a dumped pixel are expected to hold the top six bits of the level:
        // column 300 has level 150, and 150 >> 2 is 37. The mask leaves the pixel's upper two bits
        // out of the comparison.
        const uint8_t level = static_cast<uint8_t>((x / 2) >> 2);
        EXPECT_EQ(frame.at(x, 400) & 0x3F, level) << x;
    }
}

// Each picture loaded into memory 0 of a 4 x 2 image (--image-size), the memory read back
// through --save-gray (--save-binary for a binary one) as the application quits.
TEST(Pictures, EveryFormatFitAndRefusal) {
    using pictures::PngColour;
    auto gray_png = [](int w, int h, std::vector<uint16_t> levels) {
        return pictures::png(w, h, PngColour::Gray, 8, std::move(levels));
    };
    // A 6 x 4 picture whose level is ten times its index, so a level tells where it came from. The
    // centred 4 x 2 crop takes columns 1 to 4 of rows 1 and 2, indices 7 to 10 and 13 to 16, which
    // gives 70 to 100 and 130 to 160.
    const std::vector<uint16_t> wide = {0,   10,  20,  30,  40,  50,  60,  70,  80,  90,  100, 110,
                                        120, 130, 140, 150, 160, 170, 180, 190, 200, 210, 220, 230};
    std::string corrupt = gray_png(4, 2, std::vector<uint16_t>(8, 1));
    // Offset 41 is the 8-byte signature, the 25-byte IHDR chunk and the 8 bytes of length and type
    // that open the next chunk. A zero there does not name the deflate method, so the zlib header
    // is invalid.
    corrupt[41] = 0; // the zlib stream's first byte
    std::string oversized = gray_png(1, 1, {0});
    // Bytes 16 to 23 are IHDR's width and height, big-endian: 0x2000 is 8192. The product,
    // 67108864, is above the limit of 33554432, though the file itself holds a single pixel. The
    // length is passed to std::string because the bytes contain zeros.
    oversized.replace(16, 8, std::string("\x00\x00\x20\x00\x00\x00\x20\x00", 8)); // 8192 x 8192
    // A non-empty message marks a refusal, and levels is then not looked at. The "p.img" in
    // message and options stands for the real path, which is known only once the loop has written
    // the file.
    struct Case {
        const char *name;
        std::string file;
        std::vector<std::string> options;
        int status;
        std::string message;     // the error line, or empty
        std::vector<int> levels; // memory 0 after the run
    };
    // Colour becomes weighted gray: pure red 76, green 150, blue 29. Alpha blends towards black,
    // so blue at alpha 51 gives 29 * 51 / 255, about 6. Sixteen-bit levels keep their high byte:
    // 0xABCD becomes 171, and 0x00FF becomes 0. Scaling down averages, so the block 0, 2, 0, 2
    // gives 1; scaling up repeats pixels. A binary memory splits between 127, which becomes 0, and
    // 128, which becomes 255.
    const Case cases[] = {
        {"gray_png",
         gray_png(4, 2, {0, 1, 2, 3, 252, 253, 254, 255}),
         {},
         0,
         "",
         {0, 1, 2, 3, 252, 253, 254, 255}},
        {"colour_png_with_alpha",
         pictures::png(4, 2, PngColour::Rgba, 8,
                       {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255,
                        255, 0, 0, 0,   0, 255, 0, 128, 0, 0, 255, 51,  255, 255, 255, 128}),
         {},
         0,
         "",
         {76, 150, 29, 255, 0, 75, 6, 128}},
        {"png_16_bit",
         pictures::png(4, 2, PngColour::Gray, 16,
                       {0x0000, 0x00FF, 0x0100, 0x7FFF, 0x8000, 0xABCD, 0xFEFF, 0xFFFF}),
         {},
         0,
         "",
         {0, 0, 1, 127, 128, 171, 254, 255}},
        {"bmp",
         pictures::bmp(4, 2, {255, 0, 0, 0,  255, 0,  0,   0,   255, 255, 255, 255,
                              0,   0, 0, 10, 20,  30, 128, 128, 128, 200, 100, 50}),
         {},
         0,
         "",
         {76, 150, 29, 255, 0, 18, 128, 124}},
        {"jpeg",
         pictures::jpeg(4, 2, 1, std::vector<uint8_t>(8, 90)),
         {},
         0,
         "",
         {90, 90, 90, 90, 90, 90, 90, 90}},
        {"wrong_size",
         gray_png(6, 4, wide),
         {},
         65,
         "p.img: the image is 6 x 4; the image memories are 4 x 2",
         {}},
        {"wrong_size_exact",
         gray_png(6, 4, wide),
         {"--image-fit", "exact"},
         65,
         "p.img: the image is 6 x 4; the image memories are 4 x 2",
         {}},
        {"wrong_size_cropped",
         gray_png(6, 4, wide),
         {"--image-fit", "crop"},
         0,
         "",
         {70, 80, 90, 100, 130, 140, 150, 160}},
        {"wrong_size_scaled",
         gray_png(8, 4, {0,   2,   4, 6, 8,  10, 12, 14, 0, 2, 4, 6, 8,  10, 12, 14,
                         100, 100, 0, 0, 50, 50, 0,  0,  0, 0, 0, 0, 50, 50, 0,  0}),
         {"--image-fit", "scale"},
         0,
         "",
         {1, 5, 9, 13, 50, 0, 50, 0}},
        {"smaller_cropped",
         gray_png(2, 2, {1, 2, 3, 4}),
         {"--image-fit", "crop"},
         65,
         "p.img: the image is 2 x 2, smaller than the image memories (4 x 2) that --image-fit "
         "crop cuts it to",
         {}},
        {"smaller_scaled",
         gray_png(2, 1, {10, 200}),
         {"--image-fit", "scale"},
         0,
         "",
         {10, 10, 200, 200, 10, 10, 200, 200}},
        {"corrupt_png",
         corrupt,
         {},
         65,
         "p.img: cannot decode the PNG picture: bad zlib header",
         {}},
        {"oversized_header",
         oversized,
         {"--image-fit", "scale"},
         65,
         "p.img: the image is 8192 x 8192, more than the 33554432 pixels a picture may have",
         {}},
        {"binary_image",
         gray_png(4, 2, {0, 127, 128, 255, 255, 128, 127, 0}),
         {"--binary-image", "0:p.img"},
         0,
         "",
         {0, 0, 255, 255, 255, 255, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Each picture is named .img whatever its format, so the format has to be recognised from
        // the content.
        const fs::path picture = fs::path(E2E_OUT) / (std::string(c.name) + ".img");
        write(picture.filename().string(), c.file);
        // A binary case is known by its first option, so --binary-image must stay at the front of
        // its options list.
        const bool binary = !c.options.empty() && c.options[0] == "--binary-image";
        std::vector<std::string> args = {"--script",
                                         e2e::script("quit.script"),
                                         "--image-size",
                                         "4x2",
                                         binary ? "--save-binary" : "--save-gray",
                                         "0:m.pgm"};
        if (binary)
            args.insert(args.end(), {"--binary-image", "0:" + picture.string()});
        else
            args.insert(args.end(), {"--gray-image", "0:" + picture.string()});
        // The first two options of a binary case are the flag and its "0:p.img", already added
        // above with the real path. Other cases pass on all their options, such as --image-fit
        // crop.
        for (size_t i = binary ? 2 : 0; i < c.options.size(); ++i) args.push_back(c.options[i]);
        e2e::Outcome r = e2e::run("picture_" + std::string(c.name), args);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (!c.message.empty()) {
            // substr(5) drops the five characters of "p.img" and keeps the rest from the colon on,
            // so the real path can take their place. The whole of standard error must equal this
            // one line.
            const std::string line = "zenthrak: " + picture.string() + c.message.substr(5) + "\n";
            EXPECT_EQ(r.err, line);
            EXPECT_FALSE(fs::exists(r.dir / "m.pgm")); // refused before anything is written
            continue;
        }
        const e2e::Frame memory = r.frame("m.pgm");
        EXPECT_EQ(std::vector<int>(memory.pixels.begin(), memory.pixels.end()), c.levels);
    }
}

// Saves in each format, from the script at its line and from the options as the run ends:
// read back (the PNG with stb's reader) they are the memory; loaded again, the same memory.
TEST(Pictures, SavesInEachFormatReadBack) {
    // The levels sit on both sides of the binary split: 127 turns to 0 and 128 to 255, which gives
    // the binary list below.
    const std::vector<uint16_t> levels = {0, 1, 127, 128, 200, 254, 255, 9};
    write("saves.img", pictures::png(4, 2, pictures::PngColour::Gray, 8, levels));
    write("saves.script", "save gray 0 g.png\nsave gray 0 g.pgm\nsave binary 0 b.png\n"
                          "save binary 0 b.pgm\nexec 470 10\n");
    const std::string picture = std::string(E2E_OUT) + "/saves.img";
    // One picture fills both the gray and the binary memory 0. The script writes the g and b files
    // while the options write e.png and f.PGM; the capital extension checks that the format is
    // chosen whatever the letter case.
    e2e::Outcome r = e2e::run(
        "picture_saves", {"--script", std::string(E2E_OUT) + "/saves.script", "--image-size", "4x2",
                          "--gray-image", "0:" + picture, "--binary-image", "0:" + picture,
                          "--save-gray", "0:e.png", "--save-binary", "0:f.PGM"});
    // The checks below read the saved files, so a failed run stops the test here.
    ASSERT_EQ(r.status, 0) << r.err;
    const std::vector<int> gray(levels.begin(), levels.end());
    const std::vector<int> binary = {0, 0, 0, 255, 255, 255, 255, 0};
    for (const char *name : {"g.png", "e.png", "b.png"}) {
        SCOPED_TRACE(name);
        const pictures::Gray8 png = pictures::read_png(e2e::read_file(r.dir / name));
        EXPECT_EQ(png.width, 4);
        EXPECT_EQ(png.height, 2);
        // Among the PNG files only b.png comes from the binary memory; e.png was saved by
        // --save-gray.
        EXPECT_EQ(std::vector<int>(png.levels.begin(), png.levels.end()),
                  name[0] == 'b' ? binary : gray);
    }
    for (const char *name : {"g.pgm", "b.pgm", "f.PGM"}) {
        SCOPED_TRACE(name);
        const e2e::Frame pgm = r.frame(name);
        // Here g.pgm is the gray one, and f.PGM was saved by --save-binary.
        EXPECT_EQ(std::vector<int>(pgm.pixels.begin(), pgm.pixels.end()),
                  name[0] == 'g' ? gray : binary);
    }
    // The round trip: g.png is loaded by a second run and saved as PGM, which must match the PGM
    // the first run saved from the same memory.
    e2e::Outcome again =
        e2e::run("picture_saves_again",
                 {"--script", e2e::script("quit.script"), "--image-size", "4x2", "--gray-image",
                  "0:" + (r.dir / "g.png").string(), "--save-gray", "0:m.pgm"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.frame("m.pgm").pixels, r.frame("g.pgm").pixels);
}

// A memory that is not present, on the command line and in a script; a name of no format.
TEST(Pictures, SavesRefusedBeforeTheRun) {
    write("absent.script", "exec 470 10\nsave binary 3 x.png\n");
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string message;
    };
    const Case cases[] = {
        {{"--script", e2e::script("quit.script"), "--save-gray", "4:x.png"},
         64,
         "zenthrak: --save-gray: gray memory 4 is not present\n"
         "Try 'zenthrak --help' for the options.\n"},
        {{"--script", std::string(E2E_OUT) + "/absent.script"},
         65,
         "zenthrak: " + std::string(E2E_OUT) +
             "/absent.script:2: binary memory 3 is not present\n"},
        {{"--script", e2e::script("quit.script"), "--save-binary", "0:x.jpg"},
         64,
         "zenthrak: --save-binary saves a memory as FILE.png or FILE.pgm, not 'x.jpg'\n"
         "Try 'zenthrak --help' for the options.\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        std::vector<std::string> args = c.args;
        args.insert(args.end(), {"--trace", "t.jsonl"});
        e2e::Outcome r = e2e::run("picture_save_refused", args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.message);
        EXPECT_FALSE(fs::exists(r.dir / "t.jsonl"));
    }
}

} // namespace
