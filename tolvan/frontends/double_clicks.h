// The host's rule for the mouse buttons of the window and the page alike (both front ends
// take their presses through it): the second press of a double-click (the
// same button again within kDoubleClickMs) is not a new press when it lands within
// kDoubleClickRadius screen pixels of the press before it, so a double-click never presses
// twice (say on a button that goes away and uncovers another). Presses farther apart are
// presses of their own however quick: dots set close together are all set.
//
// The places are those of the operator's hand: when the host moves the pointer itself (to
// where the module put the cursor), the presses before move with it, so a double-click is
// one whether or not the pointer was moved between its two presses.
#pragma once
#include <array>
#include <cstdint>

namespace tolvan {

constexpr uint32_t kDoubleClickMs = 500; // as the window system counts clicks on X11
constexpr int kDoubleClickRadius = 2;    // screen pixels, either way on each axis

class DoubleClicks {
public:
    // Whether a press of `button` at `time_ms` on screen pixel (x, y) is a new press.
    bool is_new_press(int button, uint32_t time_ms, int x, int y);
    // The host moved the pointer by (dx, dy) screen pixels.
    void pointer_moved_by_host(int dx, int dy);

private:
    struct Press {
        bool seen = false;
        uint32_t time = 0;
        int x = 0, y = 0;
    };
    std::array<Press, 8> last_{}; // by button number
};

} // namespace tolvan
