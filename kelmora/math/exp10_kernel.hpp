// 10^x, fast path of the scalar and two-lane forms (the baseline
// vocabulary, isa/baseline.hpp): |x| from 2^-56 to 307, results normal. The
// error bound of each step is derived in docs/numerics.md (section "10^x:
// fast path"); u is 2^-52, the largest relative error of one rounded
// operation in any mode.
//
//   x = n log10(2)/256 + d,  n = trunc(x 256 log2(10)),  |d| < log10(2)/256
//   10^x = 2^k 2^(j/256) e^r,  r = d ln10,  |r| < ln2/256,  n = 256 k + j
//
// The linear term T r = (T ln10) d is formed from a second table, T ln10 =
// m1 + m2 + lo with m1 of 27 and m2 of 26 bits, times a 25-bit part of d, so
// that its leading products are exact; the rest follows the exp kernel:
// S + hq + rest rounded once, decided by the same rounding test.
#pragma once

#include "fast_path.hpp"
#include "isa/baseline.hpp"

namespace kelmora::math::detail {

// |S + hq + rest - T e^r| < 2^-66.08 for a value in [0.99, 2.01], and the
// rounding test's own roundings add 2^-69.04 (docs/numerics.md, "Terms and
// total"): kFastPathEps covers both. Gappa proves both in each rounding mode
// (proofs/exp10_fast.gappa: 2^-66.59 and 2^-69.99 at most).

// Grid of the 25-bit part of d: t rounded to a multiple of 2^-34.
inline constexpr double kSplit34 = 0x1.8p+18;

inline constexpr KernelConstants<double> kExp10Scalar{
    tables::kExp10InvStep, tables::kExp10Step1, tables::kExp10Step2, kSplit34, kFastPathEps,
    {tables::kExp10Poly[0], tables::kExp10Poly[1], tables::kExp10Poly[2], tables::kExp10Poly[3],
     tables::kExp10Poly[4]}};
// The same in both lanes (two_lanes.cpp).
extern const KernelConstants<isa::baseline::Double2> kExp10Pair;

// The terms of the fast path for the lanes of L, all with |x| in
// [2^-56, 307]: the value T e^r as S + hq + rest, and n.
template <class L>
KELMORA_INLINE Terms<L> exp10_terms(typename L::V x, const KernelConstants<typename L::V>& K) {
    using V = typename L::V;
    auto ip = L::integer_part(x * K.inv_step);  // not const: GCC then keeps it in registers
    const V n = ip.n;

    // d = x - n log10(2)/256 = dhh + dr as in the exp kernel: t exact (the
    // same grid argument), dhh t on the grid 2^-34 (at most 25 bits),
    // dr = (t - dhh) - n kExp10Step2.
    const V t = L::sub_exact(x, n, K.step1);
    const V v = n * K.step2;
    const V dhh = onto_grid(t, K.split);
    const V dr = (t - dhh) - v;
    const V d = t - v;  // d itself, rounded once: for the polynomial

    const isa::Entry<V> T = L::lookup(ip, tables::kPow2);
    const isa::Entry<V> M = L::lookup(ip, tables::kPow2Ln10);
    const V hi = T.hi1 + T.hi2;  // exact
    const V m = M.hi1 + M.hi2;   // exact: RN(T ln10)

    // T r = T ln10 d = m1 dhh + m2 dhh + m dr + lo d, the first two exact;
    // S = hi + m1 dhh and its error by Fast2Sum, as in the exp kernel.
    const V s = L::add_exact(hi, M.hi1, dhh);
    const V s_err = L::add_exact(hi - s, M.hi1, dhh);

    // q = d^4 (e4 + e5 d + e6 d^2) + d^2 (e2 + e3 d), e_k = ln10^k / k!.
    const V d2 = d * d;
    const V q = (d2 * d2) * ((d2 * K.poly[4]) + ((K.poly[3] * d) + K.poly[2])) + d2 * ((K.poly[1] * d) + K.poly[0]);

    // The value is S + hq + rest, rest = m dr + m2 dhh + M.lo d + T.lo + s_err.
    const V rest = (L::add_exact(m * dr, M.hi2, dhh) + ((M.lo * d) + T.lo)) + s_err;
    return {s, hi * q, rest, ip};
}

template <class L>
KELMORA_INLINE bool exp10_fast(typename L::V x, const KernelConstants<typename L::V>& K, typename L::V& y,
                               bool* decided) {
    const Terms<L> terms = exp10_terms<L>(x, K);
    return round_once<L>(terms.s, terms.hq, terms.rest, K.eps, terms.ip, y, decided);
}

}  // namespace kelmora::math::detail
