// The ways kelmora_loading's loops can run on this machine (paths.hpp of
// the array library), for the suites that check each of them, as
// array_paths.hpp gives math's: the path kelmora_loading chooses, the
// two-lane loops, and the four-lane loops where the processor and the
// system allow them. Each has kelmora_loading's signature, for valid
// arguments.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kelmora/array/loading.hpp"
#include "kelmora/array/paths.hpp"

namespace kelmora::test {

using LoadingFn = int (*)(std::size_t, std::int64_t, const double*, const double*, const double*, double*,
                          double*, double*, double*);

struct LoadingPath {
    const char* name;
    LoadingFn loading;
};

inline std::vector<LoadingPath> loading_paths() {
    namespace ka = kelmora::array;
    std::vector<LoadingPath> p{
        {"kelmora_loading", kelmora_loading},
        {"two lanes", [](std::size_t n, std::int64_t count, const double* T, const double* P, const double* y,
                         double* q, double* dT, double* dP, double* dy) {
             ka::detail::loadings_two_lanes(n, count, T, P, y, ka::LoadingOutputs{q, dT, dP, dy});
             return 0;
         }}};
#if defined(KELMORA_MATH_AVX2)
    // One component has the two-lane loops alone.
    if (ka::detail::four_lanes_usable())
        p.push_back({"four lanes", [](std::size_t n, std::int64_t count, const double* T, const double* P,
                                      const double* y, double* q, double* dT, double* dP, double* dy) {
                         const ka::LoadingOutputs out{q, dT, dP, dy};
                         if (count == 2)
                             ka::detail::loadings_four_lanes(n, T, P, y, out);
                         else
                             ka::detail::loadings_two_lanes(n, count, T, P, y, out);
                         return 0;
                     }});
#endif
    return p;
}

}  // namespace kelmora::test
