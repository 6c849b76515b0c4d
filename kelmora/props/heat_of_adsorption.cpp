// Heat of adsorption of each component in kJ/mol: constants of the data set,
// independent of temperature, pressure and composition. The count is the
// second integer of the block, not the first.
#include "components.hpp"
#include "kelmora/props/builtin.hpp"
#include "heat_of_adsorption.hpp"
#include "routines.hpp"

namespace kelmora::props {

using namespace data;

void PUGDH(const double*, const double*, const double*, const Count*, const double*, const Count* N2,
           const double*, const Count*, const Count*, const double*, double* out, void*, void*) {
    const Count ncomp = *N2;
    if (!evaluates_components(kBuiltin, ncomp, out)) {
        return;
    }
    for (Count i = 0; i < ncomp; ++i) {
        out[i] = heat_of_adsorption::component(kBuiltin, i);
    }
}

}  // namespace kelmora::props
