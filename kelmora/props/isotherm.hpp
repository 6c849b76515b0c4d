// The extended-Langmuir isotherm's arithmetic, step by step, in the order
// the model fixes: shared by PUGISOPP and by every loop that evaluates the
// loadings of many states, so that both give the same bits. The division
// 1/T and the exponentials are the caller's, so that a loop can form two
// temperatures' reciprocals in one packed division and exponentiate the
// arguments of many states together.
#pragma once

#include "components.hpp"

namespace kelmora::props::isotherm {

using data::kMaxComponents;
using Count = std::int64_t;

// c = 1/T - 1/TREF from the reciprocal 1/T, which is formed by division.
// The reference enters as its single-precision reciprocal, so the factor at
// 293 K is not exactly one.
inline double offset(const data::DataSet& ds, double reciprocal_T) { return reciprocal_T - ds.RECIP_TREFISO; }

// ISOHEAT(i) / RGAS: formed at run time, rounded in the caller's mode like
// every other operation.
inline double heat_ratio(const data::DataSet& ds, Count i) { return ds.ISOHEAT[i] / ds.RGAS; }

// The argument of component i's temperature factor: the heat divided by the
// gas constant first, then scaled by c.
inline double exponent(double ratio, double c) { return ratio * c; }

// What the temperature factors e(i) give at pressure p and composition y:
// h(i) = (e(i) P) y(i), the numerators ISOA(i) h(i) and the competition
// sum D. Every loading needs the complete sum, so the numerators are held
// here, in the caller's own storage, until it is known.
struct Terms {
    double h[kMaxComponents];
    double num[kMaxComponents];
    double d;
};

inline Terms terms(const data::DataSet& ds, const double* e, double p, const double* y, Count ncomp) {
    Terms t;
    t.d = 0.0;
    for (Count i = 0; i < ncomp; ++i) {
        t.h[i] = (e[i] * p) * y[i];
        t.num[i] = t.h[i] * ds.ISOA[i];
        t.d = t.d + t.h[i] * ds.ISOB[i];
    }
    return t;
}

// The loading of component i.
inline double loading(const Terms& t, Count i) { return t.num[i] / (1.0 + t.d); }

}  // namespace kelmora::props::isotherm
