// The least-squares parabola's coefficients made exact, or as near as the samples allow,
// after the plain N⁻¹·v. Internal to the module (C++). Both work in locals alone: no host
// call, no allocation.
#ifndef ZENTHRAK_REFINE_H
#define ZENTHRAK_REFINE_H

#include <stdint.h>

#include "numeric.h"

namespace zk {

// For whole-number samples within 32 bits: the exact least-squares coefficients, each
// rounded to the nearest double (ties to even), by exact integer arithmetic. false, nothing
// stored, for other samples (or for fewer than three distinct x, where there is no one fit).
bool exact_fit(int32_t count, const FitPoint *points, double *coefficients);

// For any samples: improves coefficients = (a, b, c), the inverse of the normal matrix times
// the right-hand side, by steps c ← c + inverse·r while the corrections shrink, r the residual
// of the normal equations formed from the samples' sums in pairs of doubles (about 100 bits a
// term); the refined coefficients are kept only where their residual, each row over the root
// of its diagonal element of N, is smaller than that of the coefficients given.
void refine_fit(int32_t count, const FitPoint *points, const double *const *inverse,
                double *coefficients);

} // namespace zk

#endif
