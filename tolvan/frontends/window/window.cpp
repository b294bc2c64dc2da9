// The window: the device's screen scaled up, the mouse and keys as the pointer and its two
// keys. It serves the pointer reports of user service 1006 (and the host's modal waits) and
// presents the frame when a plane or the cursor changed, at most once a display refresh.
// Between events it sleeps in SDL_WaitEventTimeout, so a window at rest costs next to nothing.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <optional>

#include "tolvan/frontends/changed_areas.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/outputs/frame_files.h"
#include "tolvan/outputs/frame_rgb.h"
#include "tolvan/outputs/output_file.h"
#include "tolvan/frontends/recorder.h"

namespace tolvan {
namespace {

using Clock = std::chrono::steady_clock;

// With nothing to do, a report is handed back after this long, so the module's own loop
// keeps turning (about one script report's worth of ticks).
constexpr Uint32 kRestMs = 16;
constexpr int kArrowStep = 1, kShiftArrowStep = 10;

std::string title_for(int language, bool waiting) {
    std::string title = std::string("ZENTHRAK - ") + (language == 1 ? "Japanese" : "English");
    if (waiting) title += " - waiting for a key (click, Enter or Esc)";
    return title;
}

bool has_display() {
    auto set = [](const char *name) {
        const char *v = std::getenv(name);
        return v && *v;
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("SDL_VIDEODRIVER");
}

class WindowSource : public PointerSource {
public:
    ~WindowSource() override { close(); }
    bool open(const Command &command, std::string &error);

    bool next(Host &host, PointerReport &report) override;
    int32_t ticks(const Host &host) const override;
    void waiting_for_key(Host &host, bool waiting) override;
    void finish(Host &host) override;

private:
    void pump(Host &host, Uint32 wait_ms);
    void handle(Host &host, const SDL_Event &event);
    void press(int key, int x, int y);
    void step_pointer(int dx, int dy);
    Uint32 rest_ms(const Host &host) const;
    void present_if_due(Host &host);
    SDL_Rect draw_scaled(const std::vector<uint8_t> &rgb, const Rect &r, SDL_Surface *target) const;
    void show_title(const Host &host);
    void screenshot(Host &host);
    void close();

    int to_screen_x(int window_x) const {
        return std::clamp(window_x / scale_, 0, kScreenWidth - 1);
    }
    int to_screen_y(int window_y) const {
        return std::clamp(window_y / scale_, 0, kScreenHeight - 1);
    }

    bool sdl_started_ = false;
    SDL_Window *window_ = nullptr;
    std::vector<uint8_t> shown_;   // the frame the window shows (RGB, as render_rgb gives it)
    int scale_ = 2;
    Clock::duration frame_interval_{};
    Clock::time_point started_ = Clock::now(), last_present_{};
    uint64_t shown_generation_ = 0;
    bool shown_once_ = false;

    PointerReport last_;               // the last report handed to the module
    int x_ = last_.x, y_ = last_.y;    // where the pointer stands now
    std::deque<PointerReport> presses_; // key presses not yet reported, in order
    bool closed_ = false, waiting_ = false;
    int title_language_ = -1;
    bool title_waiting_ = false;

    OutputStream record_file_;
    std::optional<Recorder> recorder_;
};

bool WindowSource::open(const Command &command, std::string &error) {
    scale_ = command.scale;
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    sdl_started_ = true;
    // The window's image straight to the X server (shared memory), not through an emulated
    // graphics processor's threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    title_language_ = command.host.language;
    window_ = SDL_CreateWindow(title_for(title_language_, false).c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, kScreenWidth * scale_,
                               kScreenHeight * scale_, 0);
    // Drawn with the processor into the window's own image, and only what changed is sent:
    // no graphics driver is needed, and without a graphics processor it is far quicker.
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    // Only once the window is there, so a run that cannot start leaves an old record alone.
    if (!command.record.empty()) {
        std::string why;
        if (!record_file_.open(command.record, why)) {
            error = "--record: cannot write " + command.record + ": " + why;
            close();
            return false;
        }
        recorder_.emplace(record_file_, last_, "the window", command.host.language);
    }
    SDL_DisplayMode mode;
    int hz = SDL_GetWindowDisplayMode(window_, &mode) == 0 && mode.refresh_rate > 0
                 ? mode.refresh_rate
                 : 60;
    frame_interval_ = std::chrono::nanoseconds(1'000'000'000 / hz);
    return true;
}

void WindowSource::close() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
}

// ---- Reports -----------------------------------------------------------------------------

bool WindowSource::next(Host &host, PointerReport &report) {
    if (!window_) return false; // the run has ended: nothing more will come
    show_title(host);
    pump(host, 0);
    present_if_due(host);
    bool news = !presses_.empty() || x_ != last_.x || y_ != last_.y;
    if (!news) {
        pump(host, rest_ms(host));
        present_if_due(host);
    }
    if (presses_.empty()) {
        report = {x_, y_, KEY_NONE};
    } else {
        report = presses_.front();
        presses_.pop_front();
    }
    last_ = report;
    if (recorder_) recorder_->take(report);
    return true;
}

// Every pending event; with wait_ms, first waits that long for one to come.
void WindowSource::pump(Host &host, Uint32 wait_ms) {
    SDL_Event event;
    if (wait_ms > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(wait_ms)))
        handle(host, event);
    while (SDL_PollEvent(&event)) handle(host, event);
    if (closed_) {
        if (recorder_) recorder_->note("the window was closed here");
        host.stop(0, "");
    }
}

void WindowSource::handle(Host &host, const SDL_Event &e) {
    switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        // Uncovered, remapped or given a new image: what was shown is gone, so show it all.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            shown_once_ = false;
        break;
    case SDL_MOUSEMOTION:
        x_ = to_screen_x(e.motion.x);
        y_ = to_screen_y(e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT || e.button.button == SDL_BUTTON_RIGHT)
            press(e.button.button == SDL_BUTTON_LEFT ? KEY_EXECUTE : KEY_CANCEL,
                  to_screen_x(e.button.x), to_screen_y(e.button.y));
        break;
    case SDL_KEYDOWN: {
        const bool shift = e.key.keysym.mod & KMOD_SHIFT;
        const int step = shift ? kShiftArrowStep : kArrowStep;
        switch (e.key.keysym.sym) {
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
        case SDLK_SPACE:
            if (!e.key.repeat) press(KEY_EXECUTE, x_, y_);
            break;
        case SDLK_ESCAPE:
            if (!e.key.repeat) press(KEY_CANCEL, x_, y_);
            break;
        case SDLK_LEFT: step_pointer(-step, 0); break;
        case SDLK_RIGHT: step_pointer(step, 0); break;
        case SDLK_UP: step_pointer(0, -step); break;
        case SDLK_DOWN: step_pointer(0, step); break;
        case SDLK_F12:
            if (!e.key.repeat) screenshot(host);
            break;
        default: break;
        }
        break;
    }
    default: break;
    }
}

void WindowSource::press(int key, int x, int y) {
    x_ = x;
    y_ = y;
    presses_.push_back({x, y, key});
}

// The arrow keys: the pointer moves, and the mouse with it, so the two never disagree.
void WindowSource::step_pointer(int dx, int dy) {
    x_ = std::clamp(x_ + dx, 0, kScreenWidth - 1);
    y_ = std::clamp(y_ + dy, 0, kScreenHeight - 1);
    SDL_WarpMouseInWindow(window_, x_ * scale_ + scale_ / 2, y_ * scale_ + scale_ / 2);
}

int32_t WindowSource::ticks(const Host &) const { return live_ticks(Clock::now() - started_); }

// ---- The frame ---------------------------------------------------------------------------

// How long a rest may last: until the next frame may be shown when one is waiting for it.
Uint32 WindowSource::rest_ms(const Host &host) const {
    if (shown_once_ && shown_generation_ == host.screen().generation) return kRestMs;
    auto due = last_present_ + frame_interval_ - Clock::now();
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(due).count();
    return static_cast<Uint32>(std::clamp<int64_t>(ms, 1, kRestMs));
}

// One area of the frame into the window's image, each pixel a scale × scale block; the area
// in window pixels.
SDL_Rect WindowSource::draw_scaled(const std::vector<uint8_t> &rgb, const Rect &area,
                                   SDL_Surface *target) const {
    // The area lies on the screen (changed_areas gives no other), so plain ints hold it.
    const int x0 = static_cast<int>(area.x0), x1 = static_cast<int>(area.x1);
    const int y0 = static_cast<int>(area.y0), y1 = static_cast<int>(area.y1);
    const int bytes = target->format->BytesPerPixel;
    const size_t row_bytes = static_cast<size_t>(x1 - x0 + 1) * scale_ * bytes;
    for (int y = y0; y <= y1; ++y) {
        auto *line = static_cast<uint8_t *>(target->pixels) + y * scale_ * target->pitch;
        for (int x = x0; x <= x1; ++x) {
            const uint8_t *p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            const Uint32 colour = SDL_MapRGB(target->format, p[0], p[1], p[2]);
            for (int i = 0; i < scale_; ++i)
                std::memcpy(line + (x * scale_ + i) * bytes, &colour, bytes);
        }
        for (int i = 1; i < scale_; ++i)
            std::memcpy(line + i * target->pitch + x0 * scale_ * bytes, line + x0 * scale_ * bytes,
                        row_bytes);
    }
    return {x0 * scale_, y0 * scale_, (x1 - x0 + 1) * scale_, (y1 - y0 + 1) * scale_};
}

void WindowSource::present_if_due(Host &host) {
    const Screen &screen = host.screen();
    if (shown_once_ && shown_generation_ == screen.generation) return;
    auto now = Clock::now();
    if (shown_once_ && now - last_present_ < frame_interval_) return;
    // The window's image is made anew when the window was remapped: ask for it each time.
    SDL_Surface *target = SDL_GetWindowSurface(window_);
    // Smaller than asked for (a window manager's doing): drawing would overrun it.
    if (!target || target->w < kScreenWidth * scale_ || target->h < kScreenHeight * scale_)
        return;
    std::vector<uint8_t> rgb = render_rgb(screen);
    std::vector<Rect> areas = shown_once_ ? changed_areas(shown_, rgb)
                                          : std::vector<Rect>{{0, 0, kScreenWidth - 1,
                                                               kScreenHeight - 1}};
    std::vector<SDL_Rect> sent;
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    for (const Rect &r : areas) sent.push_back(draw_scaled(rgb, r, target));
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!sent.empty()) SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    shown_ = std::move(rgb);
    // The host draws its own cursor; the system's would only hide it.
    SDL_ShowCursor(screen.cursor.shown ? SDL_DISABLE : SDL_ENABLE);
    shown_generation_ = screen.generation;
    shown_once_ = true;
    last_present_ = now;
}

