// The substitute host: one Host object holds the device's state (screen, pointer, memory,
// shared area, language and version) and serves every service call of the module through
// its dispatch tables. Front ends (the script player, the window, the test seam) supply the
// pointer reports and read the screen.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "host/service_block.h"
#include "tolvan/core/call_record.h"
#include "tolvan/core/service_table.h"
#include "tolvan/device/console.h"
#include "tolvan/device/dialogs.h"
#include "tolvan/device/image_memories.h"
#include "tolvan/device/planes.h"
#include "tolvan/device/pools.h"

namespace tolvan {

constexpr size_t kSharedAreaBytes = 0x8018;
// How the shared area starts: zeroed, every byte one value (0..255), or kSharedRamp, where
// byte i is a value that follows from i, so a test or a dump shows which bytes were written.
constexpr int kSharedZeroed = -1, kSharedRamp = 256;

struct Options {
    int language = 0; // 0 English, 1 Japanese
    int32_t host_version = 0x20016;
    bool legacy_host = false;           // 326 / 327 answer SERVICE_UNSUPPORTED
    int shared_pattern = kSharedZeroed; // the shared area's first contents
    uint64_t fail_alloc = 0;            // fail the Nth memory request (0: none)
    bool fail_alloc_after = false;      // ... and every one after it
    uint64_t max_calls = 0;             // watchdog: stop after this many service calls (0: none)
    ImageOptions images;                // image size, memories present
};

struct PointerReport {
    int x = 255, y = 239;
    int key = KEY_NONE;
};

class Host;

// Where pointer reports come from: a script, the window, or a test's queue. This is all a
// front end has to give the host; it reads the frame back through Host::screen().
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
    // Called when the module has shown or moved the cursor (1011, 1013), with its new state:
    // a front end with a real pointer may bring that pointer to the cursor.
    virtual void cursor_placed(Host &, const Cursor &) {}
    // Called once when the run ends, before the host writes its files.
    virtual void finish(Host &) {}
};

// Why the host ended a run that the module had not ended.
enum class StopReason {
    ran_out,      // the pointer's source had no report left while the module waited for one
    watchdog,     // the module called again after Options::max_calls service calls
    closed,       // the front end ended the run (the operator closed the window)
    output_bound, // the front end ended the run: an output reached its bound
};

struct RunStop {
    StopReason reason;
    uint64_t count = 0; // ran_out: the pointer reports taken; watchdog: the calls served
    // ran_out, when the calls are recorded: the call the module waits in, with its words
    // ("Lib_msgbox [100,100,\"Stalled\",null]").
    std::string waiting_in = {};
};

// What a front end does when the host stops a run: `tell` says why, before the run's end
// writes what the run leaves behind; `end` then ends the process (or unwinds to the front
// end) and never returns. The host itself writes no message and ends no process.
struct StopHandler {
    std::function<void(const RunStop &)> tell;
    std::function<void(const RunStop &)> end;
};

// Where the host's reports of problems the module caused go (not fatal): the front end's.
using ProblemSink = std::function<void(const std::string &problem)>;

// Where a front end takes the console stream (563) besides the text plane: `write` gets it as
// UTF-8, `flush` is called at the end of a bracketed output (561).
struct ConsoleEcho {
    std::function<void(std::string_view utf8)> write;
    std::function<void()> flush;
};

// "1 service call", "2 service calls": a count and its noun, for messages.
std::string counted(uint64_t n, const std::string &thing);

// The two tables a host serves: user services and image services (see service_table.h).
struct ServiceTables {
    const ServiceTable *user;
    const ServiceTable *image;
};

using CallObserver = std::function<void(const Call &)>;
using RunEnd = std::function<void(Host &)>;
using MessageObserver = std::function<void(const std::string &)>;
using ServiceOverride = std::function<void(ServiceBlock &)>;

// One code's way through the dispatch: the function that serves it (the host's own, a test's
// replacement, or the answer of a code without one) and what the trace knows of the code
// (null for a code the table does not know).
struct Route {
    Handler handler;
    const ServiceInfo *info;
};

