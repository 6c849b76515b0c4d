// The baseline instruction set: SSE2 on x86-64, the compiler's generic
// vectors on every other target. Two lane vocabularies (README.md): Lanes1,
// one double, and Lanes2, two doubles in one 128-bit register. The only
// vocabulary of the host library and of the objects compiled with the
// library's ordinary flags. No fused multiply-add: the kernels that need one
// cannot be instantiated for these types.
#pragma once

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "entries.hpp"

namespace kelmora::math::isa::baseline {

using Double2 = double __attribute__((vector_size(16)));

// One double.
struct Lanes1 {
    using V = double;
    static constexpr int kCount = 1;

    static V broadcast(double c) { return c; }
    static V load(const double* p) { return *p; }
    static void store(double* p, V v) { *p = v; }
    static double lane(V v, int) { return v; }
    static bool all_equal(V a, V b) { return a == b; }

    // The product is exact: formed apart, the sum rounds once.
    static KELMORA_INLINE V sub_exact(V c, V a, V b) { return c - a * b; }
    static KELMORA_INLINE V add_exact(V c, V a, V b) { return c + a * b; }

    // n as a double and as an integer, j and k. Truncation does not depend
    // on the rounding mode.
    struct IntegerPart {
        double n;
        int j, k;
    };
    static KELMORA_INLINE IntegerPart integer_part(V z) {
#if defined(__SSE2__)
        // The packed truncation and conversion back, as for two lanes: n as
        // a double stays in the vector unit, where cvttsd2si and cvtsi2sd
        // would take it to an integer register and back (twice the latency).
        const __m128i packed = _mm_cvttpd_epi32(_mm_set_sd(z));
        const std::int32_t n = _mm_cvtsi128_si32(packed);
        const double nd = _mm_cvtsd_f64(_mm_cvtepi32_pd(packed));
#else
        const std::int32_t n = static_cast<std::int32_t>(z);
        const double nd = static_cast<double>(n);
#endif
        // n >> kTableBits is floor(n / kTableSize): the shift of a negative
        // integer is arithmetic (C++20 requires it; GCC, Clang and MSVC
        // always did).
        return {nd, n & (tables::kTableSize - 1), n >> tables::kTableBits};
    }
    static KELMORA_INLINE Entry<V> lookup(const IntegerPart& r, const tables::PowerOfTwo* table) {
        const tables::PowerOfTwo& e = table[r.j];
        return {e.hi1, e.hi2, e.lo};
    }
    static KELMORA_INLINE V scale_of(const IntegerPart& r) { return detail::power_of_two(r.k); }
};

// Two doubles in one register. Besides the kernels' operations, those of the
// array loops, which hold one state's two components in the two lanes.
struct Lanes2 {
    using V = Double2;
    static constexpr int kCount = 2;

    // Two doubles into one register, register to register (never through
    // memory: two narrow stores read back by one wide load stall the
    // pipeline).
    static KELMORA_INLINE V pack(double a, double b) {
#if defined(__SSE2__)
        return reinterpret_cast<V>(_mm_unpacklo_pd(_mm_set_sd(a), _mm_set_sd(b)));
#else
        return V{a, b};
#endif
    }
    static KELMORA_INLINE V broadcast(double c) { return V{c, c}; }
    static KELMORA_INLINE V load(const double* p) { return V{p[0], p[1]}; }
    static KELMORA_INLINE void store(double* p, V v) {
        p[0] = v[0];
        p[1] = v[1];
    }
    // A register is 16 bytes: one access stays within a cache line wherever
    // p is 16-byte aligned.
    static KELMORA_INLINE V load_halves(const double* p) { return load(p); }
    static KELMORA_INLINE void store_halves(double* p, V v) { store(p, v); }
#if defined(__SSE2__)
    static KELMORA_INLINE double lane(V v, int i) {
        const __m128d m = reinterpret_cast<__m128d>(v);
        return _mm_cvtsd_f64(i == 0 ? m : _mm_unpackhi_pd(m, m));
    }
    static KELMORA_INLINE bool all_equal(V a, V b) {
        return _mm_movemask_pd(_mm_cmpeq_pd(reinterpret_cast<__m128d>(a), reinterpret_cast<__m128d>(b))) == 3;
    }
#else
    static KELMORA_INLINE double lane(V v, int i) { return v[i]; }
    static KELMORA_INLINE bool all_equal(V a, V b) {
        const auto same = a == b;
        return (same[0] & same[1]) != 0;
    }
#endif

