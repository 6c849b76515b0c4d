// kelmora_molecular_weight: the mean molecular weight of many states'
// mixtures, g/mol.
#include <kelmora_array.h>

#include "../props/molecular_weight.hpp"
#include "checks.hpp"

namespace kelmora::array {
namespace {

template <int C>
void molecular_weights(std::size_t n, const double* y, double* mw) {
    for (std::size_t i = 0; i < n; ++i) mw[i] = props::molecular_weight::mean(y + i * C, C);
}

}  // namespace
}  // namespace kelmora::array

extern "C" int kelmora_molecular_weight(size_t n, int64_t count, const double* y, double* mw) {
    using namespace kelmora::array;
    if (const int code = check(n, count, {y, mw})) return code;
    if (count == 1)
        molecular_weights<1>(n, y, mw);
    else
        molecular_weights<2>(n, y, mw);
    return KELMORA_OK;
}
