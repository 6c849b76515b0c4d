// e^x and 10^x, the four-lane form's fast paths of their own: written for
// fused multiply-adds, and only for the four- and eight-lane types of
// array_avx2.cpp (the one- and two-lane forms keep exp_kernel.hpp's and
// exp10_kernel.hpp's, which SSE2 can run). Their error bounds and rounding
// test are their own (docs/numerics.md, section 9.1; proofs/exp_fma.gappa,
// proofs/exp10_fma.gappa); their results are those of every other path, all
// being correctly rounded.
//
//   x = n ln2/256 + r*,  n = trunc(x 256/ln2),  e^x = 2^k 2^(j/256) e^r*
//
// r* is r + rr: r = t - n kExpStep2 rounded once (t = x - n kExpStep1 is
// exact), rr its rounding error, recovered by one more fused operation.
// 2^(j/256) is one double-double per entry, hi + lo; hi (1 + r) is formed
// as s + s_err by two fused multiply-adds, s = hi r + hi and
// s_err = hi r + (hi - s), hi - s exact. e^r* = 1 + r* + Q, the polynomial
// q standing for Q(r) + rr. The value is s + s_err + hi q + w,
// w = lo r + lo, rounded once by the rounding test: if
// s + (s_err + (hi q + (w - eps))) and s + (s_err + (hi q + (w + eps))),
// each inner operation rounded once, are the same double in the caller's
// mode, that double is the result. Otherwise the accurate path decides.
#pragma once

#include "exp10_kernel.hpp"
#include "exp_kernel.hpp"

