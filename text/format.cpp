// The formatted-output engine: one loop over the format, written once and built for each of
// its targets, the caller's buffer and the console, through a sink chosen at compile time.
// Each conversion's text is laid out as a field: integer and character texts are built in
// machine words, fixed and exponent texts in an 80-byte scratch, strings taken where they
// stand; %e and %f with nothing filled before them are written straight into the buffer.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "host/host.h"
#include "settings/settings.h"
#include "engine.h"
#include "integer.h"
#include "text.h"

namespace {

// The helpers that emit characters work on the running call's sink; inlined, it stays in
// registers, where a call would put it back in memory.
#define ALWAYS_INLINE [[gnu::always_inline]] inline

constexpr size_t kScratchBytes = 80;        // a conversion's text and its terminator
constexpr size_t kKeep = kScratchBytes - 1; // where a conversion's text is cut

// ---- Runs of bytes ------------------------------------------------------------------------
// Most runs are a few characters: two overlapping moves of 8, 4 or 1 bytes cover them without
// a loop or a call, and touch nothing outside the run. A source gives the bytes of a run at an
// offset, 8, 4 or 1 at a time: from memory, a repeated character, or a word text's words.

template <class Source>
ALWAYS_INLINE void move_short_run(char *to, const Source &from, size_t n) { // n <= 16
    if (n >= 8) {
        const uint64_t first = from.eight(0), last = from.eight(n - 8);
        std::memcpy(to, &first, 8);
        std::memcpy(to + n - 8, &last, 8);
    } else if (n >= 4) {
        const uint32_t first = from.four(0), last = from.four(n - 4);
        std::memcpy(to, &first, 4);
        std::memcpy(to + n - 4, &last, 4);
    } else if (n > 0) {
        to[0] = from.one(0);
        to[n / 2] = from.one(n / 2);
        to[n - 1] = from.one(n - 1);
    }
}

struct FromMemory {
    const char *text;
    uint64_t eight(size_t i) const { return load<uint64_t>(i); }
    uint32_t four(size_t i) const { return load<uint32_t>(i); }
    char one(size_t i) const { return text[i]; }
    template <class Word>
    Word load(size_t i) const {
        Word w;
        std::memcpy(&w, text + i, sizeof w);
        return w;
    }
};

struct Repeated {
    char c;
    uint64_t eight(size_t) const { return 0x0101010101010101u * uint8_t(c); }
    uint32_t four(size_t) const { return 0x01010101u * uint8_t(c); }
    char one(size_t) const { return c; }
};

struct FromWords {
    const zk::WordText &t;
    uint64_t eight(size_t i) const { return t.eight_from(i); }
    uint32_t four(size_t i) const { return uint32_t(t.low >> (8 * i)); }
    char one(size_t i) const { return t.at(i); }
};
static_assert(zk::kMaxIntegerText < 16, "an integer text is a short run within its two words");

ALWAYS_INLINE void copy_run(char *to, const char *from, size_t n) {
    if (n > 16)
        std::memcpy(to, from, n);
    else
        move_short_run(to, FromMemory{from}, n);
}

ALWAYS_INLINE void fill_run(char *to, char c, size_t n) {
    if (n > 16)
        std::memset(to, c, n);
    else
        move_short_run(to, Repeated{c}, n);
}

// ---- The engine's state and its sinks -----------------------------------------------------

// One set for the whole module. A print call works on a sink in locals, which the compiler
// can keep in registers (a store of a character may alias anything in memory), and leaves it
// here at the end for Lib_emitchar.
struct Engine {
    char *at;       // buffer mode: the next byte
    size_t room;    // bytes left there (see BufferSink)
    uint32_t count; // characters emitted (wraps like the 32-bit count it is)
};
Engine lib_engine;

// A sink takes single characters, runs, repeated characters and word texts, and counts every
// character.

// The caller's buffer. `room` counts the bytes left there, the terminator's included. Bounded,
// the last byte is kept for the terminator, so a text longer than its buffer is cut at the
// buffer's end; unbounded (Lib_printbuf), the caller vouches for the room, nothing is checked
// and `room` stays SIZE_MAX. A converter may also write at `at` itself (direct).
template <bool kBounded>
struct BufferSink {
    static constexpr bool kDirect = true;
    char *at;
    size_t room;
    uint32_t count;

