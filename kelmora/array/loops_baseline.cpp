// The loops at the baseline level (levels.hpp): loops.hpp over the two
// lanes of kelmora/math/isa/baseline.hpp, for every processor.
#include "kelmora/math/isa/baseline.hpp"
#include "loops.hpp"

namespace kelmora::array::detail {

using Lanes = math::isa::baseline::Lanes2;

template void loadings<Lanes>(std::size_t, std::int64_t, const double*, const double*, const double*,
                              const LoadingOutputs&, const LoadingCoefficients&, ArrayKernel);
template void viscosities<Lanes>(std::size_t, std::int64_t, const double*, const double*, const ViscosityOutputs&,
                                 const ViscosityCoefficients&, ArrayKernel);

}  // namespace kelmora::array::detail
