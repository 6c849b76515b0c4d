// The viscosity correlation's arithmetic, step by step, in the order the
// model fixes: shared by PUGVISC and by every loop that evaluates the
// viscosity of many states, so that both give the same bits. The division
// 1/T and the powers of ten are the caller's, so that a loop can form two
// temperatures' reciprocals in one packed division and evaluate the powers
// of many states together.
#pragma once

#include "components.hpp"

namespace kelmora::props::viscosity {

using Count = std::int64_t;

// 1/VISB(i), formed by division at run time in the caller's mode.
inline double reciprocal_b(const data::DataSet& ds, Count i) { return 1.0 / ds.VISB[i]; }

// log10 of component i's viscosity in centipoise, VISA(i) (1/T - 1/VISB(i)),
// from the two reciprocals, each formed by division and rounded once.
inline double exponent(const data::DataSet& ds, Count i, double reciprocal_T, double reciprocal_b) {
    return ds.VISA[i] * (reciprocal_T - reciprocal_b);
}

// The mixture's viscosity in Pa s from the component values v(i) in
// centipoise: the mole-fraction-weighted sum, in component order, times
// 0.001.
inline double mixture(const double* v, const double* y, Count ncomp) {
    double s = 0.0;
    for (Count i = 0; i < ncomp; ++i) s = s + v[i] * y[i];
    return s * data::KILO;
}

}  // namespace kelmora::props::viscosity
