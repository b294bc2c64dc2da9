// The current region: its record's fields, its rectangle and the levels of the level set it
// names. The setters rewrite the whole record, so the record's own checks decide the result.
#include <cstring>

#include "area.h"
#include "settings.h"

namespace L = layout;

namespace {

// The buffers the text getters hand out, one each, the memory names sharing one.
RegionRecord name_buffer, memory_buffer, extra_buffer;

int32_t current_region(void) { return area::read_word(L::CURRENT_REGION); }

// Copies the current region's record into `copy`; false (copy untouched) when the current
// region is out of range.
bool fetch_current(RegionRecord *copy) { return Lib_getregionrecord(current_region(), copy) == 0; }

// The read-modify-write cycle: the current region's record copied out, changed, handed back
// whole to the record setter; -1 when the current region is out of range.
template <typename Change>
int32_t rewrite(Change change) {
    int32_t region = current_region();
    RegionRecord copy;
    if (Lib_getregionrecord(region, &copy) != 0) return -1;
    change(copy);
    return Lib_setregionrecord(region, &copy);
}

// A text of at most 12 bytes and its zero over the field at byte `field` of the record; the
// field's later bytes stay as they were.
int32_t rewrite_text(size_t field, const char *text) {
    if (!checks::short_text(text, 13)) return -1;
    return rewrite([&](RegionRecord &r) {
        std::memcpy(reinterpret_cast<char *>(&r) + field, text, std::strlen(text) + 1);
    });
}

// Refreshes `buffer` from the current region; an empty buffer when the region is out of range,
// so no stale text of another region is handed out.
const char *refreshed(RegionRecord *buffer, const char *field) {
    if (!fetch_current(buffer)) std::memset(buffer, 0, sizeof *buffer);
    return field;
}

// The offset of the current region's level set's words; false for a region, or a level-set
// index, out of range (index 4 would reach into the current-region word and the first region).
bool current_level_set(uint32_t *offset) {
    int32_t region = current_region();
    if (!L::REGIONS.holds(region)) return false;
    int32_t index = area::read_word(L::REGIONS.at(region) + offsetof(RegionRecord, level_set));
    if (!L::LEVEL_SETS.holds(index)) return false;
    *offset = L::LEVEL_SETS.at(index);
    return true;
}

uint32_t current_rect_offset(void) {
    return L::REGIONS.at(current_region()) + offsetof(RegionRecord, left);
}

} // namespace

extern "C" {

int32_t Lib_setregionname(const char *text) {
    return rewrite_text(offsetof(RegionRecord, name), text);
}
const char *Lib_getregionname(void) { return refreshed(&name_buffer, name_buffer.name); }

int32_t Lib_setmemoryname(int32_t which, const char *text) {
    return rewrite_text(which == 0 ? offsetof(RegionRecord, gray_memory)
                                   : offsetof(RegionRecord, binary_memory),
                        text);
}
const char *Lib_getmemoryname(int32_t which) {
    return refreshed(&memory_buffer,
                     which == 0 ? memory_buffer.gray_memory : memory_buffer.binary_memory);
}

int32_t Lib_setregionextra(const char *text) {
    return rewrite_text(offsetof(RegionRecord, extra), text);
}
const char *Lib_getregionextra(void) { return refreshed(&extra_buffer, extra_buffer.extra); }

int32_t Lib_setregionlevelset(int32_t index) {
    return rewrite([&](RegionRecord &r) { r.level_set = index; });
}
int32_t Lib_getregionlevelset(void) {
    RegionRecord copy{};
    fetch_current(&copy);
    return copy.level_set;
}

int32_t Lib_setregionbounds(int32_t left, int32_t top, int32_t right, int32_t bottom) {
    if (!checks::image_rect_ok(left, top, right, bottom)) return -1;
    return rewrite([&](RegionRecord &r) {
        r.left = left;
        r.top = top;
        r.right = right;
        r.bottom = bottom;
    });
}
void Lib_getregionbounds(int32_t *left, int32_t *top, int32_t *right, int32_t *bottom) {
    RegionRecord copy;
    if (!fetch_current(&copy)) return;
    *left = copy.left;
    *top = copy.top;
    *right = copy.right;
    *bottom = copy.bottom;
}

int32_t Lib_setregionrect(const int32_t rect[4]) {
    if (!checks::image_rect_ok(rect[0], rect[1], rect[2], rect[3])) return -1;
    if (!L::REGIONS.holds(current_region())) return -1;
    area::write_rect(current_rect_offset(), rect[0], rect[1], rect[2], rect[3]);
    return 0;
}
void Lib_getregionrect(int32_t rect[4]) {
    if (!L::REGIONS.holds(current_region())) return;
    area::read_rect(current_rect_offset(), &rect[0], &rect[1], &rect[2], &rect[3]);
}

int32_t Lib_setregionlevels(int32_t mode, int32_t level_a, int32_t level_b) {
    if (!checks::in_range(mode, 0, 6) || !checks::in_range(level_a, 0, 255) ||
        !checks::in_range(level_b, 0, 255))
        return -1;
    uint32_t set;
    if (!current_level_set(&set)) return -1;
    area::write_word(set + offsetof(LevelSet, mode), mode);
    area::write_word(set + offsetof(LevelSet, level_a), level_a);
    area::write_word(set + offsetof(LevelSet, level_b), level_b);
    return 0;
}
void Lib_getregionlevels(int32_t *mode, int32_t *level_a, int32_t *level_b) {
    uint32_t set;
    if (!current_level_set(&set)) return;
    *mode = area::read_word(set + offsetof(LevelSet, mode));
    *level_a = area::read_word(set + offsetof(LevelSet, level_a));
    *level_b = area::read_word(set + offsetof(LevelSet, level_b));
}

} // extern "C"
