/*
 * Carries the host through a run: the entries set its state, the routes lead each service code to
 * a handler, and the ending code tells the front end. A call takes a plain or a watched way, and
 * plain_until_ decides which; it is derived from started_, finished_, observer_ and the call
 * limit, so a change to one of the three flags is followed by update_plain_until. The watched way
 * checks the limit and the run's state, and records the call when an observer is set. A run ends
 * through finish_system or through stop, and both close the pointer source before the run-end
 * callback.
 */
#include "tolvan/core/host_system.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <limits>
#include <stdexcept>

#include "tolvan/device/sjis_font.h"

namespace tolvan {
namespace {

constexpr int32_t kTicksPerReport = 20; // a script's report stands for about 16 ms

// "1 service call", "2 service calls".
std::string counted(uint64_t n, const std::string &thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

// The C functions the module may hand over, by name, for the trace of DLL_Initialize2.
const char *clib_name(ClibFunction f) {
    struct Known {
        ClibFunction f;
        const char *name;
    };
    static const Known known[] = {
        {reinterpret_cast<ClibFunction>(&malloc), "malloc"},
        {reinterpret_cast<ClibFunction>(&realloc), "realloc"},
        {reinterpret_cast<ClibFunction>(&free), "free"},
        {reinterpret_cast<ClibFunction>(&fopen), "fopen"},
        {reinterpret_cast<ClibFunction>(&fclose), "fclose"},
        {reinterpret_cast<ClibFunction>(&getenv), "getenv"},
        {reinterpret_cast<ClibFunction>(&exit), "exit"},
        {reinterpret_cast<ClibFunction>(&fwrite), "fwrite"},
        {reinterpret_cast<ClibFunction>(&fread), "fread"},
        {reinterpret_cast<ClibFunction>(&fseek), "fseek"},
        {reinterpret_cast<ClibFunction>(&ftell), "ftell"},
    };
    // A function is recognised by its address alone, so the same function from another copy of the
    // C library is shown as unknown.
    for (auto &k : known)
        if (k.f == f) return k.name;
    return "unknown";
}

} // namespace

// This default clock moves only when a report is taken: after 3 reports it stands at 60, however
// many services were called in between.
int32_t PointerSource::ticks(const Host &host) const {
    return static_cast<int32_t>(host.reports() * kTicksPerReport);
}

// The later initializers read options_, since o has been moved from by then. This relies on
// options_ being declared before images_ and language_ in the class, as members are initialized in
// declaration order.
Host::Host(Options o, ServiceTables services)
    : options_(std::move(o)), services_(services), images_(options_.images),
      language_(options_.language), shared_area_(new uint8_t[kSharedAreaBytes]()) {
    build_routes(user_routes_, *services_.user);
    build_routes(image_routes_, *services_.image);
    if (options_.fail_alloc) pools_.fail_from(options_.fail_alloc, options_.fail_alloc_after);
    fill_shared_area(options_.shared_pattern);
    // The module has not started yet, so this sets the limit to 0 and sends every call the watched
    // way until set_started.
    update_plain_until();
}

void Host::fill_shared_area(int pattern) {
    for (size_t i = 0; i < kSharedAreaBytes; ++i) {
        // The i >> 8 term makes neighbouring 256-byte pages differ: byte 0 is 11 and byte 1 is 48,
        // while byte 256 is 12. Without it each page would repeat the one before, and a write
        // displaced by a whole page would not show.
        int ramp = static_cast<int>((i * 37 + (i >> 8) + 11) & 0xFF);
        shared_area_[i] = static_cast<uint8_t>(pattern == kSharedRamp     ? ramp
                                               : pattern == kSharedZeroed ? 0
                                                                          : pattern);
    }
}

Host::~Host() {
    // Another host may have been installed since, and destroying this one must not remove it.
    if (current_host() == this) install_host(nullptr);
}

void Host::report(const std::string &problem) {
    std::cerr << "tolvan: " << problem << "\n";
    if (messages_) messages_("tolvan: " + problem);
}

// ---- Entries ---------------------------------------------------------------------------

void Host::record_entry(const char *entry, const char *name, std::vector<TraceValue> args,
                        int32_t result) {
    Call call;
    call.entry = entry;
    call.name = name;
    call.args = std::move(args);
    call.result = result;
    record(std::move(call));
}

// The first call hands over the first form of the table; a later one the second form (the
// file-positioning functions), kept apart so that it cannot overwrite the first.
int32_t Host::initialize(const ClibFunction table[9]) {
    ClibFunction *kept = initialized_ ? clib_second_ : clib_;
    initialized_ = true;
    std::vector<TraceValue> names;
    for (int i = 0; i < 9; ++i) {
        kept[i] = table[i];
        names.push_back(table[i] ? TraceValue::of_text(clib_name(table[i])) : TraceValue{});
    }
    record_entry("init", "DLL_Initialize2", std::move(names), 1);
    return 1;
}

int32_t Host::init_system(int32_t value) {
    set_started(true);
    record_entry("init", "DLL_InitSystem", {TraceValue::of(value)}, 0);
    return 0;
}

void Host::finish_system(int32_t exit_code) {
    // The entry is recorded first, so that it stands in the trace before anything the ending does.
    // The source finishes next, then the leak report is written, and the run-end callback comes
    // last, when there is nothing more to report.
    record_entry("finish", "DLL_FinishSystem", {TraceValue::of(exit_code)}, 0);
    finished_ = true;
    ending_status_ = exit_code & 0xFF; // as the process sees the code it exits with
    update_plain_until();
    if (source_) source_->finish(*this);
    write_leak_report();
    end_run();
}

void Host::set_started(bool started) {
    started_ = started;
    update_plain_until();
}

void Host::set_call_observer(CallObserver observer) {
    observer_ = std::move(observer);
    update_plain_until();
}

// ---- Dispatch ----------------------------------------------------------------------------

std::string Host::describe_address(HostWord word) const {
    const void *p = reinterpret_cast<const void *>(static_cast<intptr_t>(word));
    if (!p) return {};
    if (const Pools::Block *b = pools_.find(p)) return "block " + std::to_string(b->number);
    // Only the first byte of the shared area matches here. A pointer further inside it goes on to
    // the image memories, and becomes a plain "address" if they have no name for it.
    if (p == shared_area_.get()) return "shared area";
    std::string memory = images_.name_of(p);
    return memory.empty() ? "address" : memory;
}

namespace {

// The kind letter chooses how a word is shown: 't' is a Shift-JIS text converted to UTF-8, 'a' an
// address given by name, 'o' a pointer whose target is read only after the call, so null for now.
// Any other letter shows the word as a signed number.
TraceValue show_before(const Host &host, char kind, HostWord word) {
    switch (kind) {
    case 't': {
        const char *text = reinterpret_cast<const char *>(static_cast<intptr_t>(word));
        return text ? TraceValue::of_text(sjis_to_utf8(text)) : TraceValue{};
    }
    case 'a': {
        if (word == 0) return TraceValue::of(0);
        return TraceValue::of_text(host.describe_address(word));
    }
    case 'o': return {};
    default: return TraceValue::of(static_cast<int32_t>(word));
    }
}

} // namespace

int32_t Host::dispatch_watched(const Routes &routes, const char *entry, ServiceBlock &block) {
    // dispatch has already counted this call, so with a limit of 5 the sixth call stops the run
    // before it is served.
    if (options_.max_calls && calls_ > options_.max_calls)
        stop(kExitWatchdog,
             "the watchdog stopped the run after " + counted(options_.max_calls, "service call"));
    // A call outside the started run is reported but still served, and it is reported anew each
    // time.
    if (!started_ || finished_)
        report(std::string("a service was called ") +
               (finished_ ? "after DLL_FinishSystem" : "before DLL_InitSystem"));
    if (observer_)
        serve_recorded(routes, entry, block);
    else
        serve(routes, block);
    return 0;
}

// dispatch compares the call count, which is at least 1, with this limit. A limit of 0 therefore
// sends every call the watched way, max_calls = 100 lets calls 1 to 100 go the plain way and the
// 101st be watched, and the largest value leaves the plain way open for good.
void Host::update_plain_until() {
    const bool watched = !started_ || finished_ || observer_;
    plain_until_ = watched              ? 0
                   : options_.max_calls ? options_.max_calls
                                        : std::numeric_limits<uint64_t>::max();
}

// The same call, shown as the trace shows it: the words before the call, the outs and the
// result after it.
void Host::serve_recorded(const Routes &routes, const char *entry, ServiceBlock &block) {
    // The code is read before the call, because the service writes its result into the same word.
    // The unsigned comparison below also turns away negative codes.
    const int32_t code = static_cast<int32_t>(block.word[0]);
    const ServiceInfo *info =
        static_cast<uint32_t>(code) < kRouteCount ? routes[uint32_t(code)].info : nullptr;
    Call call;
    ServiceForm form{};
    // A service with a form function chooses its name and argument letters from the words of this
    // call, so it must be asked before the service can change them. Each letter of args describes
    // one argument, and letter k belongs to word k + 1, as word 0 holds the code.
    if (info) form = info->form ? info->form(block) : ServiceForm{info->name, info->args};
    size_t nargs = info ? std::strlen(form.args) : 0;
    call.entry = entry;
    call.code = code;
    if (info) call.name = form.name;
    // A word the host answers was not sent: it is read after the call, never before.
    for (size_t k = 0; k < nargs; ++k) {
        bool answered = form.args[k] == 'w';
        call.words.push_back(answered ? 0 : block.word[k + 1]);
        call.args.push_back(answered ? TraceValue{}
                                     : show_before(*this, form.args[k], block.word[k + 1]));
    }

    serve(routes, block);

    for (size_t k = 0; k < nargs; ++k)
        if (form.args[k] == 'o') {
            // The pointer comes from the saved words, not from the block, which the service may
            // have written to.
            auto *out = reinterpret_cast<int32_t *>(static_cast<intptr_t>(call.words[k]));
            call.args[k] = out ? TraceValue::of(*out) : TraceValue{};
        } else if (form.args[k] == 'w') {
            call.words[k] = block.word[k + 1];
            call.args[k] = TraceValue::of(static_cast<int32_t>(block.word[k + 1]));
        }
    // An unknown code is recorded as having a value, so the trace shows the SERVICE_UNSUPPORTED it
    // was answered with. A service whose result is neither a value nor an address leaves the
    // result absent.
    if (!info || info->result == ResultKind::Value)
        call.result = static_cast<int32_t>(block.word[0]);
    else if (info->result == ResultKind::Address) {
        // Addresses differ from run to run: the trace names the block or area instead.
        call.result = 0;
        // A null address keeps an empty name, so json_result falls back to the number 0.
        if (block.word[0] != 0) call.result_name = describe_address(block.word[0]);
    }
    record(std::move(call));
}

// ---- Routes ------------------------------------------------------------------------------

namespace {

void answer_unsupported(Host &, ServiceBlock &b) { answer(b, SERVICE_UNSUPPORTED); }
void answer_zero(Host &, ServiceBlock &b) { answer(b, 0); }

constexpr Route kUnknownRoute{handler_of<answer_unsupported>, nullptr};

// A known code without a host function answers 0; an unknown one SERVICE_UNSUPPORTED.
Route own_route(const ServiceTable &table, int32_t code) {
    const ServiceInfo *info = table.find(code);
    if (!info) return kUnknownRoute;
    return {info->handler ? info->handler : handler_of<answer_zero>, info};
}

} // namespace

void Host::build_routes(Routes &routes, const ServiceTable &table) {
    // The second loop looks only at codes below kRouteCount, so a table entry outside that range
    // would be left out silently. Throwing here makes such a table fail when the host is
    // constructed.
    for (const ServiceInfo &s : table.all())
        if (s.code < 0 || static_cast<size_t>(s.code) >= kRouteCount)
            throw std::logic_error("service code " + std::to_string(s.code) +
                                   " is beyond the host's routes");
    // Every slot gets a handler, even for codes the table does not know, so serve can call through
    // the route without a null check.
    for (size_t code = 0; code < kRouteCount; ++code)
        routes[code] = own_route(table, static_cast<int32_t>(code));
}

// A code at or beyond kRouteCount cannot be replaced: the host answers it as unknown.
void Host::override_service(int32_t code, ServiceOverride fn, bool image) {
    if (code < 0 || static_cast<size_t>(code) >= kRouteCount) return;
    auto &routes = image ? image_routes_ : user_routes_;
    auto &overrides = image ? image_overrides_ : user_overrides_;
    const ServiceTable &table = image ? *services_.image : *services_.user;
    // An empty function removes the replacement and restores the route built from the table. The
    // map and the route change together, because the override handlers expect an entry for any
    // code routed to them.
    if (!fn) {
        overrides.erase(code);
        routes[size_t(code)] = own_route(table, code);
        return;
    }
    overrides[code] = std::move(fn);
    // A route holds a plain handler, not the replacement itself, so it points to a shared function
    // that finds the replacement by code. The table's info is kept, so the trace still shows the
    // service's name and arguments.
    routes[size_t(code)] = {image ? handler_of<serve_image_override>
                                  : handler_of<serve_user_override>,
                            table.find(code)};
}

void Host::serve_user_override(Host &h, ServiceBlock &b) {
    // Word 0 still holds the code at this point, and it is the key the replacement was stored
    // under.
    h.user_overrides_.at(static_cast<int32_t>(b.word[0]))(b);
}

void Host::serve_image_override(Host &h, ServiceBlock &b) {
    h.image_overrides_.at(static_cast<int32_t>(b.word[0]))(b);
}

void Host::record(Call &&call) {
    // The number advances even without an observer. Entries come here either way but service calls
    // only while one is set, so an observer set late may see its first call with a number above 0.
    call.seq = seq_++;
    if (observer_) observer_(call);
}

// ---- Pointer -----------------------------------------------------------------------------

void Host::run_out() {
    // reports_ counts only the reports that were delivered: next_report raises it after the source
    // has answered, so the failed request is not included.
    stop(kExitRanOut, "the script ran out after " + counted(reports_, "pointer report") +
                          " while the module waits for the pointer");
}

// ---- Ending ------------------------------------------------------------------------------

void Host::write_leak_report() {
    auto held = pools_.held_blocks();
    // A run that gave back all its blocks writes no report at all.
    if (held.empty()) return;
    std::string text = counted(held.size(), "host memory block") + " still held at finish:";
    for (auto &b : held)
        text += " block " + std::to_string(b.number) + " (pool " + std::to_string(b.pool) + ", " +
                std::to_string(b.bytes) + " bytes)";
    report(text);
}

void Host::end_run() {
    if (run_end_) run_end_(*this);
}

// The status is stored first, so that the source and the run-end callback already find it set.
// Unlike finish_system, this writes no leak report.
void Host::stop(int status, const std::string &message) {
    ending_status_ = status;
    if (!message.empty()) {
        std::cerr << options_.program_name << ": " << message << "\n";
        if (messages_) messages_(options_.program_name + ": " + message);
    }
    if (source_) {
        // The run may be stopped while a message box waits for a key, so the source is told that
        // the wait is over before it is told to finish.
        source_->waiting_for_key(*this, false);
        source_->finish(*this);
    }
    end_run();
    // Throwing unwinds to a caller that wants to go on after the stop. The other way out,
    // std::exit, does not unwind the stack, so local objects of the callers are not destroyed.
    if (options_.throw_on_stop) throw Stopped{status, message};
    std::cout.flush();
    std::exit(status);
}

} // namespace tolvan
