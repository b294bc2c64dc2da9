// Kept apart from the tests: Xlib's macros (None, Status ...) clash with the host's names.
#pragma once
#include <string>

// Sends the window the close request a window manager sends for its close button.
bool send_close_request(const std::string &display, unsigned long window);
