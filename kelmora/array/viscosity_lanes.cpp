// The two-lane loops of kelmora_viscosity (viscosity.hpp), for every
// processor:
//
//   mu = KILO sum_i v(i) y(i),  v(i) = 10^(VISA(i) (1/T - 1/VISB(i)))
//   dmu/dT    = -KILO ln10 (sum_i VISA(i) v(i) y(i)) / T^2
//   dmu/dy(k) = KILO v(k)
#include "../props/viscosity.hpp"
#include "blocks.hpp"
#include "viscosity.hpp"
#include "viscosity_state.hpp"

namespace kelmora::array {
namespace {

namespace vis = props::viscosity;

template <int C>
void viscosities(const data::DataSet& ds, std::size_t n, const double* T, const double* y, double* mu, double* dT, double* dy) {
    double rb[C];
    for (int j = 0; j < C; ++j) rb[j] = vis::reciprocal_b(ds, j);
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * C], v[kBlock * C];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k)
            for (int j = 0; j < C; ++j) x[k * C + j] = vis::exponent(ds, j, inv[k], rb[j]);
        exp10_block(x, v, m * C);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            viscosity_state::finish<C>(ds, v + k * C, y + i * C, inv[k], i, mu, dT, dy);
        }
    });
}

}  // namespace

void detail::viscosities_two_lanes(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* y,
                                   const ViscosityOutputs& out) {
    if (count == 1)
        viscosities<1>(ds, n, T, y, out.mu, out.dT, out.dy);
    else
        viscosities<2>(ds, n, T, y, out.mu, out.dT, out.dy);
}

}  // namespace kelmora::array
