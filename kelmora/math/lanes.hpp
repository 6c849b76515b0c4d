// One double or two in one 128-bit register: the fast paths are written once,
// as templates over the lane type, so that the scalar and the two-lane forms
// do the same operations in the same order (on x86-64 the pair is an SSE2
// packed double; elsewhere the compiler's generic vectors). Conversions to
// integers and table reads are done lane by lane.
#pragma once

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "bits.hpp"
#include "exp_tables.hpp"

// The fast paths are a few dozen operations: they belong inline in their
// callers, whatever the compiler's size heuristics say.
#if defined(__GNUC__)
#define KELMORA_INLINE inline __attribute__((always_inline))
#else
#define KELMORA_INLINE inline
#endif

namespace kelmora::math::detail {

using Double2 = double __attribute__((vector_size(16)));

// Two doubles into one register, register to register (never through
// memory: two narrow stores read back by one wide load stall the pipeline).
inline Double2 pack(double a, double b) {
#if defined(__SSE2__)
    return reinterpret_cast<Double2>(_mm_unpacklo_pd(_mm_set_sd(a), _mm_set_sd(b)));
#else
    return Double2{a, b};
#endif
}

template <class V>
struct Lanes;

template <>
struct Lanes<double> {
    static constexpr int kCount = 1;
    static double lane(double v, int) { return v; }

    static bool all_equal(double a, double b) { return a == b; }
};

template <>
struct Lanes<Double2> {
    static constexpr int kCount = 2;
#if defined(__SSE2__)
    static double lane(Double2 v, int i) {
        const __m128d m = reinterpret_cast<__m128d>(v);
        return _mm_cvtsd_f64(i == 0 ? m : _mm_unpackhi_pd(m, m));
    }
    static bool all_equal(Double2 a, Double2 b) {
        return _mm_movemask_pd(_mm_cmpeq_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b))) == 3;
    }
#else
    static double lane(Double2 v, int i) { return v[i]; }
    static bool all_equal(Double2 a, Double2 b) {
        const auto same = a == b;
        return (same[0] & same[1]) != 0;
    }
#endif
};

// The integer part of the reduction, n = trunc(z) with z = x / step, and
// what follows from it: n as a double, the table index j = n mod 256 and the
// exponent k = floor(n / 256). Truncation does not depend on the rounding
// mode.
template <class V>
struct IntegerPart;

// A table entry (hi1, hi2, lo) for each lane.
template <class V>
struct Entry {
    V hi1, hi2, lo;
};

template <>
struct IntegerPart<double> {
    double n;
    int j, k;
};

KELMORA_INLINE IntegerPart<double> integer_part(double z) {
#if defined(__SSE2__)
    // The packed truncation and conversion back, as for two lanes: n as a
    // double stays in the vector unit, where cvttsd2si and cvtsi2sd would
    // take it to an integer register and back (twice the latency).
    const __m128i packed = _mm_cvttpd_epi32(_mm_set_sd(z));
    const std::int32_t n = _mm_cvtsi128_si32(packed);
    const double nd = _mm_cvtsd_f64(_mm_cvtepi32_pd(packed));
#else
    const std::int32_t n = static_cast<std::int32_t>(z);
    const double nd = static_cast<double>(n);
#endif
    // n >> 8 is floor(n / 256): the shift of a negative integer is
    // arithmetic (C++20 requires it; GCC, Clang and MSVC always did).
    return {nd, n & (tables::kTableSize - 1), n >> tables::kTableBits};
}

KELMORA_INLINE Entry<double> lookup(const IntegerPart<double>& r, const tables::PowerOfTwo* table) {
    const tables::PowerOfTwo& e = table[r.j];
    return {e.hi1, e.hi2, e.lo};
}

KELMORA_INLINE double scale_of(const IntegerPart<double>& r) { return power_of_two(r.k); }

#if defined(__SSE2__)
// Two lanes in SSE2 registers: one packed conversion each way, the index
// and exponent arithmetic on packed integers, each entry's (hi1, hi2) read
// as one 16-byte load.
template <>
struct IntegerPart<Double2> {
    Double2 n;
    int j0, j1;
    __m128i k;  // two 32-bit exponents
};

KELMORA_INLINE IntegerPart<Double2> integer_part(Double2 z) {
    const __m128i n = _mm_cvttpd_epi32(reinterpret_cast<__m128d>(z));
    const __m128i j = _mm_and_si128(n, _mm_set1_epi32(tables::kTableSize - 1));
    return {reinterpret_cast<Double2>(_mm_cvtepi32_pd(n)), _mm_cvtsi128_si32(j),
            _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1)), _mm_srai_epi32(n, tables::kTableBits)};
}

