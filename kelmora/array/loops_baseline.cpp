// The loops at the baseline level (levels.hpp): loops.hpp over the two
// lanes of kelmora/math/isa/baseline.hpp, for every processor.
#include "kelmora/math/isa/baseline.hpp"
#include "loops.hpp"

namespace kelmora::array {

using Lanes = math::isa::baseline::Lanes2;

void baseline::loadings(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                        const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp) {
    detail::loadings<Lanes>(n, count, T, P, y, out, c, exp);
}

void baseline::viscosities(std::size_t n, std::int64_t count, const double* T, const double* y,
                           const ViscosityOutputs& out, const ViscosityCoefficients& c, ArrayKernel exp10) {
    detail::viscosities<Lanes>(n, count, T, y, out, c, exp10);
}

}  // namespace kelmora::array
