// Molecular weights: the mean molecular weight of the mixture in g/mol, the
// mole-fraction-weighted sum of the component weights, and the per-component
// entry, which writes nothing.
#include "components.hpp"
#include "kelmora/props/builtin.hpp"
#include "molecular_weight.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUAVMOLW(const double* y, const Count* n, double* out, void*) {
    const Count ncomp = *n;
    if (beyond_tables(kBuiltin, ncomp)) {
        *out = kNotAvailable;
        return;
    }
    *out = molecular_weight::mean(kBuiltin, y, ncomp);
}

// Hosts may rely on the output positions keeping what they put there.
void PUMOLWTS(double*, void*, void*) {}

}  // namespace kelmora::props
