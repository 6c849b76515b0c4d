// The ways the array library's loops with more than one path (paths.hpp of
// the array library) can run on this machine, for the suites that check
// each of them, as array_paths.hpp gives math's: the path the exported
// function chooses, the two-lane loops, and the four-lane loops where the
// processor and the system allow them (for two components; one component
// has the two-lane loops alone). Each has the exported function's
// signature, for valid arguments.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelmora/array/loading.hpp"
#include "kelmora/array/paths.hpp"
#include "kelmora/array/viscosity.hpp"
#include "kelmora/props/builtin.hpp"

namespace kelmora::test {

using LoadingFn = int (*)(std::size_t, std::int64_t, const double*, const double*, const double*, double*,
                          double*, double*, double*);
using ViscosityFn = int (*)(std::size_t, std::int64_t, const double*, const double*, double*, double*, double*);

struct LoadingPath {
    const char* name;
    LoadingFn loading;
};

struct ViscosityPath {
    const char* name;
    ViscosityFn viscosity;
};

inline std::vector<LoadingPath> loading_paths() {
    namespace ka = kelmora::array;
    std::vector<LoadingPath> p{
        {"kelmora_loading", [](std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                               double* q, double* dT, double* dP, double* dy) {
             return kelmora_loading(nullptr, n, count, T, P, y, q, dT, dP, dy);
         }},
        {"two lanes", [](std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                         double* q, double* dT, double* dP, double* dy) {
             ka::detail::loadings_two_lanes(kelmora::data::kBuiltin, n, count, T, P, y, ka::LoadingOutputs{q, dT, dP, dy});
             return 0;
         }}};
#if defined(KELMORA_MATH_AVX2)
    if (ka::detail::four_lanes_usable())
        p.push_back({"four lanes", [](std::size_t n, std::int64_t count, const double* T, const double* P,
                                      const double* y, double* q, double* dT, double* dP, double* dy) {
                         const ka::LoadingOutputs out{q, dT, dP, dy};
                         if (count == 2)
                             ka::detail::loadings_four_lanes(kelmora::data::kBuiltin, n, T, P, y, out);
                         else
                             ka::detail::loadings_two_lanes(kelmora::data::kBuiltin, n, count, T, P, y, out);
                         return 0;
                     }});
#endif
    return p;
}

inline std::vector<ViscosityPath> viscosity_paths() {
    namespace ka = kelmora::array;
    std::vector<ViscosityPath> p{
        {"kelmora_viscosity", [](std::size_t n, std::int64_t count, const double* T, const double* y, double* mu,
                                 double* dT, double* dy) {
             return kelmora_viscosity(nullptr, n, count, T, y, mu, dT, dy);
         }},
        {"two lanes", [](std::size_t n, std::int64_t count, const double* T, const double* y, double* mu,
                         double* dT, double* dy) {
             ka::detail::viscosities_two_lanes(kelmora::data::kBuiltin, n, count, T, y, ka::ViscosityOutputs{mu, dT, dy});
             return 0;
         }}};
#if defined(KELMORA_MATH_AVX2)
    if (ka::detail::four_lanes_usable())
        p.push_back({"four lanes", [](std::size_t n, std::int64_t count, const double* T, const double* y,
                                      double* mu, double* dT, double* dy) {
                         const ka::ViscosityOutputs out{mu, dT, dy};
                         if (count == 2)
                             ka::detail::viscosities_four_lanes(kelmora::data::kBuiltin, n, T, y, out);
                         else
                             ka::detail::viscosities_two_lanes(kelmora::data::kBuiltin, n, count, T, y, out);
                         return 0;
                     }});
#endif
    return p;
}

}  // namespace kelmora::test
