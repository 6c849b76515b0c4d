// e^x and 10^x, the fast paths written for fused multiply-adds: for the lane
// vocabularies of the instruction sets that fuse (isa/avx2_fma.hpp; the
// baseline's one and two lanes have exp_kernel.hpp and exp10_kernel.hpp,
// which a set without fused operations can run, and cannot instantiate
// these: they have no L::fma). Their error bounds and rounding test are
// their own (docs/numerics.md, section 9.1; proofs/exp_fma.gappa,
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
//
// e^x: |s + s_err + hi q + w - T e^r*| < 2^-66.35 for a value in
// [0.99, 2.01], and the rounding test's own roundings add 2^-68.04
// (docs/numerics.md, 9.1); Gappa proves at most 2^-66.88 and 2^-69,
// together 2^-66.59, in each mode (proofs/exp_fma.gappa): kFastPathEps
// covers them nearly four times over (six times by Gappa's figures).
// 10^x: the error is below 2^-65.91 and the test's roundings add 2^-68.04
// (docs/numerics.md, 9.2); Gappa proves at most 2^-66.25 and 2^-69,
// together 2^-66.05 (proofs/exp10_fma.gappa): kFastPathEps covers them three
// times over (four times by Gappa's figures).
#pragma once

#include "fast_path.hpp"

