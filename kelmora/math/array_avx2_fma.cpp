// The array forms of e^x and 10^x at the AVX2-with-FMA level (array.hpp),
// compiled for that set (this file alone; array.cpp calls it only where the
// level runs): array_fused.hpp's loop over the lanes of isa/avx2_fma.hpp,
// with the fast paths of exp_fma_kernel.hpp, written for fused
// multiply-adds, with their own table (one double-double of 2^(j/256) per
// entry), error bounds and rounding test, instantiated for four doubles and
// for eight (two registers). They share the baseline forms' reductions and
// e^x's polynomial coefficients (10^x takes its reduced argument to base e),
// and every result is the baseline form's, all being correctly rounded;
// docs/numerics.md, section 9, "Four lanes", shows it.
//
// Everything this object defines is in namespace avx2_fma or instantiated
// for its lane types, and what it hands back (array_rest.hpp) takes plain
// pointers (tests/avx2_object.cmake checks it).
#include "isa/avx2_fma.hpp"

#include "array.hpp"
#include "array_fused.hpp"

namespace kelmora::math {

void avx2_fma::exp_array(const double* x, double* y, std::size_t n) {
    detail::fused_array<isa::avx2_fma::Lanes8, false>(x, y, n);
}

void avx2_fma::exp10_array(const double* x, double* y, std::size_t n) {
    detail::fused_array<isa::avx2_fma::Lanes8, true>(x, y, n);
}

}  // namespace kelmora::math
