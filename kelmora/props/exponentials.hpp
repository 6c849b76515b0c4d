// The temperature factors and component viscosities of one call, evaluated
// together: two components to a two-lane exponential, an odd last one
// alone. Each result is the correctly rounded scalar one, so the grouping
// changes no bit.
#pragma once

#include <cstdint>

#include "../math/exp.hpp"

namespace kelmora::props {

// y[i] = e^x[i] for i < n.
inline void exp_each(const double* x, double* y, std::int64_t n) {
    std::int64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const math::Pair p = math::exp(math::Pair{x[i], x[i + 1]});
        y[i] = p.first;
        y[i + 1] = p.second;
    }
    if (i < n) y[i] = math::exp(x[i]);
}

// y[i] = 10^x[i] for i < n.
inline void exp10_each(const double* x, double* y, std::int64_t n) {
    std::int64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const math::Pair p = math::exp10(math::Pair{x[i], x[i + 1]});
        y[i] = p.first;
        y[i + 1] = p.second;
    }
    if (i < n) y[i] = math::exp10(x[i]);
}

}  // namespace kelmora::props
