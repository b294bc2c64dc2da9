// The formatted-output engine: one loop over the format, each conversion's text built in the
// 80-byte scratch and written out as a field through one sink.
#include <cstdarg>
#include <cstring>

#include "../host/host.h"
#include "../settings/settings.h"
#include "engine.h"
#include "text.h"

namespace {

enum { SCRATCH_BYTES = 80 };

// The engine's state: one set for the whole module, set up afresh by every print call.
struct Engine {
    const char *format;  // the next character of the format
    va_list *args;       // the next argument
    zk::TextSink out;    // buffer mode: where the next character goes
    bool buffer_mode;
    uint32_t count;      // characters emitted (wraps like the 32-bit count it is)
    char scratch[SCRATCH_BYTES];
};
Engine lib_engine;

void emit_to(bool buffer_mode, char c) {
    if (buffer_mode)
        lib_engine.out.put(c);
    else
        Lib_putchar(c);
    ++lib_engine.count;
}

void emit(char c) { emit_to(lib_engine.buffer_mode, c); }

// Runs of characters: copied at once in buffer mode, one by one to the console.
void emit_run(const char *text, size_t n) {
    if (!lib_engine.buffer_mode) {
        for (size_t i = 0; i < n; ++i) Lib_putchar(text[i]);
    } else {
        lib_engine.out.write(text, n);
    }
    lib_engine.count += uint32_t(n);
}

void emit_repeated(char c, int64_t n) {
    if (n <= 0) return;
    if (!lib_engine.buffer_mode) {
        for (int64_t i = 0; i < n; ++i) Lib_putchar(c);
    } else {
        lib_engine.out.fill(c, size_t(n));
    }
    lib_engine.count += uint32_t(n);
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
Spec read_spec(const char *&f) {
    Spec s;
    if (*f == '-') s.left = true, ++f;
    if (*f == '#') s.alternate = true, ++f;
    if (*f == '+') s.plus = true, ++f;
    if (*f == '0') s.zero = true, ++f;
    if (*f >= '0' && *f <= '9') s.width = read_number(f);
    if (*f == '*') s.width = va_arg(*lib_engine.args, int), ++f;
    if (*f == '.') {
        ++f;
        s.precision = read_number(f);
        if (*f == '*') s.precision = va_arg(*lib_engine.args, int), ++f;
    }
    if (*f == 'l' || *f == 'h') s.long_size = *f++ == 'l';
    return s;
}

// The text of a conversion as a field: prefix, fill and sign placed, every character counted.
void emit_field(const Spec &s, const char *prefix, const char *text, size_t length) {
    emit_run(prefix, strlen(prefix));
    const char pad = s.zero ? '0' : ' ';
    const int64_t fill = int64_t(s.width) - int64_t(length);
    if (s.left) {
        emit_run(text, length);
        emit_repeated(pad, fill);
        return;
    }
    if (s.zero && length > 0 && (text[0] == '-' || text[0] == '+')) {
        emit(*text++);
        --length;
    }
    emit_repeated(pad, fill);
    emit_run(text, length);
}

// Integer, character and string texts are cut by the precision.
size_t cut(const Spec &s, size_t length) {
    return s.precision >= 0 && size_t(s.precision) < length ? size_t(s.precision) : length;
}

zk::TextSink scratch() { return {lib_engine.scratch, SCRATCH_BYTES}; }

void convert_integer(const Spec &s, char letter) {
    int32_t value = va_arg(*lib_engine.args, int);
    int32_t base = 10, sign_mode = 0;
    const char *prefix = "";
    switch (letter) {
        case 'd': sign_mode = s.plus ? 2 : 1; break;
        case 'o': base = 8, prefix = s.alternate ? "0" : ""; break;
        case 'x': base = 16, prefix = s.alternate ? "0x" : ""; break;
        case 'X': base = 16, prefix = s.alternate ? "0X" : ""; break;
        default: break;  // 'u'
    }
    auto out = scratch();
    zk::int_text(out, value, base, sign_mode, s.long_size, letter == 'X');
    emit_field(s, prefix, lib_engine.scratch, cut(s, size_t(out.at - lib_engine.scratch)));
}

void convert_char(const Spec &s) {
    char c = char(va_arg(*lib_engine.args, int));
    lib_engine.scratch[0] = c;
    lib_engine.scratch[1] = '\0';
    emit_field(s, "", lib_engine.scratch, cut(s, c != '\0' ? 1 : 0));
}

void convert_string(const Spec &s) {
    const char *text = va_arg(*lib_engine.args, const char *);
    // With a precision no byte past it is read: the text need not be terminated there.
    size_t length = s.precision >= 0 ? strnlen(text, size_t(s.precision)) : strlen(text);
    emit_field(s, "", text, length);
}

void convert_double(const Spec &s, char letter) {
    double value = va_arg(*lib_engine.args, double);
    int32_t sign_mode = s.plus ? 2 : 1;
    auto out = scratch();
    if (letter == 'e' || letter == 'E') {
        zk::exp_text(out, value, s.precision, sign_mode, letter == 'E');
    } else {
        zk::fixed_text(out, value, s.precision, sign_mode);
        // %g: the fixed text unless it is longer than the precision as written plus 7.
        bool general = letter == 'g' || letter == 'G';
        if (general && out.at - lib_engine.scratch > int64_t(s.precision) + 7) {
            out = scratch();
            zk::exp_text(out, value, s.precision, sign_mode, letter == 'G');
        }
    }
    emit_field(s, "", lib_engine.scratch, size_t(out.at - lib_engine.scratch));
}

void convert(const Spec &s, char letter) {
    switch (letter) {
        case 'c': case 'C': return convert_char(s);
        case 'd': case 'D': return convert_integer(s, 'd');
        case 'u': case 'U': return convert_integer(s, 'u');
        case 'o': case 'O': return convert_integer(s, 'o');
        case 'x': case 'X': return convert_integer(s, letter);
        case 's': case 'S': return convert_string(s);
        case 'f': case 'F': return convert_double(s, 'f');
        case 'e': case 'E': case 'g': case 'G': return convert_double(s, letter);
        default: emit(letter);  // %% and any other letter: itself, nothing taken
    }
}

// The loop over the format. A format that ends inside a specification ends the output.
void run() {
    const char *f = lib_engine.format;
    while (*f) {
        if (*f != '%') {
            const char *literal = f;
            while (*f && *f != '%') ++f;
            emit_run(literal, size_t(f - literal));
            continue;
        }
        ++f;
        Spec s = read_spec(f);
        if (*f == '\0') break;
        convert(s, *f++);
    }
    lib_engine.format = f;
}

void start(const char *format, va_list *args, bool buffer_mode, zk::TextSink out) {
    lib_engine.format = format;
    lib_engine.args = args;
    lib_engine.buffer_mode = buffer_mode;
    lib_engine.out = out;
    lib_engine.count = 0;
}

int32_t format_into(zk::TextSink out, const char *format, va_list *args) {
    start(format, args, true, out);
    run();
    if (*lib_engine.out.at != '\0') lib_engine.out.finish();
    return int32_t(lib_engine.count);
}

}  // namespace

int32_t zk::format_bounded(char *buffer, size_t size, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into({buffer, size}, format, &args);
    va_end(args);
    return count;
}

extern "C" {

int32_t Lib_printbuf(char *buffer, const char *format, ...) {
    va_list args;
    va_start(args, format);
    int32_t count = format_into({buffer, SIZE_MAX}, format, &args);
    va_end(args);
    return count;
}

int32_t Lib_printcon(const char *format, ...) {
    const bool bracket = Lib_user567(Lib_getoutputcode()) == 0;
    if (bracket) Lib_user560();
    va_list args;
    va_start(args, format);
    start(format, &args, false, {nullptr, 0});
    run();
    va_end(args);
    if (bracket) Lib_user561();
    return int32_t(lib_engine.count);
}

void Lib_emitchar(int32_t mode, char c) { emit_to(mode != 0, c); }

}  // extern "C"
