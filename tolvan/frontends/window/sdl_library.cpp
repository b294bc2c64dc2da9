/*
 * Loads SDL at run time and publishes its functions all or nothing. load_sdl fills a local table,
 * checks the version through it, and copies it to sdl_functions only when both succeed. After a
 * success later calls return at once; after a failure the next call tries again.
 */
#include "tolvan/frontends/window/sdl_library.h"

#include <dlfcn.h>

#include <cstdlib>

namespace tolvan {

// The header's SDL names are references into this object, so one assignment updates them all;
// until then each slot is null.
SdlFunctions sdl_functions;

namespace {

constexpr const char *kSdlLibrary = "libSDL2-2.0.so.0";

// dlsym gives an untyped address; the slot's type is the declaration's in SDL's headers.
template <typename Function>
bool find(void *library, const char *name, Function &slot, std::string &error) {
    void *address = dlsym(library, name);
    if (!address) {
        error = std::string("it has no ") + name;
        return false;
    }
    slot = reinterpret_cast<Function>(address);
    return true;
}

bool fill(void *library, SdlFunctions &table, std::string &error) {
#define TOLVAN_SDL_FIND(name) && find(library, #name, table.name, error)
    // Expands to true && find(...) && find(...), so the first missing function ends the search and
    // is the one named in the error.
    return true TOLVAN_SDL_FUNCTIONS(TOLVAN_SDL_FIND);
#undef TOLVAN_SDL_FIND
}

} // namespace

bool load_sdl(std::string &error) {
    static bool loaded = false;
    if (loaded) return true;
    const char *chosen = std::getenv("ZENTHRAK_SDL2");
    const std::string name = chosen && *chosen ? chosen : kSdlLibrary;
    // RTLD_NOW makes unresolved symbols fail here rather than at a later call.
    void *library = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char *why = dlerror();
        error = "SDL2 cannot be loaded (" + std::string(why ? why : name) + ")";
        return false;
    }
    SdlFunctions table;
    std::string why;
    SDL_version version{};
    if (fill(library, table, why)) {
        table.SDL_GetVersion(&version);
        if (version.major != 2) why = "it is SDL " + std::to_string(version.major) + ", not 2";
    }
    // A non-empty why marks either failure, a missing function or a wrong version.
    if (!why.empty()) {
        dlclose(library);
        error = "SDL2 cannot be loaded (" + name + ": " + why + ")";
        return false;
    }
    sdl_functions = table; // the library stays loaded for the rest of the process
    loaded = true;
    return true;
}

} // namespace tolvan
