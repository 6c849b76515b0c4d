// The array forms of e^x and 10^x (array.hpp): the choice of path, the
// two-lane path, and the rare rest of the four-lane path (blocks with an
// argument outside the fast range, lanes the rounding test left undecided),
// which the four-lane code (array_avx2.cpp) calls out of line. Compiled with
// the library's flags (SSE2).
#include "array.hpp"

#include <atomic>

#if defined(KELMORA_MATH_AVX2)
#include <cpuid.h>
#endif

#include "array_blocks.hpp"
#include "exp.hpp"

namespace kelmora::math {

namespace detail {

namespace {

// The two-lane path: pairs, then the odd element. Each pair's arguments are
// read before its results are written, so x == y is fine.
template <bool Ten>
void pairs(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const Pair p = Ten ? math::exp10(Pair{x[i], x[i + 1]}) : math::exp(Pair{x[i], x[i + 1]});
        y[i] = p.first;
        y[i + 1] = p.second;
    }
    if (i < n) y[i] = Ten ? math::exp10(x[i]) : math::exp(x[i]);
}

}  // namespace

void exp_array_sse2(const double* x, double* y, std::size_t n) { pairs<false>(x, y, n); }
void exp10_array_sse2(const double* x, double* y, std::size_t n) { pairs<true>(x, y, n); }

void exp_block_outside(const double* x, double* y) { pairs<false>(x, y, 4); }
void exp10_block_outside(const double* x, double* y) { pairs<true>(x, y, 4); }

void exp_block_undecided(const double* x, double* y, const double fast[4], const bool decided[4]) {
    for (int i = 0; i < 4; ++i) y[i] = decided[i] ? fast[i] : exp_accurate(x[i]);
}
void exp10_block_undecided(const double* x, double* y, const double fast[4], const bool decided[4]) {
    for (int i = 0; i < 4; ++i) y[i] = decided[i] ? fast[i] : exp10_accurate(x[i]);
}

bool avx2_fma_usable() {
#if defined(KELMORA_MATH_AVX2)
    unsigned a, b, c, d;
    if (!__get_cpuid(1, &a, &b, &c, &d)) return false;
    const unsigned fma = 1u << 12, osxsave = 1u << 27, avx = 1u << 28;
    if ((c & (fma | osxsave | avx)) != (fma | osxsave | avx)) return false;
    // The operating system saves the SSE and the upper AVX halves of the
    // registers on a context switch (XCR0 bits 1 and 2).
    unsigned lo, hi;
    __asm__("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
    (void)hi;
    if ((lo & 6u) != 6u) return false;
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d)) return false;
    return (b & (1u << 5)) != 0;  // AVX2
#else
    return false;
#endif
}

// Which path the arrays take: asked of the processor on the first call.
// Every thread that asks stores the same answer, so a plain atomic without
// ordering suffices.
bool four_lanes_chosen() {
    enum : int { kUnasked = 0, kTwoLanes, kFourLanes };
    static std::atomic<int> chosen{kUnasked};
    int p = chosen.load(std::memory_order_relaxed);
    if (p == kUnasked) {
        p = avx2_fma_usable() ? kFourLanes : kTwoLanes;
        chosen.store(p, std::memory_order_relaxed);
    }
    return p == kFourLanes;
}

}  // namespace detail

void exp_array(const double* x, double* y, std::size_t n) {
#if defined(KELMORA_MATH_AVX2)
    if (detail::four_lanes_chosen()) return detail::exp_array_avx2(x, y, n);
#endif
    detail::exp_array_sse2(x, y, n);
}

void exp10_array(const double* x, double* y, std::size_t n) {
#if defined(KELMORA_MATH_AVX2)
    if (detail::four_lanes_chosen()) return detail::exp10_array_avx2(x, y, n);
#endif
    detail::exp10_array_sse2(x, y, n);
}

}  // namespace kelmora::math
