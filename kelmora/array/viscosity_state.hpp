// One state of the viscosity loops, as the entry point computes it, for the
// loops of any count (generic.cpp); loops.hpp has the same over lanes.
#pragma once

#include <cstddef>

#include "../math/exp_tables.hpp"
#include "../props/viscosity.hpp"

namespace kelmora::array::viscosity_state {

// State i from its values v (centipoise), mole fractions y and 1/T, for C
// components; dT and dy may be null.
template <class Count>
inline void finish_count(const data::DataSet& ds, const double* v, const double* y, double reciprocal_T,
                         std::size_t i, double* mu, double* dT, double* dy, Count C) {
    mu[i] = props::viscosity::mixture(v, y, C);
    if (dT) {
        double s = 0.0;
        for (std::int64_t j = 0; j < C; ++j) s = s + (ds.VISA[j] * v[j]) * y[j];
        dT[i] = -((((s * data::KILO) * math::tables::kLn10) * reciprocal_T) * reciprocal_T);
    }
    if (dy)
        for (std::int64_t j = 0; j < C; ++j) dy[i * std::size_t(C) + std::size_t(j)] = v[j] * data::KILO;
}

}  // namespace kelmora::array::viscosity_state
