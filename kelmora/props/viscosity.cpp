// Dynamic viscosity of the mixture in Pa s at temperature T (K) and
// composition y: the mole-fraction-weighted sum of the component viscosities
// in centipoise, log10(mu(i)) = VISA(i) (1/T - 1/VISB(i)), times 0.001.
#include <cmath>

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
        for (Count i = 0; i < ncomp; ++i) {
            // Both reciprocals are formed by division, each rounded once.
            const double x = VISA[i] * ((1.0 / t) - (1.0 / VISB[i]));
            const double v = std::pow(10.0, x);
            s = s + v * y[i];
        }
    }
    *out = s * KILO;
}

}  // namespace kelmora::props
