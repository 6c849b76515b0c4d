// e^x, fast path of the scalar and two-lane forms (the baseline vocabulary,
// isa/baseline.hpp): |x| from 2^-54 to 707, results normal. The error bound
// of each step is derived in docs/numerics.md (section "exp: fast path"); u
// is 2^-52, the largest relative error of one rounded operation in any of
// the four rounding modes.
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

#include "fast_path.hpp"
#include "isa/baseline.hpp"

namespace kelmora::math::detail {

// |S + hq + rest - T e^r| < 2^-66.14 for a value in [0.99, 2.01], and the
// rounding test's own roundings add 2^-69.04 (docs/numerics.md, "The terms
// and the total" and "The rounding test and the scaling"): kFastPathEps
// covers both, four times over. Gappa proves both in each rounding mode
// (proofs/exp_fast.gappa: 2^-66.72 and 2^-69.98 at most).

// Grid of the 25-bit part of r: t rounded to a multiple of 2^-33.
inline constexpr double kSplit33 = 0x1.8p+19;

inline constexpr KernelConstants<double> kExpScalar{
    tables::kExpInvStep, tables::kExpStep1, tables::kExpStep2, kSplit33, kFastPathEps,
    {tables::kExpPoly[0], tables::kExpPoly[1], tables::kExpPoly[2], tables::kExpPoly[3], tables::kExpPoly[4]}};
// The same in both lanes (two_lanes.cpp).
extern const KernelConstants<isa::baseline::Double2> kExpPair;

// The terms of the fast path for the lanes of L, all with |x| in
// [2^-54, 707]: the value T e^r as S + hq + rest, and n.
template <class L>
KELMORA_INLINE Terms<L> exp_terms(typename L::V x, const KernelConstants<typename L::V>& K) {
    using V = typename L::V;
    auto ip = L::integer_part(x * K.inv_step);  // not const: GCC then keeps it in registers
    const V n = ip.n;

    // t = x - n kExpStep1 is exact: n kExpStep1 has at most 34 + 18 bits,
    // and for n != 0 both terms are multiples of 2^-61 (|x| > 2^-9) while
    // |t| < 2^-8 (docs/numerics.md, "Reduction").
    // Then r = x - n ln2/256 = rhh + rr: rhh is t on the grid 2^-33 (at
    // most 25 bits; t - rhh is exact but when |t| < 2^-33 rounds away from
    // zero, then within 2^-85) and rr = (t - rhh) - n kExpStep2, below
    // 2^-25 in size.
    const V t = L::sub_exact(x, n, K.step1);
    const V v = n * K.step2;
    const V rhh = onto_grid(t, K.split);
    const V rr = (t - rhh) - v;
    const V r = t - v;  // r itself, rounded once: for the polynomial

    const isa::Entry<V> T = L::lookup(ip, tables::kPow2);
    const V hi = T.hi1 + T.hi2;  // exact: the table's RN(2^(j/256))

    // T r = hi1 rhh + hi2 rhh + hi rr + lo r, the first two exact. S is
    // hi + hi1 rhh, and its error (hi - S) + hi1 rhh by Fast2Sum (|hi1 rhh|
    // <= |hi|): S + s_err is hi + hi1 rhh to within u^2 |S|.
    const V s = L::add_exact(hi, T.hi1, rhh);
    const V s_err = L::add_exact(hi - s, T.hi1, rhh);

    // q = r^4 (c4 + c5 r + c6 r^2) + r^2 (c2 + c3 r): few dependent steps,
    // since q is the last term to be known.
    const V r2 = r * r;
    const V q = (r2 * r2) * ((r2 * K.poly[4]) + ((K.poly[3] * r) + K.poly[2])) + r2 * ((K.poly[1] * r) + K.poly[0]);

    // The value is S + hq + rest, rest = hi rr + hi2 rhh + lo r + lo + s_err.
    const V rest = (L::add_exact(hi * rr, T.hi2, rhh) + ((T.lo * r) + T.lo)) + s_err;
    return {s, hi * q, rest, ip};
}

// Fast path for the lanes of L, all with |x| in [2^-54, 707]. Returns
// whether every lane was decided; y holds the results of the decided lanes
// (lane i decided when decided[i], one entry per lane).
template <class L>
KELMORA_INLINE bool exp_fast(typename L::V x, const KernelConstants<typename L::V>& K, typename L::V& y,
                             bool* decided) {
    const Terms<L> terms = exp_terms<L>(x, K);
    return round_once<L>(terms.s, terms.hq, terms.rest, K.eps, terms.ip, y, decided);
}

}  // namespace kelmora::math::detail
