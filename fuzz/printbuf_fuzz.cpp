// libFuzzer target: formats built from the input, each with one conversion specification
// (flags in any order, width and precision from digits or arguments, sizes, every letter,
// sometimes cut short) between literal texts, fed with arguments of the types it takes, into
// a heap buffer sized to what the format can produce. Checks the count against the text.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/host.h"
#include "text/text.h"

namespace {

// Reads bytes from the input; zeros once it runs out.
struct Input {
    const uint8_t *p, *end;
    uint8_t byte() { return p < end ? *p++ : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int i = 0; i < 4; ++i) w = w << 8 | byte();
        return w;
    }
    double real() {
        uint64_t bits = uint64_t(word()) << 32 | word();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        return d;
    }
    bool done() const { return p >= end; }
};

constexpr int kMaxField = 999;   // widths and precisions the format may ask for
constexpr size_t kMaxText = 200; // literal texts and string arguments

std::string literal(Input &in) {
    std::string s;
    for (size_t n = in.byte() % 8; n > 0; --n) {
        char c = char(in.byte());
        if (c != '\0' && c != '%') s += c;
    }
    return s;
}

std::string digits(Input &in) { return std::to_string(in.byte() * 4 % (kMaxField + 1)); }

struct Spec {
    std::string text;
    int stars = 0;
    char letter = 0;
};

Spec make_spec(Input &in) {
    Spec s;
    s.text = "%";
    // Flags may come in any order: one out of the accepted order ends the specification as
    // its letter, and the rest of it is then plain text.
    int last_flag = -1;
    bool flags_broken = false;
    for (int n = in.byte() % 5; n > 0; --n) {
        int flag = in.byte() % 4;
        flags_broken |= flag <= last_flag;
        last_flag = flag;
        s.text += "-#+0"[flag];
    }
    switch (in.byte() % 4) {
    case 1: s.text += digits(in); break;
    case 2: s.text += '*', ++s.stars; break;
    case 3: s.text += digits(in) + "*", ++s.stars; break;
    default: break;
    }
    switch (in.byte() % 4) {
    case 1: s.text += '.'; break;
    case 2: s.text += "." + digits(in); break;
    case 3: s.text += ".*", ++s.stars; break;
    default: break;
    }
    uint8_t size = in.byte() % 3;
    if (size) s.text += size == 1 ? 'l' : 'h';
    static const char letters[] = "cCdDuUoOxXsSfFeEgG%qlh";
    s.letter = letters[in.byte() % (sizeof letters - 1)];
    // Without a size written, an l or h would be read as the size and the next literal
    // character as the letter, which may take another type of argument.
    if (!size && (s.letter == 'l' || s.letter == 'h')) s.text += 'l';
    // In plain text a '%' letter would open a specification of its own, taking an argument
    // this input did not pass.
    if (flags_broken && s.letter == '%') s.letter = 'q';
    if (in.byte() % 16 == 0) s.letter = 0; // the format ends inside the specification
    if (s.letter) s.text += s.letter;
    return s;
}

int32_t star(Input &in) { return int32_t(in.word() % (2 * kMaxField + 1)) - kMaxField; }

template <class... Args>
int32_t print_with(char *buffer, const char *format, Input &in, int stars, Args... value) {
    if (stars == 0) return Lib_printbuf(buffer, format, value...);
    int32_t a = star(in);
    if (stars == 1) return Lib_printbuf(buffer, format, a, value...);
    int32_t b = star(in);
    return Lib_printbuf(buffer, format, a, b, value...);
}

void one_format(Input &in) {
    const std::string before = literal(in);
    const Spec spec = make_spec(in);
    const std::string after = spec.letter ? literal(in) : std::string();
    const std::string format = before + spec.text + after;
    std::string text(in.byte() % kMaxText, 'a');
    for (char &c : text) c = char(1 + in.byte() % 255);

    // The field is at most the width or its text, plus a prefix of two: a numeric text stops
    // at the 79 characters of the conversion scratch.
    const size_t field = 2 + kMaxField + (text.size() > 79 ? text.size() : 79);
    const size_t size = before.size() + field + after.size() + 1;
    char *buffer = static_cast<char *>(std::malloc(size));
    int32_t count;
    switch (spec.letter) {
    case 's':
    case 'S': count = print_with(buffer, format.c_str(), in, spec.stars, text.c_str()); break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G': count = print_with(buffer, format.c_str(), in, spec.stars, in.real()); break;
    default: count = print_with(buffer, format.c_str(), in, spec.stars, int32_t(in.word()));
    }
    // Every character is counted, and nothing the engine emits is a zero byte except the
    // terminator; %c of 0 emits nothing.
    if (count < 0 || size_t(count) >= size || std::strlen(buffer) != size_t(count)) std::abort();
    if (std::memcmp(buffer, before.data(), before.size()) != 0) std::abort();
    std::free(buffer);
}

} // namespace

// The host links the module's start-up, which wants an application; this one never runs.
extern "C" int32_t app_main(void) { return 0; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Input in{data, data + size};
    for (int n = 0; n < 8 && !in.done(); ++n) one_format(in);
    return 0;
}
