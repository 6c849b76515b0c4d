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
// below 2^-65.91 and the test's roundings add 2^-68.04 (docs/numerics.md,
// 9.2); Gappa proves at most 2^-66.25 and 2^-69, together 2^-66.05, in each
// mode (proofs/exp10_fma.gappa): 2^-64 covers them three times over (four
// times by Gappa's figures).
inline constexpr double kExp10FmaTiny = 0x1p-56, kExp10FmaFastMax = 307.0;
static_assert(kExp10FmaTiny == kExp10Tiny && kExp10FmaFastMax == kExp10FastMax);
inline constexpr double kExp10FmaEps = 0x1p-64;

// ln 10 - kLn10, rounded to nearest: the low part of ln 10, with which
// exp10_fma_terms carries the reduced argument from base 10 to base e.
inline constexpr double kExp10FmaLn10Lo = -0x1.f48ad494ea3e9p-53;

// The constants of the fast path, per lane type (array_avx2.cpp).
template <class V>
struct FmaConstants {
    V inv_step, step1, step2, eps, poly[5];
};

// 10^x's: its reduction's constants, ln 10 as kLn10 + kExp10FmaLn10Lo,
// and e^x's polynomial.
template <class V>
struct Fma10Constants {
    V inv_step, step1, step2, eps, ln10, ln10_lo, poly[5];
};

// A table entry (hi, lo) for each lane: the double-double of 2^(j/256).
template <class V>
struct PairEntry {
    V hi, lo;
};

// c - a b (a fused negative multiply-add) or a b - c (a fused
// multiply-subtract) rounded once, the product not being exact: kept
// unformed until it enters the difference, as ExactProduct is.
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

// 10^x, all lanes with |x| in [2^-56, 307]: reduced in base 10 as in
// exp10_kernel.hpp, d + dd = x - n log10(2)/256, then taken to base e,
// 10^x = 2^k 2^(j/256) e^(ln10 (d + dd)): r = d kLn10 rounded once and rr
// the rest of ln10 (d + dd), so that from there on the operations, the
// table (hi, lo) and the polynomial are exp_fma_terms' with r and rr.
template <class V>
KELMORA_INLINE FmaTerms<V> exp10_fma_terms(V x) {
    static_assert(Lanes<V>::kCount >= 4, "the fused kernel is the four- and eight-lane forms' alone");
    const Fma10Constants<V>& K = exp10_fma_constants(x);
    IntegerPart<V> ip = integer_part(x * K.inv_step);
    const V n = ip.n;

    const V t = x - exact_product(n, K.step1);
    const V d = t - fused_product(n, K.step2);
    const V dd = (t - d) - fused_product(n, K.step2);

    // r = d kLn10 rounded once; r_err = d kLn10 - r, the error of a
    // product, is a double (exact in every mode); rr = r_err + d
    // kExp10FmaLn10Lo + dd kLn10, so that r + rr is ln10 (d + dd) to within
    // 2^-111 (docs/numerics.md, 9.2). |r| stays within e^x's reduced
    // interval, where e^x's polynomial is bounded.
    const V r = d * K.ln10;
    const V r_err = fused_product(d, K.ln10) - r;
    const V rr = mul_add(dd, K.ln10, mul_add(d, K.ln10_lo, r_err));

    // From here exp_fma_terms: the polynomial, rr added inside it, the
    // table's (hi, lo), lo (1 + r), and hi (1 + r) as s + s_err.
    const V r2 = r * r;
    const V q = mul_add(r2 * r2, mul_add(r2, K.poly[4], mul_add(K.poly[3], r, K.poly[2])),
                        mul_add(r2, mul_add(K.poly[1], r, K.poly[0]), rr));

    const PairEntry<V> T = lookup_pair(ip);

    const V w = mul_add(T.lo, r, T.lo);
    const V s = mul_add(T.hi, r, T.hi);
    const V s_err = mul_add(T.hi, r, T.hi - s);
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
