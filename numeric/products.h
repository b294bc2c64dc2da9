// The versions of the fit's product block, Xt·X: three rows by three columns of sums in one
// pass. Internal to the module (C++).
#ifndef ZENTHRAK_PRODUCTS_H
#define ZENTHRAK_PRODUCTS_H

#include <stdint.h>

#include <span>

namespace zk {

// c(i0 + r, j0 + s) = Σ a(i0 + r, k)·b(k, j0 + s) for k < p, r < 3, s < 3; each sum from 0.0
// in ascending k, so every version gives the same bits.
using ProductBlock3x3 = void (*)(const double *const *a, const double *const *b,
                                 double *const *c, int32_t i0, int32_t j0, int32_t p);

struct ProductVersion {
    const char *name;
    bool runs; // whether this processor can run it
    ProductBlock3x3 block;
};

// Best first (AVX2, then plain); the products take the first that runs, and tests hold
// the others to the same bits.
std::span<const ProductVersion> product_versions();

} // namespace zk

#endif
