// The two-lane loops of kelmora_loading (loading.hpp), for every processor:
//
//   q(j) = ISOA(j) h(j) / E,  h(j) = e(j) P y(j),  E = 1 + sum_k ISOB(k) h(k),
//   e(j) = exp(r(j) (1/T - 1/TREF)),  r(j) = ISOHEAT(j) / RGAS
//
// (formulas and error bounds of the derivatives in docs/model.md,
// "Derivatives").
#include "../props/isotherm.hpp"
#include "blocks.hpp"
#include "loading.hpp"
#include "loading_terms.hpp"

namespace kelmora::array {
namespace {

namespace iso = props::isotherm;
using namespace loading_lanes;

// The derivatives of state i's loadings from the same terms as its values:
//   dq(j)/dP    = ISOA(j) e(j) y(j) / E^2
//   dq(j)/dT    = -q(j) (r(j) + sum_k ISOB(k) h(k) (r(j) - r(k))) / (E T^2)
//   dq(j)/dy(j) = ISOA(j) e(j) P (1 + sum_{k != j} ISOB(k) h(k)) / E^2
//   dq(j)/dy(k) = -q(j) ISOB(k) e(k) P / E                     (k != j)
// Every sum has terms of one sign for non-negative P and y, but for the one
// in dq/dT, whose terms are kept apart so that their cancellation (when
// hydrogen's factor r is the smaller) is one rounded sum of exact-sign terms.
template <int C>
inline void derivatives(const iso::Terms& t, const double* e, const double* q, double p,
                        const double* y, double reciprocal_T, const double* ratio, std::size_t i,
                        const LoadingOutputs& out) {
    const double w = 1.0 / (1.0 + t.d);
    if (out.dP)
        for (int j = 0; j < C; ++j) out.dP[i * C + j] = (((e[j] * y[j]) * ISOA[j]) * w) * w;
    if (out.dT)
        for (int j = 0; j < C; ++j) {
            double g = ratio[j];
            for (int k = 0; k < C; ++k)
                if (k != j) g = g + (t.h[k] * ISOB[k]) * (ratio[j] - ratio[k]);
            out.dT[i * C + j] = -((((q[j] * g) * w) * reciprocal_T) * reciprocal_T);
        }
    if (out.dy)
        for (int j = 0; j < C; ++j) {
            const double f = e[j] * p;
            for (int k = 0; k < C; ++k) {
                double d;
                if (k == j) {
                    double others = 1.0;
                    for (int l = 0; l < C; ++l)
                        if (l != j) others = others + t.h[l] * ISOB[l];
                    d = (((f * ISOA[j]) * others) * w) * w;
                } else {
                    d = -((q[j] * (ISOB[k] * (e[k] * p))) * w);
                }
                out.dy[(i * C + j) * C + k] = d;
            }
        }
}

template <int C>
void loadings(std::size_t n, const double* T, const double* P, const double* y, const LoadingOutputs& out) {
    // The quotients ISOHEAT/RGAS, rounded in the caller's mode as the entry
    // point rounds them.
    double ratio[C];
    for (int j = 0; j < C; ++j) ratio[j] = iso::heat_ratio(j);
    const bool any_derivative = out.dT || out.dP || out.dy;
    for_each_block(n, [&](std::size_t first, std::size_t m) {
        double inv[kBlock], x[kBlock * C], e[kBlock * C];
        reciprocals(T + first, m, inv);
        for (std::size_t k = 0; k < m; ++k) {
            const double c = iso::offset(inv[k]);
            for (int j = 0; j < C; ++j) x[k * C + j] = iso::exponent(ratio[j], c);
        }
        exp_block(x, e, m * C);
        for (std::size_t k = 0; k < m; ++k) {
            const std::size_t i = first + k;
            const double* ek = e + k * C;
            if constexpr (C == 2) {
                const Lanes2 ev = load2(ek), yv = load2(y + 2 * i);
                const Terms2 t = terms2(ev, P[i], yv);
                const Lanes2 qv = loadings2(t);
                store2(out.q + 2 * i, qv);
                if (any_derivative) derivatives2(t, ev, qv, P[i], yv, inv[k], load2(ratio), i, out);
            } else {
                const iso::Terms t = iso::terms(ek, P[i], y + i * C, C);
                double* q = out.q + i * C;
                for (int j = 0; j < C; ++j) q[j] = iso::loading(t, j);
                if (any_derivative) derivatives<C>(t, ek, q, P[i], y + i * C, inv[k], ratio, i, out);
            }
        }
    });
}

}  // namespace

void detail::loadings_two_lanes(std::size_t n, std::int64_t count, const double* T, const double* P,
                                const double* y, const LoadingOutputs& out) {
    if (count == 1)
        loadings<1>(n, T, P, y, out);
    else
        loadings<2>(n, T, P, y, out);
}

}  // namespace kelmora::array
