// kelmora_mass_transfer: the mass-transfer coefficients of many states and
// their pressure derivatives (docs/model.md, "Derivatives"):
//   k(j) = (MTCK(j) / P) MTCFAC,  dk(j)/dP = -k(j) / P
#include <kelmora_array.h>

#include "../props/mass_transfer.hpp"
#include "checks.hpp"

namespace kelmora::array {
namespace {

template <int C>
void coefficients(std::size_t n, const double* P, double* k, double* dP) {
    for (std::size_t i = 0; i < n; ++i) {
        const double p = P[i];
        for (int j = 0; j < C; ++j) {
            const double kj = props::mass_transfer::coefficient(j, p);
            k[i * C + j] = kj;
            if (dP) dP[i * C + j] = -(kj / p);
        }
    }
}

}  // namespace
}  // namespace kelmora::array

extern "C" int kelmora_mass_transfer(size_t n, int64_t count, const double* P, double* k,
                                     double* dk_dP) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {P, k})) return code;
    if (count == 1)
        coefficients<1>(n, P, k, dk_dP);
    else
        coefficients<2>(n, P, k, dk_dP);
    return KELMORA_OK;
}