class Host {
public:
    Host(Options options, ServiceTables services);
    ~Host();
    Host(const Host &) = delete;
    Host &operator=(const Host &) = delete;

    // ---- The module's entries --------------------------------------------------------------
    int32_t initialize(const ClibFunction table[9]);
    int32_t init_system(int32_t value);
    void finish_system(int32_t exit_code);
    // Each returns what the entry returns to the module: 0.
    int32_t call_user(ServiceBlock &block) { return dispatch(user_routes_, "user", block); }
    int32_t call_image(ServiceBlock &block) { return dispatch(image_routes_, "image", block); }
    bool started() const { return started_; }
    void set_started(bool started);           // a test's host, without the module
    // What DLL_Initialize2 handed over: the first form's table, and the second form's.
    const ClibFunction *clib() const { return clib_; }
    const ClibFunction *clib_second() const { return clib_second_; }

    // ---- The device ------------------------------------------------------------------------
    const Options &options() const { return options_; }
    Screen &screen() { return screen_; }
    const Screen &screen() const { return screen_; }
    Pools &pools() { return pools_; }
    const Pools &pools() const { return pools_; }
    Images &images() { return images_; }
    const Images &images() const { return images_; }
    Console &console() { return console_; }     // the running cursor of console output (563)
    DialogTable &dialogs() { return dialogs_; } // host dialogs open (1020 to 1053)
    uint8_t *shared_area() { return shared_area_.get(); }
    const uint8_t *shared_area() const { return shared_area_.get(); }
    void fill_shared_area(int pattern); // kSharedZeroed, 0..255 or kSharedRamp
    int language() const { return language_; }
    void set_language(int language) { language_ = language; }
    // Brings the planes' gray image up to date with the image memories: before the operator
    // looks at the frame (a report is taken, a file is written).
    void compose_frame() { images_.compose(screen_); }

    // ---- Pointer -------------------------------------------------------------------------
    void set_source(PointerSource *source) { source_ = source; }
    PointerSource *source() const { return source_; }
    // The next report; stops the run (StopReason::ran_out) when the source has none. Before it,
    // the frame the operator looks at while the module waits is brought up to date.
    PointerReport next_report() {
        PointerReport r = pointer_;
        compose_frame();
        if (!source_ || !source_->next(*this, r)) [[unlikely]]
            run_out();
        ++reports_;
        calls_at_report_ = calls_;
        pointer_ = r;
        return r;
    }
    const PointerReport &pointer() const { return pointer_; }    // the last report taken
    void set_pointer(const PointerReport &at) { pointer_ = at; } // before the first report
    uint64_t reports() const { return reports_; }                // reports taken so far
    // Whether the module is at rest, waiting for the operator: since the last report it made
    // no service call but the one asking for the next (or none, in a modal wait). A front end
    // may then sleep until the operator does something; a module that works between its polls
    // (a long job that looks for the cancel key, a running clock) must never be stalled.
    bool module_at_rest() const { return calls_ - calls_at_report_ <= 1; }

    // ---- Watching a run --------------------------------------------------------------------
    // Receives every entry and service call, as the trace shows it (null: none recorded).
    void set_call_observer(CallObserver observer);
    // Called as the run ends (the module finished or the host stopped it), after the leak
    // report: where a front end writes what the run leaves behind.
    void set_run_end(RunEnd run_end) { run_end_ = std::move(run_end); }
    // How the front end tells and ends a run the host stops (see stop()).
    void set_stop_handler(StopHandler handler) { stop_handler_ = std::move(handler); }
    const StopHandler &stop_handler() const { return stop_handler_; }
    // Where report() sends problems; without a sink they are dropped.
    void set_problem_sink(ProblemSink sink) { problems_ = std::move(sink); }
    const ProblemSink &problem_sink() const { return problems_; }
    // Where the console stream goes besides the screen (none: nowhere else).
    void set_console_echo(ConsoleEcho echo) { console_echo_ = std::move(echo); }
    const ConsoleEcho &console_echo() const { return console_echo_; }

    // ---- Test seam -------------------------------------------------------------------------
    // Replaces the host's own service for a code (user services; image services with
    // image = true); an empty function gives the host's own back.
    void override_service(int32_t code, ServiceOverride fn, bool image = false);

