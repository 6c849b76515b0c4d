// One state of the viscosity loops, as the entry point computes it: shared
// by the two-lane loops and by the four-lane loops, which finish the last
// states of a block with it.
#pragma once

#include <cstddef>

#include "../math/exp_tables.hpp"
#include "../props/viscosity.hpp"

namespace kelmora::array::viscosity_state {

// State i from its values v (centipoise), mole fractions y and 1/T; dT and
// dy may be null.
template <int C>
inline void finish(const double* v, const double* y, double reciprocal_T, std::size_t i, double* mu,
                   double* dT, double* dy) {
    using data::KILO;
    using data::VISA;
    mu[i] = props::viscosity::mixture(v, y, C);
    if (dT) {
        double s = 0.0;
        for (int j = 0; j < C; ++j) s = s + (VISA[j] * v[j]) * y[j];
        dT[i] = -((((s * KILO) * math::tables::kLn10) * reciprocal_T) * reciprocal_T);
    }
    if (dy)
        for (int j = 0; j < C; ++j) dy[i * C + j] = v[j] * KILO;
}

}  // namespace kelmora::array::viscosity_state
