// The current channel's pair of levels, found afresh from the channel word at every call.
#include "area.h"
#include "settings.h"

namespace L = layout;

namespace {

// The offset of the current channel's pair; false for a channel the host left out of range.
bool current_pair(uint32_t *offset) {
    int32_t c = area::read_word(L::CHANNEL);
    if (checks::in_range(c, 0, 3))
        *offset = L::PAIRS_LOW.at(c);
    else if (checks::in_range(c, 4, 7))
        *offset = L::PAIRS_HIGH.at(c - 4);
    else if (checks::in_range(c, 10, 11))
        *offset = L::PAIRS_EXTRA.at(c - 10);
    else
        return false;
    return true;
}

int32_t store_in_pair(uint32_t word, int32_t v, int32_t lo, int32_t hi) {
    uint32_t pair;
    if (!checks::in_range(v, lo, hi) || !current_pair(&pair)) return -1;
    area::write_word(pair + word, v);
    return 0;
}

int32_t read_from_pair(uint32_t word) {
    uint32_t pair;
    return current_pair(&pair) ? area::read_word(pair + word) : 0;
}

} // namespace

extern "C" {

int32_t Lib_setchsigned(int32_t level) { return store_in_pair(L::PAIR_SIGNED, level, -127, 127); }
int32_t Lib_getchsigned(void) { return read_from_pair(L::PAIR_SIGNED); }
int32_t Lib_setchlevel(int32_t level) { return store_in_pair(L::PAIR_LEVEL, level, 0, 255); }
int32_t Lib_getchlevel(void) { return read_from_pair(L::PAIR_LEVEL); }

} // extern "C"
