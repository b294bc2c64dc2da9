// The glyphs of the codes where code page 932 and JIS X 0208 name different characters: each
// drawn full width where a full-width glyph reads right (the wave dash at mid-height, not a
// tilde at the top of its cell), as the host's font table chose them.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/case_names.h"
#include "tolvan/device/planes.h"

namespace {

struct GlyphCase {
    const char *name;
    const char *sjis;
    // The glyph's 16 rows as Unifont writes them (4 hex digits a row, or 2 for a half-width
    // glyph, in the left half of the two cells); the last row is not drawn.
    const char *rows;
};
PRINT_BY_NAME(GlyphCase)

// Row r of a glyph given in hex, as 16 pixels with bit 15 the leftmost.
unsigned row_of(const std::string &hex, int r) {
    const int digits = hex.size() == 64 ? 4 : 2;
    const unsigned v = std::stoul(hex.substr(r * digits, digits), nullptr, 16);
    return digits == 4 ? v : v << 8;
}

TEST(TolvanGlyphs, CodesWhereTheTwoMappingsDisagree) {
    const GlyphCase cases[] = {
        {"0x8160 wave dash, U+301C", "\x81\x60",
         "0000000000000000000000003E004182007C0000000000000000000000000000"},
        {"0x8161 parallel, U+2225 (no full-width glyph either way)", "\x81\x61",
         "00000000242424242424242424240000"},
        {"0x817C minus, U+FF0D", "\x81\x7C",
         "000000000000000000000000000007E007E00000000000000000000000000000"},
        {"0x8191 cent, U+FFE0", "\x81\x91",
         "00000000000000000000002003E004500880088009000900061003E004000000"},
        {"0x8192 pound, U+FFE1", "\x81\x92",
         "000000F0030804040400040004007FF0040002003A0046024584387800000000"},
        {"0x81CA not, U+FFE2", "\x81\xCA",
         "0000000000000000000000003FFC000400040004000400000000000000000000"},
    };
    for (const GlyphCase &c : cases) {
        SCOPED_TRACE(c.name);
        tolvan::Screen screen;
        EXPECT_EQ(screen.text(0, 0, c.sjis), 2);
        for (int r = 0; r < tolvan::kCellHeight; ++r) {
            unsigned drawn = 0;
            for (int x = 0; x < 16; ++x)
                if (screen.at(x, r) & tolvan::kTextPlane) drawn |= 0x8000u >> x;
            EXPECT_EQ(drawn, row_of(c.rows, r)) << "row " << r;
        }
    }
}

} // namespace
