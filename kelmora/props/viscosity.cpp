// Dynamic viscosity of the mixture in Pa s at temperature T (K) and
// composition y: the mole-fraction-weighted sum of the component viscosities
// in centipoise, log10(mu(i)) = VISA(i) (1/T - 1/VISB(i)), times 0.001.
#include "components.hpp"
#include "exponentials.hpp"
#include "kelmora/props/builtin.hpp"
#include "viscosity.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGVISC(const double* T, const double*, const double* y, const Count* n, double* out, void*) {
    const Count ncomp = *n;
    if (beyond_tables(kBuiltin, ncomp)) {
        *out = kNotAvailable;
        return;
    }
    // With no component neither T nor y is read, and 0.0 is stored.
    if (ncomp <= 0) {
        *out = viscosity::mixture(nullptr, y, 0);
        return;
    }
    with_count(ncomp, [&](auto C) {
        const double t = *T;
        // The powers of ten are evaluated together.
        double x[kMaxComponents], v[kMaxComponents];
        for (Count i = 0; i < C; ++i)
            x[i] = viscosity::exponent(kBuiltin, i, 1.0 / t, viscosity::reciprocal_b(kBuiltin, i));
        exp10_each(x, v, C);
        *out = viscosity::mixture(v, y, C);
    });
}

}  // namespace kelmora::props
