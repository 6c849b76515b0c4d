// kelmora_loading: the extended-Langmuir loadings of many states, with their
// derivatives with respect to T, P and the mole fractions (formulas and
// error bounds in docs/model.md, "Derivatives"): the loops of the level that
// runs (levels.hpp) for one and two components, those of any count
// (generic.hpp) for more, with that level's exponentials; over the row layout
// and (kelmora_loading_columns) the column layout.
#include <kelmora_array.h>

#include "checks.hpp"
#include "data_set.hpp"
#include "generic.hpp"
#include "levels.hpp"

namespace {

// Either layout: the same checks, the same loops for the layout.
int loading(bool columns, const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* P,
            const double* y, double* q, double* dq_dT, double* dq_dP, double* dq_dy) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, P, y, q})) return code;
    const Level& level = level_of(kelmora::math::instruction_set());
    detail::loadings_for_count(level, level.exp, columns, ds, n, count, T, P, y, {q, dq_dT, dq_dP, dq_dy});
    return KELMORA_OK;
}

}  // namespace

extern "C" int kelmora_loading(const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* P,
                               const double* y, double* q, double* dq_dT, double* dq_dP,
                               double* dq_dy) {
    return loading(false, set, n, count, T, P, y, q, dq_dT, dq_dP, dq_dy);
}

extern "C" int kelmora_loading_columns(const kelmora_data_set* set, size_t n, int64_t count, const double* T,
                                       const double* P, const double* y, double* q, double* dq_dT, double* dq_dP,
                                       double* dq_dy) {
    return loading(true, set, n, count, T, P, y, q, dq_dT, dq_dP, dq_dy);
}

// The loadings with their derivatives with respect to the isotherm's stored
// parameters, for fitting them: always the loops of any count, whose values
// have the same bits as the loops of the levels.
extern "C" int kelmora_loading_parameters(const kelmora_data_set* set, size_t n, int64_t count, const double* T,
                                          const double* P, const double* y, double* q, double* dq_dISOA,
                                          double* dq_dISOB, double* dq_dISOHEAT) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, P, y, q})) return code;
    const Level& level = level_of(kelmora::math::instruction_set());
    const ParameterOutputs par{dq_dISOA, dq_dISOB, dq_dISOHEAT};
    detail::loadings_any_count(ds, n, count, T, P, y, LoadingOutputs{q, nullptr, nullptr, nullptr}, level.exp, &par);
    return KELMORA_OK;
}
