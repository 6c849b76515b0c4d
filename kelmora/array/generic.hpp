// The loops of the loading and the viscosity for any count of components
// (1 to the data set's), for the counts the loops of the levels do not take
// (levels.hpp: one and two). They run loops.hpp's block loop over the
// baseline's lanes: each block's 1/T in packed divisions, its exponentials in
// one call of the level's array forms over all its states' arguments, then
// each state finished by the scalar arithmetic of the entry points.
#pragma once

#include <cstddef>
#include <cstdint>

#include "../props/components.hpp"
#include "levels.hpp"

namespace kelmora::array::detail {

// count 1 to ds.count, the inputs and the value output given; `par`, when
// given, the derivatives with respect to the isotherm's parameters.
void loadings_any_count(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T, const double* P,
                        const double* y, const LoadingOutputs& out, ArrayKernel exp,
                        const ParameterOutputs* par = nullptr);
void viscosities_any_count(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T,
                           const double* y, const ViscosityOutputs& out, ArrayKernel exp10);
// The same over the column layout (levels.hpp), each state through the row
// layout's arithmetic of one state.
void loadings_any_count_columns(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T,
                                const double* P, const double* y, const LoadingOutputs& out, ArrayKernel exp);
void viscosities_any_count_columns(const data::DataSet& ds, std::size_t n, std::int64_t count, const double* T,
                                   const double* y, const ViscosityOutputs& out, ArrayKernel exp10);

// What the exported functions run for a count: the loops of `loops` (a
// level's) for one and two components, those of any count above, in the
// row or the column layout, with the exponentials exp or exp10 (the tests
// pair every level's loops with every level's exponentials).
void loadings_for_count(const Level& loops, ArrayKernel exp, bool columns, const data::DataSet& ds, std::size_t n,
                        std::int64_t count, const double* T, const double* P, const double* y,
                        const LoadingOutputs& out);
void viscosities_for_count(const Level& loops, ArrayKernel exp10, bool columns, const data::DataSet& ds,
                           std::size_t n, std::int64_t count, const double* T, const double* y,
                           const ViscosityOutputs& out);

}  // namespace kelmora::array::detail
