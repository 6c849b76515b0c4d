// Molar heat capacity, kJ/(mol K), and molar enthalpy, kJ/mol relative to the
// datum TZERO, of the mixture at temperature T (K) and composition y. Both
// rest on one cubic polynomial per component, weighted by mole fraction.
#include "components.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

namespace {

// Mole-fraction-weighted heat capacity in J/(mol K), for 1 <= ncomp <= 2.
// The polynomial is evaluated in nested (Horner) order, one rounding per
// operation.
double mixture_heat_capacity(double t, const double* y, Count ncomp) {
    double s = 0.0;
    for (Count i = 0; i < ncomp; ++i) {
        const double c = ((CPA[i] * t + CPB[i]) * t + CPC[i]) * t + CPD[i];
        s = s + c * y[i];
    }
    return s;
}

}  // namespace

void PUGHCAPMCV(const double* T, const double*, const double* y, const Count* n, double* out,
                void*) {
    const Count ncomp = *n;
    if (beyond_tables(ncomp)) {
        *out = kNotAvailable;
        return;
    }
    // With no component neither T nor y is read.
    const double s = ncomp > 0 ? mixture_heat_capacity(*T, y, ncomp) : 0.0;
    *out = s * KILO;
}

void PUGENTHM(const double* T, const double*, const double* y, const Count* n, double* out,
              void*) {
    const Count ncomp = *n;
    if (beyond_tables(ncomp)) {
        *out = kNotAvailable;
        return;
    }
    const double t = *T;
    const double s = mixture_heat_capacity(t, y, ncomp);
    // The heat capacity at T times the distance from the datum, not the
    // integral of the polynomial. With no component this is a signed zero
    // (negative below the datum) and NaN for an infinite T.
    const double cp = s * KILO;
    *out = cp * (t - TZERO);
}

}  // namespace kelmora::props
