// The derivatives of one state's loadings for any count of components, from
// the same terms as its values (props/isotherm.hpp), for the loops of any
// count (generic.cpp); loops.hpp has the same formulas over lanes.
//   dq(j)/dP    = ISOA(j) e(j) y(j) / E^2
//   dq(j)/dT    = -q(j) (r(j) + sum_k ISOB(k) h(k) (r(j) - r(k))) / (E T^2)
//   dq(j)/dy(j) = ISOA(j) e(j) P (1 + sum_{k != j} ISOB(k) h(k)) / E^2
//   dq(j)/dy(k) = -q(j) ISOB(k) e(k) P / E                     (k != j)
// and with respect to the isotherm's parameters of component k, with
// c = 1/T - 1/TREF the offset of the exponents, w = 1/E:
//   dq(j)/dISOA(j)    = h(j) w                  (zero for k != j)
//   dq(j)/dISOB(k)    = -q(j) h(k) w
//   dq(j)/dISOHEAT(j) = q(j) (c/RGAS) (1 + sum_{l != j} ISOB(l) h(l)) w
//   dq(j)/dISOHEAT(k) = -q(j) (c/RGAS) ISOB(k) h(k) w          (k != j)
// Every sum has terms of one sign for non-negative P and y, but for the one
// in dq/dT, whose terms are kept apart so that their cancellation (when a
// component's factor r is the smaller) is one rounded sum of exact-sign
// terms.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../props/isotherm.hpp"
#include "levels.hpp"

namespace kelmora::array::loading_state {

// 1 + sum_{l != j} ISOB(l) h(l): E without component j's own term.
template <class Count>
inline double others(const data::DataSet& ds, const props::isotherm::Terms& t, std::int64_t j, Count C) {
    double o = 1.0;
    for (std::int64_t l = 0; l < C; ++l)
        if (l != j) o = o + t.h[l] * ds.ISOB[l];
    return o;
}

template <class Count>
inline void derivatives(const data::DataSet& ds, const props::isotherm::Terms& t, const double* e, const double* q,
                        double p, const double* y, double reciprocal_T, const double* ratio, std::size_t i,
                        Count C, const LoadingOutputs& out) {
    const double w = 1.0 / (1.0 + t.d);
    const std::size_t c = static_cast<std::size_t>(C);
    if (out.dP)
        for (std::int64_t j = 0; j < C; ++j) out.dP[i * c + std::size_t(j)] = (((e[j] * y[j]) * ds.ISOA[j]) * w) * w;
    if (out.dT)
        for (std::int64_t j = 0; j < C; ++j) {
            double g = ratio[j];
            for (std::int64_t k = 0; k < C; ++k)
                if (k != j) g = g + (t.h[k] * ds.ISOB[k]) * (ratio[j] - ratio[k]);
            out.dT[i * c + std::size_t(j)] = -((((q[j] * g) * w) * reciprocal_T) * reciprocal_T);
        }
    if (out.dy)
        for (std::int64_t j = 0; j < C; ++j) {
            const double f = e[j] * p;
            for (std::int64_t k = 0; k < C; ++k) {
                double d;
                if (k == j) {
                    d = (((f * ds.ISOA[j]) * others(ds, t, j, C)) * w) * w;
                } else {
                    d = -((q[j] * (ds.ISOB[k] * (e[k] * p))) * w);
                }
                out.dy[(i * c + std::size_t(j)) * c + std::size_t(k)] = d;
            }
        }
}

// The derivatives with respect to the parameters, at
// out.dX[(i*C + j)*C + k] = dq(j)/dX(k).
template <class Count>
inline void parameter_derivatives(const data::DataSet& ds, const props::isotherm::Terms& t, const double* q,
                                  double reciprocal_T, std::size_t i, Count C, const ParameterOutputs& out) {
    const double w = 1.0 / (1.0 + t.d);
    const std::size_t c = static_cast<std::size_t>(C);
    const double s = props::isotherm::offset(ds, reciprocal_T) / ds.RGAS;
    for (std::int64_t j = 0; j < C; ++j) {
        const std::size_t row = (i * c + std::size_t(j)) * c;
        for (std::int64_t k = 0; k < C; ++k) {
            const std::size_t at = row + std::size_t(k);
            if (out.dA) out.dA[at] = k == j ? t.h[j] * w : 0.0;
            if (out.dB) out.dB[at] = -((q[j] * t.h[k]) * w);
            if (out.dH) {
                if (k == j) {
                    out.dH[at] = ((q[j] * s) * others(ds, t, j, C)) * w;
                } else {
                    out.dH[at] = -(((q[j] * s) * (ds.ISOB[k] * t.h[k])) * w);
                }
            }
        }
    }
}

}  // namespace kelmora::array::loading_state
