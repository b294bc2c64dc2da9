// Internals of the formatted-output engine shared by the files of text/: a sink that cuts
// what does not fit, the three converters writing into one, and formatting into a buffer of
// known size. Not part of the public interface (text.h).
#ifndef ZENTHRAK_TEXT_ENGINE_H
#define ZENTHRAK_TEXT_ENGINE_H

#include <cstddef>
#include <cstdint>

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
