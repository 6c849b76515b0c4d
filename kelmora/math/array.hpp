// e^x and 10^x over arrays: y[i] = e^x[i] (10^x[i]) for i < n, each result
// the scalar form's (exp.hpp) to the bit: correctly rounded in the caller's
// rounding mode, the same special values, the same rule under
// flush-to-zero. x and y may be the same array (not otherwise overlapping).
//
// Inside, four lanes at a time on processors with AVX2 and FMA whose
// operating system saves the 256-bit registers (CPUID and XGETBV, asked
// once per process: the answer is the same from every thread, kept in an
// atomic without a lock), else two lanes at a time in SSE2. The four-lane
// form has fast paths of its own, written for fused multiply-adds
// (exp_fma_kernel.hpp), with their own proven bounds; both forms round
// correctly, so every result is the same (see docs/numerics.md, "Four
// lanes"). Lanes the rounding test leaves undecided and arguments outside
// the fast range take the scalar paths.
//
// Not used by the host library kelmora, which stays SSE2 and keeps no
// state: a library of its own (kelmora_math_array).
#pragma once

#include <cstddef>

namespace kelmora::math {

void exp_array(const double* x, double* y, std::size_t n);    // y[i] = e^x[i]
void exp10_array(const double* x, double* y, std::size_t n);  // y[i] = 10^x[i]

namespace detail {

// The two ways of evaluating the arrays, for the tests and the bench, which
// compare them on one machine; exp_array chooses between them.
void exp_array_sse2(const double* x, double* y, std::size_t n);
void exp10_array_sse2(const double* x, double* y, std::size_t n);

// Whether the processor has AVX2 and FMA and the operating system saves
// their registers. (False where the four-lane form is not built.)
bool avx2_fma_usable();

// Whether the array forms take four lanes here: avx2_fma_usable(), asked
// once per process. The array library's own four-lane loops follow it too.
bool four_lanes_chosen();

#if defined(KELMORA_MATH_AVX2)
// The four-lane form; call only where avx2_fma_usable().
void exp_array_avx2(const double* x, double* y, std::size_t n);
void exp10_array_avx2(const double* x, double* y, std::size_t n);
#endif

}  // namespace detail

}  // namespace kelmora::math
