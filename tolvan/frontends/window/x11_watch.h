// Another X client may destroy the window (`xdotool windowclose`, a desktop session ending):
// the run must then end as a close does, its outputs written. Left alone, Xlib answers the
// first request about the window after that by printing the error and exiting with status
// 1, every output lost; and SDL reports no event for it. So while the window is open, X
// errors about it are noted instead, and its DestroyNotify is taken from SDL's raw
// window-system events. On other video drivers nothing is watched.
#pragma once

union SDL_Event;
struct SDL_Window;

namespace tolvan {

// Starts watching `window` (once, for the run's one window).
void watch_window(SDL_Window *window);

// Whether another client destroyed the window: `event` (any SDL event) says so, or an X
// error about the window came since the watch began.
bool window_destroyed(const SDL_Event &event);

} // namespace tolvan
