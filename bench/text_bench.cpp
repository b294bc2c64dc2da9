// Lib_printbuf against two baselines on the same formats and arguments, in the same run: the C
// library's snprintf and stb_sprintf (compiled here, with this build's flags); integers,
// strings, fixed and exponent conversions.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "text/text.h"

#define STB_SPRINTF_IMPLEMENTATION
#define STB_SPRINTF_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#include <stb/stb_sprintf.h>
#pragma GCC diagnostic pop

namespace {

// One buffer serves the three formatters in turn. Lib_printbuf is given no size, so each format
// below has to keep its longest result, with the ending null, within these 256 bytes; the other
// two are passed the size as a bound.
char buffer[256];

// The figures must not be thrown away with the buffer.
void keep(int count) {
    benchmark::DoNotOptimize(count);
    benchmark::DoNotOptimize(buffer);
    // Makes the compiler treat memory as read here, so the characters must really be stored on
    // every pass.
    benchmark::ClobberMemory();
}

// Each benchmark function makes its own, so the three formatters meet the same values in the same
// order, starting from 1 and 1.0.
struct Inputs {
    int i = 1;
    double d = 1.0;
    void next() {
        i = i * 1103515245 + 12345;
        d = d * 1.37 + 0.01;
        // Keeps %f short: d goes 1.0, 1.38, 1.9006 and so on, and starts again at 1.0 after about
        // 44 steps.
        if (d > 1e6) d = 1.0;
    }
};

// The arguments name a local `in`, which the function using the macro must declare. With i = 1 the
// text is "1     0 1       |0001"; the mask leaves at most three octal digits, so %04o always has
// a zero to add.
#define INTEGERS "%d %5x %-8u|%04o", in.i, in.i >> 7, in.i, in.i & 0777
// Precision cuts before width pads: %10.3s gives seven spaces and "abc".
#define STRINGS "%s: %10.3s [%-12s]", "label", "abcdef", "right"
#define FIXED "%f %.2f", in.d, -in.d
// With d = 1.0 this gives "1.000000e+00 1.000E-09".
#define EXPONENT "%e %.3E", in.d, in.d * 1e-9

// ARGS arrives as one macro argument and opens into the format and its values only inside the
// call. The timed loop includes keep and next, the same added work for all three.
#define PAIR(name, ARGS)                                                                           \
    void name##_engine(benchmark::State &state) {                                                  \
        Inputs in;                                                                                 \
        for (auto _ : state) {                                                                     \
            keep(Lib_printbuf(buffer, ARGS));                                                      \
            in.next();                                                                             \
        }                                                                                          \
    }                                                                                              \
    void name##_snprintf(benchmark::State &state) {                                                \
        Inputs in;                                                                                 \
        for (auto _ : state) {                                                                     \
            keep(std::snprintf(buffer, sizeof buffer, ARGS));                                      \
            in.next();                                                                             \
        }                                                                                          \
    }                                                                                              \
    void name##_stb(benchmark::State &state) {                                                     \
        Inputs in;                                                                                 \
        for (auto _ : state) {                                                                     \
            keep(stbsp_snprintf(buffer, sizeof buffer, ARGS));                                     \
            in.next();                                                                             \
        }                                                                                          \
    }                                                                                              \
    BENCHMARK(name##_snprintf);                                                                    \
    BENCHMARK(name##_stb);                                                                         \
    BENCHMARK(name##_engine);

PAIR(Integers, INTEGERS)
PAIR(Strings, STRINGS)
PAIR(Fixed, FIXED)
PAIR(Exponent, EXPONENT)

} // namespace

BENCHMARK_MAIN();
