// The substitute host: one Host object holds the device's state (screen, pointer, memory,
// shared area, language and version) and serves every service call of the module through
// its dispatch tables. Front ends (the script player, the window, the test seam) supply the
// pointer reports and read the screen.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../host/service_block.h"
#include "console.h"
#include "images.h"
#include "dialogs.h"
#include "pools.h"
#include "screen.h"
#include "services.h"
#include "trace.h"

namespace tolvan {

constexpr int KEY_NONE = 0, KEY_EXECUTE = 1, KEY_CANCEL = 2;
constexpr size_t kSharedAreaBytes = 0x8018;
// How the shared area starts: zeroed, every byte one value (0..255), or kSharedRamp, where
// byte i is a value that follows from i, so a test or a dump shows which bytes were written.
constexpr int kSharedZeroed = -1, kSharedRamp = 256;

struct Options {
    int language = 0;                // 0 English, 1 Japanese
    int32_t host_version = 0x20016;
    bool legacy_host = false;        // 326 / 327 answer SERVICE_UNSUPPORTED
    int shared_pattern = kSharedZeroed; // the shared area's first contents
    uint64_t fail_alloc = 0;         // fail the Nth memory request (0: none)
    bool fail_alloc_after = false;   // ... and every one after it
    uint64_t max_calls = 0;          // watchdog: stop after this many service calls (0: none)
    std::string screenshot, dump, trace; // files written when the run ends
    bool throw_on_stop = false;      // tests: a stop throws Stopped instead of exiting
    bool console_stdout = false;     // console output (563) also on standard output
    ImageOptions images;             // image size, memories present, PGM files to load
};

struct PointerReport {
    int x = 255, y = 239;
    int key = KEY_NONE;
};

class Host;

// Where pointer reports come from: a script, the window, or a test's queue.
class PointerSource {
public:
    virtual ~PointerSource() = default;
    // The next report for user service 1006 (or a modal wait); false when there is none and
    // never will be (the host then stops the run).
    virtual bool next(Host &host, PointerReport &report) = 0;
    // The host's running tick count (user service 807).
    virtual int32_t ticks(const Host &host) const;
    // Called when the host waits for a key in a message box (true) and when it stops (false).
    virtual void waiting_for_key(Host &, bool) {}
    // Called once when the run ends, before the host writes its files.
    virtual void finish(Host &) {}
};

// Thrown instead of exiting when Options::throw_on_stop is set.
struct Stopped {
    int status;
    std::string message;
};

class Host {
public:
    explicit Host(Options options);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    Options options;
    Screen screen;
    Pools pools;
    Images images;
    uint8_t *shared_area() { return shared_area_.get(); }
    const uint8_t *shared_area() const { return shared_area_.get(); }
    void fill_shared_area(int pattern); // kSharedZeroed, 0..255 or kSharedRamp
    int language;
    Console console;              // the running cursor of console output (563)
    DialogTable dialogs;          // host dialogs open (1020 to 1053)

    // ---- Pointer -------------------------------------------------------------------------
    void set_source(PointerSource *source) { source_ = source; }
    PointerSource *source() const { return source_; }
    // The next report; stops the run (status 3) when the source has none.
    PointerReport next_report();
    PointerReport pointer;        // the last report taken
    uint64_t reports = 0;         // reports taken so far

    // ---- The module's entries --------------------------------------------------------------
    int32_t initialize(const ClibFunction table[9]);
    int32_t init_system(int32_t value);
    void finish_system(int32_t exit_code);
    void call_user(ServiceBlock &block);
    void call_image(ServiceBlock &block);
    bool started = false, finished = false;
    ClibFunction clib[9] = {};    // what DLL_Initialize2 handed over (second form merged in)

    // ---- Test seam -------------------------------------------------------------------------
    // Replaces the host's own service for a code (user services; image services with
    // image = true).
    void override_service(int32_t code, std::function<void(ServiceBlock &)> fn,
                          bool image = false);
    // Receives every entry and service call, as the trace shows it.
    std::function<void(const Call &)> on_call;

    // ---- Ending the run --------------------------------------------------------------------
    // Writes what was asked for (screenshot, dump, trace), reports held blocks, then exits
    // with `status` (or throws Stopped). `message` goes to standard error when not empty.
    [[noreturn]] void stop(int status, const std::string &message);
    void write_outputs();
    // Standard error of the host: problems the module caused, not fatal.
    void report(const std::string &problem);

    // A name for an address argument in the trace: a host block, the shared area, ...
    std::string describe_address(HostWord word) const;
    // Further names for addresses (image memories and the like).
    std::vector<std::function<std::string(const void *)>> address_namers;

    uint64_t calls = 0; // service calls so far, for the watchdog

private:
    void dispatch(const ServiceTable &table, const char *entry, ServiceBlock &block,
                  std::vector<std::function<void(ServiceBlock &)>> &overrides);
    // Runs the host's function (or the test's) for one call; the second form also records it.
    void serve(const ServiceInfo *info, int32_t code, ServiceBlock &block,
               std::vector<std::function<void(ServiceBlock &)>> &overrides);
    void serve_recorded(const ServiceInfo *info, const char *entry, int32_t code,
                        ServiceBlock &block,
                        std::vector<std::function<void(ServiceBlock &)>> &overrides);
    // An entry of the module (init or finish), as the trace shows it.
    void record_entry(const char *entry, const char *name, std::vector<TraceValue> args,
                      int32_t result);
    void record(Call &&call);
    void write_leak_report();

    std::unique_ptr<uint8_t[]> shared_area_;
    PointerSource *source_ = nullptr;
    std::unique_ptr<Trace> trace_;
    uint64_t seq_ = 0;
    std::vector<std::function<void(ServiceBlock &)>> user_overrides_, image_overrides_;
};

// The host the module's entries reach: installed by the front end before module_main.
Host *current_host();
void install_host(Host *host);

}  // namespace tolvan
