// The picture reader: every format and sample form made gray as tolvan/README.md states it,
// the fits, and every refusal with its reason, the size refused before a pixel is decoded.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "host/host.h"
#include "tests/support/pictures.h"
#include "tolvan/files/picture_reader.h"
#include "tolvan/frontends/image_files.h"
#include "tolvan/seam/test_host.h"

namespace {

using pictures::PngColour;
using tolvan::ImageFit;
using Levels = std::vector<uint8_t>;

// gray = ((299 R + 587 G + 114 B) × A + 127 500) / 255 000, worked out by hand for each case.
TEST(HostPictures, EveryFormatAndSampleFormMadeGray) {
    struct Case {
        const char *name;
        std::string file;
        int width, height;
        Levels expected;
    };
    const Case cases[] = {
        {"gray PNG", pictures::png(3, 1, PngColour::Gray, 8, {0, 128, 255}), 3, 1, {0, 128, 255}},
        {"RGB PNG: red, green, blue, a colour",
         pictures::png(4, 1, PngColour::Rgb, 8, {255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30}),
         4,
         1,
         {76, 150, 29, 18}},
        // Over black: full, half, none, a fifth of (100, 50, 200), whose gray is 82.05.
        {"RGBA PNG",
         pictures::png(
             4, 1, PngColour::Rgba, 8,
             {255, 255, 255, 255, 255, 255, 255, 128, 255, 255, 255, 0, 100, 50, 200, 51}),
         4,
         1,
         {255, 128, 0, 16}},
        {"gray and alpha PNG",
         pictures::png(3, 1, PngColour::GrayAlpha, 8, {200, 255, 200, 0, 255, 51}),
         3,
         1,
         {200, 0, 51}},
        {"16-bit gray PNG: the top 8 bits",
         pictures::png(3, 1, PngColour::Gray, 16, {0xABCD, 0x00FF, 0xFF00}),
         3,
         1,
         {0xAB, 0x00, 0xFF}},
        {"16-bit RGBA PNG",
         pictures::png(1, 1, PngColour::Rgba, 16, {0xFFFF, 0, 0, 0x80FF}),
         1,
         1,
         {38}},
        // Rows from the top although a BMP keeps them from the bottom.
        {"BMP",
         pictures::bmp(2, 2, {255, 0, 0, 255, 255, 255, 0, 0, 0, 10, 20, 30}),
         2,
         2,
         {76, 255, 0, 18}},
        {"JPEG", pictures::jpeg(8, 8, 1, Levels(64, 100)), 8, 8, Levels(64, 100)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Levels pixels;
        std::string error;
        ASSERT_TRUE(
            tolvan::decode_picture(c.file, "p", c.width, c.height, ImageFit::Exact, pixels, error))
            << error;
        EXPECT_EQ(pixels, c.expected);
    }
    // A colour JPEG is lossy: near the gray of its colour (124.2), the same on every machine.
    Levels rgb;
    for (int i = 0; i < 64; ++i) rgb.insert(rgb.end(), {200, 100, 50});
    Levels pixels;
    std::string error;
    ASSERT_TRUE(tolvan::decode_picture(pictures::jpeg(8, 8, 3, rgb), "p", 8, 8, ImageFit::Exact,
                                       pixels, error))
        << error;
    for (uint8_t p : pixels) EXPECT_NEAR(p, 124, 2);
}

TEST(HostPictures, CropTakesTheCentreScaleAveragesDownAndRepeatsUp) {
    struct Case {
        const char *name;
        int from_width, from_height;
        Levels from;
        ImageFit fit;
        int width, height;
        Levels expected;
    };
    const Case cases[] = {
        // The odd margin: one column left, two right; one row above, one below.
        {"crop",
         5,
         3,
         {0, 1, 2, 3, 4, 10, 11, 12, 13, 14, 20, 21, 22, 23, 24},
         ImageFit::Crop,
         2,
         1,
         {11, 12}},
        {"crop of the same size", 2, 1, {7, 8}, ImageFit::Crop, 2, 1, {7, 8}},
        {"scale down by whole blocks",
         4,
         2,
         {0, 10, 100, 100, 20, 30, 200, 0},
         ImageFit::Scale,
         2,
         1,
         {15, 100}},
        // 3 to 2: each output pixel weighs one whole source pixel and half of the middle one.
        {"scale down by overlaps", 3, 1, {0, 90, 180}, ImageFit::Scale, 2, 1, {30, 150}},
        {"scale rounds halves up", 2, 1, {0, 1}, ImageFit::Scale, 1, 1, {1}},
        {"scale up repeats", 2, 1, {5, 9}, ImageFit::Scale, 4, 2, {5, 5, 9, 9, 5, 5, 9, 9}},
        {"scale up one way, down the other",
         4,
         1,
         {0, 100, 200, 50},
         ImageFit::Scale,
         2,
         2,
         {50, 125, 50, 125}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint16_t> samples(c.from.begin(), c.from.end());
        Levels pixels;
        std::string error;
        ASSERT_TRUE(tolvan::decode_picture(
            pictures::png(c.from_width, c.from_height, PngColour::Gray, 8, samples), "p", c.width,
            c.height, c.fit, pixels, error))
            << error;
        EXPECT_EQ(pixels, c.expected);
    }
}

// A PNG whose header says width × height and whose pixels are garbage: refused for its size
// before decoding, or for its pixels after.
std::string png_header_only(int width, int height) {
    std::string file = pictures::png(1, 1, PngColour::Gray, 8, {0});
    for (int i = 0; i < 4; ++i) {
        file[16 + i] = static_cast<char>(static_cast<uint32_t>(width) >> (24 - 8 * i));
        file[20 + i] = static_cast<char>(static_cast<uint32_t>(height) >> (24 - 8 * i));
    }
    return file; // stb checks no CRC
}

TEST(HostPictures, EveryRefusalSaysWhy) {
    std::string bad_zlib = pictures::png(2, 1, PngColour::Gray, 8, {1, 2});
    bad_zlib[41] = 0x00; // the zlib stream's first byte, inside IDAT
    // A chunk the decoder does not know, named with a control byte: its name is in the reason.
    std::string unknown_chunk = pictures::png(2, 1, PngColour::Gray, 8, {1, 2});
    unknown_chunk.insert(33, std::string("\0\0\0\0Q\x01ZZ\0\0\0\0", 12));
    struct Case {
        const char *name;
        std::string file;
        ImageFit fit;
        std::string message; // ending in ": ": the decoder's reason follows
    };
    const Case cases[] = {
        {"no picture", "GIF89a", ImageFit::Exact,
         "p: not a binary PGM image, nor a PNG, BMP or JPEG picture"},
        {"another size", pictures::png(3, 2, PngColour::Gray, 8, std::vector<uint16_t>(6, 1)),
         ImageFit::Exact, "p: the image is 3 x 2; the image memories are 2 x 1"},
        {"a crop of a smaller picture", pictures::png(1, 1, PngColour::Gray, 8, {1}),
         ImageFit::Crop,
         "p: the image is 1 x 1, smaller than the image memories (2 x 1) that --image-fit crop "
         "cuts it to"},
        {"an oversized header, scaled", png_header_only(8000, 8000), ImageFit::Scale,
         "p: the image is 8000 x 8000, more than the 33554432 pixels a picture may have"},
        {"an oversized header, cropped", png_header_only(8000, 8000), ImageFit::Crop,
         "p: the image is 8000 x 8000, more than the 33554432 pixels a picture may have"},
        {"a header the decoder finds too large", png_header_only(100000, 100000), ImageFit::Scale,
         "p: cannot decode the PNG picture: too large"},
        {"a header of no pixels", png_header_only(0, 5), ImageFit::Scale,
         "p: cannot decode the PNG picture: 0-pixel image"},
        {"a PNG cut short", pictures::png(2, 1, PngColour::Gray, 8, {1, 2}).substr(0, 20),
         ImageFit::Exact, "p: cannot decode the PNG picture: "},
        {"an unknown chunk", unknown_chunk, ImageFit::Exact,
         "p: cannot decode the PNG picture: Q\\x01ZZ PNG chunk not known"},
        {"corrupt pixels", bad_zlib, ImageFit::Exact,
         "p: cannot decode the PNG picture: bad zlib header"},
        {"a BMP cut short", pictures::bmp(2, 1, Levels(6, 9)).substr(0, 30), ImageFit::Exact,
         "p: cannot decode the BMP picture: "},
        // The packaged decoder would write past its tables: refused before it reads the file.
        {"a JPEG Huffman table of 272 codes",
         std::string("\xFF\xD8\xFF\xC4\x01\x22\x00", 7) + std::string(16, '\x11') +
             std::string(272, '\0'),
         ImageFit::Exact,
         "p: cannot decode the JPEG picture: a Huffman table of more than 256 codes"},
        {"a JPEG of nothing", "\xFF\xD8\xFF\xD9", ImageFit::Exact,
         "p: cannot decode the JPEG picture: "},
        {"a PGM of another size", "P5\n3 1\n255\nabc", ImageFit::Exact,
         "p: the image is 3 x 1; the image memories are 2 x 1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Levels pixels;
        std::string error;
        EXPECT_FALSE(tolvan::decode_picture(c.file, "p", 2, 1, c.fit, pixels, error));
        if (c.message.back() != ' ') {
            EXPECT_EQ(error, c.message);
            continue;
        }
        EXPECT_EQ(error.substr(0, c.message.size()), c.message);
        EXPECT_GT(error.size(), c.message.size());
    }
}

TEST(HostPictures, ABinaryMemoryIsSetFromGray128Up) {
    const std::string path =
        testing::TempDir() + "zenthrak-" + std::to_string(getpid()) + "-binary.png";
    std::ofstream(path, std::ios::binary)
        << pictures::png(4, 1, PngColour::Gray, 8, {0, 127, 128, 255});
    tolvan::Options options;
    options.images.width = 4;
    options.images.height = 1;
    options.images.binary = {};
    const tolvan::ImageFiles files = {{}, {{3, path}}};
    tolvan::make_present(options.images, files);
    tolvan::TestHost host(options);
    std::string error;
    ASSERT_TRUE(tolvan::load_image_files(host.host(), files, error)) << error;
    auto *binary = static_cast<uint8_t *>(Lib_binmemaddr(3)); // made present by the file
    ASSERT_NE(binary, nullptr);
    EXPECT_EQ(Levels(binary, binary + 4), (Levels{0, 0, 1, 1}));
    std::remove(path.c_str());
}

} // namespace
