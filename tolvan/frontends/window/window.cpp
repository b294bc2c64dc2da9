// The window: the device's screen scaled to the window, the mouse and keys as the pointer and
// its two keys, the controls in a line under the frame. It serves the pointer reports of
// user service 1006 (and the host's modal waits) and presents the frame when a plane or the
// cursor changed, at most once a display refresh. When the module only polls the pointer,
// 1006 sleeps until the operator does something, so a window at rest costs nothing.
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string_view>

#include "tolvan/frontends/changed_areas.h"
#include "tolvan/frontends/double_clicks.h"
#include "tolvan/frontends/recorder.h"
#include "tolvan/frontends/shrunk_frame.h"
#include "tolvan/frontends/window/sdl_library.h"
#include "tolvan/frontends/window/window_layout.h"
#include "tolvan/frontends/window/x11_watch.h"
#include "tolvan/frontends/window_source.h"
#include "tolvan/files/frame_files.h"
#include "tolvan/files/frame_rgb.h"
#include "tolvan/files/output_file.h"

namespace tolvan {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kArrowStep = 1, kShiftArrowStep = 10;
constexpr Uint32 kWarpSettleMs = 200; // the longest a warp's own motion is waited for
constexpr uint8_t kControlsGray = 170; // the controls line: quieter than the frame's white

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

// SDL's video drivers that run without showing anything.
bool shows_nothing(std::string_view driver) {
    return driver == "dummy" || driver == "evdev" || driver == "offscreen";
}

// Why there is no window to run in: `why` says what is missing (empty: it goes without saying).
std::string no_display_message(const Command &command, const std::string &why) {
    const std::string because = why.empty() ? "" : " (" + why + ")";
    return command.window
               ? "--window needs a display and there is none" + because +
                     "; run a script with --script FILE"
               : "there is no display" + because + ": a script is needed (--script FILE)";
}

// The part of the display that windows may take (less panels and docks); unknown: no bound.
SDL_Rect usable_area() {
    SDL_Rect area{0, 0, 0, 0};
    if (SDL_GetDisplayUsableBounds(0, &area) == 0 && area.w > 0 && area.h > 0) return area;
    if (SDL_GetDisplayBounds(0, &area) == 0 && area.w > 0 && area.h > 0) return area;
    return {0, 0, 1 << 15, 1 << 15};
}

class WindowSource : public PointerSource {
public:
    ~WindowSource() override { close(); }
    bool open(const Command &command, std::string &error);

    bool next(Host &host, PointerReport &report) override;
    int32_t ticks(const Host &host) const override;
    void waiting_for_key(Host &host, bool waiting) override;
    void cursor_placed(Host &host, const Cursor &cursor) override;
    void finish(Host &host) override;

private:
    // ---- Opening
    int fit_to_display(const SDL_Rect &usable, int asked);
    void take_the_mouse_place();
    // ---- Events
    void rest(Host &host);
    void pump_events(Host &host);
    void stop_if_closed(Host &host);
    void handle(Host &host, const SDL_Event &event);
    void handle_key(Host &host, const SDL_KeyboardEvent &key);
    void button_down(const SDL_MouseButtonEvent &button);
    void press(int key);
    void step_pointer(int dx, int dy);
    void warp_to(int x, int y);
    bool news() const { return !presses_.empty() || x_ != last_.x || y_ != last_.y; }
    // ---- The frame
    bool frame_pending(const Host &host) const;
    int ms_until_frame(const Host &host) const;
    void present_if_due(Host &host);
    SDL_Rect draw_frame_area(const std::vector<uint8_t> &rgb, const Rect &area,
                             SDL_Surface *target) const;
    SDL_Rect draw_shrunk_frame(const std::vector<uint8_t> &rgb, SDL_Surface *target) const;
    void draw_controls(SDL_Surface *target) const;
    void toggle_full_screen();
    void keep_pointer_pixel();
    bool before_the_warp(const SDL_MouseMotionEvent &motion);
    void show_title(const Host &host);
    void screenshot(Host &host);
    void close();

