/*
 * Connects a Host to a test: queued reports feed its waits, an observer copies each call into
 * calls_, and a stop becomes a thrown Stopped that unwinds towards the test. The constructor
 * finishes this wiring before it installs the host, and the destructor reinstalls the previous
 * one, so nested hosts must end in reverse order.
 */
#include "tolvan/seam/test_host.h"

#include <iostream>

#include "tolvan/services/services.h"

namespace tolvan {

bool QueueSource::next(Host &, PointerReport &report) {
    if (reports.empty()) return false;
    report = reports.front();
    reports.pop_front();
    return true;
}

void prepare_for_tests(Host &host) {
    host.set_problem_sink(
        [](const std::string &problem) { std::cerr << "tolvan: " << problem << "\n"; });
    host.set_stop_handler({{}, [](const RunStop &stop) { throw Stopped{stop}; }});
}

std::vector<std::string> texts_of(const Call &call) {
    std::vector<std::string> out;
    for (auto &a : call.args)
        if (a.kind == TraceValue::Text) out.push_back(a.text);
    return out;
}

TestHost::TestHost(Options options)
    : host_(std::move(options), host_services()), previous_(current_host()) {
    prepare_for_tests(host_);
    host_.set_source(&source_);
    host_.set_call_observer([this](const Call &c) { calls_.push_back(c); });
    host_.set_started(true);
    install_host(&host_);
}

TestHost::~TestHost() { install_host(previous_); }

std::vector<Call> TestHost::calls_of(int32_t code, const char *entry) const {
    std::vector<Call> out;
    for (auto &c : calls_)
        if (c.code == code && c.entry == entry) out.push_back(c);
    return out;
}

std::vector<int32_t> TestHost::codes(const char *entry) const {
    std::vector<int32_t> out;
    // A call without a code is skipped, so the result can be shorter than calls_.
    for (auto &c : calls_)
        if (c.code && c.entry == entry) out.push_back(*c.code);
    return out;
}

void TestHost::answer(int32_t code, int32_t value, bool image) {
    host_.override_service(
        code, [value](ServiceBlock &b) { b.word[0] = value; }, image);
}

// A pixel counts once if it has at least one bit of `plane`, so a mask of two planes counts their
// union. Corners (0, 0) and (1, 1) cover 4 pixels.
int TestHost::count_set(uint8_t plane, Rect r) const {
    Rect c = r.clipped();
    int n = 0;
    for (int64_t y = c.y0; y <= c.y1; ++y)
        for (int64_t x = c.x0; x <= c.x1; ++x)
            n += (host_.screen().at(int(x), int(y)) & plane) ? 1 : 0;
    return n;
}

} // namespace tolvan
