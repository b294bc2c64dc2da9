// The least-squares parabola's coefficients made exact, or as near as the samples allow,
// after the plain N⁻¹·v. Internal to the module (C++). All three work in locals alone: no
// host call, no allocation.
#ifndef ZENTHRAK_REFINE_H
#define ZENTHRAK_REFINE_H

#include <stdint.h>

#include "numeric.h"

namespace zk {

// For whole-number samples up to 2048 in magnitude, whose sums are exact in doubles:
// improves coefficients = (a, b, c), the inverse of the normal matrix times the right-hand
// side, by steps c ← c + inverse·r, r the residual of the normal equations formed exactly from
// the samples' sums, while the corrections shrink. false, nothing changed, for other samples.
bool refine_small_whole(int32_t count, const FitPoint *points, const double *const *inverse,
                        double *coefficients);

// For whole-number samples within 32 bits: the exact least-squares coefficients, each
// rounded to the nearest double (ties to even), by exact integer arithmetic. false, nothing
// stored, for other samples (or for fewer than three distinct x, where there is no one fit).
bool exact_fit(int32_t count, const FitPoint *points, double *coefficients);

// For any samples: the same steps as refine_small_whole with the residual formed in pairs of
// doubles (about 100 bits a term); the refined coefficients are kept only where their
// residual, each row over the root of its diagonal element of N, is smaller than that of
// the coefficients given.
void refine_fit(int32_t count, const FitPoint *points, const double *const *inverse,
                double *coefficients);

} // namespace zk

#endif