    // ---- Ending the run --------------------------------------------------------------------
    // Ends the run: the stop handler's tell, the pointer source's finish, the front end's run
    // end, then the stop handler's end. A front end that gives no end (or one that returns)
    // is at fault: the host then aborts.
    [[noreturn]] void stop(const RunStop &stop);
    // A problem the module caused, not fatal, to the front end's problem sink.
    void report(const std::string &problem);
    // The module's code at its finish (its exit follows); -1 before it.
    int module_exit_code() const { return module_exit_code_; }

    // A name for an address argument in the trace: a host block, the shared area, ...
    std::string describe_address(HostWord word) const;

private:
    // One route for every code below kRouteCount (a code beyond it is one the host does not
    // know), so that a call finds its own by index.
    static constexpr size_t kRouteCount = 2048;
    using Routes = std::array<Route, kRouteCount>;

    // Every service call: the plain way while nothing watches the call (no watchdog due, no
    // observer, the module started and not finished), one comparison; else dispatch_watched.
    // The plain way ends in the route's function, which returns to the module directly.
    int32_t dispatch(const Routes &routes, const char *entry, ServiceBlock &block) {
        if (++calls_ > plain_until_) [[unlikely]]
            return dispatch_watched(routes, entry, block);
        return serve(routes, block);
    }
    int32_t serve(const Routes &routes, ServiceBlock &block) {
        const auto code = static_cast<uint32_t>(static_cast<int32_t>(block.word[0]));
        if (code < kRouteCount) return routes[code].handler(*this, block);
        answer(block, SERVICE_UNSUPPORTED);
        return 0;
    }
    int32_t dispatch_watched(const Routes &routes, const char *entry, ServiceBlock &block);
    // The same call, recorded as the trace shows it.
    void serve_recorded(const Routes &routes, const char *entry, ServiceBlock &block);
    // The last call that may take the plain way, from the state the watched way looks at.
    void update_plain_until();
    static void build_routes(Routes &routes, const ServiceTable &table);
    static void serve_user_override(Host &host, ServiceBlock &block);
    static void serve_image_override(Host &host, ServiceBlock &block);
    // An entry of the module (init or finish), as the trace shows it.
    void record_entry(const char *entry, const char *name, std::vector<TraceValue> args,
                      int32_t result);
    void record(Call &&call);
    // Stops the run when the pointer's source has no report left (apart from next_report, so
    // that taking a report builds no text).
    [[noreturn, gnu::noinline]] void run_out();
    void write_leak_report();
    void end_run();

    // What every call reads, together at the start.
    uint64_t calls_ = 0;
    uint64_t plain_until_ = 0;
    Routes user_routes_, image_routes_;

    Options options_;
    ServiceTables services_;
    Screen screen_;
    Pools pools_;
    Images images_;
    int language_;
    Console console_;
    DialogTable dialogs_;
    std::unique_ptr<uint8_t[]> shared_area_;
    PointerSource *source_ = nullptr;
    PointerReport pointer_;
    uint64_t reports_ = 0;
    uint64_t calls_at_report_ = 0; // service calls when the last report was taken
    // The call being served while the calls are recorded: the one a run that stops in it
    // was waiting in.
    const Call *in_progress_ = nullptr;
    bool initialized_ = false, started_ = false, finished_ = false;
    int module_exit_code_ = -1;
    ClibFunction clib_[9] = {}, clib_second_[9] = {};
    CallObserver observer_;
    RunEnd run_end_;
    StopHandler stop_handler_;
    ProblemSink problems_;
    ConsoleEcho console_echo_;
    uint64_t seq_ = 0;
    // A test's replacements by code (nodes: one stays where it is while another is added).
    std::unordered_map<int32_t, ServiceOverride> user_overrides_, image_overrides_;
};

namespace detail {
inline Host *installed_host = nullptr;
}

// The host the module's entries reach: installed by the front end before module_main.
inline Host *current_host() { return detail::installed_host; }
inline void install_host(Host *host) { detail::installed_host = host; }

} // namespace tolvan
