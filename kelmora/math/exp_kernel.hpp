// e^x, fast path: |x| from 2^-54 to 707, results normal. The error bound of
// each step is derived in docs/numerics.md (section "exp: fast path"); u is
// 2^-52, the largest relative error of one rounded operation in any of the
// four rounding modes.
//
//   x = n ln2/256 + r,  n = trunc(x 256/ln2),  |r| < ln2/256 < 2^-8.5
//   e^x = 2^k 2^(j/256) e^r,  n = 256 k + j
//
// 2^(j/256) = T comes from a table as hi1 + hi2 + lo, hi1 with 27 and hi2
// with 26 significant bits, so that both products with a 25-bit part of r
// are exact. e^r = 1 + r + q(r), q a degree-6 Taylor polynomial minus its
// first two terms. The sum is formed as S + lo with S = hi + hi1 rh', and
// rounded once: if S + (lo - eps) and S + (lo + eps) round to the same
// double in the caller's mode, so does the exact value, and that double is
// the result. Otherwise the accurate path decides.
#pragma once

#include "lanes.hpp"

namespace kelmora::math::detail {

// Bounds of the fast path: |x| below 2^-54 is e^x = 1 + x to the last bit
// in every mode (see exp.hpp), above 707 results approach the ends of the
// normal range.
inline constexpr std::uint64_t kExpTinyBits = 0x3c90000000000000ULL;  // 2^-54
inline constexpr std::uint64_t kExpMainBits = 0x4086180000000000ULL;  // 707

// |S + lo - T e^r| < 2^-65.6 for S + lo in [0.99, 2.01] (docs/numerics.md),
// plus the rounding of lo -/+ eps itself: 2^-64 covers both.
inline constexpr double kExpEps = 0x1p-64;

// Grid of the 25-bit split of rh: rounded to a multiple of 2^-33.
inline constexpr double kSplit33 = 0x1.8p+19;

// The constants of the kernel, per lane type. The two-lane set lives in
// pair.cpp, out of sight of the compiler, so that each is one 16-byte
// operand rather than a scalar broadcast at every use.
template <class V>
struct ExpConstants {
    V inv_step, step1, step2, split, eps, poly[5];
};

inline constexpr ExpConstants<double> kExpScalar{
    tables::kExpInvStep, tables::kExpStep1, tables::kExpStep2, kSplit33, kExpEps,
    {tables::kExpPoly[0], tables::kExpPoly[1], tables::kExpPoly[2], tables::kExpPoly[3], tables::kExpPoly[4]}};
extern const ExpConstants<Double2> kExpPair;

KELMORA_INLINE const ExpConstants<double>& exp_constants(double) { return kExpScalar; }
KELMORA_INLINE const ExpConstants<Double2>& exp_constants(Double2) { return kExpPair; }

// Fast path for one or two lanes, all with |x| in [2^-54, 707]. Returns
// whether every lane was decided; y holds the results of the decided lanes
// (lane i decided when decided[i]).
template <class V>
KELMORA_INLINE bool exp_fast(V x, V& y, bool decided[2]) {
    using namespace tables;
    const ExpConstants<V>& K = exp_constants(x);
    const Reduced<V> red = reduce(x * K.inv_step);
    const V n = red.n;

    // r = x - n ln2/256 as rh + rl. n kExpStep1 is exact (34 bits times
    // |n| < 2^19) and so is the subtraction (Sterbenz: n = trunc(z)).
    const V t = x - n * K.step1;
    const V v = n * K.step2;
    const V rh = t - v;
    const V rl = (t - rh) - v;

    // rh = rhh + rhl with rhh on the grid 2^-33: at most 25 bits.
    const V rhh = (rh + K.split) - K.split;
    const V rhl = rh - rhh;

    const Entry<V> T = lookup(red, kPow2);
    const V hi1 = T.hi1, hi2 = T.hi2, tlo = T.lo;
    const V hi = hi1 + hi2;  // exact: the table's RN(2^(j/256))

    const V p1 = hi1 * rhh;  // exact
    const V p2 = hi2 * rhh;  // exact
    const V s = hi + p1;
    const V s_err = (hi - s) + p1;

    const V q = (rh * rh) *
                (K.poly[0] + rh * (K.poly[1] + rh * (K.poly[2] + rh * (K.poly[3] + rh * K.poly[4]))));
    // What the split and the low part of r add: T (rhl + rl + rh rl).
    const V b = rhl + (rl + rh * rl);
    const V w = hi * (q + b);
    const V lo = w + (p2 + (tlo + (s_err + tlo * rh)));

    const V below = s + (lo - K.eps);
    const V above = s + (lo + K.eps);
    const V scale = scale_of(red);
    y = below * scale;
    if (Lanes<V>::all_equal(below, above)) return true;
    for (int i = 0; i < Lanes<V>::kCount; ++i) decided[i] = Lanes<V>::lane(below, i) == Lanes<V>::lane(above, i);
    return false;
}

}  // namespace kelmora::math::detail
