/*
 * Splits Shift-JIS text into characters and maps each to one index that the glyph and Unicode
 * tables share. next_char decodes; cells_of and sjis_to_utf8 call it in a loop and drop the bytes
 * it reports, at least one, so they end on malformed text too. It reads text[0] unchecked, so a
 * caller tests for empty text first.
 */
#include "tolvan/device/sjis_font.h"

#include "tolvan/device/font_tables.h"

namespace tolvan {
namespace {

// The two lead ranges are packed without a gap: 0x9F gives 30 and 0xE0 gives 31.
int lead_index(unsigned char b) {
    if (b >= 0x81 && b <= 0x9F) return b - 0x81;
    if (b >= 0xE0 && b <= 0xFC) return 31 + (b - 0xE0);
    return -1;
}

void append_utf8(std::string &out, uint32_t u) {
    if (u < 0x80) {
        out += static_cast<char>(u);
    } else if (u < 0x800) {
        out += static_cast<char>(0xC0 | (u >> 6));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else if (u < 0x10000) {
        out += static_cast<char>(0xE0 | (u >> 12));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (u >> 18));
        out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (u & 0x3F));
    }
}

} // namespace

SjisChar next_char(std::string_view text) {
    auto lead = static_cast<unsigned char>(text[0]);
    int li = lead_index(lead);
    if (li >= 0 && text.size() >= 2) {
        auto trail = static_cast<unsigned char>(text[1]);
        // 0x7F is no trail byte but keeps its column: 0x82 0xA0 has lead index 1 and column 96, so
        // its index is kSingleCodes + kTrails + 96.
        if (trail >= 0x40 && trail <= 0xFC && trail != 0x7F)
            return {2, 2, font::kSingleCodes + li * font::kTrails + (trail - 0x40)};
    }
    return {1, 1, lead};
}

int64_t cells_of(std::string_view sjis) {
    int64_t cells = 0;
    while (!sjis.empty()) {
        SjisChar c = next_char(sjis);
        sjis.remove_prefix(c.bytes);
        cells += c.cells;
    }
    return cells;
}

const uint16_t *glyph_rows(int index) { return font::kRows[index]; }
int glyph_width(int index) { return font::kWidth[index]; }

std::string sjis_to_utf8(std::string_view text) {
    std::string out;
    out.reserve(text.size() * 3 / 2);
    while (!text.empty()) {
        SjisChar c = next_char(text);
        uint32_t u = font::kUnicode[c.index];
        // Index 0 is left to the table; a zero entry there becomes U+FFFD below.
        if (c.index < 0x20 && c.index > 0) u = static_cast<uint32_t>(c.index); // controls as is
        append_utf8(out, u ? u : 0xFFFD);
        text.remove_prefix(c.bytes);
    }
    return out;
}

} // namespace tolvan
