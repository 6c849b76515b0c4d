// The array forms of e^x and 10^x for a level whose lane vocabulary fuses
// (exp_fma_kernel.hpp), written once over that vocabulary: included by the
// level's own object (array_avx2_fma.cpp), which instantiates it for its
// lane types, so that every function it emits names them.
//
// L is the widest vocabulary of the level, L::Half the one below it (Lanes8
// and Lanes4: the fast path is one long chain of dependent operations, and
// two registers interleaved give the processor twice the independent work
// of one). C holds the kernel's constants in the lanes of both.
#pragma once

#include <cstddef>

#include "array_rest.hpp"
#include "exp_fma_kernel.hpp"

namespace kelmora::math::detail {

// The kernels' constants in the lanes of L, reached through L::unfolded:
// each then a memory operand of the operation that uses it.
template <class L>
struct FusedConstants {
    static constexpr FmaConstants<typename L::V> kExp = exp_fma_constants<L>();
    static constexpr Fma10Constants<typename L::V> kExp10 = exp10_fma_constants<L>();
};

template <class L, bool Ten>
KELMORA_INLINE bool fused_fast(typename L::V x, typename L::V& y, bool* decided) {
    if constexpr (Ten) return exp10_fma_fast<L>(x, L::unfolded(FusedConstants<L>::kExp10), y, decided);
    else return exp_fma_fast<L>(x, L::unfolded(FusedConstants<L>::kExp), y, decided);
}

// Every lane in the fast range; for 10^x also none whose significand ends
// in 48 zero bits, as 1 to 22 do (the scalar form answers those: 10^k is
// exact, and the fast path's roundings would raise inexact; the few others
// take the scalar form too).
template <class L, bool Ten>
KELMORA_INLINE bool all_fast(typename L::V x) {
    if constexpr (Ten) return L::all(L::unless_zero_bits(L::within(x, kExp10Tiny, kExp10FastMax), x, kShortTail));
    else return L::all(L::within(x, kExpTiny, kExpFastMax));
}

// The rare rest of a block: the lanes the rounding test left undecided go
// to the accurate path.
template <class L, bool Ten>
void fused_undecided(const double* x, double* y, typename L::V r, const bool* decided) {
    alignas(64) double fast[L::kCount];
    L::store(fast, r);
    Ten ? exp10_undecided(x, y, fast, decided, L::kCount) : exp_undecided(x, y, fast, decided, L::kCount);
}

template <class L, bool Ten>
void fused_block_apart(const double* x, double* y);

// One block of L::kCount arguments: the fast path when every argument is in
// its range, else the blocks of the half vocabulary, or the two-lane and
// scalar forms, out of the loop's way. The arguments are loaded before the
// results are stored, so x == y is fine.
template <class L, bool Ten>
KELMORA_INLINE void fused_block(const double* x, double* y) {
    const typename L::V v = L::load(x);
    if (!all_fast<L, Ten>(v)) {
        if constexpr (L::kCount > 4) {
            fused_block_apart<typename L::Half, Ten>(x, y);
            fused_block_apart<typename L::Half, Ten>(x + L::kCount / 2, y + L::kCount / 2);
        } else {
            Ten ? exp10_rest(x, y, L::kCount) : exp_rest(x, y, L::kCount);
        }
        return;
    }
    typename L::V r;
    bool decided[L::kCount];
    if (fused_fast<L, Ten>(v, r, decided)) return L::store(y, r);
    fused_undecided<L, Ten>(x, y, r, decided);
}

// The same, called rather than inlined: the rare blocks.
template <class L, bool Ten>
void fused_block_apart(const double* x, double* y) {
    fused_block<L, Ten>(x, y);
}

// Blocks of L, then one of L::Half where one fits, then the rest (fewer
// than four) in the two-lane and scalar forms.
template <class L, bool Ten>
void fused_array(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + L::kCount <= n; i += L::kCount) fused_block<L, Ten>(x + i, y + i);
    if (i + L::Half::kCount <= n) {
        fused_block_apart<typename L::Half, Ten>(x + i, y + i);
        i += L::Half::kCount;
    }
    Ten ? exp10_rest(x + i, y + i, n - i) : exp_rest(x + i, y + i, n - i);
}

}  // namespace kelmora::math::detail