    bool sdl_started_ = false;
    SDL_Window *window_ = nullptr;
    WindowLayout layout_{kScreenWidth, kScreenHeight, 0};
    std::vector<uint8_t> shown_; // the frame the window shows (RGB, as render_rgb gives it)
    bool shown_whole_ = false;   // the window shows all of it in the present layout
    Clock::duration frame_interval_{};
    Clock::time_point started_ = Clock::now(), last_present_{};
    uint64_t shown_generation_ = 0;

    PointerReport last_;                // the last report handed to the module
    int x_ = last_.x, y_ = last_.y;     // where the pointer stands now
    std::deque<PointerReport> presses_; // key presses not yet reported, in order
    DoubleClicks clicks_;
    bool closed_ = false, waiting_ = false, ended_ = false;
    bool pointer_kept_ = false; // F11 was pressed: the next layout keeps the pointer's pixel
    SDL_Point warped_to_{};     // where that warp put the mouse (window pixels)
    Uint32 warped_at_ = 0;      // and when (SDL ticks), 0 once its motion came
    int title_language_ = -1;
    bool title_waiting_ = false;

    OutputStream record_file_;
    std::optional<Recorder> recorder_;
};

bool WindowSource::open(const Command &command, std::string &error) {
    SDL_SetMainReady();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        return false;
    }
    sdl_started_ = true;
    const char *driver = SDL_GetCurrentVideoDriver();
    if (driver && shows_nothing(driver)) {
        error = no_display_message(command, std::string("SDL's video driver \"") + driver +
                                                "\" shows no window");
        close();
        return false;
    }
    // The window's image straight to the X server (shared memory), not through an emulated
    // graphics processor's threads.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    title_language_ = command.host.language;
    // First as the display's usable area allows without a window manager's frame, then
    // again once the window is shown and its frame known.
    const SDL_Rect usable = usable_area();
    int width, height, smallest_width, smallest_height;
    window_size_for(fitting_scale(command.scale, title_language_, usable.w, usable.h),
                    title_language_, width, height);
    smallest_window(title_language_, smallest_width, smallest_height);
    window_ = SDL_CreateWindow(title_for(title_language_, false).c_str(),
                               usable.x + std::max((usable.w - width) / 2, 0),
                               usable.y + std::max((usable.h - height) / 2, 0), width, height,
                               SDL_WINDOW_RESIZABLE);
    // Drawn with the processor into the window's own image, and only what changed is sent:
    // no graphics driver is needed, and without a graphics processor it is far quicker.
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        error = std::string("cannot open the window: ") + SDL_GetError();
        close();
        return false;
    }
    SDL_SetWindowMinimumSize(window_, smallest_width, smallest_height);
    watch_window(window_);
    const int scale = fit_to_display(usable, command.scale);
    if (command.scale > scale)
        std::cerr << command.program << ": --scale " << command.scale
                  << " does not fit the display (" << usable.w << " x " << usable.h
                  << " usable): the window opens at scale " << scale << std::endl;
    // Positions are mapped through the window's own layout from the first event on.
    SDL_GetWindowSize(window_, &width, &height);
    layout_ = WindowLayout(width, height, title_language_);
    take_the_mouse_place();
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

// The window and the window manager's frame around it (known once it is shown) at the
// largest scale up to `asked` that fits the usable area, and wholly on it; the scale.
int WindowSource::fit_to_display(const SDL_Rect &usable, int asked) {
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0; // no window manager, or one that does not say
    const int room_width = usable.w - left - right, room_height = usable.h - top - bottom;
    const int scale = fitting_scale(asked, title_language_, room_width, room_height);
    int width, height, shown_width, shown_height;
    window_size_for(scale, title_language_, width, height);
    SDL_GetWindowSize(window_, &shown_width, &shown_height);
    if (width != shown_width || height != shown_height) SDL_SetWindowSize(window_, width, height);
    SDL_SetWindowPosition(window_, usable.x + left + std::max((room_width - width) / 2, 0),
                          usable.y + top + std::max((room_height - height) / 2, 0));
    return scale;
}

