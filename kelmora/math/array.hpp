// e^x and 10^x over arrays: y[i] = e^x[i] (10^x[i]) for i < n, each result
// the scalar form's (exp.hpp) to the bit: correctly rounded in the caller's
// rounding mode, the same special values, the same rule under
// flush-to-zero. x and y may be the same array (not otherwise overlapping).
//
// Inside, the form of the level that runs (cpu.hpp): two lanes at a time on
// the baseline, four (blocks of eight) with AVX2 and FMA. The four-lane form
// has fast paths of its own, written for fused multiply-adds
// (exp_fma_kernel.hpp), with their own proven bounds; every form rounds
// correctly, so every result is the same (see docs/numerics.md, "Four
// lanes"). Lanes the rounding test leaves undecided and arguments outside
// the fast range take the scalar paths.
//
// Not used by the host library kelmora, which runs the baseline alone: a
// library of its own (kelmora_math_array).
#pragma once

#include <cstddef>

#include "cpu.hpp"

namespace kelmora::math {

void exp_array(const double* x, double* y, std::size_t n);    // y[i] = e^x[i]
void exp10_array(const double* x, double* y, std::size_t n);  // y[i] = 10^x[i]

// The form of each level, by name, for the tests and the bench, which
// compare them on one machine; exp_array runs the one of instruction_set().
namespace baseline {
void exp_array(const double* x, double* y, std::size_t n);
void exp10_array(const double* x, double* y, std::size_t n);
}  // namespace baseline

#if defined(KELMORA_LEVEL_AVX2_FMA)
// Call only where supported_instruction_set() is avx2_fma or above.
namespace avx2_fma {
void exp_array(const double* x, double* y, std::size_t n);
void exp10_array(const double* x, double* y, std::size_t n);
}  // namespace avx2_fma
#endif

}  // namespace kelmora::math
