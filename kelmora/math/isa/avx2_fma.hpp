// AVX2 with FMA: two lane vocabularies (README.md), Lanes4, four doubles in
// one 256-bit register, and Lanes8, eight doubles in two such registers.
// Included only by objects compiled for this set (-mavx2 -mfma), and
// everything here is in namespace avx2_fma, so that no function of it can be
// the copy the linker keeps for an object compiled for another set.
//
// The operators + - * / round each operation once (the library's
// -ffp-contract=off keeps the compiler from fusing them); only fma, fnma, fms
// and the exact products fuse.
#pragma once

#if !defined(__AVX2__) || !defined(__FMA__)
#error "avx2_fma.hpp is for objects compiled with -mavx2 -mfma"
#endif

#include <immintrin.h>

#include <cstdint>

#include "entries.hpp"

namespace kelmora::math::isa::avx2_fma {

// Four doubles in one 256-bit register.
struct Double4 {
    __m256d v;
};

KELMORA_INLINE Double4 operator+(Double4 a, Double4 b) { return {_mm256_add_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator-(Double4 a, Double4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator*(Double4 a, Double4 b) { return {_mm256_mul_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator/(Double4 a, Double4 b) { return {_mm256_div_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator-(Double4 a) { return {_mm256_xor_pd(a.v, _mm256_set1_pd(-0.0))}; }

// Eight lanes in two registers: every operation done on both halves, one
// after the other. The fast path is one long chain of dependent operations
// (about 40 cycles), and a block of four leaves the processor too little
// independent work to fill its pipelines; two blocks interleaved operation
// by operation give it twice as much.
struct Double8 {
    Double4 a, b;
};

KELMORA_INLINE Double8 operator+(Double8 x, Double8 y) { return {x.a + y.a, x.b + y.b}; }
KELMORA_INLINE Double8 operator-(Double8 x, Double8 y) { return {x.a - y.a, x.b - y.b}; }
KELMORA_INLINE Double8 operator*(Double8 x, Double8 y) { return {x.a * y.a, x.b * y.b}; }
KELMORA_INLINE Double8 operator/(Double8 x, Double8 y) { return {x.a / y.a, x.b / y.b}; }

struct Lanes4 {
    using V = Double4;
    static constexpr int kCount = 4;

    // A reference the compiler cannot see through: it then reads each
    // constant of a set as a 32-byte memory operand of the operation that
    // uses it, where from a known value it would broadcast the scalar into a
    // register first (an instruction more per constant and block, and
    // registers the eight-lane loop has too few of).
    template <class T>
    static KELMORA_INLINE const T& unfolded(const T& v) {
        const T* p = &v;
        __asm__("" : "+r"(p));
        return *p;
    }

    static constexpr V broadcast(double c) { return {__m256d{c, c, c, c}}; }
    static KELMORA_INLINE V load(const double* p) { return {_mm256_loadu_pd(p)}; }
    static KELMORA_INLINE void store(double* p, V v) { _mm256_storeu_pd(p, v.v); }
    // The same through two 16-byte accesses: where p is 16 bytes past a
    // 32-byte boundary (as in every array of MATLAB's or Octave's), each of
    // them stays within one cache line, where every other 32-byte access
    // would cross one.
    static KELMORA_INLINE V load_halves(const double* p) {
        return {_mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(p)), _mm_loadu_pd(p + 2), 1)};
    }
    static KELMORA_INLINE void store_halves(double* p, V v) {
        _mm_storeu_pd(p, _mm256_castpd256_pd128(v.v));
        _mm_storeu_pd(p + 2, _mm256_extractf128_pd(v.v, 1));
    }
    static KELMORA_INLINE double lane(V v, int i) {
        alignas(32) double d[4];
        _mm256_store_pd(d, v.v);
        return d[i];
    }
    static KELMORA_INLINE bool all_equal(V a, V b) {
        return _mm256_movemask_pd(_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)) == 15;
    }

    // c - a b and c + a b, a b exact: one fused operation, rounded once as
    // the sum alone is.
    static KELMORA_INLINE V sub_exact(V c, V a, V b) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }
    static KELMORA_INLINE V add_exact(V c, V a, V b) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
    // a b + c, c - a b, a b - c, each rounded once.
    static KELMORA_INLINE V fma(V a, V b, V c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }
    static KELMORA_INLINE V fnma(V a, V b, V c) { return {_mm256_fnmadd_pd(a.v, b.v, c.v)}; }
    static KELMORA_INLINE V fms(V a, V b, V c) { return {_mm256_fmsub_pd(a.v, b.v, c.v)}; }

    // n as doubles, the four 32-bit integers n, and from them j and k.
    struct IntegerPart {
        V n;
        __m128i j, k;
    };
    static KELMORA_INLINE IntegerPart integer_part(V z) {
        // n as a double by rounding z toward zero, beside the conversion to
        // integers that gives j and k: the value of the conversion back from
        // the integers (but -0 where z is in (-1, 0), which no sum n enters
        // can tell from +0), sooner on the chain that t and r start.
        const __m128i n = _mm256_cvttpd_epi32(z.v);  // truncation, whatever the mode
        const __m256d nd = _mm256_round_pd(z.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
        return {{nd},
                _mm_and_si128(n, _mm_set1_epi32(tables::kTableSize - 1)),
                _mm_srai_epi32(n, tables::kTableBits)};
    }
    // Four entries (hi, lo): each one aligned 16-byte load, two of them
    // inserted into the upper halves, then one unpack each for hi and lo.
    static KELMORA_INLINE HiLoEntry<V> lookup_hi_lo(const IntegerPart& r, const HiLoPowerOfTwo* table) {
        const double* base = &table[0].hi;
        const __m128i at = _mm_slli_epi32(r.j, 1);  // entry j starts 2 j doubles in
        const std::uint64_t j01 = std::uint64_t(_mm_cvtsi128_si64(at)), j23 = std::uint64_t(_mm_extract_epi64(at, 1));
        const auto row = [&](std::uint64_t offset) { return _mm_load_pd(base + (offset & 0xffffffffu)); };
        const __m256d e02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(j01)), row(j23), 1);  // hi0 lo0 hi2 lo2
        const __m256d e13 =
            _mm256_insertf128_pd(_mm256_castpd128_pd256(row(j01 >> 32)), row(j23 >> 32), 1);  // hi1 lo1 hi3 lo3
        return {{_mm256_unpacklo_pd(e02, e13)}, {_mm256_unpackhi_pd(e02, e13)}};
    }
    // 2^k from its bits in each 64-bit lane.
    static KELMORA_INLINE V scale_of(const IntegerPart& r) {
        const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(r.k, _mm_set1_epi32(detail::kExponentBias)));
        return {_mm256_castsi256_pd(_mm256_slli_epi64(biased, detail::kSignificandBits))};
    }

    // The lanes' answers to a test, all lanes set or clear.
    using Mask = __m256d;
    // lo <= |x| <= hi (NaN fails).
    static KELMORA_INLINE Mask within(V x, double lo, double hi) {
        const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v);
        return _mm256_and_pd(_mm256_cmp_pd(_mm256_set1_pd(lo), a, _CMP_LE_OQ),
                             _mm256_cmp_pd(a, _mm256_set1_pd(hi), _CMP_LE_OQ));
    }
    // m and not the lanes whose bits under `bits` are all zero.
    static KELMORA_INLINE Mask unless_zero_bits(Mask m, V x, std::uint64_t bits) {
        const __m256i tail = _mm256_and_si256(_mm256_castpd_si256(x.v), _mm256_set1_epi64x(std::int64_t(bits)));
        return _mm256_andnot_pd(_mm256_castsi256_pd(_mm256_cmpeq_epi64(tail, _mm256_setzero_si256())), m);
    }
    static KELMORA_INLINE bool all(Mask m) { return _mm256_movemask_pd(m) == 15; }

    // The array loops' shuffles: a register holds two states, each state's
    // two components in adjacent lanes (lanes 0, 1 and 2, 3).
    // The other component's value in each lane.
    static KELMORA_INLINE V swap_pairs(V v) { return {_mm256_permute_pd(v.v, 0b0101)}; }
    // Each state's first component in both of its lanes.
    static KELMORA_INLINE V first_of_pairs(V v) { return {_mm256_movedup_pd(v.v)}; }
    // (p[0], p[0], p[1], p[1]): one value of each of two states in both of
    // its lanes (two doubles read).
    static KELMORA_INLINE V spread(const double* p) {
        return {_mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)), 0b1100)};
    }
    // (v0, v0, v1, v1) and (v2, v2, v3, v3): a register of four states'
    // values as two registers of two states.
    static KELMORA_INLINE V spread_low(V v) { return {_mm256_permute4x64_pd(v.v, 0b01010000)}; }
    static KELMORA_INLINE V spread_high(V v) { return {_mm256_permute4x64_pd(v.v, 0b11111010)}; }
    // (a, b, a, b): a value per component.
    static KELMORA_INLINE V pairs_of(double a, double b) { return {_mm256_setr_pd(a, b, a, b)}; }
    // Each state's (d1, a1, a2, d2), as the derivatives dq_j/dy_k are laid
    // out: d the diagonal, a the across terms; eight doubles from p.
    static KELMORA_INLINE void store_cross(double* p, V d, V a) {
        const __m256d low = _mm256_unpacklo_pd(d.v, a.v);   // d1 a1 of states 1 and 2
        const __m256d high = _mm256_unpackhi_pd(a.v, d.v);  // a2 d2 of states 1 and 2
        _mm256_storeu_pd(p, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(low, high, 0x31));
    }
    // The component sums of the two states of p and then the two of q, each
    // (0.0 + first) + second (0.0 + x is not x for x = -0 rounding
    // downward), in state order.
    static KELMORA_INLINE V sum_pairs(V p, V q) {
        // Component 1's products of states 1, 3, 2, 4, then component 2's.
        const __m256d first = _mm256_unpacklo_pd(p.v, q.v), second = _mm256_unpackhi_pd(p.v, q.v);
        const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_setzero_pd(), first), second);
        return {_mm256_permute4x64_pd(s, 0b11011000)};
    }
};

