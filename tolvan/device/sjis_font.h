// Shift-JIS (code page 932) characters: their glyphs and their Unicode text.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace tolvan {

// One character of a Shift-JIS text: 1 or 2 bytes, drawn 8 or 16 pixels wide.
struct SjisChar {
    int bytes = 1;
    int cells = 1; // character cells it takes: 1 single-byte, 2 double-byte
    int index = 0; // into the font tables
};

constexpr int kGlyphHeight = 15;

// The character starting at text[0] (text non-empty). A lead byte without a trail byte, or
// with an invalid one, is taken as a single undrawable byte.
SjisChar next_char(std::string_view text);

// Character cells a Shift-JIS text takes (a double-byte character takes two): its width in
// cells wherever the host draws it.
int64_t cells_of(std::string_view sjis);

// The 15 rows of the glyph, row 0 first: bit 15 of a row is the leftmost pixel.
const uint16_t *glyph_rows(int index);
// The glyph's width: 8 or 16, 0 for no glyph.
int glyph_width(int index);

// The text as UTF-8, for traces and messages; an undecodable byte shows as U+FFFD.
std::string sjis_to_utf8(std::string_view text);

} // namespace tolvan
