// Dynamic viscosity of the mixture in Pa s at temperature T (K) and
// composition y: the mole-fraction-weighted sum of the component viscosities
// in centipoise, log10(mu(i)) = VISA(i) (1/T - 1/VISB(i)), times 0.001.
#include "../math/exp.hpp"
#include "components.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGVISC(const double* T, const double*, const double* y, const Count* n, double* out, void*) {
    const Count ncomp = *n;
    if (beyond_tables(ncomp)) {
        *out = kNotAvailable;
        return;
    }
    double s = 0.0;
    if (ncomp > 0) {
        const double t = *T;
        // Both reciprocals are formed by division, each rounded once; the
        // two powers of ten are evaluated together.
        double x[kComponents], v[kComponents];
        for (Count i = 0; i < ncomp; ++i) x[i] = VISA[i] * ((1.0 / t) - (1.0 / VISB[i]));
        math::exp10_each(x, v, ncomp);
        for (Count i = 0; i < ncomp; ++i) s = s + v[i] * y[i];
    }
    *out = s * KILO;
}

}  // namespace kelmora::props
