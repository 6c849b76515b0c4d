// What the array forms of the levels above the baseline hand to the
// baseline code (array_rest.cpp, compiled with the library's ordinary
// flags): the rare rest of a block, by plain pointers only, so that no
// vector type and no inline function crosses between objects compiled for
// different instruction sets.
#pragma once

#include <cstddef>

namespace kelmora::math::detail {

// y[i] from x[i] for i < count when some x[i] lies outside the fast range:
// the two-lane and scalar forms, which take every argument.
void exp_rest(const double* x, double* y, std::size_t count);
void exp10_rest(const double* x, double* y, std::size_t count);

// y[i] = fast[i] where decided[i], else the accurate path's value of x[i],
// for i < count. x may be y: x[i] is read before y[i] is written.
void exp_undecided(const double* x, double* y, const double* fast, const bool* decided, std::size_t count);
void exp10_undecided(const double* x, double* y, const double* fast, const bool* decided, std::size_t count);

}  // namespace kelmora::math::detail
