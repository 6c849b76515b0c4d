// kelmora_viscosity: the mixture viscosity of many states, with its
// derivatives with respect to T and the mole fractions (formulas and error
// bounds in docs/model.md, "Derivatives"). The loops are in
// viscosity_lanes.cpp (two lanes, every processor) and viscosity_avx2.cpp
// (four lanes, two components, where paths.hpp allows them), and for other
// counts in generic.cpp.
#include <kelmora_array.h>

#include "checks.hpp"
#include "data_set.hpp"
#include "generic.hpp"
#include "paths.hpp"
#include "viscosity.hpp"

extern "C" int kelmora_viscosity(const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* y,
                                 double* mu, double* dmu_dT, double* dmu_dy) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, y, mu})) return code;
    const ViscosityOutputs out{mu, dmu_dT, dmu_dy};
#if defined(KELMORA_MATH_AVX2)
    if (count == 2 && detail::four_lanes_usable()) {
        detail::viscosities_four_lanes(ds, n, T, y, out);
        return KELMORA_OK;
    }
#endif
    if (count > 2)
        detail::viscosities_any_count(ds, n, count, T, y, out);
    else
        detail::viscosities_two_lanes(ds, n, count, T, y, out);
    return KELMORA_OK;
}
