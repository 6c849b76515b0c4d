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
inline constexpr double kExpTiny = 0x1p-54, kExpFastMax = 707.0;
inline constexpr std::uint64_t kExpTinyBits = to_bits(kExpTiny);
inline constexpr std::uint64_t kExpFastMaxBits = to_bits(kExpFastMax);

// |S + hq + rest - T e^r| < 2^-66.14 for a value in [0.99, 2.01], and the
// rounding test's own roundings add 2^-69.04 (docs/numerics.md, "The terms
// and the total" and "The rounding test and the scaling"): 2^-64 covers
// both, four times over. Gappa proves both in each rounding mode
// (proofs/exp_fast.gappa: 2^-66.72 and 2^-69.98 at most).
inline constexpr double kExpEps = 0x1p-64;

// Grid of the 25-bit part of r: t rounded to a multiple of 2^-33.
inline constexpr double kSplit33 = 0x1.8p+19;

inline constexpr KernelConstants<double> kExpScalar{
    tables::kExpInvStep, tables::kExpStep1, tables::kExpStep2, kSplit33, kExpEps,
    {tables::kExpPoly[0], tables::kExpPoly[1], tables::kExpPoly[2], tables::kExpPoly[3], tables::kExpPoly[4]}};
extern const KernelConstants<Double2> kExpPair;

KELMORA_INLINE const KernelConstants<double>& exp_constants(double) { return kExpScalar; }
KELMORA_INLINE const KernelConstants<Double2>& exp_constants(Double2) { return kExpPair; }

// The terms of the fast path for one, two or four lanes, all with |x| in
// [2^-54, 707]: the value T e^r as S + hq + rest, and n.
template <class V>
KELMORA_INLINE Terms<V> exp_terms(V x) {
    using namespace tables;
    const KernelConstants<V>& K = exp_constants(x);
    IntegerPart<V> ip = integer_part(x * K.inv_step);
    const V n = ip.n;

    // t = x - n kExpStep1 is exact: n kExpStep1 has at most 34 + 18 bits,
    // and for n != 0 both terms are multiples of 2^-61 (|x| > 2^-9) while
    // |t| < 2^-8 (docs/numerics.md, "Reduction").
    // Then r = x - n ln2/256 = rhh + rr: rhh is t on the grid 2^-33 (at
    // most 25 bits; t - rhh is exact but when |t| < 2^-33 rounds away from
    // zero, then within 2^-85) and rr = (t - rhh) - n kExpStep2, below
    // 2^-25 in size.
    const V t = x - exact_product(n, K.step1);
    const V v = n * K.step2;
    const V rhh = onto_grid(t, K.split);
    const V rr = (t - rhh) - v;
    const V r = t - v;  // r itself, rounded once: for the polynomial

    const Entry<V> T = lookup(ip, kPow2);
    const V hi = T.hi1 + T.hi2;  // exact: the table's RN(2^(j/256))

    // T r = hi1 rhh + hi2 rhh + hi rr + lo r, the first two exact (a form
    // with fused multiply-adds may fuse them into the sums they enter).
    const auto p1 = exact_product(T.hi1, rhh);
    const auto p2 = exact_product(T.hi2, rhh);
    const V s = hi + p1;
    const V s_err = fast_two_sum_error(hi, p1, s);

    // q = r^4 (c4 + c5 r + c6 r^2) + r^2 (c2 + c3 r): few dependent steps,
    // since q is the last term to be known; each a b + c a multiply-add
    // (one rounding where fused).
    const V r2 = r * r;
    const V q = mul_add(r2 * r2, mul_add(r2, K.poly[4], mul_add(K.poly[3], r, K.poly[2])),
                        r2 * mul_add(K.poly[1], r, K.poly[0]));

    // The value is S + hq + rest, rest = hi rr + hi2 rhh + lo r + lo + s_err.
    const V rest = ((hi * rr + p2) + mul_add(T.lo, r, T.lo)) + s_err;
    return {s, hi * q, rest, ip};
}

// Fast path for one, two or four lanes, all with |x| in [2^-54, 707].
// Returns whether every lane was decided; y holds the results of the decided
// lanes (lane i decided when decided[i], one entry per lane).
template <class V>
KELMORA_INLINE bool exp_fast(V x, V& y, bool* decided) {
    Terms<V> terms = exp_terms(x);
    return round_once(terms.s, terms.hq, terms.rest, exp_constants(x).eps, terms.ip, y, decided);
}

}  // namespace kelmora::math::detail