// The pointer where the mouse is when the window opens over it; elsewhere it stays where the
// module's cursor starts, until the mouse comes in.
void WindowSource::take_the_mouse_place() {
    int mouse_x, mouse_y, window_x, window_y, width, height;
    SDL_GetGlobalMouseState(&mouse_x, &mouse_y);
    SDL_GetWindowPosition(window_, &window_x, &window_y);
    SDL_GetWindowSize(window_, &width, &height);
    const int x = mouse_x - window_x, y = mouse_y - window_y;
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    x_ = layout_.screen_x(x);
    y_ = layout_.screen_y(y);
}

void WindowSource::close() {
    if (window_) SDL_DestroyWindow(window_);
    window_ = nullptr;
    if (sdl_started_) SDL_Quit();
    sdl_started_ = false;
}

// ---- Reports -----------------------------------------------------------------------------

bool WindowSource::next(Host &host, PointerReport &report) {
    if (ended_) return false; // the run has ended: nothing more will come
    show_title(host);
    pump_events(host);
    stop_if_closed(host);
    present_if_due(host);
    // The module waits for the operator: sleep until the operator does something.
    if (host.module_at_rest()) rest(host);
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

// Sleeps until there is news for the module: a press, or the pointer on another screen
// pixel. Meanwhile frames are shown as they fall due, and what needs no report is done
// (the window uncovered or resized, F11, F12).
void WindowSource::rest(Host &host) {
    while (!news()) {
        const int frame_in = ms_until_frame(host);
        SDL_Event event;
        if (frame_in < 0 ? SDL_WaitEvent(&event) : SDL_WaitEventTimeout(&event, frame_in)) {
            handle(host, event);
        } else if (frame_in < 0) { // no event and no waiting: the display is gone
            host.report(std::string("the window's events failed: ") + SDL_GetError());
            closed_ = true;
        }
        pump_events(host);
        stop_if_closed(host);
        present_if_due(host);
    }
}

// Every pending event, without waiting.
void WindowSource::pump_events(Host &host) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) handle(host, event);
}

void WindowSource::stop_if_closed(Host &host) {
    if (!closed_) return;
    if (recorder_) recorder_->note("the window was closed here");
    host.stop({StopReason::closed});
}

void WindowSource::handle(Host &host, const SDL_Event &e) {
    if (window_destroyed(e)) closed_ = true; // by another client: as if closed
    switch (e.type) {
    case SDL_QUIT: closed_ = true; break;
    case SDL_WINDOWEVENT:
        // Uncovered, remapped or resized: what was shown is gone, so show it all.
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_RESTORED ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
            shown_whole_ = false;
        // Positions from now on land in the new layout.
        if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
            layout_ = WindowLayout(e.window.data1, e.window.data2, host.language());
            keep_pointer_pixel();
        }
        break;
    case SDL_MOUSEMOTION:
        if (before_the_warp(e.motion)) break;
        x_ = layout_.screen_x(e.motion.x);
        y_ = layout_.screen_y(e.motion.y);
        break;
    case SDL_MOUSEBUTTONDOWN: button_down(e.button); break;
    case SDL_KEYDOWN: handle_key(host, e.key); break;
    default: break;
    }
}

