// Equilibrium loading of each component from the extended (multi-component)
// Langmuir isotherm at temperature T (K), pressure P and composition y:
//   loading(i) = ISOA(i) e(i) P y(i) / (1 + sum_j ISOB(j) e(j) P y(j)),
//   e(i) = e^((ISOHEAT(i) / RGAS) (1/T - 1/TREF)), a van 't Hoff factor.
#include "components.hpp"
#include "exponentials.hpp"
#include "kelmora/props/builtin.hpp"
#include "isotherm.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGISOPP(const double* T, const double* P, const double* y, const Count* n, const double*,
              const Count*, const Count*, const double*, double* out, void*, void*) {
    const Count ncomp = *n;
    if (!evaluates_components(kBuiltin, ncomp, out)) {
        return;
    }
    with_count(ncomp, [&](auto C) {
        const double c = isotherm::offset(kBuiltin, 1.0 / *T);

        // The temperature factors are evaluated together.
        double a[kMaxComponents], e[kMaxComponents];
        for (Count i = 0; i < C; ++i) a[i] = isotherm::exponent(isotherm::heat_ratio(kBuiltin, i), c);
        exp_each(a, e, C);

        // The numerators and the sum live in this call's own storage.
        const isotherm::Terms t = isotherm::terms(kBuiltin, e, *P, y, C);
        for (Count i = 0; i < C; ++i) {
            out[i] = isotherm::loading(t, i);
        }
    });
}

}  // namespace kelmora::props
