// The two-lane loops of kelmora_loading (loading.hpp), for every processor:
//
//   q(j) = ISOA(j) h(j) / E,  h(j) = e(j) P y(j),  E = 1 + sum_k ISOB(k) h(k),
//   e(j) = exp(r(j) (1/T - 1/TREF)),  r(j) = ISOHEAT(j) / RGAS
//
// (formulas in loading_state.hpp, error bounds of the derivatives in
// docs/model.md, "Derivatives").
#include "../props/isotherm.hpp"
#include "blocks.hpp"
#include "loading.hpp"
#include "loading_state.hpp"
#include "loading_terms.hpp"

namespace kelmora::array {
namespace {

namespace iso = props::isotherm;
using namespace loading_lanes;

template <int C>
void loadings(const data::DataSet& ds, std::size_t n, const double* T, const double* P, const double* y, const LoadingOutputs& out) {
    // The quotients ISOHEAT/RGAS, rounded in the caller's mode as the entry
    // point rounds them.
    double ratio[C];
    for (int j = 0; j < C; ++j) ratio[j] = iso::heat_ratio(ds, j);
    const bool any_derivative = out.dT || out.dP || out.dy;
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * C], e[kBlock * C];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k) {
            const double c = iso::offset(ds, inv[k]);
            for (int j = 0; j < C; ++j) x[k * C + j] = iso::exponent(ratio[j], c);
        }
        exp_block(x, e, m * C);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            const double* ek = e + k * C;
            if constexpr (C == 2) {
                const Lanes2 ev = load2(ek), yv = load2(y + 2 * i);
                const Terms2 t = terms2(ds, ev, P[i], yv);
                const Lanes2 qv = loadings2(t);
                store2(out.q + 2 * i, qv);
                if (any_derivative) derivatives2(ds, t, ev, qv, P[i], yv, inv[k], load2(ratio), i, out);
            } else {
                const iso::Terms t = iso::terms(ds, ek, P[i], y + i * C, C);
                double* q = out.q + i * C;
                for (int j = 0; j < C; ++j) q[j] = iso::loading(t, j);
                if (any_derivative)
                    loading_state::derivatives(ds, t, ek, q, P[i], y + i * C, inv[k], ratio, i, C, out);
            }
        }
    });
}

}  // namespace

void detail::loadings_two_lanes(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* P,
                                const double* y, const LoadingOutputs& out) {
    if (count == 1)
        loadings<1>(ds, n, T, P, y, out);
    else
        loadings<2>(ds, n, T, P, y, out);
}

}  // namespace kelmora::array
