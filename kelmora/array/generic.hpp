// The loops of the loading and the viscosity for any count of components
// (1 to the data set's), for the counts that have no loops of their own
// (loading_lanes.cpp and viscosity_lanes.cpp take one and two, the four-lane
// loops two). Each block's exponentials are still evaluated together, in one
// call of math's array forms over all its states' arguments.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../props/components.hpp"
#include "loading.hpp"
#include "viscosity.hpp"

namespace kelmora::array::detail {

// count 1 to ds.count, the inputs and the value output given.
void loadings_any_count(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* P,
                        const double* y, const LoadingOutputs& out);
void viscosities_any_count(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T,
                           const double* y, const ViscosityOutputs& out);

}  // namespace kelmora::array::detail
