// The four-lane loops of kelmora_viscosity for two components
// (viscosity.hpp): a block's 1/T four to a 256-bit division, its arguments
// two states to a register, and its states finished four at a time, the
// products of each component in one register and the states' sums in the
// lanes of another. Every lane does the operations of the two-lane loops
// (viscosity_lanes.cpp, viscosity_state.hpp) in their order, so the bits are
// theirs. Compiled for AVX2 by the functions' target attribute alone, not
// for FMA, so that nothing here can be fused; the rest of the file's flags
// are the library's. Run only where paths.hpp allows it.
#include <algorithm>

#include "../math/exp_tables.hpp"
#include "../props/viscosity.hpp"
#include "blocks.hpp"
#include "lanes4.hpp"
#include "viscosity.hpp"
#include "viscosity_state.hpp"

namespace kelmora::array {
namespace {

using namespace lanes4;
namespace vis = props::viscosity;
using data::KILO;
using data::VISA;

// sum_j a(j) b(j) from 0.0 in component order for four states, from the
// products a(j) b(j) of states 1, 2 (p) and 3, 4 (q), in state order.
KELMORA_AVX2 inline __m256d sums(__m256d p, __m256d q) {
    // Component 1's products of states 1, 3, 2, 4, then component 2's.
    const __m256d first = _mm256_unpacklo_pd(p, q), second = _mm256_unpackhi_pd(p, q);
    const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_setzero_pd(), first), second);
    return _mm256_permute4x64_pd(s, 0b11011000);
}

KELMORA_AVX2 void viscosities4(std::size_t n, const double* T, const double* y, const ViscosityOutputs& out) {
    const double rb[2] = {vis::reciprocal_b(0), vis::reciprocal_b(1)};
    const __m256d kilo = _mm256_set1_pd(KILO);
    const __m256d ln10 = _mm256_set1_pd(math::tables::kLn10);
    const __m256d A = _mm256_setr_pd(VISA[0], VISA[1], VISA[0], VISA[1]);
    const __m256d b = _mm256_setr_pd(rb[0], rb[1], rb[0], rb[1]);
    for (std::size_t first = 0; first < n; first += kBlock4) {
        const std::size_t m = std::min(kBlock4, n - first);
        double inv[kBlock4], x[kBlock4 * 2], v[kBlock4 * 2];
        reciprocals4(T + first, m, inv);
        std::size_t k;
        // x(j) = VISA(j) (1/T - 1/VISB(j)): vis::exponent.
        for (k = 0; k + 2 <= m; k += 2)
            _mm256_storeu_pd(x + 2 * k, _mm256_mul_pd(A, _mm256_sub_pd(twice(inv + k), b)));
        for (; k < m; ++k)
            for (int j = 0; j < 2; ++j) x[k * 2 + j] = vis::exponent(j, inv[k], rb[j]);
        exp10_block(x, v, m * 2);
        for (k = 0; k + 4 <= m; k += 4) {
            const std::size_t i = first + k;
            const __m256d v1 = _mm256_loadu_pd(v + 2 * k), v2 = _mm256_loadu_pd(v + 2 * k + 4);
            const __m256d y1 = _mm256_loadu_pd(y + 2 * i), y2 = _mm256_loadu_pd(y + 2 * i + 4);
            // mu = (sum_j v(j) y(j)) KILO
            _mm256_storeu_pd(out.mu + i, _mm256_mul_pd(sums(_mm256_mul_pd(v1, y1), _mm256_mul_pd(v2, y2)), kilo));
            if (out.dT) {
                // -((((sum_j (VISA(j) v(j)) y(j)) KILO) ln10) / T) / T
                const __m256d s = sums(_mm256_mul_pd(_mm256_mul_pd(A, v1), y1), _mm256_mul_pd(_mm256_mul_pd(A, v2), y2));
                const __m256d r = _mm256_loadu_pd(inv + k);
                const __m256d d = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(s, kilo), ln10), r), r);
                _mm256_storeu_pd(out.dT + i, _mm256_xor_pd(d, _mm256_set1_pd(-0.0)));
            }
            if (out.dy) {
                _mm256_storeu_pd(out.dy + 2 * i, _mm256_mul_pd(v1, kilo));
                _mm256_storeu_pd(out.dy + 2 * i + 4, _mm256_mul_pd(v2, kilo));
            }
        }
        for (; k < m; ++k) viscosity_state::finish<2>(v + 2 * k, y + 2 * (first + k), inv[k], first + k, out.mu, out.dT, out.dy);
    }
}

}  // namespace

void detail::viscosities_four_lanes(std::size_t n, const double* T, const double* y, const ViscosityOutputs& out) {
    viscosities4(n, T, y, out);
}

}  // namespace kelmora::array
