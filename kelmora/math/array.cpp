// The array forms of e^x and 10^x (array.hpp): the baseline form, and the
// choice of the form by level.
#include "array.hpp"

#include "exp.hpp"

namespace kelmora::math {

namespace baseline {

namespace {

// Pairs, then the odd element. Each pair's arguments are read before its
// results are written, so x == y is fine.
template <bool Ten>
void pairs(const double* x, double* y, std::size_t n) {
    std::size_t i = 0;
    for (; i + 2 <= n; i += 2) {
        const Pair p = Ten ? math::exp10(Pair{x[i], x[i + 1]}) : math::exp(Pair{x[i], x[i + 1]});
        y[i] = p.first;
        y[i + 1] = p.second;
    }
    if (i < n) y[i] = Ten ? math::exp10(x[i]) : math::exp(x[i]);
}

}  // namespace

void exp_array(const double* x, double* y, std::size_t n) { pairs<false>(x, y, n); }
void exp10_array(const double* x, double* y, std::size_t n) { pairs<true>(x, y, n); }

}  // namespace baseline

void exp_array(const double* x, double* y, std::size_t n) {
#if defined(KELMORA_LEVEL_AVX2_FMA)
    if (instruction_set() == InstructionSet::avx2_fma) return avx2_fma::exp_array(x, y, n);
#endif
    baseline::exp_array(x, y, n);
}

void exp10_array(const double* x, double* y, std::size_t n) {
#if defined(KELMORA_LEVEL_AVX2_FMA)
    if (instruction_set() == InstructionSet::avx2_fma) return avx2_fma::exp10_array(x, y, n);
#endif
    baseline::exp10_array(x, y, n);
}

}  // namespace kelmora::math