void WindowSource::handle_key(Host &host, const SDL_KeyboardEvent &key) {
    const int step = key.keysym.mod & KMOD_SHIFT ? kShiftArrowStep : kArrowStep;
    switch (key.keysym.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
    case SDLK_SPACE:
        if (!key.repeat) press(KEY_EXECUTE);
        break;
    case SDLK_ESCAPE:
        if (!key.repeat) press(KEY_CANCEL);
        break;
    case SDLK_LEFT: step_pointer(-step, 0); break;
    case SDLK_RIGHT: step_pointer(step, 0); break;
    case SDLK_UP: step_pointer(0, -step); break;
    case SDLK_DOWN: step_pointer(0, step); break;
    case SDLK_F11:
        if (!key.repeat) toggle_full_screen();
        break;
    case SDLK_F12:
        if (!key.repeat) screenshot(host);
        break;
    default: break;
    }
}

void WindowSource::button_down(const SDL_MouseButtonEvent &b) {
    if (b.button != SDL_BUTTON_LEFT && b.button != SDL_BUTTON_RIGHT) return;
    x_ = layout_.screen_x(b.x);
    y_ = layout_.screen_y(b.y);
    if (clicks_.is_new_press(b.button, b.timestamp, x_, y_))
        press(b.button == SDL_BUTTON_LEFT ? KEY_EXECUTE : KEY_CANCEL);
}

// A press at the pointer: reported once, at the place it was made.
void WindowSource::press(int key) { presses_.push_back({x_, y_, key}); }

// The arrow keys: the pointer moves, and the mouse with it, so the two never disagree.
void WindowSource::step_pointer(int dx, int dy) {
    warp_to(std::clamp(x_ + dx, 0, kScreenWidth - 1), std::clamp(y_ + dy, 0, kScreenHeight - 1));
}

// The system pointer to the middle of a screen pixel.
void WindowSource::warp_to(int x, int y) {
    clicks_.pointer_moved_by_host(x - x_, y - y_);
    x_ = x;
    y_ = y;
    SDL_WarpMouseInWindow(window_, layout_.window_x(x), layout_.window_y(y));
}

// The module put the arrow somewhere else than where the pointer was last reported (the
// confirmation button shown, the jump back to a pressed button): the system pointer goes
// there too, so the next press lands where the arrow is. A 1013 that follows the pointer is
// at the last report and moves nothing; a hidden cursor, or a window the operator is not
// using, leaves the pointer alone.
void WindowSource::cursor_placed(Host &host, const Cursor &c) {
    if (ended_ || !c.shown || (c.x == last_.x && c.y == last_.y)) return;
    if (!(SDL_GetWindowFlags(window_) & (SDL_WINDOW_MOUSE_FOCUS | SDL_WINDOW_INPUT_FOCUS))) return;
    // Presses already made were made where the pointer was: take them in before it moves.
    pump_events(host);
    const int x = std::clamp(c.x, 0, kScreenWidth - 1), y = std::clamp(c.y, 0, kScreenHeight - 1);
    if (x != x_ || y != y_) warp_to(x, y);
}

int32_t WindowSource::ticks(const Host &) const { return live_ticks(Clock::now() - started_); }

// ---- The frame ---------------------------------------------------------------------------

bool WindowSource::frame_pending(const Host &host) const {
    return !shown_whole_ || shown_generation_ != host.screen().generation;
}

// How long until a frame waiting for the refresh limit may be shown; -1 when none waits.
int WindowSource::ms_until_frame(const Host &host) const {
    if (!frame_pending(host)) return -1;
    auto due = last_present_ + frame_interval_ - Clock::now();
    auto ms = std::chrono::ceil<std::chrono::milliseconds>(due).count();
    return static_cast<int>(std::clamp<int64_t>(ms, 0, 1000));
}

