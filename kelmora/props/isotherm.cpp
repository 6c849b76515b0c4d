// Equilibrium loading of each component from the extended (multi-component)
// Langmuir isotherm at temperature T (K), pressure P and composition y:
//   loading(i) = ISOA(i) e(i) P y(i) / (1 + sum_j ISOB(j) e(j) P y(j)),
//   e(i) = e^((ISOHEAT(i) / RGAS) (1/T - 1/TREF)), a van 't Hoff factor.
#include "../math/exp.hpp"
#include "components.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGISOPP(const double* T, const double* P, const double* y, const Count* n, const double*,
              const Count*, const Count*, const double*, double* out, void*, void*) {
    const Count ncomp = *n;
    if (!evaluates_components(ncomp, out)) {
        return;
    }
    // The reference enters as its single-precision reciprocal, so the factor
    // at 293 K is not exactly one.
    const double c = (1.0 / *T) - RECIP_TREFISO;
    const double p = *P;

    // Heat divided by the gas constant first, then scaled by c; the two
    // temperature factors are evaluated together.
    double a[kComponents], e[kComponents];
    for (Count i = 0; i < ncomp; ++i) a[i] = (ISOHEAT[i] / RGAS) * c;
    math::exp_each(a, e, ncomp);

    // Every loading needs the complete competition sum, so the numerators are
    // held here, in this call's own storage, until it is known.
    double num[kComponents];
    double d = 0.0;
    for (Count i = 0; i < ncomp; ++i) {
        const double h = (e[i] * p) * y[i];
        num[i] = h * ISOA[i];
        d = d + h * ISOB[i];
    }
    for (Count i = 0; i < ncomp; ++i) {
        out[i] = num[i] / (1.0 + d);
    }
}

}  // namespace kelmora::props
