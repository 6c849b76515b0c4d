// kelmora_heat_of_adsorption: the heats of adsorption of the components,
// constants of the data set, kJ/mol.
#include <kelmora_array.h>

#include "../props/heat_of_adsorption.hpp"
#include "checks.hpp"
#include "data_set.hpp"

extern "C" int kelmora_heat_of_adsorption(const kelmora_data_set* set, int64_t count, double* dh) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    // The call has no n that could make it empty: dh always receives count
    // values.
    if (const int code = check(ds, 1, count, {dh})) return code;
    for (int64_t j = 0; j < count; ++j) dh[j] = kelmora::props::heat_of_adsorption::component(ds, j);
    return KELMORA_OK;
}
