// The component data set of the hydrogen (1) / nitrogen (2) gas.
// Every table holds one entry per component, hydrogen first; routines index
// them from 0. Several values were tabulated in single precision: they are
// written as float literals widened to double, so the stored double is the
// float nearest the decimal (28.013f is 28.01300048828125), never the decimal
// itself. The results of every routine depend on these exact values.
#pragma once

#include <cstdint>
#include <limits>

namespace kelmora::data {

// The gas has two components; a count above this addresses entries that do
// not exist.
inline constexpr std::int64_t kComponents = 2;

struct Table {
    double v[kComponents];
    constexpr double operator[](std::int64_t i) const { return v[i]; }
};

// Molecular weight, g/mol.                      28.01300048828125
inline constexpr Table MOLWT{{2.0, static_cast<double>(28.013f)}};

// Heat of adsorption, J/mol (negative: heat released).
inline constexpr Table DHADS{{-7140.0, -21000.0}};

// Heat-capacity polynomial in T (K), J/(mol K):
//   c = ((CPA T + CPB) T + CPC) T + CPD
inline constexpr Table CPA{{7.645e-09, -1.168e-08}};
inline constexpr Table CPB{{-1.38e-05, 2.679e-05}};
inline constexpr Table CPC{{0.009273, -0.01356}};
//                            27.14299964904785          31.149999618530273
inline constexpr Table CPD{{static_cast<double>(27.143f), static_cast<double>(31.15f)}};

// Isotherm: heat in the van 't Hoff factor (J/mol), numerator coefficient and
// affinity. Hydrogen's affinity is zero, so it takes no part in competition.
inline constexpr Table ISOHEAT{{7140.0, 21000.0}};
inline constexpr Table ISOA{{1.5625e-05, 0.00044643}};
inline constexpr Table ISOB{{0.0, 0.16}};

// Mass-transfer constant, the same for both components.   2.950000047683716
inline constexpr Table MTCK{{static_cast<double>(2.95f), static_cast<double>(2.95f)}};

// Viscosity correlation log10(mu / cP) = VISA (1/T - 1/VISB).
//                            13.819999694824219          90.30000305175781
inline constexpr Table VISA{{static_cast<double>(13.82f), static_cast<double>(90.3f)}};
//                            5.389999866485596           46.13999938964844
inline constexpr Table VISB{{static_cast<double>(5.39f), static_cast<double>(46.14f)}};

// J -> kJ, and centipoise -> Pa s. Applied as a multiplication.
inline constexpr double KILO = 0.001;
// Enthalpy datum, K.                              273.1499938964844
inline constexpr double TZERO = static_cast<double>(273.15f);
// Gas constant, J/(mol K).                        8.319999694824219
inline constexpr double RGAS = static_cast<double>(8.32f);
// The isotherm's reference temperature of 293 K is held only as its
// reciprocal, computed in single precision (1.0f / 293.0f, widened):
// 0x1.bf583ep-9 = 0.0034129691775888205. The double 1/293 would be
// 0.0034129692832764505 and gives other loadings.
inline constexpr double RECIP_TREFISO = 0x1.bf583ep-9;
// Mass-transfer scale factor.
inline constexpr double MTCFAC = 720.0;

}  // namespace kelmora::data

namespace kelmora::data {

// A count above the two tabulated components cannot be evaluated: the
// routines then store this quiet NaN instead of reading past the tables.
inline constexpr bool beyond_tables(std::int64_t ncomp) { return ncomp > kComponents; }
inline constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

// For a routine that writes one value per component: whether it goes on to
// compute them. A count of zero or below writes nothing; a count past the
// tables fills the two places of the two-component gas with quiet NaNs.
inline bool evaluates_components(std::int64_t ncomp, double* out) {
    if (ncomp <= 0) return false;
    if (beyond_tables(ncomp)) {
        out[0] = kNotAvailable;
        out[1] = kNotAvailable;
        return false;
    }
    return true;
}

}  // namespace kelmora::data
