// kelmora_viscosity: the mixture viscosity of many states, with its
// derivatives with respect to T and the mole fractions (formulas and error
// bounds in docs/model.md, "Derivatives"). The loops are in
// viscosity_lanes.cpp (two lanes, every processor) and viscosity_avx2.cpp
// (four lanes, two components, where paths.hpp allows them).
#include <kelmora_array.h>

#include "checks.hpp"
#include "paths.hpp"
#include "viscosity.hpp"

extern "C" int kelmora_viscosity(size_t n, int64_t count, const double* T, const double* y,
                                 double* mu, double* dmu_dT, double* dmu_dy) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, y, mu})) return code;
    const ViscosityOutputs out{mu, dmu_dT, dmu_dy};
#if defined(KELMORA_MATH_AVX2)
    if (count == 2 && detail::four_lanes_usable()) {
        detail::viscosities_four_lanes(n, T, y, out);
        return KELMORA_OK;
    }
#endif
    detail::viscosities_two_lanes(n, count, T, y, out);
    return KELMORA_OK;
}
