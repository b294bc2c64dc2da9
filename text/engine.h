// Internals of the formatted-output engine shared by the files of text/: the three converters
// and formatting into a buffer of known size. Not part of the public interface (text.h).
#ifndef ZENTHRAK_TEXT_ENGINE_H
#define ZENTHRAK_TEXT_ENGINE_H

#include <cstddef>
#include <cstdint>

namespace zk {

// The text of an integer conversion (sign and digits, at most 12 characters), written so that
// it ends just before `end`; returns where it begins. Nothing is terminated.
char *int_text_before(char *end, int32_t value, int32_t base, int32_t sign_mode,
                      bool long_size, bool upper);

// Fixed and exponent texts, written from `to`; each returns the end of its text, unterminated.
// The runs whose length the precision sets (fraction digits, asterisks) stop once `keep`
// characters stand from `to` on; what follows such a cut run may pass `keep` by up to
// kKeepSlack characters, and the caller cuts the text at `keep`. SIZE_MAX keeps everything.
constexpr size_t kKeepSlack = 8;
char *fixed_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode);
char *exp_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode, bool upper);

// Lib_printbuf into a buffer of `size` bytes (size >= 1): the text is cut to size - 1
// characters and always terminated. Returns the count of characters the format produced.
int32_t format_bounded(char *buffer, size_t size, const char *format, ...);

}  // namespace zk

#endif
