// What the fast paths of e^x and 10^x share, whatever the lane vocabulary
// (isa/README.md) they are instantiated for: the ranges they take, the eps
// of their rounding tests, and the test itself. The kernels each follow a
// proof of their own (proofs/proofs.list), operation for operation: that is
// why exp_kernel.hpp and exp10_kernel.hpp (and the two fused kernels'
// reductions) are alike line for line but written out each, not one
// template over the function.
#pragma once

#include <cstdint>

#include "bits.hpp"
#include "isa/entries.hpp"

namespace kelmora::math::detail {

// The fast ranges: e^x for kExpTiny <= |x| <= kExpFastMax, 10^x for
// kExp10Tiny <= |x| <= kExp10FastMax; results normal. Below them the result
// is 1 + x to the last bit in every mode (exp.hpp), beyond them they
// approach the ends of the normal range. Every kernel of a function takes
// the same range.
inline constexpr double kExpTiny = 0x1p-54, kExpFastMax = 707.0;
inline constexpr double kExp10Tiny = 0x1p-56, kExp10FastMax = 307.0;
inline constexpr std::uint64_t kExpTinyBits = to_bits(kExpTiny);
inline constexpr std::uint64_t kExpFastMaxBits = to_bits(kExpFastMax);
inline constexpr std::uint64_t kExp10TinyBits = to_bits(kExp10Tiny);
inline constexpr std::uint64_t kExp10FastMaxBits = to_bits(kExp10FastMax);

// The eps of every kernel's rounding test: each kernel's error for a value
// in [0.99, 2.01] and the test's own roundings lie below it with room to
// spare, each bound stated beside its kernel and proven by its Gappa script
// in each rounding mode (proofs/proofs.list).
inline constexpr double kFastPathEps = 0x1p-64;

// 10^k is a double for the integers k = 0..22 (5^22 < 2^53 < 5^23), so 10^k
// is exact there, and the fast paths' rounded operations would raise
// inexact: the scalar form answers such an x from its exact value (k = 0 is
// below the fast range and exact there too). Its significand ends in 48 zero
// bits (k < 2^5), which other arguments of the fast range almost never do;
// those few take the scalar form as well.
inline constexpr int kLargestExactPowerOfTen = 22;
inline constexpr std::uint64_t kShortTail = (std::uint64_t(1) << 48) - 1;

// Whether |x| lies in a fast range, and below it; from the bits, so that a
// NaN raises no invalid, as a floating-point comparison would.
inline bool in_exp_fast_range(double x) {
    return (to_bits(x) & kAbsMask) - kExpTinyBits <= kExpFastMaxBits - kExpTinyBits;
}
inline bool in_exp10_fast_range(double x) {
    return (to_bits(x) & kAbsMask) - kExp10TinyBits <= kExp10FastMaxBits - kExp10TinyBits;
}
inline bool is_exp_tiny(double x) { return (to_bits(x) & kAbsMask) < kExpTinyBits; }
inline bool is_exp10_tiny(double x) { return (to_bits(x) & kAbsMask) < kExp10TinyBits; }
inline bool has_short_significand(double x) { return (to_bits(x) & kShortTail) == 0; }
// An x of the fast range for which 10^x is exact.
inline bool is_exact_power_of_ten(double x) {
    return x >= 1.0 && x <= kLargestExactPowerOfTen && x == static_cast<double>(static_cast<int>(x));
}

// The constants of a fast path of exp_kernel.hpp and exp10_kernel.hpp, in
// the lanes of V.
template <class V>
struct KernelConstants {
    V inv_step, step1, step2, split, eps, poly[5];
};

// t rounded onto the grid of the multiples of ulp(shift), shift being 1.5
// times a power of two above |t|: the split of t into a short part
// (docs/numerics.md, "The 25-bit part of t and the exact products").
template <class V>
KELMORA_INLINE V onto_grid(V t, V shift) { return (t + shift) - shift; }

// The value a fast path of exp_kernel.hpp or exp10_kernel.hpp forms,
// V = S + hq + rest before the scaling by 2^k (hq the polynomial's term, the
// last to be known), and the reduction's integer part, which gives k.
template <class L>
struct Terms {
    typename L::V s, hq, rest;
    typename L::IntegerPart ip;
};

// The end of those fast paths: the terms rounded once, by the rounding
// test: if S + (hq + (rest - eps)) and S + (hq + (rest + eps)) round to the
// same double in the caller's mode, so does the exact value, and the lane
// is decided. Returns whether every lane is; y holds the decided lanes'
// results, scaled by 2^k (exact: they are normal), and decided[i] (one
// entry per lane) says which lanes are when not all are.
template <class L>
KELMORA_INLINE bool round_once(typename L::V s, typename L::V hq, typename L::V rest, typename L::V eps,
                               const typename L::IntegerPart& ip, typename L::V& y, bool* decided) {
    using V = typename L::V;
    const V below = s + (hq + (rest - eps));
    const V above = s + (hq + (rest + eps));
    y = below * L::scale_of(ip);
    if (L::all_equal(below, above)) return true;
    for (int i = 0; i < L::kCount; ++i) decided[i] = L::lane(below, i) == L::lane(above, i);
    return false;
}

}  // namespace kelmora::math::detail