    static KELMORA_INLINE V sub_exact(V c, V a, V b) { return c - a * b; }
    static KELMORA_INLINE V add_exact(V c, V a, V b) { return c + a * b; }

#if defined(__SSE2__)
    // One packed conversion each way, the index and exponent arithmetic on
    // packed integers, each entry's (hi1, hi2) read as one 16-byte load.
    struct IntegerPart {
        V n;
        int j0, j1;
        __m128i k;  // two 32-bit exponents
    };
    static KELMORA_INLINE IntegerPart integer_part(V z) {
        const __m128i n = _mm_cvttpd_epi32(reinterpret_cast<__m128d>(z));
        const __m128i j = _mm_and_si128(n, _mm_set1_epi32(tables::kTableSize - 1));
        return {reinterpret_cast<V>(_mm_cvtepi32_pd(n)), _mm_cvtsi128_si32(j),
                _mm_cvtsi128_si32(_mm_shuffle_epi32(j, 1)), _mm_srai_epi32(n, tables::kTableBits)};
    }
    static KELMORA_INLINE Entry<V> lookup(const IntegerPart& r, const tables::PowerOfTwo* table) {
        const __m128d a = _mm_loadu_pd(&table[r.j0].hi1);
        const __m128d b = _mm_loadu_pd(&table[r.j1].hi1);
        const __m128d lo = _mm_loadh_pd(_mm_load_sd(&table[r.j0].lo), &table[r.j1].lo);
        return {reinterpret_cast<V>(_mm_unpacklo_pd(a, b)), reinterpret_cast<V>(_mm_unpackhi_pd(a, b)),
                reinterpret_cast<V>(lo)};
    }
    static KELMORA_INLINE V scale_of(const IntegerPart& r) {
        const __m128i biased = _mm_add_epi32(r.k, _mm_set1_epi32(detail::kExponentBias));
        const __m128i wide = _mm_unpacklo_epi32(biased, _mm_setzero_si128());
        return reinterpret_cast<V>(_mm_slli_epi64(wide, detail::kSignificandBits));
    }
#else
    struct IntegerPart {
        V n;
        Lanes1::IntegerPart lane[2];
    };
    static KELMORA_INLINE IntegerPart integer_part(V z) {
        const Lanes1::IntegerPart a = Lanes1::integer_part(z[0]), b = Lanes1::integer_part(z[1]);
        return {V{a.n, b.n}, {a, b}};
    }
    static KELMORA_INLINE Entry<V> lookup(const IntegerPart& r, const tables::PowerOfTwo* table) {
        const Entry<double> a = Lanes1::lookup(r.lane[0], table), b = Lanes1::lookup(r.lane[1], table);
        return {V{a.hi1, b.hi1}, V{a.hi2, b.hi2}, V{a.lo, b.lo}};
    }
    static KELMORA_INLINE V scale_of(const IntegerPart& r) {
        return V{Lanes1::scale_of(r.lane[0]), Lanes1::scale_of(r.lane[1])};
    }
#endif

    // The array loops' shuffles: a register holds one state, component 1 in
    // lane 0 and component 2 in lane 1.
    // The other component's value in each lane.
    static KELMORA_INLINE V swap_pairs(V v) { return V{v[1], v[0]}; }
    // The first component's value in both lanes.
    static KELMORA_INLINE V first_of_pairs(V v) { return V{v[0], v[0]}; }
    // p[0] (one value of the register's one state) in both lanes.
    static KELMORA_INLINE V spread(const double* p) { return V{p[0], p[0]}; }
    // Lane 0 (the first state of a register of states) in both lanes, and
    // lane 1 (the second).
    static KELMORA_INLINE V spread_low(V v) { return V{v[0], v[0]}; }
    static KELMORA_INLINE V spread_high(V v) { return V{v[1], v[1]}; }
    // (a, b): a value per component.
    static KELMORA_INLINE V pairs_of(double a, double b) { return V{a, b}; }
    // The state's (d1, a1, a2, d2), as the derivatives dq_j/dy_k are laid
    // out: d the diagonal, a the across terms.
    static KELMORA_INLINE void store_cross(double* p, V d, V a) {
        p[0] = d[0];
        p[1] = a[0];
        p[2] = a[1];
        p[3] = d[1];
    }
    // (0.0 + p[0]) + p[1] and (0.0 + q[0]) + q[1]: the component sums of
    // the states of p and then q, in component order from +0.0 (0.0 + x is
    // not x for x = -0 rounding downward), one register of states.
    static KELMORA_INLINE V sum_pairs(V p, V q) {
        const V first{p[0], q[0]}, second{p[1], q[1]};
        return (V{0.0, 0.0} + first) + second;
    }
};

}  // namespace kelmora::math::isa::baseline
