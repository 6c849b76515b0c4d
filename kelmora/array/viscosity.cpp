// kelmora_viscosity: the mixture viscosity of many states, with its
// derivatives with respect to T and the mole fractions (formulas and error
// bounds in docs/model.md, "Derivatives").
//
//   mu = KILO sum_i v(i) y(i),  v(i) = 10^(VISA(i) (1/T - 1/VISB(i)))
//   dmu/dT    = -KILO ln10 (sum_i VISA(i) v(i) y(i)) / T^2
//   dmu/dy(k) = KILO v(k)
#include <kelmora_array.h>

#include "../math/exp_tables.hpp"
#include "../props/viscosity.hpp"
#include "blocks.hpp"
#include "checks.hpp"

namespace kelmora::array {
namespace {

namespace vis = props::viscosity;
using data::KILO;
using data::VISA;

template <int C>
void viscosities(std::size_t n, const double* T, const double* y, double* mu, double* dT, double* dy) {
    double rb[C];
    for (int j = 0; j < C; ++j) rb[j] = vis::reciprocal_b(j);
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * C], v[kBlock * C];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k)
            for (int j = 0; j < C; ++j) x[k * C + j] = vis::exponent(j, inv[k], rb[j]);
        exp10_block(x, v, m * C);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            const double* vk = v + k * C;
            const double* yi = y + i * C;
            mu[i] = vis::mixture(vk, yi, C);
            if (dT) {
                double s = 0.0;
                for (int j = 0; j < C; ++j) s = s + (VISA[j] * vk[j]) * yi[j];
                dT[i] = -((((s * KILO) * math::tables::kLn10) * inv[k]) * inv[k]);
            }
            if (dy)
                for (int j = 0; j < C; ++j) dy[i * C + j] = vk[j] * KILO;
        }
    });
}

}  // namespace
}  // namespace kelmora::array

extern "C" int kelmora_viscosity(size_t n, int64_t count, const double* T, const double* y,
                                 double* mu, double* dmu_dT, double* dmu_dy) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, y, mu})) return code;
    if (count == 1)
        viscosities<1>(n, T, y, mu, dmu_dT, dmu_dy);
    else
        viscosities<2>(n, T, y, mu, dmu_dT, dmu_dy);
    return KELMORA_OK;
}
