// kelmora_loading: the extended-Langmuir loadings of many states, with their
// derivatives with respect to T, P and the mole fractions (formulas and
// error bounds in docs/model.md, "Derivatives").
//
//   q(j) = ISOA(j) h(j) / E,  h(j) = e(j) P y(j),  E = 1 + sum_k ISOB(k) h(k),
//   e(j) = exp(r(j) (1/T - 1/TREF)),  r(j) = ISOHEAT(j) / RGAS
#include <kelmora_array.h>

#include "../props/isotherm.hpp"
#include "blocks.hpp"
#include "checks.hpp"

namespace kelmora::array {
namespace {

namespace iso = props::isotherm;
using data::ISOA;
using data::ISOB;

struct Outputs {
    double* q;
    double* dT;
    double* dP;
    double* dy;
};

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
                        const Outputs& out) {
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

// Two components: the same operations, each component in one lane of a
// two-lane register (a lane's result is the scalar operation's), so that a
// state's derivatives take half the instructions. `swapped` puts the other
// component's value in each lane.
using Lanes2 = double __attribute__((vector_size(16)));
inline Lanes2 swapped(Lanes2 v) { return Lanes2{v[1], v[0]}; }
inline Lanes2 load2(const double* p) { return Lanes2{p[0], p[1]}; }
inline void store2(double* p, Lanes2 v) {
    p[0] = v[0];
    p[1] = v[1];
}

// The terms and loadings of one two-component state, each component in one
// lane: h(j) = (e(j) P) y(j), num(j) = h(j) ISOA(j), then the sum D from
// 0.0 in the scalar order (0.0 + x is not x for x = -0 rounding downward),
// and both quotients num(j) / (1 + D) in one packed division.
struct Terms2 {
    Lanes2 h, num;
    double d;
};

inline Terms2 terms2(Lanes2 e, double p, Lanes2 y) {
    const Lanes2 A{ISOA[0], ISOA[1]}, B{ISOB[0], ISOB[1]};
    Terms2 t;
    t.h = (e * p) * y;
    t.num = t.h * A;
    const Lanes2 hB = t.h * B;
    t.d = (0.0 + hB[0]) + hB[1];
    return t;
}

inline Lanes2 loadings2(const Terms2& t) { return t.num / (1.0 + t.d); }

inline void derivatives2(const Terms2& t, Lanes2 ev, Lanes2 qv, double p, Lanes2 yv, double reciprocal_T,
                         Lanes2 r, std::size_t i, const Outputs& out) {
    const double w = 1.0 / (1.0 + t.d);
    const Lanes2 A{ISOA[0], ISOA[1]}, B{ISOB[0], ISOB[1]};
    if (out.dP) store2(out.dP + 2 * i, (((ev * yv) * A) * w) * w);
    const Lanes2 hB = t.h * B;  // ISOB(k) h(k)
    if (out.dT) {
        const Lanes2 g = r + swapped(hB) * (r - swapped(r));
        store2(out.dT + 2 * i, -((((qv * g) * w) * reciprocal_T) * reciprocal_T));
    }
    if (out.dy) {
        const Lanes2 f = ev * p;
        const Lanes2 diagonal = (((f * A) * (1.0 + swapped(hB))) * w) * w;
        const Lanes2 across = -((qv * swapped(B * f)) * w);
        // dq1/dy1, dq1/dy2, dq2/dy1, dq2/dy2
        double* d = out.dy + 4 * i;
        d[0] = diagonal[0];
        d[1] = across[0];
        d[2] = across[1];
        d[3] = diagonal[1];
    }
}

template <int C>
void loadings(std::size_t n, const double* T, const double* P, const double* y, const Outputs& out) {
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
}  // namespace kelmora::array

extern "C" int kelmora_loading(size_t n, int64_t count, const double* T, const double* P,
                               const double* y, double* q, double* dq_dT, double* dq_dP,
                               double* dq_dy) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {T, P, y, q})) return code;
    const Outputs out{q, dq_dT, dq_dP, dq_dy};
    if (count == 1)
        loadings<1>(n, T, P, y, out);
    else
        loadings<2>(n, T, P, y, out);
    return KELMORA_OK;
}
