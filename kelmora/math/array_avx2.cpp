// The four-lane path of exp_array and exp10_array, compiled for AVX2 and FMA
// (this file alone; array.cpp calls it only where the processor and the
// operating system support both). The fast paths are those of
// exp_fma_kernel.hpp, written for fused multiply-adds, with their own tables
// (one double-double of 2^(j/256) per entry, made here from the generated
// tables), error bounds and rounding test, instantiated for a lane type of
// four doubles (and of eight, two such registers). They share the one- and
// two-lane forms' reductions and e^x's polynomial coefficients (10^x takes
// its reduced argument to base e), and every result is the SSE2 path's, all
// being correctly rounded; docs/numerics.md, section 9, "Four lanes", shows
// it.
//
// Nothing here is shared with code compiled for other targets: the lane
// type and its helpers are this file's own, the templates are instantiated
// for it alone, and what this file hands back (array_blocks.hpp) takes
// plain pointers.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>

#include "array.hpp"
#include "array_blocks.hpp"
#include "exp_fma_kernel.hpp"

#if !defined(__AVX2__) || !defined(__FMA__)
#error "array_avx2.cpp is compiled with -mavx2 -mfma"
#endif

namespace kelmora::math::detail {

// Four doubles in one 256-bit register. A struct of the namespace, so that
// the kernels' calls on it (integer_part, lookup_pair, the fused sums) find the
// overloads below.
struct Double4 {
    __m256d v;
};

KELMORA_INLINE Double4 operator+(Double4 a, Double4 b) { return {_mm256_add_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator-(Double4 a, Double4 b) { return {_mm256_sub_pd(a.v, b.v)}; }
KELMORA_INLINE Double4 operator*(Double4 a, Double4 b) { return {_mm256_mul_pd(a.v, b.v)}; }

// c - a b with a b exact (ExactProduct in lanes.hpp): one fused operation,
// rounded once as the difference alone is.
KELMORA_INLINE Double4 operator-(Double4 c, ExactProduct<Double4> p) { return {_mm256_fnmadd_pd(p.a.v, p.b.v, c.v)}; }

// c - a b and a b - c rounded once, a b not exact (FusedProduct in
// exp_fma_kernel.hpp).
KELMORA_INLINE Double4 operator-(Double4 c, FusedProduct<Double4> p) { return {_mm256_fnmadd_pd(p.a.v, p.b.v, c.v)}; }
KELMORA_INLINE Double4 operator-(FusedProduct<Double4> p, Double4 c) { return {_mm256_fmsub_pd(p.a.v, p.b.v, c.v)}; }

// a b + c rounded once: the kernels' multiply-adds (mul_add).
KELMORA_INLINE Double4 mul_add(Double4 a, Double4 b, Double4 c) { return {_mm256_fmadd_pd(a.v, b.v, c.v)}; }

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
    // n as a double by rounding z toward zero, beside the conversion to
    // integers that gives j and k: the value of the conversion back from
    // the integers (but -0 where z is in (-1, 0), which no sum n enters can
    // tell from +0), sooner on the chain that t and r start.
    const __m128i n = _mm256_cvttpd_epi32(z.v);  // truncation, whatever the mode
    const __m256d nd = _mm256_round_pd(z.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    return {{nd}, _mm_and_si128(n, _mm_set1_epi32(255)), _mm_srai_epi32(n, 8)};
}

// The table of both fused kernels (exp_fma_kernel.hpp): one double-double
// per entry, (hi, lo) = (hi1 + hi2, lo) of kPow2, 16 bytes. hi1 + hi2 is a
// double (RN(2^(j/256)), hi2 being its bits below hi1's 27), so the sum is
// exact; the compiler checks it for every entry, hi - hi1 giving hi2 back.
struct alignas(16) PairTableEntry {
    double hi, lo;
};
struct PairTable {
    PairTableEntry e[tables::kTableSize];
};

constexpr PairTable paired(const tables::PowerOfTwo* table) {
    PairTable t{};
    for (int j = 0; j < tables::kTableSize; ++j) t.e[j] = {table[j].hi1 + table[j].hi2, table[j].lo};
    return t;
}
constexpr PairTable kPairPow2 = paired(tables::kPow2);

constexpr bool sums_exact(const PairTable& t, const tables::PowerOfTwo* table) {
    for (int j = 0; j < tables::kTableSize; ++j)
        if (t.e[j].hi - table[j].hi1 != table[j].hi2) return false;
    return true;
}
static_assert(sums_exact(kPairPow2, tables::kPow2), "hi1 + hi2 is not a double");

// Four entries (hi, lo): each one aligned 16-byte load, two of them inserted
// into the upper halves, then one unpack each for hi and lo.
KELMORA_INLINE PairEntry<Double4> lookup_pair(const IntegerPart<Double4>& r) {
    const double* base = &kPairPow2.e[0].hi;
    const __m128i at = _mm_slli_epi32(r.j, 1);  // entry j starts 2 j doubles in
    const std::uint64_t j01 = std::uint64_t(_mm_cvtsi128_si64(at)), j23 = std::uint64_t(_mm_extract_epi64(at, 1));
    const auto row = [&](std::uint64_t offset) { return _mm_load_pd(base + (offset & 0xffffffffu)); };
    const __m256d e02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(j01)), row(j23), 1);              // hi0 lo0 hi2 lo2
    const __m256d e13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(row(j01 >> 32)), row(j23 >> 32), 1);  // hi1 lo1 hi3 lo3
    return {{_mm256_unpacklo_pd(e02, e13)}, {_mm256_unpackhi_pd(e02, e13)}};
}