struct Lanes8 {
    using V = Double8;
    using Half = Lanes4;
    static constexpr int kCount = 8;

    template <class T>
    static KELMORA_INLINE const T& unfolded(const T& v) { return Half::unfolded(v); }

    static constexpr V broadcast(double c) { return {Half::broadcast(c), Half::broadcast(c)}; }
    static KELMORA_INLINE V load(const double* p) { return {Half::load(p), Half::load(p + 4)}; }
    static KELMORA_INLINE void store(double* p, V v) {
        Half::store(p, v.a);
        Half::store(p + 4, v.b);
    }
    static KELMORA_INLINE double lane(V v, int i) { return i < 4 ? Half::lane(v.a, i) : Half::lane(v.b, i - 4); }
    // Both halves' tests, without a branch between them.
    static KELMORA_INLINE bool all_equal(V x, V y) {
        return (int(Half::all_equal(x.a, y.a)) & int(Half::all_equal(x.b, y.b))) != 0;
    }

    static KELMORA_INLINE V sub_exact(V c, V a, V b) {
        return {Half::sub_exact(c.a, a.a, b.a), Half::sub_exact(c.b, a.b, b.b)};
    }
    static KELMORA_INLINE V add_exact(V c, V a, V b) {
        return {Half::add_exact(c.a, a.a, b.a), Half::add_exact(c.b, a.b, b.b)};
    }
    static KELMORA_INLINE V fma(V a, V b, V c) { return {Half::fma(a.a, b.a, c.a), Half::fma(a.b, b.b, c.b)}; }
    static KELMORA_INLINE V fnma(V a, V b, V c) { return {Half::fnma(a.a, b.a, c.a), Half::fnma(a.b, b.b, c.b)}; }
    static KELMORA_INLINE V fms(V a, V b, V c) { return {Half::fms(a.a, b.a, c.a), Half::fms(a.b, b.b, c.b)}; }

