// The host dialog's state: every dialog the module opened with 1020 and has not closed with
// 1021, by handle. Handles are never reused within a run, so a stale one is told apart from
// a live one.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

#include "tolvan/device/planes.h"

namespace tolvan {

struct Dialog {
    std::string text;         // at most 40 bytes (1030)
    int32_t value = 0;        // shown in the value field (1022)
    int field_cells = 9;      // width of the value field in cells
    int max_digits = 9;       // a value needing more digits shows '#' in every cell
    int x = 0, y = 0;         // top-left corner (1053)
    int pad_x = 5, pad_y = 5; // inner margins in pixels
    bool placed = false;      // 1053 was called: the dialog may run
    bool shown = false;       // on the screen since 1051, until 1042 or 1021
    Screen::Saved under;      // the text plane it covers while shown
};

struct DialogTable {
    static constexpr size_t kMaxOpen = 16;
    std::map<int32_t, Dialog> open;
    int32_t next_handle = 1;
};

} // namespace tolvan
