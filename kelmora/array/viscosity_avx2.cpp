// The four-lane loops of kelmora_viscosity for two components
// (viscosity.hpp): a block's 1/T four to a 256-bit division, its arguments
// two states to a register, and its states finished four at a time, the
// products of each component in one register and the states' sums in the
// lanes of another; one loop finishes a block and starts the next. Every
// lane does the operations of the two-lane loops (viscosity_lanes.cpp,
// viscosity_state.hpp) in their order, so the bits are theirs. Compiled for
// AVX2 by the functions' target attribute alone, not for FMA, so that
// nothing here can be fused; the rest of the file's flags are the
// library's. Run only where paths.hpp allows it.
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

// sum_j a(j) b(j) from 0.0 in component order for four states, from the
// products a(j) b(j) of states 1, 2 (p) and 3, 4 (q), in state order.
KELMORA_AVX2 inline __m256d sums(__m256d p, __m256d q) {
    // Component 1's products of states 1, 3, 2, 4, then component 2's.
    const __m256d first = _mm256_unpacklo_pd(p, q), second = _mm256_unpackhi_pd(p, q);
    const __m256d s = _mm256_add_pd(_mm256_add_pd(_mm256_setzero_pd(), first), second);
    return _mm256_permute4x64_pd(s, 0b11011000);
}

KELMORA_AVX2 void viscosities4(const data::DataSet& ds, std::size_t n, const double* T, const double* y, const ViscosityOutputs& out) {
    const double rb[2] = {vis::reciprocal_b(ds, 0), vis::reciprocal_b(ds, 1)};
    const __m256d kilo = _mm256_set1_pd(KILO);
    const __m256d ln10 = _mm256_set1_pd(math::tables::kLn10);
    const __m256d A = _mm256_setr_pd(ds.VISA[0], ds.VISA[1], ds.VISA[0], ds.VISA[1]);
    const __m256d b = _mm256_setr_pd(rb[0], rb[1], rb[0], rb[1]);
    // A block's 1/T (two blocks': the one being finished, the next one
    // being started), its arguments and its 10^x.
    double inv[2][kBlock4], x[kBlock4 * 2], v[kBlock4 * 2];

    // 1/T of the four states from first + k, and from it x(j) = VISA(j)
    // (1/T - 1/VISB(j)) (vis::exponent), two states to a register.
    const auto start4 = [&](std::size_t first, std::size_t k, double* r_out) KELMORA_AVX2 {
        const __m256d r = _mm256_div_pd(_mm256_set1_pd(1.0), _mm256_loadu_pd(T + first + k));
        _mm256_storeu_pd(r_out + k, r);
        _mm256_storeu_pd(x + 2 * k, _mm256_mul_pd(A, _mm256_sub_pd(_mm256_permute4x64_pd(r, 0b01010000), b)));
        _mm256_storeu_pd(x + 2 * k + 4, _mm256_mul_pd(A, _mm256_sub_pd(_mm256_permute4x64_pd(r, 0b11111010), b)));
    };
    // The last states of a block, fewer than four: 1/T one at a time, then
    // their arguments as in the two-lane loops.
    const auto start_rest = [&](std::size_t first, std::size_t k, std::size_t m, double* r_out) KELMORA_AVX2 {
        for (std::size_t j = k; j < m; ++j) r_out[j] = 1.0 / T[first + j];
        for (; k + 2 <= m; k += 2)
            _mm256_storeu_pd(x + 2 * k, _mm256_mul_pd(A, _mm256_sub_pd(twice(r_out + k), b)));
        for (; k < m; ++k)
            for (int j = 0; j < 2; ++j) x[k * 2 + j] = vis::exponent(ds, j, r_out[k], rb[j]);
    };
    // mu, and the derivatives asked for, of the four states from first + k.
    const auto finish4 = [&](std::size_t first, std::size_t k, const double* r_in) KELMORA_AVX2 {
        const std::size_t i = first + k;
        const __m256d v1 = _mm256_loadu_pd(v + 2 * k), v2 = _mm256_loadu_pd(v + 2 * k + 4);
        const __m256d y1 = _mm256_loadu_pd(y + 2 * i), y2 = _mm256_loadu_pd(y + 2 * i + 4);
        // mu = (sum_j v(j) y(j)) KILO
        _mm256_storeu_pd(out.mu + i, _mm256_mul_pd(sums(_mm256_mul_pd(v1, y1), _mm256_mul_pd(v2, y2)), kilo));
        if (out.dT) {
            // -((((sum_j (VISA(j) v(j)) y(j)) KILO) ln10) / T) / T
            const __m256d s = sums(_mm256_mul_pd(_mm256_mul_pd(A, v1), y1), _mm256_mul_pd(_mm256_mul_pd(A, v2), y2));
            const __m256d r = _mm256_loadu_pd(r_in + k);
            const __m256d d = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(s, kilo), ln10), r), r);
            _mm256_storeu_pd(out.dT + i, _mm256_xor_pd(d, _mm256_set1_pd(-0.0)));
        }
        if (out.dy) {
            _mm256_storeu_pd(out.dy + 2 * i, _mm256_mul_pd(v1, kilo));
            _mm256_storeu_pd(out.dy + 2 * i + 4, _mm256_mul_pd(v2, kilo));
        }
    };

    // Each block's states are finished in the same loop that starts the
    // next block's (its divisions beside the finished states' products and
    // sums, and one loop's branches for both), after one call of the 10^x
    // over the block's arguments.
    std::size_t first = 0, m = std::min(kBlock4, n), k;
    int at = 0;
    for (k = 0; k + 4 <= m; k += 4) start4(first, k, inv[at]);
    start_rest(first, k, m, inv[at]);
    while (m > 0) {
        const std::size_t next = first + m, m_next = std::min(kBlock4, n - next);
        const double* r_in = inv[at];
        double* r_out = inv[at ^ 1];
        exp10_block(x, v, m * 2);
        for (k = 0; k + 4 <= m && k + 4 <= m_next; k += 4) {
            finish4(first, k, r_in);
            start4(next, k, r_out);
        }
        const std::size_t both = k;
        for (; k + 4 <= m; k += 4) finish4(first, k, r_in);
        for (; k < m; ++k)
            viscosity_state::finish<2>(ds, v + 2 * k, y + 2 * (first + k), r_in[k], first + k, out.mu, out.dT, out.dy);
        for (k = both; k + 4 <= m_next; k += 4) start4(next, k, r_out);
        start_rest(next, k, m_next, r_out);
        first = next;
        m = m_next;
        at ^= 1;
    }
}

}  // namespace

void detail::viscosities_four_lanes(const data::DataSet& ds, std::size_t n, const double* T, const double* y, const ViscosityOutputs& out) {
    viscosities4(ds, n, T, y, out);
}

}  // namespace kelmora::array
