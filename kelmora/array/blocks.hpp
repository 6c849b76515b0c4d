// How the array functions walk their states: in blocks of kBlock states.
// Within a block the states' divisions and exponentials are formed together
// (two arguments per kernel call, and independent calls one after another
// that the processor overlaps), then each state is finished on its own. An
// exponential of a whole array of arguments drops into exp_block and
// exp10_block without a change to the loops around them.
#pragma once

#include <algorithm>
#include <cstddef>

#include "../math/exp.hpp"

namespace kelmora::array {

// States per block: the block's arguments and results (at most two per
// state) stay in registers and the first cache level.
inline constexpr std::size_t kBlock = 16;

// r[k] = 1/t[k] for k < m, each rounded once (a packed division takes two).
inline void reciprocals(const double* t, std::size_t m, double* r) {
    for (std::size_t k = 0; k < m; ++k) r[k] = 1.0 / t[k];
}

// y[k] = f(x[k]) for k < m, f one of math's exponentials with a scalar and a
// two-lane form: two lanes per kernel call, the same bits as one call per
// argument.
template <double (*f)(double), math::Pair (*f2)(math::Pair)>
inline void each_in_pairs(const double* x, double* y, std::size_t m) {
    std::size_t k = 0;
    for (; k + 2 <= m; k += 2) {
        const math::Pair p = f2(math::Pair{x[k], x[k + 1]});
        y[k] = p.first;
        y[k + 1] = p.second;
    }
    if (k < m) y[k] = f(x[k]);
}

// e^x[k] and 10^x[k].
inline void exp_block(const double* x, double* y, std::size_t m) {
    each_in_pairs<math::exp, math::exp>(x, y, m);
}
inline void exp10_block(const double* x, double* y, std::size_t m) {
    each_in_pairs<math::exp10, math::exp10>(x, y, m);
}

// Calls block(first, m) for consecutive blocks of at most kBlock states.
template <class Block>
inline void for_each_block(std::size_t n, Block block) {
    for (std::size_t first = 0; first < n; first += kBlock) block(first, std::min(kBlock, n - first));
}

}  // namespace kelmora::array