// One area of the frame into the window's image, each window pixel the colour of the screen
// pixel it lands on; the window pixels drawn. A frame smaller than the screen is drawn whole.
SDL_Rect WindowSource::draw_frame_area(const std::vector<uint8_t> &rgb, const Rect &area,
                                       SDL_Surface *target) const {
    if (layout_.whole_scale() == 0) return draw_shrunk_frame(rgb, target);
    const Box box = layout_.window_area(area);
    if (box.empty()) return {0, 0, 0, 0};
    // The area lies on the screen (changed_areas gives no other), so plain ints hold it.
    const int x0 = static_cast<int>(area.x0), x1 = static_cast<int>(area.x1);
    const int bytes = target->format->BytesPerPixel;
    std::vector<int> column(box.w); // the screen column of each window column
    for (int i = 0; i < box.w; ++i) column[i] = layout_.screen_x(box.x + i) - x0;
    std::vector<Uint32> colours(x1 - x0 + 1);
    int previous_row = -1;
    for (int wy = box.y; wy < box.y + box.h; ++wy) {
        auto *line = static_cast<uint8_t *>(target->pixels) + wy * target->pitch + box.x * bytes;
        const int y = layout_.screen_y(wy);
        if (y == previous_row) { // a scaled-up row: the same as the line above
            std::memcpy(line, line - target->pitch, static_cast<size_t>(box.w) * bytes);
            continue;
        }
        for (int x = x0; x <= x1; ++x) {
            const uint8_t *p = &rgb[(static_cast<size_t>(y) * kScreenWidth + x) * 3];
            colours[x - x0] = SDL_MapRGB(target->format, p[0], p[1], p[2]);
        }
        for (int i = 0; i < box.w; ++i) std::memcpy(line + i * bytes, &colours[column[i]], bytes);
        previous_row = y;
    }
    return {box.x, box.y, box.w, box.h};
}

// A frame smaller than the screen: each window pixel shows the block of screen pixels it
// covers (shrunk_frame.h), so no dot or stroke is lost. All of it every time: a changed
// screen pixel may change any block around it.
SDL_Rect WindowSource::draw_shrunk_frame(const std::vector<uint8_t> &rgb,
                                         SDL_Surface *target) const {
    const Box &f = layout_.frame();
    const std::vector<uint8_t> shrunk = shrink_frame(rgb, f.w, f.h);
    const int bytes = target->format->BytesPerPixel;
    for (int r = 0; r < f.h; ++r) {
        auto *line = static_cast<uint8_t *>(target->pixels) + (f.y + r) * target->pitch;
        for (int c = 0; c < f.w; ++c) {
            const uint8_t *p = &shrunk[(static_cast<size_t>(r) * f.w + c) * 3];
            const Uint32 colour = SDL_MapRGB(target->format, p[0], p[1], p[2]);
            std::memcpy(line + (f.x + c) * bytes, &colour, bytes);
        }
    }
    return {f.x, f.y, f.w, f.h};
}

void WindowSource::draw_controls(SDL_Surface *target) const {
    const Box &box = layout_.controls();
    const std::vector<uint8_t> ink = layout_.controls_ink();
    const int bytes = target->format->BytesPerPixel;
    const Uint32 gray = SDL_MapRGB(target->format, kControlsGray, kControlsGray, kControlsGray);
    for (int r = 0; r < box.h; ++r) {
        auto *line = static_cast<uint8_t *>(target->pixels) + (box.y + r) * target->pitch;
        for (int c = 0; c < box.w; ++c)
            if (ink[static_cast<size_t>(r) * box.w + c])
                std::memcpy(line + (box.x + c) * bytes, &gray, bytes);
    }
}

