// kelmora_viscosity: the mixture viscosity of many states, with its
// derivatives with respect to T and the mole fractions (formulas and error
// bounds in docs/model.md, "Derivatives"): the loops of the level that runs
// (levels.hpp) for one and two components, those of any count (generic.hpp)
// for more, with that level's exponentials; over the row layout and
// (kelmora_viscosity_columns) the column layout.
#include <kelmora_array.h>

#include "checks.hpp"
#include "data_set.hpp"
#include "generic.hpp"
#include "levels.hpp"

namespace {

// Either layout: the same checks, the same loops for the layout.
int viscosity(bool columns, const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* y,
              double* mu, double* dmu_dT, double* dmu_dy) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, y, mu})) return code;
    const Level& level = level_of(kelmora::math::instruction_set());
    detail::viscosities_for_count(level, level.exp10, columns, ds, n, count, T, y, {mu, dmu_dT, dmu_dy});
    return KELMORA_OK;
}

}  // namespace

extern "C" int kelmora_viscosity(const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* y,
                                 double* mu, double* dmu_dT, double* dmu_dy) {
    return viscosity(false, set, n, count, T, y, mu, dmu_dT, dmu_dy);
}

extern "C" int kelmora_viscosity_columns(const kelmora_data_set* set, size_t n, int64_t count, const double* T,
                                         const double* y, double* mu, double* dmu_dT, double* dmu_dy) {
    return viscosity(true, set, n, count, T, y, mu, dmu_dT, dmu_dy);
}
