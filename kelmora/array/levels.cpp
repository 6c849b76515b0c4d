// The coefficients the loops take (levels.hpp), formed from the data set by
// the same arithmetic as the entry points', in the caller's rounding mode.
#include "levels.hpp"

#include "../math/array.hpp"
#include "../math/exp_tables.hpp"
#include "../math/isa/baseline.hpp"
#include "../props/isotherm.hpp"
#include "../props/viscosity.hpp"

namespace kelmora::math::isa::avx2_fma {
// A declaration is enough here: the type serves only as a template argument that names the level's
// instantiations.
struct Lanes4;
}  // namespace kelmora::math::isa::avx2_fma

namespace kelmora::array {

LoadingCoefficients loading_coefficients(const data::DataSet& ds, std::int64_t count) {
    namespace iso = props::isotherm;
    LoadingCoefficients c{{0.0, 0.0}, {0.0, 0.0}, {0.0, 0.0}, ds.RECIP_TREFISO};
    // The arrays hold two entries, so a count of 3 or more stops after the second component
    // instead of writing past them; a count of 1 leaves entry 1 at 0.0.
    for (std::int64_t j = 0; j < count && j < 2; ++j) {
        c.ratio[j] = iso::heat_ratio(ds, j);
        c.a[j] = ds.ISOA[j];
        c.b[j] = ds.ISOB[j];
    }
    return c;
}

ViscosityCoefficients viscosity_coefficients(const data::DataSet& ds, std::int64_t count) {
    namespace vis = props::viscosity;
    // Positional, in the struct's field order: a, reciprocal_b, kilo, ln10.
    ViscosityCoefficients c{{0.0, 0.0}, {0.0, 0.0}, data::KILO, math::tables::kLn10};
    for (std::int64_t j = 0; j < count && j < 2; ++j) {
        c.a[j] = ds.VISA[j];
        c.reciprocal_b[j] = vis::reciprocal_b(ds, j);
    }
    return c;
}

const Level& level_of(math::InstructionSet level) {
    using Baseline = math::isa::baseline::Lanes2;
    // Entries follow Level's member order. The row and column loops share a pointer type, so
    // swapping them would still compile but read y in the wrong layout. Being static, the table
    // outlives the call and the returned reference stays valid.
    static constexpr Level kBaseline{detail::loadings<Baseline>,         detail::viscosities<Baseline>,
                                     detail::loadings_columns<Baseline>, detail::viscosities_columns<Baseline>,
                                     math::baseline::exp_array,          math::baseline::exp10_array};
#if defined(KELMORA_LEVEL_AVX2_FMA)
    // The level's own vocabulary, which only its object may include.
    using Avx2Fma = math::isa::avx2_fma::Lanes4;
    static constexpr Level kAvx2Fma{detail::loadings<Avx2Fma>,         detail::viscosities<Avx2Fma>,
                                    detail::loadings_columns<Avx2Fma>, detail::viscosities_columns<Avx2Fma>,
                                    math::avx2_fma::exp_array,         math::avx2_fma::exp10_array};
    if (level == math::InstructionSet::avx2_fma) return kAvx2Fma;
#endif
    (void)level;
    // Also the answer for avx2_fma when KELMORA_LEVEL_AVX2_FMA is not defined.
    return kBaseline;
}

}  // namespace kelmora::array
