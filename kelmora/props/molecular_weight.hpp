// The mean molecular weight's sum, shared by PUAVMOLW and the loops over
// many states.
#pragma once

#include "components.hpp"

namespace kelmora::props::molecular_weight {

using Count = std::int64_t;

// g/mol. The fractions enter as given: no normalisation, no test of their
// sum.
inline double mean(const data::DataSet& ds, const double* y, Count ncomp) {
    double s = 0.0;
    for (Count i = 0; i < ncomp; ++i) s = s + y[i] * ds.MOLWT[i];
    return s;
}

}  // namespace kelmora::props::molecular_weight
