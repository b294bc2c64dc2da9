/*
 * One polling step: the caller keeps `last` between calls, so an unchanged position moves nothing.
 */
#include "follow.h"

#include "host/host.h"

namespace zk {

int32_t follow_pointer(CursorAt &last, int32_t &x, int32_t &y) {
    int32_t key = Lib_pointer(&x, &y);
    if (x != last.x || y != last.y) {
        Lib_cursormove(x, y);
        last = {x, y};
    }
    return key;
}

} // namespace zk
