// The script player: pointer reports, one a line, taken by successive calls of user service
// 1006 (and by the host's modal waits).
//
//   move X Y        pointer at (X, Y), no key
//   exec [X Y]      execute key pressed (at the last position when X Y are left out)
//   cancel [X Y]    cancel key pressed
//   idle N          N reports without a key at the last position
//   snap FILE.png   write a screenshot before the next report is taken
//   dump FILE.pgm   write the raw frame before the next report is taken
//   save gray N FILE.png|FILE.pgm     write gray memory N as it stands, before the next report
//   save binary N FILE.png|FILE.pgm   the same for binary memory N (0 black, set white)
//   lang en|ja      the host's language from now on
//
// '#' starts a comment; a line ends at LF, CR LF or CR. The whole script is read and checked
// before the run starts, and is at most kMaxScriptBytes long.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tolvan/core/host_system.h"
#include "tolvan/frontends/output_plan.h"

namespace tolvan {

// Far more than any script or recording needs (an hour of a pointer always on the move is
// about 3 MiB), and still a bound for what a run holds in memory.
constexpr size_t kMaxScriptBytes = 8 << 20;

struct ScriptStep {
    enum Kind { Report, Idle, Snap, Dump, Save, Language } kind = Report;
    PointerReport report; // Report: the position is the last one when has_position is false
    bool has_position = true;
    int64_t count = 0;   // Idle
    std::string file;    // Snap, Dump, Save
    bool binary = false; // Save: a binary memory, else a gray one
    int memory = 0;      // Save
    int language = 0;    // Language
    int line = 0;        // where it stands in the script
};

// Parses a script; on a fault returns false with `error` as "FILE:LINE: what is wrong".
bool parse_script(std::string_view text, const std::string &name, std::vector<ScriptStep> &steps,
                  std::string &error);
// Reads and parses the script at `path`; on a fault `status` (when given) is the exit status
// to refuse the run with: kExitNoInput for a script that cannot be read, else kExitBadData.
bool load_script(const std::string &path, std::vector<ScriptStep> &steps, std::string &error,
                 int *status = nullptr);
// Whether every memory the script's save lines name is present; false with "NAME:LINE: gray
// memory N is not present" (bad input data) in `error`.
bool script_memories_present(const std::vector<ScriptStep> &steps, const std::string &name,
                             const Images &images, std::string &error);
// The snaps, dumps and saves of a script, each asked for by "NAME:LINE".
std::vector<PlannedOutput> script_outputs(const std::vector<ScriptStep> &steps,
                                          const std::string &name);

class ScriptSource : public PointerSource {
public:
    explicit ScriptSource(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    bool next(Host &host, PointerReport &report) override;
    void finish(Host &host) override; // the snaps and dumps after the last report

private:
    void run_events(Host &host);
    std::vector<ScriptStep> steps_;
    size_t at_ = 0;
    int64_t idle_left_ = 0;
};

} // namespace tolvan