namespace kelmora::math::detail {

// ln 10 - kLn10, rounded to nearest: the low part of ln 10, with which
// exp10_fma_terms carries the reduced argument from base 10 to base e.
inline constexpr double kExp10FmaLn10Lo = -0x1.f48ad494ea3e9p-53;

// The table of both fused kernels: one double-double per entry,
// (hi, lo) = (hi1 + hi2, lo) of kPow2. hi1 + hi2 is a double (RN(2^(j/256)),
// hi2 being its bits below hi1's 27), so the sum is exact; the compiler
// checks it for every entry, hi - hi1 giving hi2 back.
struct HiLoTable {
    isa::HiLoPowerOfTwo e[tables::kTableSize];
};

constexpr HiLoTable hi_lo(const tables::PowerOfTwo* table) {
    HiLoTable t{};
    for (int j = 0; j < tables::kTableSize; ++j) t.e[j] = {table[j].hi1 + table[j].hi2, table[j].lo};
    return t;
}
inline constexpr HiLoTable kHiLoPow2 = hi_lo(tables::kPow2);

constexpr bool sums_exact(const HiLoTable& t, const tables::PowerOfTwo* table) {
    for (int j = 0; j < tables::kTableSize; ++j)
        if (t.e[j].hi - table[j].hi1 != table[j].hi2) return false;
    return true;
}
static_assert(sums_exact(kHiLoPow2, tables::kPow2), "hi1 + hi2 is not a double");

// The constants of e^x's fast path in the lanes of V: its reduction's and
// e^x's polynomial, those of exp_kernel.hpp.
template <class V>
struct FmaConstants {
    V inv_step, step1, step2, eps, poly[5];
};

// 10^x's: its reduction's constants (exp10_kernel.hpp's), ln 10 as
// kLn10 + kExp10FmaLn10Lo, and e^x's polynomial.
template <class V>
struct Fma10Constants {
    V inv_step, step1, step2, eps, ln10, ln10_lo, poly[5];
};

// Both sets in the lanes of L.
template <class L>
constexpr FmaConstants<typename L::V> exp_fma_constants() {
    using namespace tables;
    return {L::broadcast(kExpInvStep),
            L::broadcast(kExpStep1),
            L::broadcast(kExpStep2),
            L::broadcast(kFastPathEps),
            {L::broadcast(kExpPoly[0]), L::broadcast(kExpPoly[1]), L::broadcast(kExpPoly[2]),
             L::broadcast(kExpPoly[3]), L::broadcast(kExpPoly[4])}};
}
template <class L>
constexpr Fma10Constants<typename L::V> exp10_fma_constants() {
    using namespace tables;
    return {L::broadcast(kExp10InvStep),
            L::broadcast(kExp10Step1),
            L::broadcast(kExp10Step2),
            L::broadcast(kFastPathEps),
            L::broadcast(kLn10),
            L::broadcast(kExp10FmaLn10Lo),
            {L::broadcast(kExpPoly[0]), L::broadcast(kExpPoly[1]), L::broadcast(kExpPoly[2]),
             L::broadcast(kExpPoly[3]), L::broadcast(kExpPoly[4])}};
}

// What the fused kernels hand to their rounding test: the value
// s + s_err + hi q + w before the scaling by 2^k, with hi and q apart (their
// product is fused into the test's sums), and the scale 2^k. (The scale
// rather than the reduction's integer part: a structure of registers that
// the compiler keeps in registers.)
template <class L>
struct FmaTerms {
    typename L::V s, s_err, w, q, hi, scale;
};

// What both fused kernels do once the reduced argument is r + rr (e^x's
// polynomial, the table, the terms): e^(r + rr) = 1 + r + rr + Q(r), the
// terms of 2^(j/256) e^(r + rr) for the rounding test. K: the kernel's
// constants, with e^x's polynomial.
template <class L, class Constants>
KELMORA_INLINE FmaTerms<L> fma_terms_of(typename L::V r, typename L::V rr, const typename L::IntegerPart& ip,
                                        const Constants& K) {
    using V = typename L::V;
    // q = r^4 (c4 + c5 r + c6 r^2) + (r^2 (c2 + c3 r) + rr): the
    // polynomial, known before the table is read, with rr added in one of
    // its fused multiply-adds (no rounding more).
    const V r2 = r * r;
    const V q = L::fma(r2 * r2, L::fma(r2, K.poly[4], L::fma(K.poly[3], r, K.poly[2])),
                       L::fma(r2, L::fma(K.poly[1], r, K.poly[0]), rr));

    const isa::HiLoEntry<V> T = L::lookup_hi_lo(ip, kHiLoPow2.e);

    // lo (1 + r), and hi (1 + r) as s + s_err: s rounded once, hi - s exact
    // (a multiple of 2^-53 below 2^-7.5), s_err the rounding error of s to
    // within its own rounding.
    const V w = L::fma(T.lo, r, T.lo);
    const V s = L::fma(T.hi, r, T.hi);
    const V s_err = L::fma(T.hi, r, T.hi - s);
    return {s, s_err, w, q, T.hi, L::scale_of(ip)};
}

// The terms, all lanes with |x| in [2^-54, 707].
template <class L>
KELMORA_INLINE FmaTerms<L> exp_fma_terms(typename L::V x, const FmaConstants<typename L::V>& K) {
    using V = typename L::V;
    auto ip = L::integer_part(x * K.inv_step);  // not const: GCC then keeps it in registers
    const V n = ip.n;

    // t exact as in exp_kernel.hpp; r = t - n kExpStep2 rounded once, and
    // rr = (t - r) - n kExpStep2 its rounding error (t - r is n kExpStep2
    // plus that error, below 2^-25.8 in size, and rounds only far below the
    // bound), so that r + rr is x - n ln2/256 but for the constant's tail.
    const V t = L::sub_exact(x, n, K.step1);
    const V r = L::fnma(n, K.step2, t);
    const V rr = L::fnma(n, K.step2, t - r);

    return fma_terms_of<L>(r, rr, ip, K);
}

// The rounding test: the value rounded once, below and above it by eps.
// Returns whether every lane was decided; y holds the decided lanes'
// results, scaled by 2^k (exact), decided[i] which lanes are when not all.
template <class L>
KELMORA_INLINE bool round_once_fma(typename L::V s, typename L::V s_err, typename L::V w, typename L::V q,
                                   typename L::V hi, typename L::V eps, typename L::V scale, typename L::V& y,
                                   bool* decided) {
    using V = typename L::V;
    const V below = s + (s_err + L::fma(hi, q, w - eps));
    const V above = s + (s_err + L::fma(hi, q, w + eps));
    y = below * scale;
    if (L::all_equal(below, above)) return true;
    for (int i = 0; i < L::kCount; ++i) decided[i] = L::lane(below, i) == L::lane(above, i);
    return false;
}

// 10^x, all lanes with |x| in [2^-56, 307]: reduced in base 10 as in
// exp10_kernel.hpp, d + dd = x - n log10(2)/256, then taken to base e,
// 10^x = 2^k 2^(j/256) e^(ln10 (d + dd)): r = d kLn10 rounded once and rr
// the rest of ln10 (d + dd), so that from there on the operations, the
// table (hi, lo) and the polynomial are exp_fma_terms' with r and rr.
template <class L>
KELMORA_INLINE FmaTerms<L> exp10_fma_terms(typename L::V x, const Fma10Constants<typename L::V>& K) {
    using V = typename L::V;
    auto ip = L::integer_part(x * K.inv_step);  // not const: GCC then keeps it in registers
    const V n = ip.n;

    const V t = L::sub_exact(x, n, K.step1);
    const V d = L::fnma(n, K.step2, t);
    const V dd = L::fnma(n, K.step2, t - d);

    // r = d kLn10 rounded once; r_err = d kLn10 - r, the error of a
    // product, is a double (exact in every mode); rr = r_err + d
    // kExp10FmaLn10Lo + dd kLn10, so that r + rr is ln10 (d + dd) to within
    // 2^-111 (docs/numerics.md, 9.2). |r| stays within e^x's reduced
    // interval, where e^x's polynomial is bounded.
    const V r = d * K.ln10;
    const V r_err = L::fms(d, K.ln10, r);
    const V rr = L::fma(dd, K.ln10, L::fma(d, K.ln10_lo, r_err));

    // From here exp_fma_terms': the polynomial, rr added inside it, the
    // table's (hi, lo), lo (1 + r), and hi (1 + r) as s + s_err.
    return fma_terms_of<L>(r, rr, ip, K);
}

template <class L>
KELMORA_INLINE bool exp_fma_fast(typename L::V x, const FmaConstants<typename L::V>& K, typename L::V& y,
                                 bool* decided) {
    const FmaTerms<L> terms = exp_fma_terms<L>(x, K);
    return round_once_fma<L>(terms.s, terms.s_err, terms.w, terms.q, terms.hi, K.eps, terms.scale, y, decided);
}

template <class L>
KELMORA_INLINE bool exp10_fma_fast(typename L::V x, const Fma10Constants<typename L::V>& K, typename L::V& y,
                                   bool* decided) {
    const FmaTerms<L> terms = exp10_fma_terms<L>(x, K);
    return round_once_fma<L>(terms.s, terms.s_err, terms.w, terms.q, terms.hi, K.eps, terms.scale, y, decided);
}

}  // namespace kelmora::math::detail
