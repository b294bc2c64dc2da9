// Internals of the formatted-output engine shared by the files of text/: the size limits of the
// converters' texts, the fixed and exponent converters (the integer one is in integer.h), and
// formatting into a buffer of known size. Not part of the public interface (text.h).
#ifndef ZENTHRAK_TEXT_ENGINE_H
#define ZENTHRAK_TEXT_ENGINE_H

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace zk {

// ---- Size limits of the converters' texts ------------------------------------------------

// An integer text: a sign and ten decimal digits, or eleven octal digits and no sign.
constexpr size_t kMaxIntegerText = 11;
// The integer part of a fixed text stays below 2^64 (20 digits); a larger one is shown in the
// exponent form.
constexpr size_t kMaxWholeDigits = 20;
// What an exponent text adds after its fraction digits: the letter, a sign, three digits.
constexpr size_t kExponentTail = 5;
// What a fixed text has before its fraction digits: a sign, the integer digits, the point.
constexpr size_t kMaxBeforeRun = 2 + kMaxWholeDigits;

// The longest exponent text with p fraction digits: sign, leading digit, point, digits and
// tail (the asterisk text and the words for infinities and not-a-numbers are shorter).
constexpr size_t max_exp_text(size_t p) { return 3 + p + kExponentTail; }
// The longest fixed text with p fraction digits: sign, integer digits, point and digits, or
// the exponent form that replaces it.
constexpr size_t max_fixed_text(size_t p) { return std::max(kMaxBeforeRun + p, max_exp_text(p)); }

// ---- Converters -------------------------------------------------------------------------

// Fixed and exponent texts, written from `to`; each returns the end of its text, unterminated.
// The runs whose length the precision sets (fraction digits, asterisks) stop once `keep`
// characters stand from `to` on; what follows such a cut run may pass `keep` by up to
// kKeepSlack characters, and the caller cuts the text at `keep`. SIZE_MAX keeps everything.
// What comes before a run takes at most kMaxBeforeRun characters, and `keep` is at least that.
constexpr size_t kKeepSlack = 8;
static_assert(kKeepSlack >= kExponentTail, "the tail after a cut run must fit the slack");
char *fixed_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode);
char *exp_text(char *to, size_t keep, double value, int32_t p, int32_t sign_mode, bool upper);

// Lib_printbuf into a buffer of `size` bytes (size >= 1): the text is cut to size - 1
// characters and always terminated. Returns the count of characters the format produced.
int32_t format_bounded(char *buffer, size_t size, const char *format, ...);

} // namespace zk

#endif