void WindowSource::present_if_due(Host &host) {
    if (ms_until_frame(host) != 0) return;
    // The window's image is made anew when the window was remapped or resized: ask each time.
    SDL_Surface *target = SDL_GetWindowSurface(window_);
    if (!target) { // tried again after a refresh's time
        last_present_ = Clock::now();
        return;
    }
    if (target->w != layout_.width() || target->h != layout_.height() ||
        layout_.language() != host.language()) {
        layout_ = WindowLayout(target->w, target->h, host.language());
        shown_whole_ = false;
    }
    const Screen &screen = host.screen();
    std::vector<uint8_t> rgb = render_rgb(screen);
    const Rect whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    std::vector<SDL_Rect> sent;
    if (!shown_whole_) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    if (!shown_whole_) {
        draw_controls(target);
        draw_frame_area(rgb, whole, target);
        sent.push_back({0, 0, target->w, target->h});
    } else {
        for (const Rect &r : changed_areas(shown_, rgb)) {
            SDL_Rect drawn = draw_frame_area(rgb, r, target);
            if (drawn.w > 0) sent.push_back(drawn);
            if (layout_.whole_scale() == 0) break; // a shrunk frame: drawn whole at once
        }
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
    if (!sent.empty())
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), static_cast<int>(sent.size()));
    shown_ = std::move(rgb);
    // The host draws its own cursor; the system's would only hide it.
    SDL_ShowCursor(screen.cursor.shown ? SDL_DISABLE : SDL_ENABLE);
    shown_generation_ = screen.generation;
    shown_whole_ = true;
    last_present_ = Clock::now();
}

// F11: the whole screen for the window and back; the frame is scaled to it either way.
void WindowSource::toggle_full_screen() {
    const Uint32 full = SDL_WINDOW_FULLSCREEN_DESKTOP;
    // The mouse is over the frame (a key was pressed in it): it stays over the same screen
    // pixel in the new layout.
    pointer_kept_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_MOUSE_FOCUS) != 0;
    SDL_SetWindowFullscreen(window_, (SDL_GetWindowFlags(window_) & full) == full ? 0 : full);
}

// After F11 the frame is elsewhere in the window: the system pointer goes to the screen
// pixel it was over, so the arrow does not jump. (A resize by hand leaves it alone: the mouse
// is on the window's border then.)
void WindowSource::keep_pointer_pixel() {
    if (!pointer_kept_) return;
    pointer_kept_ = false;
    warped_to_ = {layout_.window_x(x_), layout_.window_y(y_)};
    warped_at_ = SDL_GetTicks();
    SDL_WarpMouseInWindow(window_, warped_to_.x, warped_to_.y);
}

// A motion from the moment the window changed under the mouse, before the warp's own motion
// came (for a short while at most): the mouse was not moved, so it is passed over.
bool WindowSource::before_the_warp(const SDL_MouseMotionEvent &m) {
    if (warped_at_ == 0) return false;
    if ((m.x == warped_to_.x && m.y == warped_to_.y) ||
        SDL_TICKS_PASSED(SDL_GetTicks(), warped_at_ + kWarpSettleMs)) {
        warped_at_ = 0;
        return false;
    }
    return true;
}

void WindowSource::waiting_for_key(Host &host, bool waiting) {
    waiting_ = waiting;
    if (!ended_) show_title(host);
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

// The window stays until the process ends, a moment later: destroying it here could race
// the wake-up message SDL sends it over its second X connection while 1006 sleeps, and the
// X error of a message to a window just destroyed would end the process with status 1.
void WindowSource::finish(Host &host) {
    if (recorder_) {
        recorder_->finish();
        recorder_.reset();
        std::string why;
        if (!record_file_.commit(why)) {
            host.report("cannot write the recording: " + why + "; the recording is lost");
            note_lost_output("the recording");
        }
    }
    ended_ = true;
}

} // namespace

bool has_window() { return true; }

PointerSource *make_window_source(const Command &command, std::string &error) {
    if (!has_display()) {
        error = no_display_message(command, command.window ? "DISPLAY is not set" : "");
        return nullptr;
    }
    if (!load_sdl(error)) {
        error = command.window ? "--window: " + error + "; run a script with --script FILE"
                               : "there is a display, but " + error +
                                     ": a script is needed (--script FILE)";
        return nullptr;
    }
    auto source = std::make_unique<WindowSource>();
    if (!source->open(command, error)) return nullptr;
    return source.release();
}

} // namespace tolvan
