// kelmora_loading: the extended-Langmuir loadings of many states, with their
// derivatives with respect to T, P and the mole fractions (formulas and
// error bounds in docs/model.md, "Derivatives"). The loops are in
// loading_lanes.cpp (two lanes, every processor) and loading_avx2.cpp (four
// lanes, two components, where paths.hpp allows them), and for other counts
// in generic.cpp.
#include <kelmora_array.h>

#include "checks.hpp"
#include "data_set.hpp"
#include "generic.hpp"
#include "loading.hpp"
#include "paths.hpp"

extern "C" int kelmora_loading(const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* P,
                               const double* y, double* q, double* dq_dT, double* dq_dP,
                               double* dq_dy) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, P, y, q})) return code;
    const LoadingOutputs out{q, dq_dT, dq_dP, dq_dy};
#if defined(KELMORA_MATH_AVX2)
    if (count == 2 && detail::four_lanes_usable()) {
        detail::loadings_four_lanes(ds, n, T, P, y, out);
        return KELMORA_OK;
    }
#endif
    if (count > 2)
        detail::loadings_any_count(ds, n, count, T, P, y, out);
    else
        detail::loadings_two_lanes(ds, n, count, T, P, y, out);
    return KELMORA_OK;
}
