// Where every setting lives in the host's shared area: byte offsets from the start of the
// block, each stated here once. Bytes not named here belong to the host and are never read
// or written by the module.
#pragma once
#include <cstddef>
#include <cstdint>

#include "settings.h"

namespace layout {

// ---- Single words ----------------------------------------------------------------------
constexpr uint32_t WORD_A = 0x0004, WORD_B = 0x0008, WORD_C = 0x000C, WORD_D = 0x0010;
constexpr uint32_t CHANNEL = 0x001C;
constexpr uint32_t WORD_E = 0x0068;
constexpr uint32_t CHOICE = 0x006C;
constexpr uint32_t PRIMARY_CODE = 0x0070;
constexpr uint32_t OUTPUT_CODE = 0x0074;
constexpr uint32_t CURRENT_PORT = 0x0078;
constexpr uint32_t SPAN_A = 0x00A8, SPAN_B = 0x00AC, SPAN_C = 0x00B0;
constexpr uint32_t OUTPUT_NUMBER = 0x00B4;
constexpr uint32_t SWITCH = 0x00C4;
constexpr uint32_t CURRENT_REGION = 0x050C;
constexpr uint32_t NUMBER_A = 0x3B10;
constexpr uint32_t NAME_A = 0x3B18;
constexpr uint32_t NUMBER_B = 0x3B2C;
constexpr uint32_t NAME_B = 0x3B30;
constexpr uint32_t WORD_F = 0x3B54, WORD_G = 0x3B68;
constexpr uint32_t COUNT_A = 0x3B70, COUNT_B = 0x3B74;
constexpr uint32_t WORD_H = 0x3B78;
constexpr uint32_t INDEX_A = 0x3B80;
constexpr uint32_t LETTER = 0x3DC4; // one byte
constexpr uint32_t INDEX_B = 0x3DCC;
constexpr uint32_t WORD_I = 0x3DD0;
constexpr uint32_t LIMIT_A = 0x73D4, LIMIT_B = 0x73D8, LIMIT_C = 0x73DC;
constexpr uint32_t SCREEN_RECT = 0x7FE8, IMAGE_RECT = 0x7FF8; // left, top, right, bottom

// ---- Tables: entry i at base + i * size, for i below count -------------------------------
struct Table {
    uint32_t base, size;
    int32_t count;
    constexpr uint32_t at(int32_t i) const { return base + uint32_t(i) * size; }
    constexpr uint32_t end() const { return at(count); }
    constexpr bool holds(int32_t i) const { return i >= 0 && i < count; }
};

constexpr Table PAIRS_LOW{0x0020, 8, 4};   // channels 0..3
constexpr Table PAIRS_HIGH{0x0044, 8, 4};  // channels 4..7
constexpr Table PAIRS_EXTRA{0x8008, 8, 2}; // channels 10, 11
constexpr Table PORTS{0x007C, sizeof(PortSettings), 2};
constexpr Table LEVEL_SETS{0x00DC, sizeof(LevelSet), 4};
constexpr Table REGIONS{0x0510, sizeof(RegionRecord), 128};
constexpr Table ENTRIES_A{0x3B84, sizeof(EntryA), 16};
constexpr Table ENTRIES_B{0x3DD4, sizeof(EntryB), 128};
constexpr Table ENTRIES_C{0x73E0, sizeof(EntryC), 128};

constexpr uint32_t PAIR_SIGNED = 0, PAIR_LEVEL = 4; // words of a channel pair
constexpr uint32_t AREA_BYTES = 0x8018;             // one past the highest byte touched

// No table reaches into the field that follows it.
static_assert(PAIRS_LOW.end() <= 0x0040 && PAIRS_HIGH.end() <= 0x0064);
static_assert(PORTS.end() <= SPAN_A && LEVEL_SETS.end() == CURRENT_REGION);
static_assert(REGIONS.end() == NUMBER_A && ENTRIES_A.end() == LETTER);
static_assert(ENTRIES_B.end() == LIMIT_A && ENTRIES_C.end() <= SCREEN_RECT);
static_assert(PAIRS_EXTRA.end() == AREA_BYTES);

} // namespace layout

// The records are copied byte for byte between the area and the caller's structure, so their
// layout must be the area's: little-endian words at these offsets, no padding.
static_assert(sizeof(PortSettings) == 20 && offsetof(PortSettings, baud_rate) == 0 &&
              offsetof(PortSettings, data_bits) == 4 && offsetof(PortSettings, option_a) == 8 &&
              offsetof(PortSettings, option_b) == 12 && offsetof(PortSettings, option_c) == 16);
static_assert(sizeof(LevelSet) == 268 && offsetof(LevelSet, mode) == 0 &&
              offsetof(LevelSet, level_a) == 4 && offsetof(LevelSet, level_b) == 8 &&
              offsetof(LevelSet, table) == 12);
static_assert(sizeof(RegionRecord) == 108 && offsetof(RegionRecord, name) == 0 &&
              offsetof(RegionRecord, gray_memory) == 16 && offsetof(RegionRecord, extra) == 32 &&
              offsetof(RegionRecord, level_set) == 48 && offsetof(RegionRecord, left) == 52 &&
              offsetof(RegionRecord, top) == 56 && offsetof(RegionRecord, right) == 60 &&
              offsetof(RegionRecord, bottom) == 64 && offsetof(RegionRecord, binary_memory) == 68);
static_assert(sizeof(EntryA) == 36 && sizeof(EntryB) == 108 && sizeof(EntryC) == 24);
