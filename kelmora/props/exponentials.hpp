// The temperature factors and component viscosities of one call, evaluated
// together: two components to a two-lane exponential, an odd last one
// alone. Each result is the correctly rounded scalar one, so the grouping
// changes no bit.
#pragma once

#include <cstdint>

#include "../math/exp.hpp"

namespace kelmora::props {

// y[i] = f(x[i]) for i < n, f taking a double or a math::Pair.
template <class F>
inline void each(const double* x, double* y, std::int64_t n, F f) {
    std::int64_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const math::Pair p = f(math::Pair{x[i], x[i + 1]});
        y[i] = p.first;
        y[i + 1] = p.second;
    }
    if (i < n) y[i] = f(x[i]);
}

// y[i] = e^x[i] and 10^x[i] for i < n.
inline void exp_each(const double* x, double* y, std::int64_t n) {
    each(x, y, n, [](auto v) { return math::exp(v); });
}
inline void exp10_each(const double* x, double* y, std::int64_t n) {
    each(x, y, n, [](auto v) { return math::exp10(v); });
}

}  // namespace kelmora::props
