// kelmora_heat_capacity and kelmora_enthalpy over many states, with their
// temperature derivatives (formulas and error bounds in docs/model.md,
// "Derivatives"):
//   c(i)' = (3 CPA(i) T + 2 CPB(i)) T + CPC(i)
//   dcp/dT = KILO sum_i c(i)' y(i)
//   dh/dT  = cp + (dcp/dT) (T - TZERO)   (the enthalpy is cp(T) (T - TZERO))
#include <kelmora_array.h>

#include "../props/heat_capacity.hpp"
#include "checks.hpp"

namespace kelmora::array {
namespace {

namespace hc = props::heat_capacity;
using namespace data;

// KILO times the temperature derivative of the mixture's polynomial sum,
// in the same nested order as the polynomial.
template <int C>
inline double slope(double t, const double* y) {
    double s = 0.0;
    for (int i = 0; i < C; ++i) {
        const double c = ((3.0 * CPA[i]) * t + 2.0 * CPB[i]) * t + CPC[i];
        s = s + c * y[i];
    }
    return s * KILO;
}

template <int C>
void heat_capacities(std::size_t n, const double* T, const double* y, double* cp, double* dT) {
    for (std::size_t i = 0; i < n; ++i) {
        cp[i] = hc::in_kilojoules(hc::mixture(T[i], y + i * C, C));
        if (dT) dT[i] = slope<C>(T[i], y + i * C);
    }
}

template <int C>
void enthalpies(std::size_t n, const double* T, const double* y, double* h, double* dT) {
    for (std::size_t i = 0; i < n; ++i) {
        const double t = T[i];
        const double cp = hc::in_kilojoules(hc::mixture(t, y + i * C, C));
        h[i] = hc::enthalpy(cp, t);
        if (dT) dT[i] = cp + slope<C>(t, y + i * C) * (t - TZERO);
    }
}

}  // namespace
}  // namespace kelmora::array

extern "C" int kelmora_heat_capacity(size_t n, int64_t count, const double* T, const double* y,
                                     double* cp, double* dcp_dT) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, y, cp})) return code;
    if (count == 1)
        heat_capacities<1>(n, T, y, cp, dcp_dT);
    else
        heat_capacities<2>(n, T, y, cp, dcp_dT);
    return KELMORA_OK;
}

extern "C" int kelmora_enthalpy(size_t n, int64_t count, const double* T, const double* y, double* h,
                                double* dh_dT) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, y, h})) return code;
    if (count == 1)
        enthalpies<1>(n, T, y, h, dh_dT);
    else
        enthalpies<2>(n, T, y, h, dh_dT);
    return KELMORA_OK;
}
