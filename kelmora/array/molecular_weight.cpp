// kelmora_molecular_weight: the mean molecular weight of many states'
// mixtures, g/mol.
#include <kelmora_array.h>

#include "../props/molecular_weight.hpp"
#include "checks.hpp"
#include "data_set.hpp"

// Computes one mean molecular weight per state, row by row: state i reads the c values from y + i
// * c, so with two components state 3 takes y[6] and y[7]. A failed check returns its code before
// the loop runs.
extern "C" int kelmora_molecular_weight(const kelmora_data_set* set, size_t n, int64_t count, const double* y,
                                        double* mw) {
    using namespace kelmora::array;
    const kelmora::data::DataSet& ds = values_of(set);
    if (const int code = check(ds, n, count, {y, mw})) return code;
    with_count(count, [&](auto C) {
        const std::size_t c = static_cast<std::size_t>(C);
        for (std::size_t i = 0; i < n; ++i) mw[i] = kelmora::props::molecular_weight::mean(ds, y + i * c, C);
    });
    return KELMORA_OK;
}
