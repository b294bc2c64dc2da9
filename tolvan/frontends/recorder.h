// What a person did, written as a script (see script.h) while the run goes on, so that the
// same run can be played again headless: every report the module took becomes part of a
// line, in order, and playing the lines hands the module exactly the same reports.
//
//   move X Y        the pointer moved, no key
//   exec X Y        the execute key at (X, Y)
//   cancel X Y      the cancel key at (X, Y)
//   idle N          N reports in a row with no key and no movement
#pragma once
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "tolvan/core/host_system.h"

namespace tolvan {

class Recorder {
public:
    // `start` is where the pointer stands before the first report (the host's own start).
    // The first line says where the recording was made and how to play it again: "# recorded
    // in the window; play it with: zenthrak --script FILE", with --lang ja before --script
    // when the run started in Japanese (language 1), since the start is drawn in it.
    explicit Recorder(std::ostream &out, PointerReport start = {},
                      std::string_view where = "the window", int language = 0);
    // One report as the module received it.
    void take(const PointerReport &report);
    // A comment line ("# text"), after what was taken so far.
    void note(const std::string &text);
    // Writes the rest (a rest still being counted) and flushes.
    void finish();
    uint64_t reports() const { return reports_; }

private:
    void end_rest();
    std::ostream &out_;
    int x_, y_;
    int64_t resting_ = 0;
    uint64_t reports_ = 0;
};

} // namespace tolvan
