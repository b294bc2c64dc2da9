// The generated Shift-JIS font (tools/fontgen): one entry per code, the 256 single-byte codes
// first, then 60 lead bytes × 189 trail bytes. Internal to font.cpp.
#pragma once
#include <cstdint>

namespace tolvan::font {

constexpr int kSingleCodes = 256;
constexpr int kLeads = 60;
constexpr int kTrails = 189;
constexpr int kCodes = kSingleCodes + kLeads * kTrails;
constexpr int kGlyphRows = 15; // the 16th row of the source glyphs is dropped

extern const uint32_t kUnicode[kCodes];          // 0: no character
extern const uint8_t kWidth[kCodes];             // glyph width 8 or 16, 0 when none
extern const uint16_t kRows[kCodes][kGlyphRows]; // bit 15 is the leftmost pixel

} // namespace tolvan::font