// 2^k from its bits, (k + 1023) << 52 in each 64-bit lane.
KELMORA_INLINE Double4 scale_of(const IntegerPart<Double4>& r) {
    const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(r.k, _mm_set1_epi32(1023)));
    return {_mm256_castsi256_pd(_mm256_slli_epi64(biased, 52))};
}

// Eight lanes in two registers: every operation of the kernels done on both
// halves, one after the other. The fast path is one long chain of dependent
// operations (about 40 cycles), and a block of four leaves the processor
// too little independent work to fill its pipelines; two blocks interleaved
// operation by operation give it twice as much.
struct Double8 {
    Double4 a, b;
};

KELMORA_INLINE Double8 operator+(Double8 x, Double8 y) { return {x.a + y.a, x.b + y.b}; }
KELMORA_INLINE Double8 operator-(Double8 x, Double8 y) { return {x.a - y.a, x.b - y.b}; }
KELMORA_INLINE Double8 operator*(Double8 x, Double8 y) { return {x.a * y.a, x.b * y.b}; }
KELMORA_INLINE Double8 operator-(Double8 c, ExactProduct<Double8> p) {
    return {c.a - exact_product(p.a.a, p.b.a), c.b - exact_product(p.a.b, p.b.b)};
}

KELMORA_INLINE Double8 operator-(Double8 c, FusedProduct<Double8> p) {
    return {c.a - fused_product(p.a.a, p.b.a), c.b - fused_product(p.a.b, p.b.b)};
}
KELMORA_INLINE Double8 operator-(FusedProduct<Double8> p, Double8 c) {
    return {fused_product(p.a.a, p.b.a) - c.a, fused_product(p.a.b, p.b.b) - c.b};
}

KELMORA_INLINE Double8 mul_add(Double8 x, Double8 y, Double8 z) { return {mul_add(x.a, y.a, z.a), mul_add(x.b, y.b, z.b)}; }

template <>
struct Lanes<Double8> {
    static constexpr int kCount = 8;
    static double lane(Double8 v, int i) { return i < 4 ? Lanes<Double4>::lane(v.a, i) : Lanes<Double4>::lane(v.b, i - 4); }
    static bool all_equal(Double8 x, Double8 y) {
        return Lanes<Double4>::all_equal(x.a, y.a) & Lanes<Double4>::all_equal(x.b, y.b);
    }
};

