// The loops of kelmora_loading (loading.cpp): the extended-Langmuir
// loadings of n states and their derivatives, for the interface, which runs
// the path paths.hpp chooses, and for the tests, which run each by name.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../props/components.hpp"

namespace kelmora::array {

// Where the loops write; a null derivative array is not computed.
struct LoadingOutputs {
    double* q;
    double* dT;
    double* dP;
    double* dy;
};

namespace detail {

// count 1 or 2 (other counts: generic.hpp), the inputs and q given
// (kelmora_loading checks them).
void loadings_two_lanes(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                        const LoadingOutputs& out);

#if defined(KELMORA_MATH_AVX2)
// Two components; call only where four_lanes_usable() (paths.hpp).
void loadings_four_lanes(const data::DataSet& ds, std::size_t n, const double* T, const double* P, const double* y,
                         const LoadingOutputs& out);
#endif

}  // namespace detail

}  // namespace kelmora::array
