// Saved screen areas: a rectangle copied into host memory before it is drawn over, and put
// back later. The host fills and reads the buffers; the module only keeps them in slots.
#include "host/host.h"
#include "host/service_call.h"
#include "screen.h"

SavedAreaTable lib_savedareas;
static_assert(sizeof(SavedAreaTable) == SAVED_AREA_SLOTS * sizeof(void *), "50 buffer slots");

namespace {

constexpr int32_t NO_SLOT = -1;

int32_t lowest_empty_slot() {
    for (int32_t slot = 0; slot < SAVED_AREA_SLOTS; ++slot)
        if (!lib_savedareas.buffer[slot]) return slot;
    return NO_SLOT;
}

bool is_slot(int32_t slot) { return slot >= 0 && slot < SAVED_AREA_SLOTS; }

// A size the allocator cannot be asked for (beyond 32 bits) is treated as no memory.
void *allocate_area(int64_t bytes) {
    if (bytes < INT32_MIN || bytes > INT32_MAX) return nullptr;
    return Lib_memalloc(static_cast<int32_t>(bytes));
}

} // namespace

extern "C" {

// Worked in 64 bits: corners far apart must not overflow on the way.
int64_t Lib_areabytes(int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    int64_t row_bytes = (int64_t{x1} - x0 + 1) / 8 + 1;
    int64_t rows = int64_t{y1} - y0 + 1;
    return row_bytes * rows + 20;
}

int32_t Lib_savearea(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t mask) {
    int32_t slot = lowest_empty_slot();
    if (slot == NO_SLOT) return NO_SLOT;
    void *buffer = allocate_area(Lib_areabytes(x0, y0, x1, y1));
    lib_savedareas.buffer[slot] = buffer;
    if (buffer) zk::user_value(361, x0, y0, x1, y1, mask, buffer);
    zk::user_value(359, x0, y0, x1, y1, mask, int32_t{0});
    return buffer ? slot : NO_SLOT;
}

// A slot outside the table or one that holds nothing is left alone: the host is never
// handed a null buffer.
void Lib_restorearea(int32_t slot) {
    if (!is_slot(slot) || !lib_savedareas.buffer[slot]) return;
    void *buffer = lib_savedareas.buffer[slot];
    zk::user_value(365, buffer);
    Lib_memfree(buffer);
    lib_savedareas.buffer[slot] = nullptr;
}

// Forgets every slot; the buffers themselves are not released.
void Lib_clearareas(void) {
    for (int32_t slot = 0; slot < SAVED_AREA_SLOTS; ++slot) lib_savedareas.buffer[slot] = nullptr;
}

} // extern "C"
