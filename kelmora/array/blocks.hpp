// How the array functions walk their states: in blocks of kBlock states.
// Within a block the states' divisions and exponentials are formed together
// (two temperatures' 1/T in one packed division, two arguments per kernel
// call, independent calls one after another that the processor overlaps, the
// rare paths after the loop), then each state is finished on its own. An
// exponential of a whole array of arguments drops into exp_block and
// exp10_block without a change to the loops around them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "../math/exp.hpp"

namespace kelmora::array {

// States per block: the block's arguments and results (at most two per
// state) stay in registers and the first cache level.
inline constexpr std::size_t kBlock = 16;

// r[k] = 1/t[k] for k < m, each rounded once (a packed division takes two).
inline void reciprocals(const double* t, std::size_t m, double* r) {
    for (std::size_t k = 0; k < m; ++k) r[k] = 1.0 / t[k];
}

// y[k] = e^x[k] (or 10^x[k]) for k < m <= 2 kBlock: math's two-lane fast
// path on every pair, with no branch in the loop but its own rare ones, and
// the rare rest after it: each lane whose pair has an argument outside the
// fast range (for 10^x, or one that may be an exact power of ten), or that
// the rounding test left undecided, is recomputed by the
// scalar form, which takes its own accurate or outside path. Every lane
// therefore gets exactly what math::exp(Pair) (or math::exp) gives it, as
// the decided fast-path lanes are the scalar results bit for bit. An
// exponential of a whole array of arguments replaces this function as it
// stands.
template <bool kTen>
inline void exponentials(const double* x, double* y, std::size_t m) {
    namespace d = math::detail;
    using L = d::Lanes<d::Double2>;
    static_assert(2 * kBlock <= 64, "one bit per argument of a block");
    std::uint64_t rest = 0;
    std::size_t k = 0;
    for (; k + 2 <= m; k += 2) {
        d::Double2 v = d::pack(x[k], x[k + 1]);
        const bool inside = kTen ? d::both_in_exp10_fast_range(x[k], x[k + 1]) : d::both_in_exp_fast_range(x[k], x[k + 1]);
        // (An argument outside the range is not given to the fast path.)
        if (!inside) v = d::pack(1.0, 1.0);
        d::Double2 r;
        bool decided[2] = {true, true};
        const bool all = kTen ? d::exp10_fast(v, r, decided) : d::exp_fast(v, r, decided);
        y[k] = L::lane(r, 0);
        y[k + 1] = L::lane(r, 1);
        if (!inside || !all)
            rest |= std::uint64_t(!inside || !decided[0]) << k | std::uint64_t(!inside || !decided[1]) << (k + 1);
    }
    if (k < m) rest |= std::uint64_t(1) << k;
    for (; rest; rest &= rest - 1) {
        const auto i = static_cast<std::size_t>(__builtin_ctzll(rest));
        y[i] = kTen ? math::exp10(x[i]) : math::exp(x[i]);
    }
}

inline void exp_block(const double* x, double* y, std::size_t m) { exponentials<false>(x, y, m); }
inline void exp10_block(const double* x, double* y, std::size_t m) { exponentials<true>(x, y, m); }

// Calls block(first, m) for consecutive blocks of at most kBlock states.
template <class Block>
inline void for_each_block(std::size_t n, Block block) {
    for (std::size_t first = 0; first < n; first += kBlock) block(first, std::min(kBlock, n - first));
}

}  // namespace kelmora::array
