// kelmora_heat_capacity and kelmora_enthalpy over many states, with their
// temperature derivatives (formulas and error bounds in docs/model.md,
// "Derivatives"):
//   c(i)' = (3 CPA(i) T + 2 CPB(i)) T + CPC(i)
//   dcp/dT = KILO sum_i c(i)' y(i)
//   dh/dT  = cp + (dcp/dT) (T - TZERO)   (the enthalpy is cp(T) (T - TZERO))
#include <kelmora_array.h>

#include "../props/heat_capacity.hpp"
#include "checks.hpp"
#include "data_set.hpp"

namespace kelmora::array {
namespace {

namespace hc = props::heat_capacity;

// KILO times the temperature derivative of the mixture's polynomial sum,
// in the same nested order as the polynomial.
template <class Count>
inline double slope(const data::DataSet& ds, double t, const double* y, Count C) {
    double s = 0.0;
    for (std::int64_t i = 0; i < C; ++i) {
        const double c = ((3.0 * ds.CPA[i]) * t + 2.0 * ds.CPB[i]) * t + ds.CPC[i];
        s = s + c * y[i];
    }
    return s * data::KILO;
}

// The checks, then f(ds, i, T[i], y(i), C) for every state i, with the
// component count C a constant where it is one or two.
template <class F>
int each_state(const kelmora_data_set* set, size_t n, int64_t count, const double* T, const double* y,
               double* out, F f) {
    const data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {T, y, out})) return code;
    with_count(count, [&](auto C) {
        const std::size_t c = static_cast<std::size_t>(C);
        for (std::size_t i = 0; i < n; ++i) f(ds, i, T[i], y + i * c, C);
    });
    return KELMORA_OK;
}

}  // namespace
}  // namespace kelmora::array

extern "C" int kelmora_heat_capacity(const kelmora_data_set* set, size_t n, int64_t count, const double* T,
                                     const double* y, double* cp, double* dcp_dT) {
    using namespace kelmora::array;
    return each_state(set, n, count, T, y, cp,
                      [&](const kelmora::data::DataSet& ds, std::size_t i, double t, const double* yi, auto C) {
                          cp[i] = hc::in_kilojoules(hc::mixture(ds, t, yi, C));
                          if (dcp_dT) dcp_dT[i] = slope(ds, t, yi, C);
                      });
}

extern "C" int kelmora_enthalpy(const kelmora_data_set* set, size_t n, int64_t count, const double* T,
                                const double* y, double* h, double* dh_dT) {
    using namespace kelmora::array;
    return each_state(set, n, count, T, y, h,
                      [&](const kelmora::data::DataSet& ds, std::size_t i, double t, const double* yi, auto C) {
                          const double cp = hc::in_kilojoules(hc::mixture(ds, t, yi, C));
                          h[i] = hc::enthalpy(ds, cp, t);
                          if (dh_dT) dh_dT[i] = cp + slope(ds, t, yi, C) * (t - ds.TZERO);
                      });
}
