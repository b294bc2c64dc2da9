// SDL2, loaded when a window opens rather than linked: a run without the window (a script, or
// an application linked with the host that never opens one) maps no SDL and none of the
// libraries SDL brings. The window calls SDL by SDL's own names; inside namespace tolvan each
// of those names is a reference to a slot of one table, filled by load_sdl from the library.
// A name that is not in the table is SDL's own declaration, and the link fails on it: add it
// to TOLVAN_SDL_FUNCTIONS.
#pragma once
#ifndef SDL_MAIN_HANDLED
#define SDL_MAIN_HANDLED
#endif
#include <SDL.h>

#include <string>

// SDL_syswm.h's, which brings the window system's own headers along: declared here alone.
struct SDL_SysWMinfo;
extern "C" SDL_bool SDLCALL SDL_GetWindowWMInfo(SDL_Window *window, struct SDL_SysWMinfo *info);

// Every SDL function the window front end calls.
#define TOLVAN_SDL_FUNCTIONS(X)                                                                  \
    X(SDL_GetVersion) X(SDL_SetMainReady) X(SDL_Init) X(SDL_Quit) X(SDL_GetError)                \
    X(SDL_GetCurrentVideoDriver) X(SDL_SetHint) X(SDL_GetTicks) X(SDL_CreateWindow)              \
    X(SDL_DestroyWindow) X(SDL_GetWindowSurface) X(SDL_SetWindowMinimumSize)                     \
    X(SDL_GetWindowDisplayMode) X(SDL_GetWindowFlags) X(SDL_SetWindowFullscreen)                 \
    X(SDL_SetWindowTitle) X(SDL_GetWindowSize) X(SDL_SetWindowSize) X(SDL_GetWindowPosition)     \
    X(SDL_SetWindowPosition) X(SDL_GetWindowBordersSize) X(SDL_GetDisplayBounds)                 \
    X(SDL_GetDisplayUsableBounds) X(SDL_GetWindowWMInfo) X(SDL_WarpMouseInWindow)                \
    X(SDL_GetGlobalMouseState) X(SDL_ShowCursor) X(SDL_WaitEvent) X(SDL_WaitEventTimeout)        \
    X(SDL_PollEvent) X(SDL_EventState) X(SDL_MapRGB) X(SDL_FillRect) X(SDL_LockSurface)          \
    X(SDL_UnlockSurface) X(SDL_UpdateWindowSurfaceRects)

namespace tolvan {

struct SdlFunctions {
#define TOLVAN_SDL_SLOT(name) decltype(&::name) name = nullptr;
    TOLVAN_SDL_FUNCTIONS(TOLVAN_SDL_SLOT)
#undef TOLVAN_SDL_SLOT
};
extern SdlFunctions sdl_functions;

// The library named by ZENTHRAK_SDL2 when that is set, else SDL2's own (libSDL2-2.0.so.0):
// loaded once and every slot filled. False, with what went wrong in `error`, when the library
// cannot be loaded, lacks one of the functions or is not SDL 2; the table is then left empty.
bool load_sdl(std::string &error);

// An SDL name used in namespace tolvan is its slot: a variable, so a call through it never
// picks SDL's own declaration by its arguments' types.
#define TOLVAN_SDL_NAME(name) inline auto &name = sdl_functions.name;
TOLVAN_SDL_FUNCTIONS(TOLVAN_SDL_NAME)
#undef TOLVAN_SDL_NAME

} // namespace tolvan
