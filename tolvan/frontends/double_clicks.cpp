/*
 * Tells a double-click's second press from a new one by comparing each press with the last one
 * stored for its button.
 */
#include "tolvan/frontends/double_clicks.h"

#include <cstdlib>

namespace tolvan {

bool DoubleClicks::is_new_press(int button, uint32_t time_ms, int x, int y) {
    Press &before = last_[static_cast<size_t>(button) % last_.size()];
    const bool second = before.seen && time_ms - before.time < kDoubleClickMs &&
                        std::abs(x - before.x) <= kDoubleClickRadius &&
                        std::abs(y - before.y) <= kDoubleClickRadius;
    // Stored even when refused, so a third quick press is measured from the second.
    before = {true, time_ms, x, y};
    return !second;
}

void DoubleClicks::pointer_moved_by_host(int dx, int dy) {
    for (Press &p : last_) {
        p.x += dx;
        p.y += dy;
    }
}

} // namespace tolvan
