// Mass-transfer coefficient of each component: inversely proportional to
// the pressure P, and independent of temperature and composition.
#include "components.hpp"
#include "kelmora/props/builtin.hpp"
#include "mass_transfer.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGMTC(const double*, const double* P, const double*, const Count* n, const double*,
            const double*, const double*, double* out, void*, void*) {
    const Count ncomp = *n;
    if (!evaluates_components(kBuiltin, ncomp, out)) {
        return;
    }
    const double p = *P;
    for (Count i = 0; i < ncomp; ++i) {
        out[i] = mass_transfer::coefficient(kBuiltin, i, p);
    }
}

}  // namespace kelmora::props
