// The loops of kelmora_viscosity (viscosity.cpp): the mixture viscosity of
// n states and its derivatives, for the interface, which runs the path
// paths.hpp chooses, and for the tests, which run each by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../props/components.hpp"

namespace kelmora::array {

// Where the loops write; a null derivative array is not computed.
struct ViscosityOutputs {
    double* mu;
    double* dT;
    double* dy;
};

namespace detail {

// count 1 or 2 (other counts: generic.hpp), the inputs and mu given
// (kelmora_viscosity checks them).
void viscosities_two_lanes(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* y,
                           const ViscosityOutputs& out);

#if defined(KELMORA_MATH_AVX2)
// Two components; call only where four_lanes_usable() (paths.hpp).
void viscosities_four_lanes(const data::DataSet& ds, std::size_t n, const double* T, const double* y, const ViscosityOutputs& out);
#endif

}  // namespace detail

}  // namespace kelmora::array
