// The loops of kelmora_loading and kelmora_viscosity, one instantiation per
// instruction-set level (loops.hpp, written once over the level's lane
// vocabulary): for the exported functions, which run the level
// math::instruction_set() names, and for the tests, which run every level's
// loops with every level's exponentials by name.
//
// What crosses between the levels' objects is plain data: the coefficients
// below (formed by the baseline code, from the data set, in the caller's
// rounding mode) and pointers.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../math/cpu.hpp"
#include "../props/components.hpp"

namespace kelmora::array {

// Where the loops write; a null derivative array is not computed.
struct LoadingOutputs {
    double* q;
    double* dT;
    double* dP;
    double* dy;
};

// The loadings' derivatives with respect to the isotherm's stored
// parameters of each component (the loops of any count compute them).
struct ParameterOutputs {
    double* dA;  // d/dISOA
    double* dB;  // d/dISOB
    double* dH;  // d/dISOHEAT
};

struct ViscosityOutputs {
    double* mu;
    double* dT;
    double* dy;
};

// The isotherm's values per component: ISOHEAT/RGAS (rounded at run time,
// as the entry point rounds it), ISOA, ISOB; and 1/TREF.
struct LoadingCoefficients {
    double ratio[2], a[2], b[2];
    double reciprocal_reference;
};

// The viscosity correlation's: VISA, 1/VISB (formed at run time), and the
// factors KILO and ln 10 of the value and its derivative.
struct ViscosityCoefficients {
    double a[2], reciprocal_b[2];
    double kilo, ln10;
};

// math's array exponentials of one level (math/array.hpp).
using ArrayKernel = void (*)(const double*, double*, std::size_t);

// Of the data set's first count components, count 1 or 2 (the entries of a
// second component are 0 for a count of 1: no quotient is formed that the
// entry points would not form).
LoadingCoefficients loading_coefficients(const data::DataSet& ds, std::int64_t count);
ViscosityCoefficients viscosity_coefficients(const data::DataSet& ds, std::int64_t count);

namespace detail {

// count 1 or 2 (other counts: generic.hpp), the inputs and the value outputs
// given (the exported functions check them); exp and exp10 the exponentials the loops call.
// Written once over a lane vocabulary L (loops.hpp), and instantiated by
// each level's object for its own: loops_baseline.cpp for the baseline's
// two lanes, loops_avx2_fma.cpp for AVX2's four.
template <class L>
void loadings(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
              const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp);
template <class L>
void viscosities(std::size_t n, std::int64_t count, const double* T, const double* y, const ViscosityOutputs& out,
                 const ViscosityCoefficients& c, ArrayKernel exp10);
// The same over the column layout (kelmora_loading_columns): component j of
// state i at y[j*n + i], and the outputs alike.
template <class L>
void loadings_columns(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                      const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp);
template <class L>
void viscosities_columns(std::size_t n, std::int64_t count, const double* T, const double* y,
                         const ViscosityOutputs& out, const ViscosityCoefficients& c, ArrayKernel exp10);

}  // namespace detail

using LoadingLoops = void (*)(std::size_t, std::int64_t, const double*, const double*, const double*,
                              const LoadingOutputs&, const LoadingCoefficients&, ArrayKernel);
using ViscosityLoops = void (*)(std::size_t, std::int64_t, const double*, const double*, const ViscosityOutputs&,
                                const ViscosityCoefficients&, ArrayKernel);

// One level's loops (row and column layouts) and exponentials.
struct Level {
    LoadingLoops loadings;
    ViscosityLoops viscosities;
    LoadingLoops loadings_columns;
    ViscosityLoops viscosities_columns;
    ArrayKernel exp, exp10;
};

// The level `level`'s (built into this library; call its loops only where
// supported_instruction_set() is that level or above);
// level_of(math::instruction_set()) is the one the exported functions run.
const Level& level_of(math::InstructionSet level);

}  // namespace kelmora::array
