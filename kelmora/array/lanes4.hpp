// What the four-lane loops (loading_avx2.cpp, viscosity_avx2.cpp) share:
// AVX2 by the functions' target attribute alone, not FMA, so that nothing
// can be fused; blocks of kBlock4 states; a block's 1/T four to a division;
// a value of each of two states spread over both of its lanes. Included only
// by those two files.
#pragma once

#include <immintrin.h>

#include <cstddef>

#define KELMORA_AVX2 __attribute__((target("avx2")))

namespace kelmora::array::lanes4 {

// States per block: more than blocks.hpp's kBlock, since the four-lane
// exponentials finish a block's arguments in less time and the call's own
// cost then weighs more (for the loading 64 states were about 7 % faster
// than 16, 32 to 256 did not differ; for the viscosity 16 and 256 were 2 to
// 3 % slower). A block's 1/T, arguments and factors take 2.5 KiB.
inline constexpr std::size_t kBlock4 = 64;

// r[k] = 1/t[k] for k < m, each rounded once, four to a division.
KELMORA_AVX2 inline void reciprocals4(const double* t, std::size_t m, double* r) {
    const __m256d one = _mm256_set1_pd(1.0);
    std::size_t k = 0;
    for (; k + 4 <= m; k += 4) _mm256_storeu_pd(r + k, _mm256_div_pd(one, _mm256_loadu_pd(t + k)));
    for (; k < m; ++k) r[k] = 1.0 / t[k];
}

// (p[0], p[0], p[1], p[1]): one value of each of two states for both of its
// lanes.
KELMORA_AVX2 inline __m256d twice(const double* p) {
    return _mm256_permute_pd(_mm256_broadcast_pd(reinterpret_cast<const __m128d*>(p)), 0b1100);
}

}  // namespace kelmora::array::lanes4
