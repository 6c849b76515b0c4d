// What every instruction set's vocabulary shares: the table entries it
// reads (data, the same on every target) and the inline marker of the fast
// paths. No code.
#pragma once

#include "../bits.hpp"
#include "../exp_tables.hpp"

// The fast paths are a few dozen operations: they belong inline in their
// callers, whatever the compiler's size heuristics say.
#if defined(__GNUC__)
#define KELMORA_INLINE inline __attribute__((always_inline))
#else
#define KELMORA_INLINE inline
#endif

namespace kelmora::math::isa {

// A table entry (hi1, hi2, lo) of a PowerOfTwo table, for each lane.
template <class V>
struct Entry {
    V hi1, hi2, lo;
};

// One double-double per entry, (hi, lo), 16 bytes: the table of the fused
// kernels (exp_fma_kernel.hpp), read by lookup_hi_lo.
struct alignas(16) HiLoPowerOfTwo {
    double hi, lo;
};

// A HiLoPowerOfTwo entry for each lane.
template <class V>
struct HiLoEntry {
    V hi, lo;
};

}  // namespace kelmora::math::isa
