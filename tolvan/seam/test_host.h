// The host's test seam: a fresh, started host for one test, with every call recorded, any
// service answerable by the test, allocations that fail on demand, pointer reports queued
// by the test and the frame to read back.
//
//   tolvan::TestHost host;                 // installed until the end of the scope
//   host.queue(100, 200, KEY_EXECUTE);     // what user service 1006 reports next
//   host.answer(317, 640);                 // the host's own service replaced
//   Lib_something();
//   EXPECT_EQ(host.codes(), (std::vector<int32_t>{317, 318, 359}));
//
// When the queued reports run out while the module waits, the call throws tolvan::Stopped
// (StopReason::ran_out); so does the watchdog (Options::max_calls, StopReason::watchdog).
// The host's reports of the module's problems go to standard error.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "tolvan/core/host_system.h"

namespace tolvan {

// Thrown where the command line would end the process: the host stopped the run.
struct Stopped {
    RunStop stop;
};

// Makes a host of a test's own throw Stopped when it stops a run, and report the module's
// problems on standard error (TestHost does this for its host).
void prepare_for_tests(Host &host);

// The decoded text arguments of a call, in order.
std::vector<std::string> texts_of(const Call &call);

class QueueSource : public PointerSource {
public:
    std::deque<PointerReport> reports;
    bool next(Host &, PointerReport &report) override;
};

class TestHost {
public:
    explicit TestHost(Options options = {});
    ~TestHost();
    TestHost(const TestHost &) = delete;
    TestHost &operator=(const TestHost &) = delete;

    Host &host() { return host_; }
    Screen &screen() { return host_.screen(); }

    // ---- Calls -------------------------------------------------------------------------
    const std::vector<Call> &calls() const { return calls_; }
    std::vector<Call> calls_of(int32_t code, const char *entry = "user") const;
    std::vector<int32_t> codes(const char *entry = "user") const; // service codes in order
    void clear_calls() { calls_.clear(); }

    // ---- Answers -------------------------------------------------------------------------
    void answer(int32_t code, std::function<void(ServiceBlock &)> fn, bool image = false) {
        host_.override_service(code, std::move(fn), image);
    }
    void answer(int32_t code, int32_t value, bool image = false);

    // ---- Pointer -------------------------------------------------------------------------
    void queue(int x, int y, int key = KEY_NONE) { source_.reports.push_back({x, y, key}); }
    size_t queued() const { return source_.reports.size(); }

    // ---- Memory --------------------------------------------------------------------------
    // Fail the nth request from now (1 = the next), and with and_after every later one too.
    void fail_alloc(uint64_t nth, bool and_after = false) {
        host_.pools().fail_from(nth, and_after);
    }
    size_t blocks_held() const { return host_.pools().held(); }

    // ---- Shared area -------------------------------------------------------------------
    // Refills the area (kSharedZeroed, a byte 0..255 or kSharedRamp); a copy of its bytes.
    void fill_shared(int pattern) { host_.fill_shared_area(pattern); }
    std::vector<uint8_t> shared() const {
        return {host_.shared_area(), host_.shared_area() + kSharedAreaBytes};
    }

    // ---- Frame ---------------------------------------------------------------------------
    uint8_t pixel(int x, int y) const { return host_.screen().at(x, y); }
    // The pixels of a plane set inside a rectangle (corners inclusive).
    int count_set(uint8_t plane, Rect r = {0, 0, kScreenWidth - 1, kScreenHeight - 1}) const;

private:
    Host host_;
    QueueSource source_;
    Host *previous_;
    std::vector<Call> calls_;
};

} // namespace tolvan
