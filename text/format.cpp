// The formatted-output engine: one loop over the format, each conversion's text built in an
// 80-byte scratch (or taken where it stands, for strings) and written out as a field.
#include <cstdarg>
#include <cstring>

#include "../host/host.h"
#include "../settings/settings.h"
#include "engine.h"
#include "text.h"

namespace {

enum { SCRATCH_BYTES = 80 };  // a conversion's text and its terminator

// The helpers that emit characters work on the running call's target; inlined, it stays in
// registers, where a call would put it back in memory.
#define ALWAYS_INLINE [[gnu::always_inline]] inline

// Where the characters of a print call go, and how many there have been.
struct Target {
    char *at;        // buffer mode: the next byte
    size_t room;     // bytes left there, the terminator's included; SIZE_MAX when the caller
                     // vouches. The last byte is kept for the terminator, so a text longer
                     // than its buffer is cut at the buffer's end.
    bool console;    // console mode: every character to user service 563
    uint32_t count;  // characters emitted (wraps like the 32-bit count it is)
};

// The engine's state: one set for the whole module. A print call works on a copy in locals,
// which the compiler can keep in registers (a store of a character may alias anything in
// memory), and leaves it here at the end for Lib_emitchar.
struct Engine {
    const char *format;  // the next character of the format
    Target target;
};
Engine lib_engine;

ALWAYS_INLINE void put_to_buffer(Target &t, char c) {
    if (t.room > 1) {
        *t.at++ = c;
        --t.room;
    }
}

ALWAYS_INLINE void emit(Target &t, char c) {
    if (t.console)
        Lib_putchar(c);
    else
        put_to_buffer(t, c);
    ++t.count;
}

// n bytes. Most runs are a few characters: two overlapping moves of 8, 4 or 1 bytes cover
// them without a loop or a call, and read or write nothing outside the run.
ALWAYS_INLINE void copy_run(char *to, const char *from, size_t n) {
    if (n > 16) {
        std::memcpy(to, from, n);
    } else if (n >= 8) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

// A run of characters: copied at once in buffer mode, one by one to the console.
ALWAYS_INLINE void emit_run(Target &t, const char *text, size_t n) {
    t.count += uint32_t(n);
    if (t.console) {
        for (size_t i = 0; i < n; ++i) Lib_putchar(text[i]);
        return;
    }
    if (n >= t.room) n = t.room - 1;
    t.room -= n;
    copy_run(t.at, text, n);
    t.at += n;
}

ALWAYS_INLINE void emit_repeated(Target &t, char c, int64_t n) {
    if (n <= 0) return;
    t.count += uint32_t(n);
    if (t.console) {
        for (int64_t i = 0; i < n; ++i) Lib_putchar(c);
        return;
    }
    size_t k = size_t(n) >= t.room ? t.room - 1 : size_t(n);
    std::memset(t.at, c, k);
    t.at += k;
    t.room -= k;
}

struct Spec {
    bool left = false, alternate = false, plus = false, zero = false;
    int32_t width = -1;
    int32_t precision = -1;
    bool long_size = true;
};

// Decimal digits at the format cursor, held at the largest 32-bit value.
int32_t read_number(const char *&f) {
    int64_t n = 0;
    while (*f >= '0' && *f <= '9') {
        n = n * 10 + (*f++ - '0');
        if (n > INT32_MAX) n = INT32_MAX;
    }
    return int32_t(n);
}

// Flags in their one accepted order, width, precision and size. Leaves the format cursor
// on the conversion letter (or on the terminating zero).
Spec read_spec(const char *&f, va_list *args) {
    Spec s;
    if (*f == '-') s.left = true, ++f;
    if (*f == '#') s.alternate = true, ++f;
    if (*f == '+') s.plus = true, ++f;
    if (*f == '0') s.zero = true, ++f;
    if (*f >= '0' && *f <= '9') s.width = read_number(f);
    if (*f == '*') s.width = va_arg(*args, int), ++f;
    if (*f == '.') {
        ++f;
        s.precision = read_number(f);
        if (*f == '*') s.precision = va_arg(*args, int), ++f;
    }
    if (*f == 'l' || *f == 'h') s.long_size = *f++ == 'l';
    return s;
}

// The text of one conversion: a prefix (of '#') that the width does not cover, then the text.
struct Field {
    const char *prefix;
    size_t prefix_length;
    const char *text;
    size_t length;
};

// A field: prefix, fill and sign placed, every character counted.
ALWAYS_INLINE void emit_field(Target &t, const Spec &s, Field field) {
    emit_run(t, field.prefix, field.prefix_length);
    const char pad = s.zero ? '0' : ' ';
    const int64_t fill = int64_t(s.width) - int64_t(field.length);
    if (s.left) {
        emit_run(t, field.text, field.length);
        emit_repeated(t, pad, fill);
        return;
    }
    if (s.zero && field.length > 0 && (field.text[0] == '-' || field.text[0] == '+')) {
        emit(t, *field.text++);
        --field.length;
    }
    emit_repeated(t, pad, fill);
    emit_run(t, field.text, field.length);
}

// Integer, character and string texts are cut by the precision.
size_t cut(const Spec &s, size_t length) {
    return s.precision >= 0 && size_t(s.precision) < length ? size_t(s.precision) : length;
}

// The scratch a conversion's text is built in, with room behind it for what follows a run
// cut at its end (the converters' slack), which is cut off in turn.
struct Scratch {
    char text[SCRATCH_BYTES + zk::kKeepSlack];
};
constexpr size_t kKeep = SCRATCH_BYTES - 1;

Field text_field(const char *text, size_t length) { return {"", 0, text, length}; }

Field convert_integer(const Spec &s, char letter, va_list *args, Scratch &scratch) {
    int32_t value = va_arg(*args, int);
    int32_t base = 10, sign_mode = 0;
    const char *prefix = "";
    switch (letter) {
        case 'd': sign_mode = s.plus ? 2 : 1; break;
        case 'o': base = 8, prefix = "0"; break;
        case 'x': base = 16, prefix = "0x"; break;
        case 'X': base = 16, prefix = "0X"; break;
        default: break;  // 'u'
    }
    char *end = scratch.text + SCRATCH_BYTES;
    char *begin = zk::int_text_before(end, value, base, sign_mode, s.long_size, letter == 'X');
    size_t prefix_length = s.alternate ? std::strlen(prefix) : 0;
    return {prefix, prefix_length, begin, cut(s, size_t(end - begin))};
}

Field convert_char(const Spec &s, va_list *args, Scratch &scratch) {
    char c = char(va_arg(*args, int));
    scratch.text[0] = c;
    return text_field(scratch.text, cut(s, c != '\0' ? 1 : 0));
}

Field convert_string(const Spec &s, va_list *args) {
    const char *text = va_arg(*args, const char *);
    // With a precision no byte past it is read: the text need not be terminated there.
    size_t length = s.precision >= 0 ? strnlen(text, size_t(s.precision)) : strlen(text);
    return text_field(text, length);
}

// The length of a converter's text in the scratch, cut where the scratch ends.
size_t kept(const Scratch &scratch, const char *end) {
    size_t n = size_t(end - scratch.text);
    return n < kKeep ? n : kKeep;
}

Field convert_double(const Spec &s, char letter, va_list *args, Scratch &scratch) {
    double value = va_arg(*args, double);
    int32_t sign_mode = s.plus ? 2 : 1;
    char *text = scratch.text;
    size_t length;
    if (letter == 'e' || letter == 'E') {
        length = kept(scratch, zk::exp_text(text, kKeep, value, s.precision, sign_mode,
                                            letter == 'E'));
    } else {
        length = kept(scratch, zk::fixed_text(text, kKeep, value, s.precision, sign_mode));
        // %g: the fixed text unless it is longer than the precision as written plus 7.
        bool general = letter == 'g' || letter == 'G';
        if (general && int64_t(length) > int64_t(s.precision) + 7)
            length = kept(scratch, zk::exp_text(text, kKeep, value, s.precision, sign_mode,
                                                letter == 'G'));
    }
    return text_field(text, length);
}

// %e and %f with nothing filled before their text and a precision that keeps the text well
// short of the scratch's cut (at most 72 characters): the converter writes it straight into
// the buffer, with no copy through the scratch.
constexpr int32_t kInPlacePrecision = 50;

bool writes_in_place(const Target &t, const Spec &s, char letter) {
    bool plain = letter == 'e' || letter == 'E' || letter == 'f' || letter == 'F';
    return plain && !t.console && (s.width < 0 || s.left) && s.precision <= kInPlacePrecision &&
           t.room > SCRATCH_BYTES;
}

ALWAYS_INLINE void convert_in_place(Target &t, const Spec &s, char letter, va_list *args) {
    double value = va_arg(*args, double);
    int32_t sign_mode = s.plus ? 2 : 1;
    char *end = letter == 'f' || letter == 'F'
                    ? zk::fixed_text(t.at, SIZE_MAX, value, s.precision, sign_mode)
                    : zk::exp_text(t.at, SIZE_MAX, value, s.precision, sign_mode, letter == 'E');
    size_t n = size_t(end - t.at);
    t.at = end;
    t.room -= n;
    t.count += uint32_t(n);
    emit_repeated(t, s.zero ? '0' : ' ', int64_t(s.width) - int64_t(n));
}

// The field of the conversion `letter`; false for a letter that is no conversion.
bool convert(const Spec &s, char letter, va_list *args, Scratch &scratch, Field &field) {
    switch (letter) {
        case 'c': case 'C': field = convert_char(s, args, scratch); return true;
        case 'd': case 'D': field = convert_integer(s, 'd', args, scratch); return true;
        case 'u': case 'U': field = convert_integer(s, 'u', args, scratch); return true;
        case 'o': case 'O': field = convert_integer(s, 'o', args, scratch); return true;
        case 'x': case 'X': field = convert_integer(s, letter, args, scratch); return true;
        case 's': case 'S': field = convert_string(s, args); return true;
        case 'f': case 'F': field = convert_double(s, 'f', args, scratch); return true;
        case 'e': case 'E': case 'g': case 'G':
            field = convert_double(s, letter, args, scratch);
            return true;
        default: return false;
    }
}

// The loop over the format. A format that ends inside a specification ends the output.
void run(const char *format, va_list *args, Target target) {
    Target t = target;
    const char *f = format;
    Scratch scratch;
    while (*f) {
        if (*f != '%') {
            const char *literal = f;
            while (*f && *f != '%') ++f;
            emit_run(t, literal, size_t(f - literal));
            continue;
        }
        ++f;
        Spec s = read_spec(f, args);
        if (*f == '\0') break;
        const char letter = *f++;
        Field field;
        if (writes_in_place(t, s, letter))
            convert_in_place(t, s, letter, args);
        else if (convert(s, letter, args, scratch, field))
            emit_field(t, s, field);
        else
            emit(t, letter);  // %% and any other letter: itself, nothing taken
    }
    lib_engine.format = f;
    lib_engine.target = t;
}

int32_t format_into(char *buffer, size_t size, const char *format, va_list *args) {
    run(format, args, {buffer, size, false, 0});
    Target &t = lib_engine.target;
    if (*t.at != '\0') *t.at = '\0';
    return int32_t(t.count);
}

}  // namespace

int32_t zk::format_bounded(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into(buffer, size, format, &args);
    va_end(args);
    return count;
}

extern "C" {

int32_t Lib_printbuf(char *buffer, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into(buffer, SIZE_MAX, format, &args);
    va_end(args);
    return count;
}

int32_t Lib_printcon(const char *format, ...) {
    const bool bracket = Lib_user567(Lib_getoutputcode()) == 0;
    if (bracket) Lib_user560();
    va_list args;
    va_start(args, format);
    run(format, &args, {nullptr, 0, true, 0});
    va_end(args);
    if (bracket) Lib_user561();
    return int32_t(lib_engine.target.count);
}

// The running call's target, as the last print call left it.
void Lib_emitchar(int32_t mode, char c) {
    Target &t = lib_engine.target;
    if (mode != 0)
        put_to_buffer(t, c);
    else
        Lib_putchar(c);
    ++t.count;
}

}  // extern "C"