    struct IntegerPart {
        V n;
        Half::IntegerPart a, b;
    };
    static KELMORA_INLINE IntegerPart integer_part(V z) {
        const Half::IntegerPart a = Half::integer_part(z.a), b = Half::integer_part(z.b);
        return {{a.n, b.n}, a, b};
    }
    static KELMORA_INLINE HiLoEntry<V> lookup_hi_lo(const IntegerPart& r, const HiLoPowerOfTwo* table) {
        const HiLoEntry<Double4> a = Half::lookup_hi_lo(r.a, table), b = Half::lookup_hi_lo(r.b, table);
        return {{a.hi, b.hi}, {a.lo, b.lo}};
    }
    static KELMORA_INLINE V scale_of(const IntegerPart& r) { return {Half::scale_of(r.a), Half::scale_of(r.b)}; }

    using Mask = __m256d;  // both halves' answers, and-ed: all() of it says whether every lane passed
    static KELMORA_INLINE Mask within(V x, double lo, double hi) {
        return _mm256_and_pd(Half::within(x.a, lo, hi), Half::within(x.b, lo, hi));
    }
    static KELMORA_INLINE Mask unless_zero_bits(Mask m, V x, std::uint64_t bits) {
        return Half::unless_zero_bits(Half::unless_zero_bits(m, x.a, bits), x.b, bits);
    }
    static KELMORA_INLINE bool all(Mask m) { return Half::all(m); }
};

}  // namespace kelmora::math::isa::avx2_fma