void WindowSource::waiting_for_key(Host &host, bool waiting) {
    waiting_ = waiting;
    if (window_) show_title(host);
}

void WindowSource::show_title(const Host &host) {
    if (title_language_ == host.language() && title_waiting_ == waiting_) return;
    title_language_ = host.language();
    title_waiting_ = waiting_;
    SDL_SetWindowTitle(window_, title_for(host.language(), waiting_).c_str());
}

// F12: what the operator sees, into the first free zenthrak-N.png of the working folder.
void WindowSource::screenshot(Host &host) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path path;
    for (int n = 1;; ++n) {
        path = fs::absolute("zenthrak-" + std::to_string(n) + ".png", ec);
        if (!fs::exists(path, ec)) break;
    }
    if (!save_screenshot(host, path.string())) return;
    std::cout << "zenthrak: screenshot written to " << path.string() << std::endl;
    if (recorder_) recorder_->note("screenshot " + path.string());
}

void WindowSource::finish(Host &host) {
    if (recorder_) {
        recorder_->finish();
        recorder_.reset();
        std::string why;
        if (!record_file_.commit(why))
            host.report("cannot write the recording: " + why + "; the recording is lost");
    }
    close();
}

}  // namespace

bool has_window() { return true; }

PointerSource *make_window_source(const Command &command, std::string &error) {
    if (!has_display()) {
        error = command.window
                    ? "--window needs a display and there is none (DISPLAY is not set); "
                      "run a script with --script FILE"
                    : "there is no display: a script is needed (--script FILE)";
        return nullptr;
    }
    auto source = std::make_unique<WindowSource>();
    if (!source->open(command, error)) return nullptr;
    return source.release();
}

}  // namespace tolvan
