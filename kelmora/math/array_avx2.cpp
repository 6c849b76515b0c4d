// The four-lane path of exp_array and exp10_array, compiled for AVX2 and FMA
// (this file alone; array.cpp calls it only where the processor and the
// operating system support both). The fast paths are the templates of
// exp_kernel.hpp and exp10_kernel.hpp, instantiated here for a lane type of
// four doubles: the same operations in the same order as the one- and
// two-lane forms. FMA fuses only the products that are exact
// (ExactProduct in lanes.hpp), so every rounded
// value, every decision of the rounding test and every result is the SSE2
// path's; docs/numerics.md, "Four lanes", shows it.
//
// Nothing here is shared with code compiled for other targets: the lane
// type and its helpers are this file's own, the templates are instantiated
// for it alone, and what this file hands back (array_blocks.hpp) takes
// plain pointers.
#include <immintrin.h>

#include <cstddef>

#include "array.hpp"
#include "array_blocks.hpp"
#include "exp10_kernel.hpp"
#include "exp_kernel.hpp"

#if !defined(__AVX2__) || !defined(__FMA__)
#error "array_avx2.cpp is compiled with -mavx2 -mfma"
#endif

namespace kelmora::math::detail {

// Four doubles in one 256-bit register. A struct of the namespace, so that
// the kernels' calls on it (integer_part, lookup, the exact-product sums) find the
// overloads below.
struct Double4 {
    __m256d v;
};

KELMORA_INLINE Double4 operator+(Double4 a, Double4 b) { return {_mm256_add_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator-(Double4 a, Double4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator*(Double4 a, Double4 b) { return {_mm256_mul_pd(a.v, b.v)}; }

// c + a b and c - a b with a b exact: one fused operation, rounded once as
// the sum alone is.
KELMORA_INLINE Double4 operator+(Double4 c, ExactProduct<Double4> p) { return {_mm256_fmadd_pd(p.a.v, p.b.v, c.v)}; }
KELMORA_INLINE Double4 operator-(Double4 c, ExactProduct<Double4> p) { return {_mm256_fnmadd_pd(p.a.v, p.b.v, c.v)}; }

template <>
struct Lanes<Double4> {
    static constexpr int kCount = 4;
    static double lane(Double4 v, int i) {
        alignas(32) double d[4];
        _mm256_store_pd(d, v.v);
        return d[i];
    }
    static bool all_equal(Double4 a, Double4 b) {
        return _mm256_movemask_pd(_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)) == 15;
    }
};

// n as doubles, the four 32-bit integers n, and from them j = n mod 256 and
// k = floor(n / 256) as the two-lane form forms them.
template <>
struct IntegerPart<Double4> {
    Double4 n;
    __m128i j, k;
};

KELMORA_INLINE IntegerPart<Double4> integer_part(Double4 z) {
    const __m128i n = _mm256_cvttpd_epi32(z.v);  // truncation, whatever the mode
    return {{_mm256_cvtepi32_pd(n)}, _mm_and_si128(n, _mm_set1_epi32(255)), _mm_srai_epi32(n, 8)};
}

// Each entry's (hi1, hi2) is one 16-byte load; lanes 0 and 2, 1 and 3 share a
// register, so that one unpack gives hi1 and one hi2 in lane order.
KELMORA_INLINE Entry<Double4> lookup(const IntegerPart<Double4>& r, const tables::PowerOfTwo* table) {
    const int j0 = _mm_cvtsi128_si32(r.j), j1 = _mm_extract_epi32(r.j, 1);
    const int j2 = _mm_extract_epi32(r.j, 2), j3 = _mm_extract_epi32(r.j, 3);
    const __m256d a = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&table[j0].hi1)),
                                           _mm_loadu_pd(&table[j2].hi1), 1);
    const __m256d b = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(&table[j1].hi1)),
                                           _mm_loadu_pd(&table[j3].hi1), 1);
    const __m128d lo01 = _mm_loadh_pd(_mm_load_sd(&table[j0].lo), &table[j1].lo);
    const __m128d lo23 = _mm_loadh_pd(_mm_load_sd(&table[j2].lo), &table[j3].lo);
    return {{_mm256_unpacklo_pd(a, b)}, {_mm256_unpackhi_pd(a, b)},
            {_mm256_insertf128_pd(_mm256_castpd128_pd256(lo01), lo23, 1)}};
}

// 2^k from its bits, (k + 1023) << 52 in each 64-bit lane.
KELMORA_INLINE Double4 scale_of(const IntegerPart<Double4>& r) {
    const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(r.k, _mm_set1_epi32(1023)));
    return {_mm256_castsi256_pd(_mm256_slli_epi64(biased, 52))};
}

namespace {

constexpr Double4 all(double c) { return {__m256d{c, c, c, c}}; }

constexpr KernelConstants<Double4> quad(const KernelConstants<double>& k) {
    return {all(k.inv_step),
            all(k.step1),
            all(k.step2),
            all(k.split),
            all(k.eps),
            {all(k.poly[0]), all(k.poly[1]), all(k.poly[2]), all(k.poly[3]), all(k.poly[4])}};
}

const KernelConstants<Double4> kExpQuad = quad(kExpScalar);
const KernelConstants<Double4> kExp10Quad = quad(kExp10Scalar);

}  // namespace

KELMORA_INLINE const KernelConstants<Double4>& exp_constants(Double4) { return kExpQuad; }
KELMORA_INLINE const KernelConstants<Double4>& exp10_constants(Double4) { return kExp10Quad; }

namespace {

// Whether every lane lies in [lo, hi] in magnitude (NaN does not).
KELMORA_INLINE bool all_within(Double4 x, double lo, double hi) {
    const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v);
    const __m256d in =
        _mm256_and_pd(_mm256_cmp_pd(_mm256_set1_pd(lo), a, _CMP_LE_OQ), _mm256_cmp_pd(a, _mm256_set1_pd(hi), _CMP_LE_OQ));
    return _mm256_movemask_pd(in) == 15;
}

// Blocks of four from the start; returns how many elements were done (a
// multiple of four), the rest being left to the two-lane path. A block's
// arguments are loaded before its results are stored, so x == y is fine.
template <bool Ten>
std::size_t blocks(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const Double4 v{_mm256_loadu_pd(x + i)};
        const bool inside = Ten ? all_within(v, kExp10Tiny, kExp10FastMax) : all_within(v, kExpTiny, kExpFastMax);
        if (!inside) {
            Ten ? exp10_block_outside(x + i, y + i) : exp_block_outside(x + i, y + i);
            continue;
        }
        Double4 r;
        bool decided[4];
        if (Ten ? exp10_fast(v, r, decided) : exp_fast(v, r, decided)) {
            _mm256_storeu_pd(y + i, r.v);
            continue;
        }
        alignas(32) double fast[4];
        _mm256_store_pd(fast, r.v);
        Ten ? exp10_block_undecided(x + i, y + i, fast, decided) : exp_block_undecided(x + i, y + i, fast, decided);
    }
    return i;
}

}  // namespace

void exp_array_avx2(const double* x, double* y, std::size_t n) {
    const std::size_t done = blocks<false>(x, y, n);
    exp_array_sse2(x + done, y + done, n - done);
}

void exp10_array_avx2(const double* x, double* y, std::size_t n) {
    const std::size_t done = blocks<true>(x, y, n);
    exp10_array_sse2(x + done, y + done, n - done);
}

}  // namespace kelmora::math::detail
