// kelmora_loading: the extended-Langmuir loadings of many states, with their
// derivatives with respect to T, P and the mole fractions (formulas and
// error bounds in docs/model.md, "Derivatives"): the loops of the level that
// runs (levels.hpp), with that level's exponentials.
#include <kelmora_array.h>

#include "checks.hpp"
#include "levels.hpp"

extern "C" int kelmora_loading(size_t n, int64_t count, const double* T, const double* P,
                               const double* y, double* q, double* dq_dT, double* dq_dP,
                               double* dq_dy) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, P, y, q})) return code;
    const Level& level = level_of(kelmora::math::instruction_set());
    level.loadings(n, count, T, P, y, {q, dq_dT, dq_dP, dq_dy}, loading_coefficients(), level.exp);
    return KELMORA_OK;
}
