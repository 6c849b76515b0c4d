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
// S + hq + rest rounded once, decided by the same rounding test.
#pragma once

#include "lanes.hpp"

namespace kelmora::math::detail {

inline constexpr double kExp10Tiny = 0x1p-56, kExp10Main = 307.0;
inline constexpr std::uint64_t kExp10TinyBits = 0x3c70000000000000ULL;  // kExp10Tiny
inline constexpr std::uint64_t kExp10MainBits = 0x4073300000000000ULL;  // kExp10Main

// |S + hq + rest - T e^r| < 2^-66.08 for a value in [0.99, 2.01], and the
// rounding test's own roundings add 2^-69.04 (docs/numerics.md, 3.4).
inline constexpr double kExp10Eps = 0x1p-64;

// Grid of the 25-bit part of d: t rounded to a multiple of 2^-34.
inline constexpr double kSplit34 = 0x1.8p+18;

inline constexpr KernelConstants<double> kExp10Scalar{
    tables::kExp10InvStep, tables::kExp10Step1, tables::kExp10Step2, kSplit34, kExp10Eps,
    {tables::kExp10Poly[0], tables::kExp10Poly[1], tables::kExp10Poly[2], tables::kExp10Poly[3],
     tables::kExp10Poly[4]}};
extern const KernelConstants<Double2> kExp10Pair;

KELMORA_INLINE const KernelConstants<double>& exp10_constants(double) { return kExp10Scalar; }
KELMORA_INLINE const KernelConstants<Double2>& exp10_constants(Double2) { return kExp10Pair; }

template <class V>
KELMORA_INLINE bool exp10_fast(V x, V& y, bool* decided) {
    using namespace tables;
    const KernelConstants<V>& K = exp10_constants(x);
    const Reduced<V> red = reduce(x * K.inv_step);
    const V n = red.n;

    // d = x - n log10(2)/256 = dhh + dr as in the exp kernel: t exact (the
    // same grid argument), dhh
    // t on the grid 2^-34 (at most 25 bits), dr = (t - dhh) - n kExp10Step2.
    const V t = minus_exact_product(x, n, K.step1);
    const V v = n * K.step2;
    const V dhh = (t + K.split) - K.split;
    const V dr = (t - dhh) - v;
    const V d = t - v;  // d itself, rounded once: for the polynomial

    const Entry<V> T = lookup(red, kPow2);
    const Entry<V> M = lookup(red, kPow2Ln10);
    const V hi = T.hi1 + T.hi2;  // exact
    const V m = M.hi1 + M.hi2;   // exact: RN(T ln10)

    // T r = T ln10 d = m1 dhh + m2 dhh + m dr + lo d, the first two
    // products exact: s = hi + m1 dhh, s_err = (hi - s) + m1 dhh.
    const V s = plus_exact_product(hi, M.hi1, dhh);
    const V s_err = plus_exact_product(hi - s, M.hi1, dhh);

    // q = d^2 (e2 + e3 d) + d^4 (e4 + e5 d + e6 d^2), e_k = ln10^k / k!.
    const V d2 = d * d;
    const V q = d2 * (K.poly[0] + K.poly[1] * d) + (d2 * d2) * ((K.poly[2] + K.poly[3] * d) + d2 * K.poly[4]);

    // The value is S + hq + rest, rest = m dr + m2 dhh + lo + lo_m d + s_err.
    const V rest = (plus_exact_product(m * dr, M.hi2, dhh) + (T.lo + M.lo * d)) + s_err;
    return round_once(s, hi * q, rest, K.eps, red, y, decided);
}

}  // namespace kelmora::math::detail
