// 10^x, fast path: |x| from 2^-56 to 307, results normal. The error bound of
// each step is derived in docs/numerics.md (section "10^x: fast path"); u is
// 2^-52, the largest relative error of one rounded operation in any mode.
//
//   x = n log10(2)/256 + d,  n = trunc(x 256 log2(10)),  |d| < log10(2)/256
//   10^x = 2^k 2^(j/256) e^r,  r = d ln10,  |r| < ln2/256,  n = 256 k + j
//
// The linear term T r = (T ln10) d is formed from a second table, T ln10 =
// m1 + m2 + lo with m1 of 27 and m2 of 26 bits, times a 25-bit part of d, so
// that its leading products are exact; the rest follows the exp kernel:
// S + lo rounded once, decided by the same rounding test.
#pragma once

#include "lanes.hpp"

namespace kelmora::math::detail {

inline constexpr std::uint64_t kExp10TinyBits = 0x3c70000000000000ULL;  // 2^-56
inline constexpr std::uint64_t kExp10MainBits = 0x4073300000000000ULL;  // 307

// |S + lo - T e^r| < 2^-65.1 for S + lo in [0.99, 2.01] (docs/numerics.md),
// plus the rounding of lo -/+ eps: 2^-64 covers both.
inline constexpr double kExp10Eps = 0x1p-64;

// Grid of the 25-bit split of dh: a multiple of 2^-34.
inline constexpr double kSplit34 = 0x1.8p+18;

template <class V>
bool exp10_fast(V x, V& y, bool decided[2]) {
    using namespace tables;
    const Reduced<V> red = reduce(x * kExp10InvStep);
    const V n = red.n;

    // d = x - n log10(2)/256 as dh + dl; n kExp10Step1 and the subtraction
    // are exact, as in the exp kernel.
    const V t = x - n * kExp10Step1;
    const V v = n * kExp10Step2;
    const V dh = t - v;
    const V dl = (t - dh) - v;

    const V dhh = (dh + kSplit34) - kSplit34;
    const V dhl = dh - dhh;

    const V hi = gather(red, kPow2, &PowerOfTwo::hi1) + gather(red, kPow2, &PowerOfTwo::hi2);  // exact
    const V tlo = gather(red, kPow2, &PowerOfTwo::lo);
    const V m1 = gather(red, kPow2Ln10, &PowerOfTwo::hi1);
    const V m2 = gather(red, kPow2Ln10, &PowerOfTwo::hi2);
    const V mlo = gather(red, kPow2Ln10, &PowerOfTwo::lo);
    const V m = m1 + m2;  // exact: RN(T ln10)

    const V p1 = m1 * dhh;  // exact
    const V p2 = m2 * dhh;  // exact
    const V s = hi + p1;
    const V s_err = (hi - s) + p1;

    const V q = (dh * dh) *
                (kExp10Poly[0] +
                 dh * (kExp10Poly[1] + dh * (kExp10Poly[2] + dh * (kExp10Poly[3] + dh * kExp10Poly[4]))));
    // The split, the low part of d and its first-order effect on q:
    // T ln10 (dhl + dl + ln10 dh dl).
    const V b = dhl + (dl + (kLn10 * dh) * dl);
    const V w = hi * q + m * b;
    const V lo = w + (p2 + (tlo + (s_err + mlo * dh)));

    const V below = s + (lo - kExp10Eps);
    const V above = s + (lo + kExp10Eps);
    const V scale = scale_of(red);
    y = below * scale;
    if (Lanes<V>::all_equal(below, above)) return true;
    for (int i = 0; i < Lanes<V>::kCount; ++i) decided[i] = Lanes<V>::lane(below, i) == Lanes<V>::lane(above, i);
    return false;
}

}  // namespace kelmora::math::detail
