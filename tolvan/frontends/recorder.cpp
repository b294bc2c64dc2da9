/*
 * Turns a stream of pointer reports into script lines, folding still, keyless reports into a count
 * that is written out before the next line of any kind. A recording must end with finish(), or a
 * last rest is missing.
 */
#include "tolvan/frontends/recorder.h"

namespace tolvan {

Recorder::Recorder(std::ostream &out, PointerReport start, std::string_view where, int language)
    : out_(out), x_(start.x), y_(start.y) {
    out_ << "# recorded in " << where << "; play it with: zenthrak "
         << (language == 1 ? "--lang ja " : "") << "--script FILE\n";
    out_.flush();
}

void Recorder::end_rest() {
    if (resting_ == 0) return;
    out_ << "idle " << resting_ << "\n";
    resting_ = 0;
}

void Recorder::take(const PointerReport &r) {
    ++reports_;
    const bool moved = r.x != x_ || r.y != y_;
    if (r.key == KEY_NONE && !moved) {
        ++resting_;
        return;
    }
    // The rest came first, so its line must too: three still reports and a move to (5, 7) give
    // "idle 3", then "move 5 7".
    end_rest();
    x_ = r.x;
    y_ = r.y;
    const char *verb = r.key == KEY_EXECUTE ? "exec" : r.key == KEY_CANCEL ? "cancel" : "move";
    out_ << verb << ' ' << r.x << ' ' << r.y << "\n";
    // A key press is worth keeping even if the run ends badly; movements come in floods.
    if (r.key != KEY_NONE) out_.flush();
}

void Recorder::note(const std::string &text) {
    end_rest();
    out_ << "# " << text << "\n";
    out_.flush();
}

void Recorder::finish() {
    end_rest();
    out_.flush();
}

} // namespace tolvan
