// The ways exp_array and exp10_array can run on this machine, for the suites
// that check each of them: the form the functions choose, and the form of
// every level this build has and this processor supports, by name.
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

// Every level's forms, whether or not this processor supports them.
inline std::vector<ArrayPath> level_forms() {
    namespace km = kelmora::math;
    std::vector<ArrayPath> p{{"baseline", km::baseline::exp_array, km::baseline::exp10_array}};
#if defined(KELMORA_LEVEL_AVX2_FMA)
    p.push_back({"avx2-fma", km::avx2_fma::exp_array, km::avx2_fma::exp10_array});
#endif
    return p;
}

inline std::vector<ArrayPath> array_paths() {
    namespace km = kelmora::math;
    std::vector<ArrayPath> p{{"exp_array", km::exp_array, km::exp10_array}};
    const std::vector<ArrayPath> levels = level_forms();
    const int supported = static_cast<int>(km::detail::supported_instruction_set());
    for (int level = 0; level <= supported; ++level) p.push_back(levels[level]);
    return p;
}

}  // namespace kelmora::test
