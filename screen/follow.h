// Following the pointer with the cursor: the first step of every pointer loop of the module.
// Internal to the module (C++).
#ifndef ZENTHRAK_FOLLOW_H
#define ZENTHRAK_FOLLOW_H

#include <stdint.h>

namespace zk {

// Where the cursor was last put.
struct CursorAt {
    int32_t x, y;
};

// Takes one pointer report into (x, y) and returns its key code. The cursor is moved only
// when the pointer stands elsewhere than `last`, which then follows it, so a resting pointer
// draws nothing.
int32_t follow_pointer(CursorAt &last, int32_t &x, int32_t &y);

} // namespace zk

#endif
