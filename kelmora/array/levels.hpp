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

namespace kelmora::array {

// Where the loops write; a null derivative array is not computed.
struct LoadingOutputs {
    double* q;
    double* dT;
    double* dP;
    double* dy;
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

LoadingCoefficients loading_coefficients();
ViscosityCoefficients viscosity_coefficients();

// count 1 or 2, the inputs and the value outputs given (the exported
// functions check them); exp and exp10 the exponentials the loops call.
#define KELMORA_ARRAY_LOOPS                                                                                     \
    void loadings(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,        \
                  const LoadingOutputs& out, const LoadingCoefficients& c, ArrayKernel exp);                  \
    void viscosities(std::size_t n, std::int64_t count, const double* T, const double* y,                     \
                     const ViscosityOutputs& out, const ViscosityCoefficients& c, ArrayKernel exp10);
namespace baseline {
KELMORA_ARRAY_LOOPS
}  // namespace baseline
#if defined(KELMORA_LEVEL_AVX2_FMA)
// Call only where math::detail::supported_instruction_set() is avx2_fma.
namespace avx2_fma {
KELMORA_ARRAY_LOOPS
}  // namespace avx2_fma
#endif
#undef KELMORA_ARRAY_LOOPS

// One level's loops and exponentials.
struct Level {
    void (*loadings)(std::size_t, std::int64_t, const double*, const double*, const double*, const LoadingOutputs&,
                     const LoadingCoefficients&, ArrayKernel);
    void (*viscosities)(std::size_t, std::int64_t, const double*, const double*, const ViscosityOutputs&,
                        const ViscosityCoefficients&, ArrayKernel);
    ArrayKernel exp, exp10;
};

// The level `level`'s (built into this library: not above
// supported_instruction_set()); level_of(math::instruction_set()) is the
// one the exported functions run.
const Level& level_of(math::InstructionSet level);

}  // namespace kelmora::array
