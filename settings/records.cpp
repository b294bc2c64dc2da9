// The records kept in tables: every check first, then the whole record or nothing.
#include "area.h"
#include "settings.h"

using checks::in_range;
namespace L = layout;

namespace {

// Does not check `i`, so each setter tests it with `holds` first: entry 4 of LEVEL_SETS would
// start at 0x00DC + 4 * 268 = 0x050C, the current-region word.
template <typename Record>
int32_t store_record(const L::Table &table, int32_t i, const Record *record) {
    area::write_bytes(table.at(i), record, sizeof(Record));
    return 0;
}

template <typename Record>
int32_t fetch_record(const L::Table &table, int32_t i, Record *record) {
    // On a bad index `record` keeps what it held, so a caller that ignores the -1 must clear its
    // copy beforehand.
    if (!table.holds(i)) return -1;
    area::read_bytes(table.at(i), record, sizeof(Record));
    return 0;
}

// Bytes after a field's zero are not examined, yet they are stored with the record.
bool region_texts_ok(const RegionRecord &r) {
    return checks::short_text(r.name, sizeof r.name) &&
           checks::short_text(r.gray_memory, sizeof r.gray_memory) &&
           checks::short_text(r.binary_memory, sizeof r.binary_memory) &&
           checks::short_text(r.extra, sizeof r.extra);
}

} // namespace

extern "C" {

int32_t Lib_setportsettings(int32_t port, const PortSettings *s) {
    // The single-field setters rewrite through here too, so one bad stored field blocks changes to
    // the others: with a stored baud rate of 0, new data bits are refused until the rate is set.
    // option_c is not checked.
    if (!checks::in_list(checks::BAUD_RATES, s->baud_rate) ||
        !checks::in_list(checks::DATA_BITS, s->data_bits) || !in_range(s->option_a, 0, 2) ||
        !in_range(s->option_b, 0, 2) || !L::PORTS.holds(port))
        return -1;
    return store_record(L::PORTS, port, s);
}
int32_t Lib_getportsettings(int32_t port, PortSettings *s) {
    return fetch_record(L::PORTS, port, s);
}

int32_t Lib_setlevelset(int32_t index, const LevelSet *set) {
    if (!L::LEVEL_SETS.holds(index) || !in_range(set->mode, 0, 6) ||
        !in_range(set->level_a, 0, 255) || !in_range(set->level_b, 0, 255))
        return -1;
    return store_record(L::LEVEL_SETS, index, set);
}
int32_t Lib_getlevelset(int32_t index, LevelSet *set) {
    return fetch_record(L::LEVEL_SETS, index, set);
}

int32_t Lib_setregionrecord(int32_t region, const RegionRecord *r) {
    // The rectangle comes last because its check may ask the host for sizes.
    if (!L::REGIONS.holds(region) || !region_texts_ok(*r) || !in_range(r->level_set, 0, 4) ||
        !checks::image_rect_ok(r->left, r->top, r->right, r->bottom))
        return -1;
    return store_record(L::REGIONS, region, r);
}
int32_t Lib_getregionrecord(int32_t region, RegionRecord *r) {
    return fetch_record(L::REGIONS, region, r);
}

int32_t Lib_setentrya(int32_t index, const EntryA *e) {
    const int32_t *w = e->word;
    // Needs 0 <= w[4] < w[3], so w[3] is at least 1: with w[3] = 3, w[4] may be 0, 1 or 2.
    if (!L::ENTRIES_A.holds(index) || w[4] < 0 || w[4] >= w[3] || !in_range(w[2], 0, 7) ||
        !in_range(w[5], 0, 3600))
        return -1;
    return store_record(L::ENTRIES_A, index, e);
}
int32_t Lib_getentrya(int32_t index, EntryA *e) { return fetch_record(L::ENTRIES_A, index, e); }

int32_t Lib_setentryb(int32_t index, const EntryB *e) {
    const int32_t *w = e->word;
    // w[2] passes as 3 or 11 but not as 4 to 10; w[4] has a lower bound only.
    if (!L::ENTRIES_B.holds(index) || !checks::in_list(checks::ENTRY_B_KINDS, w[2]) || w[4] < 0 ||
        !in_range(w[3], 1, 9) || !in_range(w[1], 1, 50))
        return -1;
    return store_record(L::ENTRIES_B, index, e);
}
int32_t Lib_getentryb(int32_t index, EntryB *e) { return fetch_record(L::ENTRIES_B, index, e); }

int32_t Lib_setentryc(int32_t index, const EntryC *e) {
    // The words are stored unchecked; only the index can be refused.
    if (!L::ENTRIES_C.holds(index)) return -1;
    return store_record(L::ENTRIES_C, index, e);
}
int32_t Lib_getentryc(int32_t index, EntryC *e) { return fetch_record(L::ENTRIES_C, index, e); }

} // extern "C"