KELMORA_INLINE Entry<Double2> lookup(const IntegerPart<Double2>& r, const tables::PowerOfTwo* table) {
    const __m128d a = _mm_loadu_pd(&table[r.j0].hi1);
    const __m128d b = _mm_loadu_pd(&table[r.j1].hi1);
    const __m128d lo = _mm_loadh_pd(_mm_load_sd(&table[r.j0].lo), &table[r.j1].lo);
    return {reinterpret_cast<Double2>(_mm_unpacklo_pd(a, b)), reinterpret_cast<Double2>(_mm_unpackhi_pd(a, b)),
            reinterpret_cast<Double2>(lo)};
}

KELMORA_INLINE Double2 scale_of(const IntegerPart<Double2>& r) {
    const __m128i biased = _mm_add_epi32(r.k, _mm_set1_epi32(1023));
    const __m128i wide = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
    return reinterpret_cast<Double2>(_mm_slli_epi64(wide, 52));
}
#else
template <>
struct IntegerPart<Double2> {
    Double2 n;
    IntegerPart<double> lane[2];
};

KELMORA_INLINE IntegerPart<Double2> integer_part(Double2 z) {
    const IntegerPart<double> a = integer_part(z[0]), b = integer_part(z[1]);
    return {Double2{a.n, b.n}, {a, b}};
}

KELMORA_INLINE Entry<Double2> lookup(const IntegerPart<Double2>& r, const tables::PowerOfTwo* table) {
    const Entry<double> a = lookup(r.lane[0], table), b = lookup(r.lane[1], table);
    return {Double2{a.hi1, b.hi1}, Double2{a.hi2, b.hi2}, Double2{a.lo, b.lo}};
}

KELMORA_INLINE Double2 scale_of(const IntegerPart<Double2>& r) {
    return Double2{scale_of(r.lane[0]), scale_of(r.lane[1])};
}
#endif

// The constants of a fast path, per lane type. The two-lane sets live in
// pair.cpp, out of sight of the compiler, so that each is one 16-byte
// operand rather than a scalar broadcast at every use.
template <class V>
struct KernelConstants {
    V inv_step, step1, step2, split, eps, poly[5];
};

// The two algorithms of exact arithmetic that the fast paths use
// (docs/numerics.md, "The model of arithmetic" and "The 25-bit part of t and
// the exact products"):
// t rounded onto the grid of the multiples of ulp(shift), shift being 1.5
// times a power of two above |t|: the split of t into a short part;
template <class V>
KELMORA_INLINE V onto_grid(V t, V shift) { return (t + shift) - shift; }
// and Fast2Sum's error term: with s = a + b rounded and |b| <= |a|,
// s + (a - s) + b is a + b to within u^2 |a + b|.
template <class V, class B>
KELMORA_INLINE V fast_two_sum_error(V a, B b, V s) { return (a - s) + b; }

// a b + c where a form with fused multiply-adds may round once: the one-
// and two-lane forms round the product and then the sum (SSE2 has no fused
// multiply-add); the four-lane types of array_avx2.cpp fuse them (their
// kernels, exp_fma_kernel.hpp, are proven so, and so is this header's
// kernels' fused reading: proofs/README.md).
template <class V>
KELMORA_INLINE V mul_add(V a, V b, V c) { return a * b + c; }

// A product a b that is exact (a double, by the widths of a and b), kept
// unformed until it is added: c + a b and c - a b are then one rounded
// operation whether the product is fused into it or not. The one- and
// two-lane forms form the product apart (SSE2 has no fused multiply-add);
// the four-lane types (array_avx2.cpp) fuse it, one operation fewer and the
// same bits in every rounding mode.
template <class V>
struct ExactProduct {
    V a, b;
};
template <class V>
KELMORA_INLINE ExactProduct<V> exact_product(V a, V b) { return {a, b}; }
template <class V>
KELMORA_INLINE V operator+(V c, ExactProduct<V> p) { return c + p.a * p.b; }
template <class V>
KELMORA_INLINE V operator-(V c, ExactProduct<V> p) { return c - p.a * p.b; }

// The value a fast path forms, V = S + hq + rest before the scaling by 2^k
// (hq the polynomial's term, the last to be known), and the reduction's
// integer part, which gives k.
template <class V>
struct Terms {
    V s, hq, rest;
    IntegerPart<V> ip;
};

// The end of a fast path: the terms rounded once, by the rounding test: if
// S + (hq + (rest - eps)) and S + (hq + (rest + eps)) round to the same
// double in the caller's mode, so does the exact value, and the lane is
// decided. Returns whether every lane is; y holds the decided lanes'
// results, scaled by 2^k (exact: they are normal), and decided[i] (one
// entry per lane) says which lanes are when not all are.
template <class V>
KELMORA_INLINE bool round_once(V s, V hq, V rest, V eps, const IntegerPart<V>& ip, V& y, bool* decided) {
    const V below = s + (hq + (rest - eps));
    const V above = s + (hq + (rest + eps));
    y = below * scale_of(ip);
    if (Lanes<V>::all_equal(below, above)) return true;
    for (int i = 0; i < Lanes<V>::kCount; ++i) decided[i] = Lanes<V>::lane(below, i) == Lanes<V>::lane(above, i);
    return false;
}

}  // namespace kelmora::math::detail
