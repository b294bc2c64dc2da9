// Internals of the formatted-output engine shared by the files of text/: a sink that cuts
// what does not fit, the three converters writing into one, and formatting into a buffer of
// known size. Not part of the public interface (text.h).
#ifndef ZENTHRAK_TEXT_ENGINE_H
#define ZENTHRAK_TEXT_ENGINE_H

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zk {

// Characters go to `at` while more than one byte of room is left; the last byte is kept for
// the terminator, so a text longer than its buffer is cut at the buffer's end.
struct TextSink {
    char *at;
    size_t room;  // bytes left, the terminator's included; SIZE_MAX when the caller vouches
    void put(char c) {
        if (room > 1) {
            *at++ = c;
            --room;
        }
    }
    // n characters of text, or n copies of c, as far as they fit.
    void write(const char *text, size_t n) {
        if (n >= room) n = room - 1;
        room -= n;
        // Short runs: a loop beats a call. Locals, since a char store may alias the members.
        char *to = at;
        for (size_t i = 0; i < n; ++i) to[i] = text[i];
        at = to + n;
    }
    void fill(char c, size_t n) {
        if (n >= room) n = room - 1;
        std::memset(at, c, n);
        at += n;
        room -= n;
    }
    bool full() const { return room <= 1; }
    void finish() { *at = '\0'; }
};

void int_text(TextSink &out, int32_t value, int32_t base, int32_t sign_mode, bool long_size,
              bool upper);
void fixed_text(TextSink &out, double value, int32_t p, int32_t sign_mode);
void exp_text(TextSink &out, double value, int32_t p, int32_t sign_mode, bool upper);

// Lib_printbuf into a buffer of `size` bytes (size >= 1): the text is cut to size - 1
// characters and always terminated. Returns the count of characters the format produced.
int32_t format_bounded(char *buffer, size_t size, const char *format, ...);

}  // namespace zk

#endif
