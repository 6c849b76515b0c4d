// How the array functions walk their states: in blocks of kBlock states.
// Within a block the states' divisions and exponentials are formed together
// (two temperatures' 1/T in one packed division, then one call of math's
// array exponentials over all the block's arguments), then each state is
// finished on its own.
#pragma once

#include <algorithm>
#include <cstddef>

#include "../math/array.hpp"

namespace kelmora::array {

// States per block: the block's arguments and results (at most two per
// state) stay in registers and the first cache level.
inline constexpr std::size_t kBlock = 16;

// r[k] = 1/t[k] for k < m, each rounded once (a packed division takes two).
inline void reciprocals(const double* t, std::size_t m, double* r) {
    for (std::size_t k = 0; k < m; ++k) r[k] = 1.0 / t[k];
}

// e^x[k] and 10^x[k] for k < m: the array forms of math, four lanes at a
// time where the processor has AVX2 and FMA (two states' exponentials in
// one register), else two; the same bits as one scalar call per argument.
inline void exp_block(const double* x, double* y, std::size_t m) { math::exp_array(x, y, m); }
inline void exp10_block(const double* x, double* y, std::size_t m) { math::exp10_array(x, y, m); }

// Calls block(first, m) for consecutive blocks of at most kBlock states.
template <class Block>
inline void for_each_block(std::size_t n, Block block) {
    for (std::size_t first = 0; first < n; first += kBlock) block(first, std::min(kBlock, n - first));
}

}  // namespace kelmora::array
