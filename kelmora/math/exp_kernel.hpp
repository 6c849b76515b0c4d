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
// first two terms. The sum is formed as S + hq + rest with S = hi + hi1 rhh
// and hq = hi q, and rounded once: if S + (hq + (rest - eps)) and
// S + (hq + (rest + eps)) round to the same double in the caller's mode, so
// does the exact value, and that double is the result. Otherwise the
// accurate path decides.
#pragma once

#include "lanes.hpp"

namespace kelmora::math::detail {

// Bounds of the fast path: |x| below 2^-54 is e^x = 1 + x to the last bit
// in every mode (see exp.hpp), above 707 results approach the ends of the
// normal range.
inline constexpr double kExpTiny = 0x1p-54, kExpMain = 707.0;
inline constexpr std::uint64_t kExpTinyBits = 0x3c90000000000000ULL;  // kExpTiny
inline constexpr std::uint64_t kExpMainBits = 0x4086180000000000ULL;  // kExpMain

// |S + hq + rest - T e^r| < 2^-66.14 for a value in [0.99, 2.01], and the
// rounding test's own roundings add 2^-69.04 (docs/numerics.md, 2.4 and
// 2.5): 2^-64 covers both, four times over.
inline constexpr double kExpEps = 0x1p-64;

// Grid of the 25-bit part of r: t rounded to a multiple of 2^-33.
inline constexpr double kSplit33 = 0x1.8p+19;

inline constexpr KernelConstants<double> kExpScalar{
    tables::kExpInvStep, tables::kExpStep1, tables::kExpStep2, kSplit33, kExpEps,
    {tables::kExpPoly[0], tables::kExpPoly[1], tables::kExpPoly[2], tables::kExpPoly[3], tables::kExpPoly[4]}};
extern const KernelConstants<Double2> kExpPair;

KELMORA_INLINE const KernelConstants<double>& exp_constants(double) { return kExpScalar; }
KELMORA_INLINE const KernelConstants<Double2>& exp_constants(Double2) { return kExpPair; }

// Fast path for one, two or four lanes, all with |x| in [2^-54, 707].
// Returns whether every lane was decided; y holds the results of the decided
// lanes (lane i decided when decided[i]; one entry per lane).
template <class V>
KELMORA_INLINE bool exp_fast(V x, V& y, bool* decided) {
    using namespace tables;
    const KernelConstants<V>& K = exp_constants(x);
    const Reduced<V> red = reduce(x * K.inv_step);
    const V n = red.n;

    // t = x - n kExpStep1 is exact: n kExpStep1 has at most 34 + 18 bits,
    // and for n != 0 both terms are multiples of 2^-61 (|x| > 2^-9) while
    // |t| < 2^-8 (docs/numerics.md, 2.1).
    // Then r = x - n ln2/256 = rhh + rr: rhh is t on the grid 2^-33 (at
    // most 25 bits; t - rhh is exact but when |t| < 2^-33 rounds away from
    // zero, then within 2^-85) and rr = (t - rhh) - n kExpStep2, below
    // 2^-25 in size.
    const V t = minus_exact_product(x, n, K.step1);
    const V v = n * K.step2;
    const V rhh = (t + K.split) - K.split;
    const V rr = (t - rhh) - v;
    const V r = t - v;  // r itself, rounded once: for the polynomial

    const Entry<V> T = lookup(red, kPow2);
    const V hi = T.hi1 + T.hi2;  // exact: the table's RN(2^(j/256))

    // T r = hi1 rhh + hi2 rhh + hi rr + lo r, the first two products
    // exact: s = hi + hi1 rhh, s_err = (hi - s) + hi1 rhh.
    const V s = plus_exact_product(hi, T.hi1, rhh);
    const V s_err = plus_exact_product(hi - s, T.hi1, rhh);

    // q = r^2 (c2 + c3 r) + r^4 (c4 + c5 r + c6 r^2): few dependent steps,
    // since q is the last term to be known.
    const V r2 = r * r;
    const V q = r2 * (K.poly[0] + K.poly[1] * r) + (r2 * r2) * ((K.poly[2] + K.poly[3] * r) + r2 * K.poly[4]);

    // The value is S + hq + rest, rest = hi rr + hi2 rhh + lo + lo r + s_err.
    const V rest = (plus_exact_product(hi * rr, T.hi2, rhh) + (T.lo + T.lo * r)) + s_err;
    return round_once(s, hi * q, rest, K.eps, red, y, decided);
}

}  // namespace kelmora::math::detail
