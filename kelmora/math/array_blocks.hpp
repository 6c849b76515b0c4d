// What the four-lane path (array_avx2.cpp, compiled for AVX2) hands to the
// library's ordinary code (array.cpp, SSE2) for one block of four
// arguments: plain pointers only, so that no vector type crosses between
// code compiled for different targets.
#pragma once

namespace kelmora::math::detail {

// y[0..3] from x[0..3] when some x[i] lies outside the fast range: the
// two-lane and scalar forms, which take every argument.
void exp_block_outside(const double* x, double* y);
void exp10_block_outside(const double* x, double* y);

// y[i] = fast[i] where decided[i], else the accurate path's value of x[i].
// x may be y: x[i] is read before y[i] is written.
void exp_block_undecided(const double* x, double* y, const double fast[4], const bool decided[4]);
void exp10_block_undecided(const double* x, double* y, const double fast[4], const bool decided[4]);

}  // namespace kelmora::math::detail