namespace kelmora::math::detail {

// The fast range, that of exp_kernel.hpp: |x| from 2^-54 to 707, results
// normal, the rest taking the two-lane and scalar forms.
inline constexpr double kExpFmaTiny = 0x1p-54, kExpFmaFastMax = 707.0;
static_assert(kExpFmaTiny == kExpTiny && kExpFmaFastMax == kExpFastMax);

// |s + s_err + hi q + w - T e^r*| < 2^-66.35 for a value in [0.99, 2.01], and
// the rounding test's own roundings add 2^-68.04 (docs/numerics.md, 9.1).
// Gappa proves both in each rounding mode (proofs/exp_fma.gappa: 2^-66.88 and
// 2^-69 at most, together 2^-66.59): 2^-64 covers them nearly four times
// over (six times by Gappa's figures).
inline constexpr double kExpFmaEps = 0x1p-64;

// 10^x: the fast range of exp10_kernel.hpp, and its own eps: the error is
// below 2^-66.27 and the test's roundings add 2^-68.04 (docs/numerics.md,
// 9.2); Gappa proves 2^-66.73 and 2^-69, together 2^-66.46, in each mode
// (proofs/exp10_fma.gappa).
inline constexpr double kExp10FmaTiny = 0x1p-56, kExp10FmaFastMax = 307.0;
static_assert(kExp10FmaTiny == kExp10Tiny && kExp10FmaFastMax == kExp10FastMax);
inline constexpr double kExp10FmaEps = 0x1p-64;

// The constants of the fast path, per lane type (array_avx2.cpp).
template <class V>
struct FmaConstants {
    V inv_step, step1, step2, eps, poly[5];
};

// 10^x's: ln10 too, RN(ln 10), which takes the reduction's low part into
// the polynomial.
template <class V>
struct Fma10Constants {
    V inv_step, step1, step2, eps, ln10, poly[5];
};

// A table entry (hi, lo) for each lane; for 10^x (hi, m, lo, m_lo), the
// double-doubles of 2^(j/256) and of 2^(j/256) ln10.
template <class V>
struct PairEntry {
    V hi, lo;
};
template <class V>
struct QuadEntry {
    V hi, m, lo, m_lo;
};

// c - a b rounded once (a fused negative multiply-add), the product not
// being exact: kept unformed until it is subtracted, as ExactProduct is.
template <class V>
struct FusedProduct {
    V a, b;
};
template <class V>
KELMORA_INLINE FusedProduct<V> fused_product(V a, V b) {
    return {a, b};
}

// What exp_fma_terms hands to the rounding test: the value
// s + s_err + hi q + w before the scaling by 2^k, with hi and q apart (their
// product is fused into the test's sums), and the scale 2^k. (The scale
// rather than the reduction's integer part: a structure of registers that
// the compiler keeps in registers.)
template <class V>
struct FmaTerms {
    V s, s_err, w, q, hi, scale;
};

// The terms, all lanes with |x| in [2^-54, 707].
template <class V>
KELMORA_INLINE FmaTerms<V> exp_fma_terms(V x) {
    static_assert(Lanes<V>::kCount >= 4, "the fused kernel is the four- and eight-lane forms' alone");
    const FmaConstants<V>& K = exp_fma_constants(x);
    IntegerPart<V> ip = integer_part(x * K.inv_step);
    const V n = ip.n;

    // t exact as in exp_kernel.hpp; r = t - n kExpStep2 rounded once, and
    // rr = (t - r) - n kExpStep2 its rounding error (t - r is n kExpStep2
    // plus that error, below 2^-25.8 in size, and rounds only far below the
    // bound), so that r + rr is x - n ln2/256 but for the constant's tail.
    const V t = x - exact_product(n, K.step1);
    const V r = t - fused_product(n, K.step2);
    const V rr = (t - r) - fused_product(n, K.step2);

    // q = r^4 (c4 + c5 r + c6 r^2) + (r^2 (c2 + c3 r) + rr): the
    // polynomial, known before the table is read, with rr added in one of
    // its fused multiply-adds (no rounding more).
    const V r2 = r * r;
    const V q = mul_add(r2 * r2, mul_add(r2, K.poly[4], mul_add(K.poly[3], r, K.poly[2])),
                        mul_add(r2, mul_add(K.poly[1], r, K.poly[0]), rr));

    const PairEntry<V> T = lookup_pair(ip);

    // lo (1 + r), and hi (1 + r) as s + s_err: s rounded once, hi - s exact
    // (a multiple of 2^-53 below 2^-7.5), s_err the rounding error of s to
    // within its own rounding.
    const V w = mul_add(T.lo, r, T.lo);
    const V s = mul_add(T.hi, r, T.hi);
    const V s_err = mul_add(T.hi, r, T.hi - s);
    return {s, s_err, w, q, T.hi, scale_of(ip)};
}

// The rounding test: the value rounded once, below and above it by eps.
// Returns whether every lane was decided; y holds the decided lanes'
// results, scaled by 2^k (exact), decided[i] which lanes are when not all.
template <class V>
KELMORA_INLINE bool round_once_fma(V s, V s_err, V w, V q, V hi, V eps, V scale, V& y, bool* decided) {
    const V below = s + (s_err + mul_add(hi, q, w - eps));
    const V above = s + (s_err + mul_add(hi, q, w + eps));
    y = below * scale;
    if (Lanes<V>::all_equal(below, above)) return true;
    for (int i = 0; i < Lanes<V>::kCount; ++i) decided[i] = Lanes<V>::lane(below, i) == Lanes<V>::lane(above, i);
    return false;
}

// 10^x, all lanes with |x| in [2^-56, 307]: as exp_fma_terms, with
// d = x - n log10(2)/256 = d + dd, 10^x = 2^k 2^(j/256) e^(d ln10), the
// linear term m d + m dd (m = RN(2^(j/256) ln10)) and the polynomial in d.
// m dd is taken into the polynomial as ln10 dd (hi ln10 is m to within
// 2^-50, dd below 2^-61: far below the bound), since the polynomial is known
// before the table is read.
template <class V>
KELMORA_INLINE FmaTerms<V> exp10_fma_terms(V x) {
    static_assert(Lanes<V>::kCount >= 4, "the fused kernel is the four- and eight-lane forms' alone");
    const Fma10Constants<V>& K = exp10_fma_constants(x);
    IntegerPart<V> ip = integer_part(x * K.inv_step);
    const V n = ip.n;

    const V t = x - exact_product(n, K.step1);
    const V d = t - fused_product(n, K.step2);
    const V dd = (t - d) - fused_product(n, K.step2);

    const V d2 = d * d;
    const V q = mul_add(d2 * d2, mul_add(d2, K.poly[4], mul_add(K.poly[3], d, K.poly[2])),
                        mul_add(d2, mul_add(K.poly[1], d, K.poly[0]), K.ln10 * dd));

    const QuadEntry<V> T = lookup_quad(ip);

    // lo + m_lo d, and hi + m d as s + s_err (hi - s exact: a multiple of
    // 2^-53 below 2^-7.4).
    const V w = mul_add(T.m_lo, d, T.lo);
    const V s = mul_add(T.m, d, T.hi);
    const V s_err = mul_add(T.m, d, T.hi - s);
    return {s, s_err, w, q, T.hi, scale_of(ip)};
}

template <class V>
KELMORA_INLINE bool exp_fma_fast(V x, V& y, bool* decided) {
    const FmaTerms<V> terms = exp_fma_terms(x);
    return round_once_fma(terms.s, terms.s_err, terms.w, terms.q, terms.hi, exp_fma_constants(x).eps, terms.scale,
                          y, decided);
}

}  // namespace kelmora::math::detail

namespace kelmora::math::detail {

template <class V>
KELMORA_INLINE bool exp10_fma_fast(V x, V& y, bool* decided) {
    const FmaTerms<V> terms = exp10_fma_terms(x);
    return round_once_fma(terms.s, terms.s_err, terms.w, terms.q, terms.hi, exp10_fma_constants(x).eps, terms.scale,
                          y, decided);
}

}  // namespace kelmora::math::detail
