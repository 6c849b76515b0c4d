// One two-component state of the loading, each component in one lane of a
// two-lane register: the same operations as the scalar isotherm
// (props/isotherm.hpp) and derivatives (loading_lanes.cpp), a lane's result
// the scalar operation's. Shared by the two-lane loops and by the four-lane
// loops, which finish an odd last state of a block with it.
#pragma once

#include <cstddef>

#include "../props/components.hpp"
#include "loading.hpp"

namespace kelmora::array::loading_lanes {

// `swapped` puts the other component's value in each lane.
using Lanes2 = double __attribute__((vector_size(16)));
inline Lanes2 swapped(Lanes2 v) { return Lanes2{v[1], v[0]}; }
inline Lanes2 load2(const double* p) { return Lanes2{p[0], p[1]}; }
inline void store2(double* p, Lanes2 v) {
    p[0] = v[0];
    p[1] = v[1];
}

// h(j) = (e(j) P) y(j), num(j) = h(j) ISOA(j), then the sum D from 0.0 in
// the scalar order (0.0 + x is not x for x = -0 rounding downward); both
// quotients num(j) / (1 + D) are then one packed division.
struct Terms2 {
    Lanes2 h, num;
    double d;
};

inline Terms2 terms2(const data::DataSet& ds, Lanes2 e, double p, Lanes2 y) {
    const Lanes2 A{ds.ISOA[0], ds.ISOA[1]}, B{ds.ISOB[0], ds.ISOB[1]};
    Terms2 t;
    t.h = (e * p) * y;
    t.num = t.h * A;
    const Lanes2 hB = t.h * B;
    t.d = (0.0 + hB[0]) + hB[1];
    return t;
}

inline Lanes2 loadings2(const Terms2& t) { return t.num / (1.0 + t.d); }

// State i's derivatives (formulas in loading_lanes.cpp), from its terms, its
// factors e, loadings q, pressure, mole fractions, 1/T and the quotients
// ISOHEAT/RGAS.
inline void derivatives2(const data::DataSet& ds, const Terms2& t, Lanes2 ev, Lanes2 qv, double p, Lanes2 yv, double reciprocal_T,
                         Lanes2 r, std::size_t i, const LoadingOutputs& out) {
    const double w = 1.0 / (1.0 + t.d);
    const Lanes2 A{ds.ISOA[0], ds.ISOA[1]}, B{ds.ISOB[0], ds.ISOB[1]};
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

}  // namespace kelmora::array::loading_lanes
