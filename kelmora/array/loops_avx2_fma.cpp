// The loops at the AVX2-with-FMA level (levels.hpp): loops.hpp over the four
// lanes of kelmora/math/isa/avx2_fma.hpp, compiled for that set. The loops'
// own arithmetic is never fused (the library's -ffp-contract=off, and
// loops.hpp uses no fused operation of the vocabulary;
// kelmora-test-array-no-fma checks the object); the exponentials they call
// are math's, in another object.
#include "kelmora/math/isa/avx2_fma.hpp"
#include "loops.hpp"

namespace kelmora::array {

using Lanes = math::isa::avx2_fma::Lanes4;

void avx2_fma::loadings(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                        const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp) {
    detail::loadings<Lanes>(n, count, T, P, y, out, c, exp);
}

void avx2_fma::viscosities(std::size_t n, std::int64_t count, const double* T, const double* y,
                           const ViscosityOutputs& out, const ViscosityCoefficients& c, ArrayKernel exp10) {
    detail::viscosities<Lanes>(n, count, T, y, out, c, exp10);
}

}  // namespace kelmora::array