    static BufferSink resume() { return {lib_engine.at, lib_engine.room, lib_engine.count}; }
    void leave() const {
        lib_engine.at = at;
        lib_engine.room = room;
        lib_engine.count = count;
    }
    // Of n characters, those that fit before the terminator's byte; takes their room.
    ALWAYS_INLINE size_t take(size_t n) {
        if constexpr (kBounded) {
            const size_t fits = room > 0 ? room - 1 : 0;
            if (n > fits) n = fits;
            room -= n;
        }
        return n;
    }
    ALWAYS_INLINE void put(char c) {
        if (!kBounded || room > 1) {
            *at++ = c;
            room -= kBounded;
        }
        ++count;
    }
    ALWAYS_INLINE void put_run(const char *text, size_t n) {
        count += uint32_t(n);
        n = take(n);
        copy_run(at, text, n);
        at += n;
    }
    ALWAYS_INLINE void put_repeated(char c, size_t n) {
        count += uint32_t(n);
        n = take(n);
        fill_run(at, c, n);
        at += n;
    }
    ALWAYS_INLINE void put_words(const zk::WordText &t) {
        count += uint32_t(t.length);
        size_t n = take(t.length);
        move_short_run(at, FromWords{t}, n);
        at += n;
    }
    // Whether `n` characters and the terminator fit at `at`.
    ALWAYS_INLINE bool has_room(size_t n) const { return !kBounded || room > n; }
    // A text a converter wrote from `at` up to `end`.
    ALWAYS_INLINE void wrote(char *end) {
        size_t n = size_t(end - at);
        count += uint32_t(n);
        at = end;
        if constexpr (kBounded) room -= n;
    }
};

// The console: every character to user service 563.
struct ConsoleSink {
    static constexpr bool kDirect = false;
    uint32_t count;

    static ConsoleSink resume() { return {lib_engine.count}; }
    void leave() const { lib_engine.count = count; }
    void put(char c) {
        Lib_putchar(c);
        ++count;
    }
    void put_run(const char *text, size_t n) {
        for (size_t i = 0; i < n; ++i) put(text[i]);
    }
    void put_repeated(char c, size_t n) {
        for (size_t i = 0; i < n; ++i) put(c);
    }
    void put_words(const zk::WordText &t) {
        for (size_t i = 0; i < t.length; ++i) put(t.at(i));
    }
};

// ---- Specifications -----------------------------------------------------------------------

// The flags are bits of one word, so that a specification takes three registers.
struct Spec {
    enum : uint32_t { LEFT = 1, ALTERNATE = 2, PLUS = 4, ZERO = 8, SHORT = 16 };
    uint32_t flags = 0;
    int32_t width = -1;
    int32_t precision = -1;

