// The loops of any count (generic.hpp): the same operations, in the same
// order, as the loops of one and two components and as the entry points.
#include "generic.hpp"

#include "../props/isotherm.hpp"
#include "../props/viscosity.hpp"
#include "blocks.hpp"
#include "loading_state.hpp"
#include "viscosity_state.hpp"

namespace kelmora::array::detail {

namespace {

using data::kMaxComponents;
using Count = std::int64_t;

// The arguments' array is filled for m states of `count` values before the
// exponentials read it; GCC cannot follow the runtime count and would warn.
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

}  // namespace

void loadings_any_count(const data::DataSet& ds, std::size_t n, Count count, const double* T, const double* P,
                        const double* y, const LoadingOutputs& out) {
    namespace iso = props::isotherm;
    const std::size_t c = static_cast<std::size_t>(count);
    // The quotients ISOHEAT/RGAS, rounded in the caller's mode as the entry
    // point rounds them.
    double ratio[kMaxComponents];
    for (Count j = 0; j < count; ++j) ratio[j] = iso::heat_ratio(ds, j);
    const bool any_derivative = out.dT || out.dP || out.dy;
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * kMaxComponents], e[kBlock * kMaxComponents];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k) {
            const double off = iso::offset(ds, inv[k]);
            for (Count j = 0; j < count; ++j) x[k * c + std::size_t(j)] = iso::exponent(ratio[j], off);
        }
        exp_block(x, e, m * c);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            const double* ek = e + k * c;
            const iso::Terms t = iso::terms(ds, ek, P[i], y + i * c, count);
            double* q = out.q + i * c;
            for (Count j = 0; j < count; ++j) q[j] = iso::loading(t, j);
            if (any_derivative) loading_state::derivatives(ds, t, ek, q, P[i], y + i * c, inv[k], ratio, i, count, out);
        }
    });
}

void viscosities_any_count(const data::DataSet& ds, std::size_t n, Count count, const double* T, const double* y,
                           const ViscosityOutputs& out) {
    namespace vis = props::viscosity;
    const std::size_t c = static_cast<std::size_t>(count);
    double rb[kMaxComponents];
    for (Count j = 0; j < count; ++j) rb[j] = vis::reciprocal_b(ds, j);
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * kMaxComponents], v[kBlock * kMaxComponents];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k)
            for (Count j = 0; j < count; ++j) x[k * c + std::size_t(j)] = vis::exponent(ds, j, inv[k], rb[j]);
        exp10_block(x, v, m * c);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            viscosity_state::finish_count(ds, v + k * c, y + i * c, inv[k], i, out.mu, out.dT, out.dy, count);
        }
    });
}

}  // namespace kelmora::array::detail
