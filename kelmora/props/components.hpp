// The component data set: one table per property parameter with one entry
// per component, in component order, and the shared constants. The values
// come from a data set file (data/*.toml); the one the library is built
// with is generated from its file at build time (builtin_data_set.hpp), and
// the array library may read others at run time. Routines index the tables
// from 0 and never past `count`; entries beyond it are not part of the gas.
#pragma once

#include <cstdint>
#include <limits>
#include <type_traits>

namespace kelmora::data {

// The most components a data set may hold: the routines keep one work
// value per component in storage of the call, so the bound is fixed.
inline constexpr std::int64_t kMaxComponents = 16;

struct Table {
    double v[kMaxComponents];
    constexpr double operator[](std::int64_t i) const { return v[i]; }
};

// Units of the tables: MOLWT g/mol; DHADS and ISOHEAT J/mol; CPA to CPD the
// heat-capacity polynomial ((CPA T + CPB) T + CPC) T + CPD in J/(mol K);
// ISOA and ISOB the isotherm's numerator and affinity coefficients; MTCK the
// mass-transfer constant; VISA and VISB the viscosity correlation
// log10(mu / cP) = VISA (1/T - 1/VISB), both in K.
struct DataSet {
    std::int64_t count;
    Table MOLWT, DHADS, CPA, CPB, CPC, CPD, ISOHEAT, ISOA, ISOB, MTCK, VISA, VISB;
    // Enthalpy datum (K), gas constant (J/(mol K)), the reciprocal of the
    // isotherm's reference temperature (1/K) and the mass-transfer factor.
    double TZERO, RGAS, RECIP_TREFISO, MTCFAC;
};

// J -> kJ, and centipoise -> Pa s: a unit factor of the model, not of the
// gas. Applied as a multiplication.
inline constexpr double KILO = 0.001;

// A count above the data set's addresses entries that are not part of the
// gas: the routines then store this quiet NaN instead of evaluating.
inline constexpr bool beyond_tables(const DataSet& ds, std::int64_t ncomp) { return ncomp > ds.count; }
inline constexpr double kNotAvailable = std::numeric_limits<double>::quiet_NaN();

// For a routine that writes one value per component: whether it goes on to
// compute them. A count of zero or below writes nothing; a count past the
// tables fills the places of the data set's components with quiet NaNs and
// reads no input.
inline bool evaluates_components(const DataSet& ds, std::int64_t ncomp, double* out) {
    if (ncomp <= 0) return false;
    if (beyond_tables(ds, ncomp)) {
        for (std::int64_t i = 0; i < ds.count; ++i) out[i] = kNotAvailable;
        return false;
    }
    return true;
}

// Calls body(C) with the count: a compile-time constant for one and two
// components (the loops then unroll as they do for a gas of two), the count
// itself for any other.
template <class Body>
inline void with_count(std::int64_t count, Body body) {
    if (count == 2)
        body(std::integral_constant<std::int64_t, 2>{});
    else if (count == 1)
        body(std::integral_constant<std::int64_t, 1>{});
    else
        body(count);
}

}  // namespace kelmora::data