    bool left() const { return flags & LEFT; }
    bool alternate() const { return flags & ALTERNATE; }
    bool plus() const { return flags & PLUS; }
    bool zero() const { return flags & ZERO; }
    bool long_size() const { return !(flags & SHORT); } // 32-bit unless h was written
};

// Decimal digits at the format cursor, held at the largest 32-bit value.
ALWAYS_INLINE int32_t read_number(const char *&f) {
    int64_t n = 0;
    for (uint32_t digit = uint8_t(*f) - '0'; digit <= 9; digit = uint8_t(*++f) - '0') {
        n = n * 10 + digit;
        if (n > INT32_MAX) n = INT32_MAX;
    }
    return int32_t(n);
}

// Flags in their one accepted order, width, precision and size. Leaves the format cursor
// on the conversion letter (or on the terminating zero).
ALWAYS_INLINE Spec read_spec(const char *&f, va_list *args) {
    Spec s;
    if (*f > '9' && *f != 'l' && *f != 'h') return s; // the letter at once, as most often
    if (*f == '-') s.flags |= Spec::LEFT, ++f;
    if (*f == '#') s.flags |= Spec::ALTERNATE, ++f;
    if (*f == '+') s.flags |= Spec::PLUS, ++f;
    if (*f == '0') s.flags |= Spec::ZERO, ++f;
    if (*f >= '0' && *f <= '9') s.width = read_number(f);
    if (*f == '*') s.width = va_arg(*args, int), ++f;
    if (*f == '.') {
        ++f;
        s.precision = read_number(f);
        if (*f == '*') s.precision = va_arg(*args, int), ++f;
    }
    if (*f == 'l' || *f == 'h') s.flags |= *f++ == 'h' ? uint32_t(Spec::SHORT) : 0u;
    return s;
}

// ---- Fields -------------------------------------------------------------------------------

// A text where it stands in memory (a string, or a converter's text in the scratch).
struct MemoryText {
    const char *text;
    size_t length;
    char first() const { return text[0]; }
};

template <class Sink>
ALWAYS_INLINE void put_text(Sink &out, const MemoryText &t, size_t from) {
    out.put_run(t.text + from, t.length - from);
}
template <class Sink>
ALWAYS_INLINE void put_text(Sink &out, const zk::WordText &t, size_t from) {
    out.put_words(from == 0 ? t : t.dropped(from));
}

// The prefix of '#', which the width does not cover.
struct Prefix {
    const char *text;
    size_t length;
};
constexpr Prefix kNoPrefix{"", 0};

// Where a field's fill goes, the one place that lays a field out. Right-justified, the fill
// comes before the text, and after its sign when the pad is '0' (the width still covers the
// sign); left-justified, the same pad comes after the text.
struct Layout {
    size_t fill;     // pad characters, none when the text is as wide as the field
    bool fill_after; // left-justified
    size_t sign;     // characters of the text put before the fill: 1 for a sign, or 0
    char pad;
};

template <class Text>
ALWAYS_INLINE Layout layout_of(const Spec &s, const Text &text) {
    if (s.width <= 0 || size_t(s.width) <= text.length) return {0, false, 0, ' '};
    const size_t fill = size_t(s.width) - text.length;
    const char pad = s.zero() ? '0' : ' ';
    if (s.left()) return {fill, true, 0, pad};
    const bool sign_first =
        s.zero() && text.length > 0 && (text.first() == '-' || text.first() == '+');
    return {fill, false, sign_first ? 1u : 0u, pad};
}

template <class Sink, class Text>
ALWAYS_INLINE void put_field(Sink &out, const Spec &s, Prefix prefix, const Text &text) {
    if (prefix.length > 0) out.put_run(prefix.text, prefix.length);
    const Layout layout = layout_of(s, text);
    if (layout.fill == 0) {
        put_text(out, text, 0);
    } else if (layout.fill_after) {
        put_text(out, text, 0);
        out.put_repeated(layout.pad, layout.fill);
    } else {
        if (layout.sign > 0) out.put(text.first());
        out.put_repeated(layout.pad, layout.fill);
        put_text(out, text, layout.sign);
    }
}

// Integer, character and string texts are cut by the precision.
ALWAYS_INLINE size_t cut(const Spec &s, size_t length) {
    return s.precision >= 0 && size_t(s.precision) < length ? size_t(s.precision) : length;
}

// ---- Conversions --------------------------------------------------------------------------

template <class Sink>
ALWAYS_INLINE void put_integer(Sink &out, const Spec &s, int32_t value, int32_t base,
                               int32_t sign_mode, Prefix prefix, bool upper) {
    zk::WordText text = zk::int_text(value, base, sign_mode, s.long_size(), upper);
    text.length = cut(s, text.length);
    put_field(out, s, s.alternate() ? prefix : kNoPrefix, text);
}

template <class Sink>
ALWAYS_INLINE void put_char(Sink &out, const Spec &s, char c) {
    put_field(out, s, kNoPrefix, zk::WordText{uint8_t(c), 0, cut(s, c != '\0' ? 1 : 0)});
}

template <class Sink>
ALWAYS_INLINE void put_string(Sink &out, const Spec &s, const char *text) {
    // With a precision no byte past it is read: the text need not be terminated there.
    size_t length = s.precision >= 0 ? strnlen(text, size_t(s.precision)) : strlen(text);
    put_field(out, s, kNoPrefix, MemoryText{text, length});
}

// The scratch fixed and exponent texts are built in, with room behind it for what follows a
// run cut at its end (the converters' slack), which is cut off in turn.
struct Scratch {
    char text[kScratchBytes + zk::kKeepSlack];
};
static_assert(zk::kMaxBeforeRun <= kKeep, "a cut run starts within the kept text");

// The length of a converter's text in the scratch, cut where the scratch ends.
size_t kept(const Scratch &scratch, const char *end) {
    size_t n = size_t(end - scratch.text);
    return n < kKeep ? n : kKeep;
}

MemoryText convert_double(const Spec &s, char letter, double value, Scratch &scratch) {
    int32_t sign_mode = s.plus() ? 2 : 1;
    char *text = scratch.text;
    size_t length;
    if (letter == 'e' || letter == 'E') {
        length =
            kept(scratch, zk::exp_text(text, kKeep, value, s.precision, sign_mode, letter == 'E'));
    } else {
        length = kept(scratch, zk::fixed_text(text, kKeep, value, s.precision, sign_mode));
        // %g: the fixed text unless it is longer than the precision as written plus 7.
        bool general = letter == 'g' || letter == 'G';
        if (general && int64_t(length) > int64_t(s.precision) + 7)
            length = kept(scratch,
                          zk::exp_text(text, kKeep, value, s.precision, sign_mode, letter == 'G'));
    }
    return {text, length};
}

// %e and %f whose layout puts nothing before the text (no width, or left-justified), with a
// precision of at most kDirectPrecision, into a buffer with room for the longest such text:
// the converter writes the text where the field begins, and it is the text the scratch would
// hold, as it stays short of the scratch's cut.
constexpr int32_t kDirectPrecision = 50;
constexpr size_t kMaxDirectText =
    std::max(zk::max_fixed_text(kDirectPrecision), zk::max_exp_text(kDirectPrecision));
static_assert(kMaxDirectText <= kKeep, "a text written directly is never one the scratch cuts");

template <class Sink>
ALWAYS_INLINE bool writes_directly(const Sink &out, const Spec &s, char letter) {
    const bool plain = letter == 'e' || letter == 'E' || letter == 'f' || letter == 'F';
    return plain && (s.width < 0 || s.left()) && s.precision <= kDirectPrecision &&
           out.has_room(kMaxDirectText);
}

template <class Sink>
ALWAYS_INLINE void convert_directly(Sink &out, const Spec &s, char letter, double value) {
    int32_t sign_mode = s.plus() ? 2 : 1;
    char *text = out.at;
    char *end = letter == 'f' || letter == 'F'
                    ? zk::fixed_text(text, SIZE_MAX, value, s.precision, sign_mode)
                    : zk::exp_text(text, SIZE_MAX, value, s.precision, sign_mode, letter == 'E');
    const Layout layout = layout_of(s, MemoryText{text, size_t(end - text)}); // fill after
    out.wrote(end);
    out.put_repeated(layout.pad, layout.fill);
}

template <class Sink>
ALWAYS_INLINE void put_double(Sink &out, const Spec &s, char letter, double value,
                              Scratch &scratch) {
    if constexpr (Sink::kDirect) {
        if (writes_directly(out, s, letter)) return convert_directly(out, s, letter, value);
    }
    put_field(out, s, kNoPrefix, convert_double(s, letter, value, scratch));
}

// One conversion; any letter that is none (%% among them) is emitted itself, and no argument
// is taken for it.
template <class Sink>
ALWAYS_INLINE void convert(Sink &out, const Spec &s, char letter, va_list *args, Scratch &scratch) {
    switch (letter) {
    case 'c':
    case 'C': return put_char(out, s, char(va_arg(*args, int)));
    case 'd':
    case 'D':
        return put_integer(out, s, va_arg(*args, int), 10, s.plus() ? 2 : 1, kNoPrefix, false);
    case 'u':
    case 'U': return put_integer(out, s, va_arg(*args, int), 10, 0, kNoPrefix, false);
    case 'o':
    case 'O': return put_integer(out, s, va_arg(*args, int), 8, 0, {"0", 1}, false);
    case 'x': return put_integer(out, s, va_arg(*args, int), 16, 0, {"0x", 2}, false);
    case 'X': return put_integer(out, s, va_arg(*args, int), 16, 0, {"0X", 2}, true);
    case 's':
    case 'S': return put_string(out, s, va_arg(*args, const char *));
    case 'f':
    case 'F': return put_double(out, s, 'f', va_arg(*args, double), scratch);
    case 'e':
    case 'E':
    case 'g':
    case 'G': return put_double(out, s, letter, va_arg(*args, double), scratch);
    default: return out.put(letter);
    }
}

// ---- The loop over the format -------------------------------------------------------------

// Runs the format into a sink made of `where` and leaves the state for Lib_emitchar. A format
// that ends inside a specification ends the output. (The sink is made here, not passed: a
// structure passed by value goes through the stack, and reading it whole there right after
// its fields were stored one by one stalls the processor.)
template <class Sink, class... Where>
void run(const char *format, va_list *args, Where... where) {
    Sink out{where...};
    const char *f = format;
    Scratch scratch;
    for (;;) {
        const char *literal = f;
        while (*f != '%' && *f != '\0') ++f;
        if (f != literal) out.put_run(literal, size_t(f - literal));
        if (*f == '\0') break;
        ++f;
        const Spec s = read_spec(f, args);
        if (*f == '\0') break;
        convert(out, s, *f++, args, scratch);
    }
    out.leave();
}

template <bool kBounded>
int32_t format_into(char *buffer, size_t size, const char *format, va_list *args) {
    run<BufferSink<kBounded>>(format, args, buffer, size, uint32_t(0));
    if (*lib_engine.at != '\0') *lib_engine.at = '\0';
    return int32_t(lib_engine.count);
}

} // namespace

int32_t zk::format_bounded(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into<true>(buffer, size, format, &args);
    va_end(args);
    return count;
}

extern "C" {

int32_t Lib_printbuf(char *buffer, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into<false>(buffer, SIZE_MAX, format, &args);
    va_end(args);
    return count;
}

int32_t Lib_printcon(const char *format, ...) {
    const bool bracket = Lib_user567(Lib_getoutputcode()) == 0;
    if (bracket) Lib_user560();
    lib_engine.at = nullptr; // no buffer for Lib_emitchar to write into
    lib_engine.room = 0;
    va_list args;
    va_start(args, format);
    run<ConsoleSink>(format, &args, uint32_t(0));
    va_end(args);
    if (bracket) Lib_user561();
    return int32_t(lib_engine.count);
}

// The running call's target, as the last print call left it.
void Lib_emitchar(int32_t mode, char c) {
    if (mode != 0) {
        BufferSink<true> out = BufferSink<true>::resume();
        out.put(c);
        out.leave();
    } else {
        ConsoleSink out = ConsoleSink::resume();
        out.put(c);
        out.leave();
    }
}

} // extern "C"
