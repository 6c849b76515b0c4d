// The derivatives of one state's loadings for any count of components, from
// the same terms as its values (props/isotherm.hpp), for the loops of any
// count (generic.cpp); loops.hpp has the same formulas over lanes.
//   dq(j)/dP    = ISOA(j) e(j) y(j) / E^2
//   dq(j)/dT    = -q(j) (r(j) + sum_k ISOB(k) h(k) (r(j) - r(k))) / (E T^2)
//   dq(j)/dy(j) = ISOA(j) e(j) P (1 + sum_{k != j} ISOB(k) h(k)) / E^2
//   dq(j)/dy(k) = -q(j) ISOB(k) e(k) P / E                     (k != j)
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
                    double others = 1.0;
                    for (std::int64_t l = 0; l < C; ++l)
                        if (l != j) others = others + t.h[l] * ds.ISOB[l];
                    d = (((f * ds.ISOA[j]) * others) * w) * w;
                } else {
                    d = -((q[j] * (ds.ISOB[k] * (e[k] * p))) * w);
                }
                out.dy[(i * c + std::size_t(j)) * c + std::size_t(k)] = d;
            }
        }
}

}  // namespace kelmora::array::loading_state
