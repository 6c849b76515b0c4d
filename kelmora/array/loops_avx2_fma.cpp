// The loops at the AVX2-with-FMA level (levels.hpp): loops.hpp over the four
// lanes of kelmora/math/isa/avx2_fma.hpp, compiled for that set. The loops'
// own arithmetic is never fused (the library's -ffp-contract=off, and
// loops.hpp uses no fused operation of the vocabulary;
// kelmora-test-array-no-fma checks the object); the exponentials they call
// are math's, in another object.
#include "kelmora/math/isa/avx2_fma.hpp"
#include "loops.hpp"

namespace kelmora::array::detail {

using Lanes = math::isa::avx2_fma::Lanes4;

template void loadings<Lanes>(std::size_t, std::int64_t, const double*, const double*, const double*,
                              const LoadingOutputs&, const LoadingCoefficients&, ArrayKernel);
template void viscosities<Lanes>(std::size_t, std::int64_t, const double*, const double*, const ViscosityOutputs&,
                                 const ViscosityCoefficients&, ArrayKernel);

}  // namespace kelmora::array::detail
