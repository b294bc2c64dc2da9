// The page's front end: the browser's mouse and keys as the pointer, the frame painted into
// the page's canvas. The page (page.js) keeps where the pointer stands and the presses not yet
// reported; this side takes them one report at a time, as the window does with its events.
//
// When there is nothing to report and the module did nothing since its last report but ask
// for this one, it is at rest: the wait is an asynchronous import, so ASYNCIFY unwinds the
// module's stack, the browser runs (at rest the page does nothing at all) and the next event
// rewinds it. A module working between reports is handed rests at once, and the browser gets
// a turn (and the canvas a frame) every display frame.
#include <emscripten.h>

#include <algorithm>
#include <chrono>
#include <sstream>

#include "tolvan/frontends/double_clicks.h"
#include "tolvan/frontends/recorder.h"
#include "tolvan/frontends/shrunk_frame.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/files/frame_rgb.h"

namespace tolvan {
namespace {

using Clock = std::chrono::steady_clock;

constexpr auto kFrame = std::chrono::milliseconds(16);

// The next report into out[0..4] (x, y, key, and for a mouse button's press its button, 1
// left or 3 right, else 0, and the press's time in ms); 1 when it is news (a press, or the
// pointer stands elsewhere than (x, y)), else 0 with the position as it stands.
EM_JS(int, page_take, (int32_t * out, int x, int y), {
    var report = Module.page.take(x, y);
    HEAP32[out >> 2] = report.x;
    HEAP32[(out >> 2) + 1] = report.y;
    HEAP32[(out >> 2) + 2] = report.key;
    HEAP32[(out >> 2) + 3] = report.button || 0;
    HEAPU32[(out >> 2) + 4] = report.time >>> 0;
    return report.news ? 1 : 0;
});

// The module put its shown cursor at (x, y): the page's pointer stands there from now on,
// until the mouse moves to another pixel. Where it stood before goes into out[0..1].
EM_JS(void, page_place, (int x, int y, int32_t *out), {
    var before = Module.page.place(x, y);
    HEAP32[out >> 2] = before[0];
    HEAP32[(out >> 2) + 1] = before[1];
});

// Sleeps until the page has an event for the module (the mouse or a key).
EM_JS(void, page_wait, (),
      { return Asyncify.handleSleep(function(wakeUp) { Module.page.onEvent(wakeUp); }); });

// Shows the frame (RGB bytes, as render_rgb gives them).
EM_JS(void, page_paint, (const uint8_t *rgb, int cursor_shown),
      { Module.page.paint(HEAPU8.subarray(rgb, rgb + 512 * 480 * 3), cursor_shown != 0); });

EM_JS(void, page_waiting_for_key, (int waiting), { Module.page.waitingForKey(waiting != 0); });

// The whole recording, as the run ends: the page keeps it once the instance is gone.
EM_JS(void, page_recorded, (const char *text), { Module.page.recorded(UTF8ToString(text)); });

class PageSource : public PointerSource {
public:
    explicit PageSource(int language) : recorder_(record_text_, last_, "the page", language) {}
    bool next(Host &host, PointerReport &report) override;
    int32_t ticks(const Host &) const override { return live_ticks(Clock::now() - started_); }
    void waiting_for_key(Host &host, bool waiting) override;
    void cursor_placed(Host &host, const Cursor &cursor) override;
    void finish(Host &host) override;
    std::string recording() const { return record_text_.str(); }
    const std::vector<uint8_t> &shown() const { return shown_; }

private:
    bool take(PointerReport &report);
    void paint_if_changed(const Host &host);

    PointerReport last_;
    DoubleClicks clicks_;
    Clock::time_point started_ = Clock::now(), last_turn_ = started_;
    uint64_t painted_generation_ = 0;
    bool painted_once_ = false;
    std::vector<uint8_t> shown_; // the frame last painted (RGB, as render_rgb gives it)
    std::ostringstream record_text_;
    Recorder recorder_;
};

PageSource *g_source = nullptr;

// The second press of a double-click is no press: it is passed over, and the next report
// taken in its place (the pointer then stands where it was made).
bool PageSource::take(PointerReport &report) {
    for (;;) {
        int32_t r[5];
        const bool news = page_take(r, last_.x, last_.y) != 0;
        report = {r[0], r[1], r[2]};
        const int button = r[3];
        if (button == 0 || clicks_.is_new_press(button, static_cast<uint32_t>(r[4]), r[0], r[1]))
            return news;
    }
}

// The same rule as the window's warp, without moving the browser's pointer: a shown cursor
// put somewhere other than the last report is where the page's pointer stands now.
void PageSource::cursor_placed(Host &, const Cursor &c) {
    if (!c.shown || (c.x == last_.x && c.y == last_.y)) return;
    const int x = std::clamp(c.x, 0, kScreenWidth - 1), y = std::clamp(c.y, 0, kScreenHeight - 1);
    int32_t before[2];
    page_place(x, y, before);
    clicks_.pointer_moved_by_host(x - before[0], y - before[1]);
}

bool PageSource::next(Host &host, PointerReport &report) {
    const bool resting = host.module_at_rest();
    if (!take(report) && (resting || Clock::now() - last_turn_ >= kFrame)) {
        paint_if_changed(host);
        if (resting)
            page_wait();
        else
            emscripten_sleep(0);
        last_turn_ = Clock::now();
        take(report);
    }
    last_ = report;
    recorder_.take(report);
    return true;
}

void PageSource::paint_if_changed(const Host &host) {
    const Screen &screen = host.screen();
    if (painted_once_ && painted_generation_ == screen.generation) return;
    shown_ = render_rgb(screen);
    page_paint(shown_.data(), screen.cursor.shown);
    painted_generation_ = screen.generation;
    painted_once_ = true;
}

void PageSource::waiting_for_key(Host &host, bool waiting) {
    paint_if_changed(host);
    page_waiting_for_key(waiting);
}

void PageSource::finish(Host &host) {
    recorder_.finish();
    page_recorded(recording().c_str());
    host.compose_frame();
    paint_if_changed(host);
}

} // namespace

// The page is this build's window: the usage text says the build has one.
bool has_window() { return true; }

PointerSource *make_window_source(const Command &command, std::string &) {
    g_source = new PageSource(command.host.language);
    return g_source;
}

} // namespace tolvan

// The recording of the session so far, as a script (the page's recording button, while the
// module runs).
extern "C" EMSCRIPTEN_KEEPALIVE const char *zenthrak_recording() {
    static std::string text;
    text = tolvan::g_source ? tolvan::g_source->recording() : std::string();
    return text.c_str();
}

// The frame last painted, shrunk to width × height by the host's rule (the canvas of a
// viewport smaller than the frame): RGB bytes, valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const uint8_t *zenthrak_shrunk_frame(int width, int height) {
    static std::vector<uint8_t> shrunk;
    if (!tolvan::g_source || tolvan::g_source->shown().empty()) return nullptr;
    shrunk = tolvan::shrink_frame(tolvan::g_source->shown(), width, height);
    return shrunk.data();
}
