// kelmora_mass_transfer: the mass-transfer coefficients of many states and
// their pressure derivatives (docs/model.md, "Derivatives"):
//   k(j) = (MTCK(j) / P) MTCFAC,  dk(j)/dP = -k(j) / P
#include <kelmora_array.h>

#include "../props/mass_transfer.hpp"
#include "checks.hpp"
#include "data_set.hpp"

extern "C" int kelmora_mass_transfer(const kelmora_data_set* set, size_t n, int64_t count, const double* P,
                                     double* k, double* dk_dP) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {P, k})) return code;
    with_count(count, [&](auto C) {
        const std::size_t c = static_cast<std::size_t>(C);
        for (std::size_t i = 0; i < n; ++i) {
            const double p = P[i];
            for (std::size_t j = 0; j < c; ++j) {
                const double kj = kelmora::props::mass_transfer::coefficient(ds, std::int64_t(j), p);
                k[i * c + j] = kj;
                if (dk_dP) dk_dP[i * c + j] = -(kj / p);
            }
        }
    });
    return KELMORA_OK;
}