template <>
struct IntegerPart<Double8> {
    Double8 n;
    IntegerPart<Double4> a, b;
};

KELMORA_INLINE IntegerPart<Double8> integer_part(Double8 z) {
    const IntegerPart<Double4> a = integer_part(z.a), b = integer_part(z.b);
    return {{a.n, b.n}, a, b};
}

KELMORA_INLINE PairEntry<Double8> lookup_pair(const IntegerPart<Double8>& r) {
    const PairEntry<Double4> a = lookup_pair(r.a), b = lookup_pair(r.b);
    return {{a.hi, b.hi}, {a.lo, b.lo}};
}

KELMORA_INLINE Double8 scale_of(const IntegerPart<Double8>& r) { return {scale_of(r.a), scale_of(r.b)}; }

namespace {

constexpr Double4 all(double c) { return {__m256d{c, c, c, c}}; }

template <class V>
constexpr V broadcast(double c);
template <>
constexpr Double4 broadcast<Double4>(double c) {
    return all(c);
}
template <>
constexpr Double8 broadcast<Double8>(double c) {
    return {all(c), all(c)};
}

// e^x's fused kernel: the reduction's constants and the polynomial of
// exp_kernel.hpp, its own eps.
template <class V>
constexpr FmaConstants<V> exp_fma_set() {
    using namespace tables;
    return {broadcast<V>(kExpInvStep),
            broadcast<V>(kExpStep1),
            broadcast<V>(kExpStep2),
            broadcast<V>(kExpFmaEps),
            {broadcast<V>(kExpPoly[0]), broadcast<V>(kExpPoly[1]), broadcast<V>(kExpPoly[2]),
             broadcast<V>(kExpPoly[3]), broadcast<V>(kExpPoly[4])}};
}
const FmaConstants<Double4> kExpFmaQuad = exp_fma_set<Double4>();
const FmaConstants<Double8> kExpFmaOct = exp_fma_set<Double8>();

// 10^x's: exp10_kernel.hpp's reduction, its eps, ln 10 as a double-double
// (RN(ln 10) and the rest) and e^x's polynomial, that of exp_kernel.hpp.
template <class V>
constexpr Fma10Constants<V> exp10_fma_set() {
    using namespace tables;
    return {broadcast<V>(kExp10InvStep),
            broadcast<V>(kExp10Step1),
            broadcast<V>(kExp10Step2),
            broadcast<V>(kExp10FmaEps),
            broadcast<V>(kLn10),
            broadcast<V>(kExp10FmaLn10Lo),
            {broadcast<V>(kExpPoly[0]), broadcast<V>(kExpPoly[1]), broadcast<V>(kExpPoly[2]),
             broadcast<V>(kExpPoly[3]), broadcast<V>(kExpPoly[4])}};
}
const Fma10Constants<Double4> kExp10FmaQuad = exp10_fma_set<Double4>();
const Fma10Constants<Double8> kExp10FmaOct = exp10_fma_set<Double8>();

}  // namespace

// The constants reached through a pointer the compiler cannot see through:
// it then reads each as a 32-byte memory operand of the operation that uses
// it, where from a known value it would broadcast the scalar into a register
// first (an instruction more per constant and block, and registers the
// eight-lane loop has too few of).
template <class T>
KELMORA_INLINE const T& unfolded(const T& v) {
    const T* p = &v;
    __asm__("" : "+r"(p));
    return *p;
}

KELMORA_INLINE const FmaConstants<Double4>& exp_fma_constants(Double4) { return unfolded(kExpFmaQuad); }
KELMORA_INLINE const Fma10Constants<Double4>& exp10_fma_constants(Double4) { return unfolded(kExp10FmaQuad); }
KELMORA_INLINE const FmaConstants<Double8>& exp_fma_constants(Double8) { return unfolded(kExpFmaOct); }
KELMORA_INLINE const Fma10Constants<Double8>& exp10_fma_constants(Double8) { return unfolded(kExp10FmaOct); }

