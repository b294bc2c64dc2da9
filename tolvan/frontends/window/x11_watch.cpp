#include "tolvan/frontends/window/x11_watch.h"

#include "tolvan/frontends/window/sdl_library.h"
#include <SDL_syswm.h>
#include <dlfcn.h>

#include <atomic>

namespace tolvan {
namespace {

using ErrorHandler = int (*)(Display *, XErrorEvent *);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);

Window g_window = 0;                 // the watched window, 0 while none is
ErrorHandler g_previous = nullptr;   // the handler before ours: every other error goes there
std::atomic<bool> g_destroyed{false};

int on_x_error(Display *display, XErrorEvent *error) {
    if (g_window != 0 && error->resourceid == g_window &&
        (error->error_code == BadWindow || error->error_code == BadDrawable)) {
        g_destroyed = true;
        return 0;
    }
    return g_previous ? g_previous(display, error) : 0;
}

} // namespace

void watch_window(SDL_Window *window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
    // SDL loaded Xlib itself: its handler is set through the library SDL uses.
    void *xlib = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    auto set_handler = xlib ? reinterpret_cast<SetErrorHandler>(dlsym(xlib, "XSetErrorHandler"))
                            : nullptr;
    if (set_handler) {
        g_window = info.info.x11.window;
        g_previous = set_handler(on_x_error);
    }
    if (xlib) dlclose(xlib); // the reference NOLOAD took; SDL keeps the library loaded
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
}

bool window_destroyed(const SDL_Event &event) {
    if (event.type == SDL_SYSWMEVENT && event.syswm.msg->subsystem == SDL_SYSWM_X11) {
        const XEvent &x = event.syswm.msg->msg.x11.event;
        if (x.type == DestroyNotify && x.xdestroywindow.window == g_window && g_window != 0)
            g_destroyed = true;
    }
    return g_destroyed;
}

} // namespace tolvan
