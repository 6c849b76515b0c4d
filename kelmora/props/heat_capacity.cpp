// Molar heat capacity, kJ/(mol K), and molar enthalpy, kJ/mol relative to the
// datum TZERO, of the mixture at temperature T (K) and composition y. Both
// rest on one cubic polynomial per component, weighted by mole fraction.
#include "components.hpp"
#include "kelmora/props/builtin.hpp"
#include "heat_capacity.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGHCAPMCV(const double* T, const double*, const double* y, const Count* n, double* out,
                void*) {
    const Count ncomp = *n;
    if (beyond_tables(kBuiltin, ncomp)) {
        *out = kNotAvailable;
        return;
    }
    // With no component neither T nor y is read.
    const double s = ncomp > 0 ? heat_capacity::mixture(kBuiltin, *T, y, ncomp) : 0.0;
    *out = heat_capacity::in_kilojoules(s);
}

void PUGENTHM(const double* T, const double*, const double* y, const Count* n, double* out,
              void*) {
    const Count ncomp = *n;
    if (beyond_tables(kBuiltin, ncomp)) {
        *out = kNotAvailable;
        return;
    }
    const double t = *T;
    const double s = heat_capacity::mixture(kBuiltin, t, y, ncomp);
    // With no component this is a signed zero (negative below the datum)
    // and NaN for an infinite T.
    *out = heat_capacity::enthalpy(kBuiltin, heat_capacity::in_kilojoules(s), t);
}

}  // namespace kelmora::props
