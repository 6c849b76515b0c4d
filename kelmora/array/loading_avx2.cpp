// The four-lane loops of kelmora_loading for two components (loading.hpp):
// two states to a 256-bit register, both components of each in adjacent
// lanes, so that a block's 1/T take one division per four states and its
// quotients num(j) / (1 + D) and 1/(1 + D) one per two. Every lane does the
// operations of the two-lane loops (loading_lanes.cpp, loading_terms.hpp) in
// their order, so the bits are theirs. Compiled for AVX2 by the functions'
// target attribute alone, not for FMA, so that nothing here can be fused;
// the rest of the file's flags are the library's. Run only where paths.hpp
// allows it.
#include <algorithm>

#include "../props/isotherm.hpp"
#include "blocks.hpp"
#include "lanes4.hpp"
#include "loading.hpp"
#include "loading_terms.hpp"

namespace kelmora::array {
namespace {

using namespace lanes4;
namespace iso = props::isotherm;
using namespace loading_lanes;

// The other component's value in each lane of a state.
KELMORA_AVX2 inline __m256d swapped4(__m256d v) { return _mm256_permute_pd(v, 0b0101); }

KELMORA_AVX2 inline __m256d negated(__m256d v) { return _mm256_xor_pd(v, _mm256_set1_pd(-0.0)); }

// The derivatives of states i and i + 1 (loading_terms.hpp's derivatives2,
// lane for lane) from their factors e, loadings q, h(j) ISOB(j), the
// pressures and 1/T in both lanes of each state, and 1 + D likewise.
KELMORA_AVX2 inline void derivatives4(const data::DataSet& ds, __m256d ev, __m256d qv, __m256d hB, __m256d pv, __m256d yv,
                                      __m256d inv, __m256d E, __m256d r, std::size_t i,
                                      const LoadingOutputs& out) {
    const __m256d one = _mm256_set1_pd(1.0);
    const __m256d A = _mm256_setr_pd(ds.ISOA[0], ds.ISOA[1], ds.ISOA[0], ds.ISOA[1]);
    const __m256d B = _mm256_setr_pd(ds.ISOB[0], ds.ISOB[1], ds.ISOB[0], ds.ISOB[1]);
    const __m256d w = _mm256_div_pd(one, E);
    if (out.dP) {
        const __m256d d = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(ev, yv), A), w), w);
        _mm256_storeu_pd(out.dP + 2 * i, d);
    }
    if (out.dT) {
        const __m256d g = _mm256_add_pd(r, _mm256_mul_pd(swapped4(hB), _mm256_sub_pd(r, swapped4(r))));
        const __m256d d = _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(qv, g), w), inv), inv);
        _mm256_storeu_pd(out.dT + 2 * i, negated(d));
    }
    if (out.dy) {
        const __m256d f = _mm256_mul_pd(ev, pv);
        const __m256d diagonal = _mm256_mul_pd(
            _mm256_mul_pd(_mm256_mul_pd(_mm256_mul_pd(f, A), _mm256_add_pd(one, swapped4(hB))), w), w);
        const __m256d across = negated(_mm256_mul_pd(_mm256_mul_pd(qv, swapped4(_mm256_mul_pd(B, f))), w));
        // Per state dq1/dy1, dq1/dy2, dq2/dy1, dq2/dy2: (diagonal, across)
        // lane 0 and 2, (across, diagonal) lane 1 and 3.
        const __m256d low = _mm256_unpacklo_pd(diagonal, across);
        const __m256d high = _mm256_unpackhi_pd(across, diagonal);
        _mm256_storeu_pd(out.dy + 4 * i, _mm256_permute2f128_pd(low, high, 0x20));
        _mm256_storeu_pd(out.dy + 4 * i + 4, _mm256_permute2f128_pd(low, high, 0x31));
    }
}

KELMORA_AVX2 void loadings4(const data::DataSet& ds, std::size_t n, const double* T, const double* P, const double* y,
                            const LoadingOutputs& out) {
    // The quotients ISOHEAT/RGAS, rounded in the caller's mode as the entry
    // point rounds them.
    const double ratio[2] = {iso::heat_ratio(ds, 0), iso::heat_ratio(ds, 1)};
    const bool any_derivative = out.dT || out.dP || out.dy;
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0);
    const __m256d r = _mm256_setr_pd(ratio[0], ratio[1], ratio[0], ratio[1]);
    const __m256d reference = _mm256_set1_pd(ds.RECIP_TREFISO);
    const __m256d A = _mm256_setr_pd(ds.ISOA[0], ds.ISOA[1], ds.ISOA[0], ds.ISOA[1]);
    const __m256d B = _mm256_setr_pd(ds.ISOB[0], ds.ISOB[1], ds.ISOB[0], ds.ISOB[1]);
    for (std::size_t first = 0; first < n; first += kBlock4) {
        const std::size_t m = std::min(kBlock4, n - first);
        double inv[kBlock4], x[kBlock4 * 2], e[kBlock4 * 2];
        reciprocals4(T + first, m, inv);
        std::size_t k;
        // x(j) = r(j) (1/T - 1/TREF): iso::exponent(r(j), iso::offset(1/T)).
        for (k = 0; k + 2 <= m; k += 2)
            _mm256_storeu_pd(x + 2 * k, _mm256_mul_pd(r, _mm256_sub_pd(twice(inv + k), reference)));
        for (; k < m; ++k) {
            const double c = iso::offset(ds, inv[k]);
            for (int j = 0; j < 2; ++j) x[k * 2 + j] = iso::exponent(ratio[j], c);
        }
        exp_block(x, e, m * 2);
        for (k = 0; k + 2 <= m; k += 2) {
            const std::size_t i = first + k;
            const __m256d ev = _mm256_loadu_pd(e + 2 * k), yv = _mm256_loadu_pd(y + 2 * i), pv = twice(P + i);
            // h(j) = (e(j) P) y(j), num(j) = h(j) ISOA(j); D = (0.0 + h(1)
            // ISOB(1)) + h(2) ISOB(2) in the first lane of each state, then
            // 1 + D in both.
            const __m256d h = _mm256_mul_pd(_mm256_mul_pd(ev, pv), yv);
            const __m256d num = _mm256_mul_pd(h, A), hB = _mm256_mul_pd(h, B);
            const __m256d d = _mm256_add_pd(_mm256_add_pd(zero, hB), swapped4(hB));
            const __m256d E = _mm256_add_pd(one, _mm256_movedup_pd(d));
            const __m256d q = _mm256_div_pd(num, E);
            _mm256_storeu_pd(out.q + 2 * i, q);
            if (any_derivative) derivatives4(ds, ev, q, hB, pv, yv, twice(inv + k), E, r, i, out);
        }
        if (k < m) {  // an odd last state
            const std::size_t i = first + k;
            const Lanes2 ev = load2(e + 2 * k), yv = load2(y + 2 * i);
            const Terms2 t = terms2(ds, ev, P[i], yv);
            const Lanes2 qv = loadings2(t);
            store2(out.q + 2 * i, qv);
            if (any_derivative) derivatives2(ds, t, ev, qv, P[i], yv, inv[k], load2(ratio), i, out);
        }
    }
}

}  // namespace

void detail::loadings_four_lanes(const data::DataSet& ds, std::size_t n, const double* T, const double* P, const double* y,
                                 const LoadingOutputs& out) {
    loadings4(ds, n, T, P, y, out);
}

}  // namespace kelmora::array
