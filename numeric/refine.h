// Iterative refinement of the least-squares parabola's coefficients. Internal to the module
// (C++).
#ifndef ZENTHRAK_REFINE_H
#define ZENTHRAK_REFINE_H

#include <stdint.h>

#include "numeric.h"

namespace zk {

// Improves coefficients = (a, b, c), the inverse of the normal matrix times the right-hand
// side, by steps c ← c + inverse·r, where r is the residual of the normal equations formed
// from the samples' sums (exact for whole-number samples up to 2048 in magnitude, to about
// 100 bits for any other) in twice the double precision. A step is kept only while the
// corrections shrink, so the coefficients are never made worse. Works in locals alone: no
// host call, no allocation.
void refine_fit(int32_t count, const FitPoint *points, const double *const *inverse,
                double *coefficients);

} // namespace zk

#endif
