// The ways the array library's loops (kelmora/array/levels.hpp) can run on
// this machine, for the suites that check each of them: the exported
// function, and every combination of a level's loops with a level's
// exponentials among the levels this build has and this processor
// supports, by name ("baseline loops, avx2-fma exponentials"). Each has the
// exported function's signature, for valid arguments.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kelmora/array/generic.hpp"
#include "kelmora/array/levels.hpp"
#include "kelmora/props/builtin.hpp"

namespace kelmora::test {

// A path: the exported function (loops == nullptr), or the loops of one
// level with the exponentials of another.
struct LoopPath {
    std::string name;
    const kelmora::array::Level* loops;
    const kelmora::array::Level* kernels;

    // The exported function, or the loops of `loops` with the exponentials
    // of `kernels`, in the row or the column layout.
    int loading(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y, double* q,
                double* dT, double* dP, double* dy, bool columns = false) const {
        if (!loops)
            return (columns ? kelmora_loading_columns : kelmora_loading)(nullptr, n, count, T, P, y, q, dT, dP, dy);
        kelmora::array::detail::loadings_for_count(*loops, kernels->exp, columns, kelmora::data::kBuiltin, n, count,
                                                   T, P, y, {q, dT, dP, dy});
        return KELMORA_OK;
    }
    int viscosity(std::size_t n, std::int64_t count, const double* T, const double* y, double* mu, double* dT,
                  double* dy, bool columns = false) const {
        if (!loops)
            return (columns ? kelmora_viscosity_columns : kelmora_viscosity)(nullptr, n, count, T, y, mu, dT, dy);
        kelmora::array::detail::viscosities_for_count(*loops, kernels->exp10, columns, kelmora::data::kBuiltin, n,
                                                      count, T, y, {mu, dT, dy});
        return KELMORA_OK;
    }
};

// The exported function first, then the baseline loops with the baseline
// exponentials, then every other combination.
inline std::vector<LoopPath> loop_paths(const char* exported) {
    namespace km = kelmora::math;
    namespace ka = kelmora::array;
    std::vector<LoopPath> p{{exported, nullptr, nullptr}};
    const int supported = static_cast<int>(km::detail::supported_instruction_set());
    for (int loops = 0; loops <= supported; ++loops)
        for (int kernels = 0; kernels <= supported; ++kernels) {
            const auto l = static_cast<km::InstructionSet>(loops), k = static_cast<km::InstructionSet>(kernels);
            p.push_back({std::string(km::instruction_set_name(l)) + " loops, " + km::instruction_set_name(k) +
                             " exponentials",
                         &ka::level_of(l), &ka::level_of(k)});
        }
    return p;
}

inline std::vector<LoopPath> loading_paths() { return loop_paths("kelmora_loading"); }
inline std::vector<LoopPath> viscosity_paths() { return loop_paths("kelmora_viscosity"); }

}  // namespace kelmora::test
