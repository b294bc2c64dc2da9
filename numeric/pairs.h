// Error-free transformations of doubles: a sum or a product as the rounded result and its
// exact error, both doubles. Plain doubles, no fused or extended arithmetic, so every build
// gives the same bits. Internal to the module (C++).
#ifndef ZENTHRAK_PAIRS_H
#define ZENTHRAK_PAIRS_H

namespace zk {

// An unevaluated sum hi + lo.
struct Pair {
    double hi, lo;
};

// a + b exactly, for any a and b.
inline Pair two_sum(double a, double b) {
    double s = a + b;
    double b_part = s - a;
    double a_part = s - b_part;
    return {s, (a - a_part) + (b - b_part)};
}

// a + b exactly, when |a| ≥ |b| or a is 0.
inline Pair fast_two_sum(double a, double b) {
    double s = a + b;
    return {s, b - (s - a)};
}

// a into two halves of 26 bits each, a = hi + lo (Veltkamp).
inline Pair split(double a) {
    const double kSplitter = 134217729.0; // 2^27 + 1
    double t = kSplitter * a;
    double hi = t - (t - a);
    return {hi, a - hi};
}

// a·b exactly (Dekker), barring overflow and underflow.
inline Pair two_product(double a, double b) {
    double p = a * b;
    Pair x = split(a), y = split(b);
    double err = ((x.hi * y.hi - p) + x.hi * y.lo + x.lo * y.hi) + x.lo * y.lo;
    return {p, err};
}

} // namespace zk

#endif
