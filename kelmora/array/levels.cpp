// The coefficients the loops take (levels.hpp), formed from the data set by
// the same arithmetic as the entry points', in the caller's rounding mode.
#include "levels.hpp"

#include "../math/array.hpp"
#include "../math/exp_tables.hpp"
#include "../math/isa/baseline.hpp"
#include "../props/isotherm.hpp"
#include "../props/viscosity.hpp"

namespace kelmora::math::isa::avx2_fma {
struct Lanes4;
}  // namespace kelmora::math::isa::avx2_fma

namespace kelmora::array {

LoadingCoefficients loading_coefficients() {
    namespace iso = props::isotherm;
    return {{iso::heat_ratio(0), iso::heat_ratio(1)},
            {data::ISOA[0], data::ISOA[1]},
            {data::ISOB[0], data::ISOB[1]},
            data::RECIP_TREFISO};
}

ViscosityCoefficients viscosity_coefficients() {
    namespace vis = props::viscosity;
    return {{data::VISA[0], data::VISA[1]}, {vis::reciprocal_b(0), vis::reciprocal_b(1)}, data::KILO,
            math::tables::kLn10};
}

const Level& level_of(math::InstructionSet level) {
    using Baseline = math::isa::baseline::Lanes2;
    static constexpr Level kBaseline{detail::loadings<Baseline>, detail::viscosities<Baseline>,
                                     math::baseline::exp_array, math::baseline::exp10_array};
#if defined(KELMORA_LEVEL_AVX2_FMA)
    // The level's own vocabulary, which only its object may include.
    using Avx2Fma = math::isa::avx2_fma::Lanes4;
    static constexpr Level kAvx2Fma{detail::loadings<Avx2Fma>, detail::viscosities<Avx2Fma>,
                                    math::avx2_fma::exp_array, math::avx2_fma::exp10_array};
    if (level == math::InstructionSet::avx2_fma) return kAvx2Fma;
#endif
    (void)level;
    return kBaseline;
}

}  // namespace kelmora::array
