// The ways exp_array and exp10_array can run on this machine, for the suites
// that check each of them: the path the functions choose, the two-lane path,
// and the four-lane path where the processor and the system support AVX2
// and FMA.
#pragma once

#include <cstddef>
#include <vector>

#include "correct_exp.hpp"
#include "kelmora/math/array.hpp"

namespace kelmora::test {

using ArrayFn = void (*)(const double*, double*, std::size_t);

struct ArrayPath {
    const char* name;
    ArrayFn exp, exp10;
    ArrayFn of(Fn f) const { return f == Fn::Exp ? exp : exp10; }
};

inline std::vector<ArrayPath> array_paths() {
    namespace km = kelmora::math;
    std::vector<ArrayPath> p{{"exp_array", km::exp_array, km::exp10_array},
                             {"two lanes", km::detail::exp_array_sse2, km::detail::exp10_array_sse2}};
#if defined(KELMORA_MATH_AVX2)
    if (km::detail::avx2_fma_usable())
        p.push_back({"four lanes", km::detail::exp_array_avx2, km::detail::exp10_array_avx2});
#endif
    return p;
}

}  // namespace kelmora::test
