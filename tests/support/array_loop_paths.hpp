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

using LoadingFn = int (*)(std::size_t, std::int64_t, const double*, const double*, const double*, double*,
                          double*, double*, double*);
using ViscosityFn = int (*)(std::size_t, std::int64_t, const double*, const double*, double*, double*, double*);

// A path: the exported function (loops == nullptr), or the loops of one
// level with the exponentials of another.
struct LoopPath {
    std::string name;
    const kelmora::array::Level* loops;
    const kelmora::array::Level* kernels;

    int loading(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y, double* q,
                double* dT, double* dP, double* dy) const {
        namespace ka = kelmora::array;
        if (!loops) return kelmora_loading(nullptr, n, count, T, P, y, q, dT, dP, dy);
        const ka::LoadingOutputs out{q, dT, dP, dy};
        const kelmora::data::DataSet& ds = kelmora::data::kBuiltin;
        if (count > 2)
            ka::detail::loadings_any_count(ds, n, count, T, P, y, out, kernels->exp);
        else
            loops->loadings(n, count, T, P, y, out, ka::loading_coefficients(ds, count), kernels->exp);
        return KELMORA_OK;
    }
    // The column forms, the same way (kelmora_loading_columns, or the
    // level's column loops).
    int loading_columns(std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                        double* q, double* dT, double* dP, double* dy) const {
        namespace ka = kelmora::array;
        if (!loops) return kelmora_loading_columns(nullptr, n, count, T, P, y, q, dT, dP, dy);
        const ka::LoadingOutputs out{q, dT, dP, dy};
        const kelmora::data::DataSet& ds = kelmora::data::kBuiltin;
        if (count > 2)
            ka::detail::loadings_any_count_columns(ds, n, count, T, P, y, out, kernels->exp);
        else
            loops->loadings_columns(n, count, T, P, y, out, ka::loading_coefficients(ds, count), kernels->exp);
        return KELMORA_OK;
    }
    int viscosity_columns(std::size_t n, std::int64_t count, const double* T, const double* y, double* mu,
                          double* dT, double* dy) const {
        namespace ka = kelmora::array;
        if (!loops) return kelmora_viscosity_columns(nullptr, n, count, T, y, mu, dT, dy);
        const ka::ViscosityOutputs out{mu, dT, dy};
        const kelmora::data::DataSet& ds = kelmora::data::kBuiltin;
        if (count > 2)
            ka::detail::viscosities_any_count_columns(ds, n, count, T, y, out, kernels->exp10);
        else
            loops->viscosities_columns(n, count, T, y, out, ka::viscosity_coefficients(ds, count), kernels->exp10);
        return KELMORA_OK;
    }
    int viscosity(std::size_t n, std::int64_t count, const double* T, const double* y, double* mu, double* dT,
                  double* dy) const {
        namespace ka = kelmora::array;
        if (!loops) return kelmora_viscosity(nullptr, n, count, T, y, mu, dT, dy);
        const ka::ViscosityOutputs out{mu, dT, dy};
        const kelmora::data::DataSet& ds = kelmora::data::kBuiltin;
        if (count > 2)
            ka::detail::viscosities_any_count(ds, n, count, T, y, out, kernels->exp10);
        else
            loops->viscosities(n, count, T, y, out, ka::viscosity_coefficients(ds, count), kernels->exp10);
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
