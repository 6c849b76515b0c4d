// kelmora_viscosity: the mixture viscosity of many states, with its
// derivatives with respect to T and the mole fractions (formulas and error
// bounds in docs/model.md, "Derivatives"): the loops of the level that runs
// (levels.hpp), with that level's exponentials.
#include <kelmora_array.h>

#include "checks.hpp"
#include "levels.hpp"

extern "C" int kelmora_viscosity(size_t n, int64_t count, const double* T, const double* y,
                                 double* mu, double* dmu_dT, double* dmu_dy) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, y, mu})) return code;
    const Level& level = level_of(kelmora::math::instruction_set());
    level.viscosities(n, count, T, y, {mu, dmu_dT, dmu_dy}, viscosity_coefficients(), level.exp10);
    return KELMORA_OK;
}
