// The heat-capacity polynomial and the mixture sums of the heat capacity and
// the enthalpy, shared by PUGHCAPMCV, PUGENTHM and every loop that evaluates
// them over many states, so that all give the same bits.
#pragma once

#include "components.hpp"

namespace kelmora::props::heat_capacity {

using Count = std::int64_t;

// Component i's heat capacity in J/(mol K), in nested (Horner) order, one
// rounding per operation.
inline double component(const data::DataSet& ds, Count i, double t) {
    return ((ds.CPA[i] * t + ds.CPB[i]) * t + ds.CPC[i]) * t + ds.CPD[i];
}

// Mole-fraction-weighted heat capacity in J/(mol K), in component order.
inline double mixture(const data::DataSet& ds, double t, const double* y, Count ncomp) {
    double s = 0.0;
    for (Count i = 0; i < ncomp; ++i) s = s + component(ds, i, t) * y[i];
    return s;
}

// The mixture's heat capacity in kJ/(mol K) from the sum in J/(mol K).
inline double in_kilojoules(double s) { return s * data::KILO; }

// The enthalpy: the heat capacity at T times the distance from the datum,
// not the integral of the polynomial.
inline double enthalpy(const data::DataSet& ds, double cp, double t) { return cp * (t - ds.TZERO); }

}  // namespace kelmora::props::heat_capacity
