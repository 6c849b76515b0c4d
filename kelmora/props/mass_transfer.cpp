// Mass-transfer coefficient of each component: inversely proportional to
// the pressure P, and independent of temperature and composition.
#include "components.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGMTC(const double*, const double* P, const double*, const Count* n, const double*,
            const double*, const double*, double* out, void*, void*) {
    const Count ncomp = *n;
    if (!evaluates_components(ncomp, out)) {
        return;
    }
    const double p = *P;
    // Divide by the pressure first, then scale; P = 0 gives a signed infinity.
    for (Count i = 0; i < ncomp; ++i) {
        out[i] = (MTCK[i] / p) * MTCFAC;
    }
}

}  // namespace kelmora::props
