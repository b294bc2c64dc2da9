// The host's console text stream (user service 563): characters appear in the text screen at
// a running cursor, one cell after another, and optionally on standard output.
#pragma once
#include <cstdint>

namespace tolvan {

class Host;

constexpr int kConsoleColumns = 64; // 512 / 8
constexpr int kConsoleRows = 32;    // 480 / 15

struct Console {
    int column = 0, row = 0; // the next character's cell
    int lead = -1;           // a Shift-JIS lead byte waiting for its trail byte
};

// One byte of the stream: printable characters are drawn at the cursor (a double-byte pair
// once both bytes have come, never split across rows), '\n' goes to the start of the next
// row, '\r' to the start of this one, other control bytes draw nothing. Past the last row the
// text plane scrolls up one row. A front end's echo (Host::set_console_echo) also gets the
// text, as UTF-8.
void console_put(Host &host, uint8_t byte);

} // namespace tolvan
