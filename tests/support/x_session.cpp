/*
 * Runs child processes for tests, among them a virtual X server, and reaches windows on it through
 * Xlib to ask them to close or to copy their pixels. The server is itself a Child, and the display
 * name it reports over a pipe is what the window functions connect to. A Child's status stays -1
 * until running() collects the ended process; wait() and the destructor both rely on that.
 */
#include "tests/support/x_session.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

namespace xsession {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The parent returns at once with the pid. The child either becomes the program or ends with 127,
// when the folder or the program cannot be used. An empty display, folder or output path leaves
// the inherited one in place.
void Child::start(const std::vector<std::string> &argv, const std::string &display,
                  const fs::path &folder, const fs::path &out, const fs::path &err, int keep_fd) {
    status = -1; // a child started again: not the status of the one before
    pid = fork();
    if (pid != 0) return;
    if (!display.empty()) setenv("DISPLAY", display.c_str(), 1);
    // _exit skips the exit handlers and buffered output copied from the parent.
    if (!folder.empty() && chdir(folder.c_str()) != 0) _exit(127);
    auto redirect = [](const fs::path &file, int fd) {
        if (file.empty()) return;
        int f = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (f >= 0) dup2(f, fd);
    };
    redirect(out, 1);
    redirect(err, 2);
    // Inherited descriptors are closed so the program does not hold open pipes or files of the
    // test; keep_fd is the one it needs.
    for (int fd = 3; fd < 256; ++fd)
        if (fd != keep_fd) close(fd);
    std::vector<char *> args;
    for (auto &a : argv) args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// A process can be collected only once, so a stored status ends further waitpid calls.
bool Child::running() {
    if (pid <= 0 || status != -1) return false;
    int s;
    if (waitpid(pid, &s, WNOHANG) != pid) return true;
    // A signal shows as 128 plus its number: SIGTERM, 15, gives 143.
    status = WIFEXITED(s) ? WEXITSTATUS(s) : 128 + WTERMSIG(s);
    return false;
}

// Gives -1 when the child still runs at the limit, or when none was started.
int Child::wait(std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    while (running() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(20ms);
    return running() ? -1 : status;
}

// Asked to end first, so an X server removes its lock and socket for the next one.
Child::~Child() {
    if (!running()) return;
    kill(pid, SIGTERM);
    if (wait(2s) != -1) return;
    // SIGKILL cannot be caught, so the blocking wait that follows ends and leaves no zombie.
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

// With -displayfd the server picks a free display number and writes it to the pipe. The display
// stays empty if the pipe fails or the server ends without writing.
Xvfb::Xvfb(const std::string &screen) {
    int fds[2];
    if (pipe(fds) != 0) return;
    server.start({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", screen,
                  "-nolisten", "tcp"},
                 "", {}, "/dev/null", "/dev/null", fds[1]);
    // With this copy of the write end open, the read below would never see end of file if the
    // server died.
    close(fds[1]);
    // Read the whole line: the server ends if the pipe closes before it wrote all of it.
    std::string number;
    for (char c; read(fds[0], &c, 1) == 1 && c != '\n';) number += c;
    close(fds[0]);
    if (!number.empty()) display = ":" + number;
}

// Sends the message a window manager sends for its close button, so the program can shut itself
// down. True means the event was sent, not that the window closed.
bool send_close_request(const std::string &display, unsigned long window) {
    Display *d = XOpenDisplay(display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = window;
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    int sent = XSendEvent(d, window, False, NoEventMask, &e);
    XCloseDisplay(d);
    return sent != 0;
}

Viewer::Viewer(const std::string &display) : display_(XOpenDisplay(display.c_str())) {}

Viewer::~Viewer() {
    if (display_) XCloseDisplay(static_cast<Display *>(display_));
}

// The image stays empty without a connection or when the window is not viewable, since XGetImage
// needs a mapped window.
WindowImage Viewer::grab(unsigned long window) {
    WindowImage image;
    auto *d = static_cast<Display *>(display_);
    XWindowAttributes a;
    if (!d || !XGetWindowAttributes(d, window, &a) || a.map_state != IsViewable) return image;
    XImage *x = XGetImage(d, window, 0, 0, a.width, a.height, AllPlanes, ZPixmap);
    if (!x) return image;
    image.width = a.width;
    image.height = a.height;
    image.rgb.resize(size_t(a.width) * a.height * 3);
    uint8_t *p = image.rgb.data();
    for (int y = 0; y < a.height; ++y)
        for (int x_ = 0; x_ < a.width; ++x_, p += 3) {
            // Takes red, green and blue as eight bits each from bit 16 down: 0x102030 gives 16,
            // 32, 48.
            unsigned long v = XGetPixel(x, x_, y);
            p[0] = (v >> 16) & 0xFF;
            p[1] = (v >> 8) & 0xFF;
            p[2] = v & 0xFF;
        }
    XDestroyImage(x);
    return image;
}

bool wait_until(const std::function<bool()> &ready, std::chrono::milliseconds limit) {
    auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Tested before the clock, so ready runs at least once even with a zero limit, and once
        // more after the last sleep.
        if (ready()) return true;
        if (std::chrono::steady_clock::now() >= until) return false;
        std::this_thread::sleep_for(20ms);
    }
}

} // namespace xsession