namespace {

// The in-range test of each lane: tiny <= |x| <= fast max (NaN fails).
KELMORA_INLINE __m256d within(Double4 x, double lo, double hi) {
    const __m256d a = _mm256_andnot_pd(_mm256_set1_pd(-0.0), x.v);
    return _mm256_and_pd(_mm256_cmp_pd(_mm256_set1_pd(lo), a, _CMP_LE_OQ),
                         _mm256_cmp_pd(a, _mm256_set1_pd(hi), _CMP_LE_OQ));
}

// For 10^x also not a lane whose significand ends in 48 zero bits, as 1 to
// 22 do: 10^k is exact, and the fast path's roundings would raise inexact;
// the scalar form answers it from its exact value. (Other arguments of the
// fast range almost never end so; they take the scalar form too.)
template <bool Ten>
KELMORA_INLINE __m256d in_fast_range(Double4 x) {
    if (!Ten) return within(x, kExpFmaTiny, kExpFmaFastMax);
    const __m256i tail = _mm256_and_si256(_mm256_castpd_si256(x.v), _mm256_set1_epi64x((1LL << 48) - 1));
    const __m256d short_tail = _mm256_castsi256_pd(_mm256_cmpeq_epi64(tail, _mm256_setzero_si256()));
    return _mm256_andnot_pd(short_tail, within(x, kExp10FmaTiny, kExp10FmaFastMax));
}

template <bool Ten, class V>
KELMORA_INLINE bool fast(V x, V& y, bool* decided) {
    return Ten ? exp10_fma_fast(x, y, decided) : exp_fma_fast(x, y, decided);
}

KELMORA_INLINE void store(double* y, Double4 r) { _mm256_storeu_pd(y, r.v); }
KELMORA_INLINE void store(double* y, Double8 r) {
    _mm256_storeu_pd(y, r.a.v);
    _mm256_storeu_pd(y + 4, r.b.v);
}

// The rare rest of a block: the lanes the rounding test left undecided go
// to the accurate path, four at a time.
template <bool Ten, class V>
void undecided(const double* x, double* y, V r, const bool* decided) {
    constexpr int kCount = Lanes<V>::kCount;
    alignas(32) double fast[kCount];
    store(fast, r);
    for (int i = 0; i < kCount; i += 4)
        Ten ? exp10_block_undecided(x + i, y + i, fast + i, decided + i)
            : exp_block_undecided(x + i, y + i, fast + i, decided + i);
}

// One block of four: the fast path when every argument is in its range,
// else the two-lane and scalar forms. The arguments are loaded before the
// results are stored, so x == y is fine.
template <bool Ten>
void block4(const double* x, double* y) {
    const Double4 v{_mm256_loadu_pd(x)};
    if (_mm256_movemask_pd(in_fast_range<Ten>(v)) != 15) {
        Ten ? exp10_block_outside(x, y) : exp_block_outside(x, y);
        return;
    }
    Double4 r;
    bool decided[4];
    if (fast<Ten>(v, r, decided)) return store(y, r);
    undecided<Ten>(x, y, r, decided);
}

// Blocks of eight, then one of four; returns how many elements were done
// (a multiple of four), the rest being left to the two-lane path.
template <bool Ten>
std::size_t blocks(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const Double8 v{{_mm256_loadu_pd(x + i)}, {_mm256_loadu_pd(x + i + 4)}};
        if (_mm256_movemask_pd(_mm256_and_pd(in_fast_range<Ten>(v.a), in_fast_range<Ten>(v.b))) != 15) {
            block4<Ten>(x + i, y + i);
            block4<Ten>(x + i + 4, y + i + 4);
            continue;
        }
        Double8 r;
        bool decided[8];
        if (fast<Ten>(v, r, decided)) {
            store(y + i, r);
            continue;
        }
        undecided<Ten>(x + i, y + i, r, decided);
    }
    if (i + 4 <= n) {
        block4<Ten>(x + i, y + i);
        i += 4;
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
