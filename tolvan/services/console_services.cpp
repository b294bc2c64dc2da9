// Console output of the module's formatted-output engine: 563 (one character), 567 (may the
// output code be used straight away), 560 / 561 (around an output when it may not), and 402,
// text at a pixel position in 8- or 16-pixel cells.
#include <string>

#include "tolvan/core/host_system.h"
#include "tolvan/device/console.h"
#include "tolvan/device/sjis_font.h"
#include "tolvan/services/services.h"

namespace tolvan {
namespace {

bool is_lead_byte(uint8_t byte) {
    const char pair[2] = {char(byte), char(0x40)};
    return next_char(std::string_view(pair, 2)).bytes == 2;
}

// Moves the text plane up one console row and clears the bottom row.
void scroll_text_plane(Screen &screen) {
    uint8_t *p = screen.data();
    const int moved = (kScreenHeight - kCellHeight) * kScreenWidth;
    for (int i = 0; i < moved; ++i)
        p[i] = uint8_t((p[i] & ~kTextPlane) | (p[i + kCellHeight * kScreenWidth] & kTextPlane));
    for (int i = moved; i < kScreenHeight * kScreenWidth; ++i) p[i] &= uint8_t(~kTextPlane);
    ++screen.generation;
}

void new_line(Host &h) {
    Console &c = h.console();
    c.column = 0;
    if (++c.row < kConsoleRows) return;
    c.row = kConsoleRows - 1;
    scroll_text_plane(h.screen());
}

// The stream to the front end's echo too, when it takes one (--console-stdout).
void to_echo(const Host &h, std::string_view sjis) {
    if (h.console_echo().write) h.console_echo().write(sjis_to_utf8(sjis));
}

// A character of one or two cells at the cursor, on the next row when this one is full.
void draw_char(Host &h, std::string_view sjis) {
    const int cells = next_char(sjis).cells;
    if (h.console().column + cells > kConsoleColumns) new_line(h);
    h.screen().text(h.console().column * kCellWidth, h.console().row * kCellHeight, sjis);
    h.console().column += cells;
    to_echo(h, sjis);
}

void control(Host &h, uint8_t byte) {
    if (byte == '\n') new_line(h);
    if (byte == '\r') h.console().column = 0;
    const char c = char(byte);
    to_echo(h, std::string_view(&c, 1));
}

void put_char(Host &h, ServiceBlock &b) {
    console_put(h, uint8_t(arg(b, 1)));
    answer(b, 0);
}

// The console is always ready for every output code: no bracket of 560 and 561 is needed.
void output_ready(Host &, ServiceBlock &b) { answer(b, 1); }
void output_begin(Host &, ServiceBlock &b) { answer(b, 0); }
void output_end(Host &h, ServiceBlock &b) {
    if (h.console_echo().flush) h.console_echo().flush();
    answer(b, 0);
}

// 402: value word, size flag, 0, x, y, text. A value word of 0 erases the text's cells
// (blanks are drawn with it); any other draws the text. -1 without a text.
void text_at_pixel(Host &h, ServiceBlock &b) {
    const char *text = arg_text(b, 6);
    if (!text) return answer(b, -1);
    const int cell = arg(b, 2) != 0 ? 16 : 8;
    const int64_t x = arg(b, 4), y = arg(b, 5);
    if (x > -kScreenWidth * 4 && x < kScreenWidth && y > -kCellHeight && y < kScreenHeight) {
        const int drawn = h.screen().text(int(x), int(y), text, cell);
        if (arg(b, 1) == 0)
            h.screen().fill({int(x), int(y), int(x) + drawn * cell - 1, int(y) + kCellHeight - 1},
                            kTextPlane, 0);
    }
    answer(b, 0);
}

} // namespace

void console_put(Host &h, uint8_t byte) {
    Console &c = h.console();
    if (c.lead >= 0) {
        const char pair[2] = {char(c.lead), char(byte)};
        c.lead = -1;
        if (next_char(std::string_view(pair, 2)).bytes == 2) return draw_char(h, {pair, 2});
        draw_char(h, {pair, 1}); // a lead byte without its trail stands alone
    }
    if (is_lead_byte(byte)) {
        c.lead = byte;
        return;
    }
    if (byte < 0x20) return control(h, byte);
    const char one = char(byte);
    draw_char(h, {&one, 1});
}

void bind_console_services(ServiceTable &t) {
    t.bind<text_at_pixel>(402);
    t.bind<output_begin>(560);
    t.bind<output_end>(561);
    t.bind<put_char>(563);
    t.bind<output_ready>(567);
}

} // namespace tolvan
