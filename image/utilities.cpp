// Free-standing utilities: the module's pseudo-random generator, mean and deviation, and a
// stable integer sort.
#include <cmath>

#include "image.h"

namespace {

// Zero when the module starts.
uint32_t random_state = 0;

} // namespace

extern "C" {

void Lib_setseed(int32_t seed) { random_state = static_cast<uint32_t>(seed); }

void Lib_seedfromtimer(void) { Lib_setseed(Lib_tickcount()); }

// A linear congruential step modulo 2^32 (unsigned wrap-around); bits 16..30 are returned.
int32_t Lib_random(void) {
    random_state = random_state * 1103515245u + 12345u;
    return static_cast<int32_t>((random_state >> 16) & 32767u);
}

// Plain sums in array order, each divided by n once; the variance is the population one.
int32_t Lib_stats(int32_t n, const double *values, double *mean, double *variance,
                  double *deviation) {
    if (n < 2) return -1;
    double sum = 0.0;
    for (int32_t i = 0; i < n; ++i) sum += values[i];
    const double m = sum / n;
    double squares = 0.0;
    for (int32_t i = 0; i < n; ++i) squares += (values[i] - m) * (values[i] - m);
    const double v = squares / n;
    *mean = m;
    *variance = v;
    *deviation = std::sqrt(v);
    return 0;
}

// Bubble sort whose bound shrinks to the place of the last exchange; equal values are never
// exchanged, so the order of equals is kept. Fewer than two values (any n below 2, the most
// negative too) are already in order.
void Lib_sortints(int32_t n, int32_t *values) {
    if (n < 2) return;
    int32_t bound = n - 1;
    while (bound > 0) {
        int32_t last_exchange = 0;
        for (int32_t i = 1; i <= bound; ++i) {
            if (values[i - 1] > values[i]) {
                int32_t held = values[i - 1];
                values[i - 1] = values[i];
                values[i] = held;
                last_exchange = i - 1;
            }
        }
        bound = last_exchange;
    }
}

} // extern "C"
