// SDL2 is loaded only when a window opens: a headless run maps none of it, and a window that
// cannot have it is refused with a message and the bad-usage status.
#include <gtest/gtest.h>

#include <string>

#include "e2e_run.h"

namespace {

using e2e::run;

// Whether the dynamic loader, reporting every library it loads, ever named SDL.
bool loaded_sdl(const e2e::Outcome &o) { return o.err.find("SDL") != std::string::npos; }

// SDL's absence is read from the loader's own report, so the version run first proves that there
// is a report to read.
TEST(WindowLibrary, AHeadlessRunLoadsNoSdl) {
    // LD_DEBUG=libs makes the dynamic loader write its library searches to standard error. DISPLAY
    // is set so that a display seems to be on offer and still no SDL is loaded.
    const std::string debug = "env LD_DEBUG=libs DISPLAY=:99";
    e2e::Outcome version = run("sdl_version", {"--version"}, debug);
    EXPECT_EQ(version.status, 0) << version.err;
    // Without this, an empty report would pass the SDL check below.
    EXPECT_NE(version.err.find("libc.so"), std::string::npos) << "LD_DEBUG reported nothing";
    EXPECT_FALSE(loaded_sdl(version));
    e2e::Outcome script = run("sdl_script", {"--script", e2e::script("dots.script"), "--dump",
                                             "final.pgm"}, debug);
    EXPECT_EQ(script.status, 0) << script.err;
    EXPECT_FALSE(loaded_sdl(script));
}

#if ZENTHRAK_HAS_WINDOW
// library is the value given to ZENTHRAK_SDL2. args is a single argument, or empty for a run
// without any.
struct Case {
    const char *name, *library, *args, *message;
};

TEST(WindowLibrary, AWindowWithoutSdl2IsBadUsage) {
    // The first library does not exist; libm.so.6 does load but lacks the SDL function asked for,
    // which reaches the second kind of refusal.
    const Case cases[] = {
        {"sdl_missing", "/nonexistent/libSDL2.so", "--window",
         "zenthrak: --window: SDL2 cannot be loaded (/nonexistent/libSDL2.so: cannot open shared "
         "object file: No such file or directory); run a script with --script FILE\n"},
        {"sdl_not_sdl", "libm.so.6", "--window",
         "zenthrak: --window: SDL2 cannot be loaded (libm.so.6: it has no SDL_GetVersion); run "
         "a script with --script FILE\n"},
        {"sdl_missing_no_option", "/nonexistent/libSDL2.so", "",
         "zenthrak: there is a display, but SDL2 cannot be loaded (/nonexistent/libSDL2.so: "
         "cannot open shared object file: No such file or directory): a script is needed "
         "(--script FILE)\n"},
    };
    for (const Case &c : cases) {
        const std::string prefix =
            std::string("env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:99 ZENTHRAK_SDL2=") +
            c.library;
        // An empty args becomes an empty list, since a list holding "" would pass an empty
        // argument instead of none.
        e2e::Outcome o = run(c.name, c.args[0] ? std::vector<std::string>{c.args}
                                               : std::vector<std::string>{},
                             prefix);
        EXPECT_EQ(o.status, 64) << c.name;
        EXPECT_EQ(o.err, std::string(c.message) + "Try 'zenthrak --help' for the options.\n")
            << c.name;
    }
}
#endif

} // namespace
