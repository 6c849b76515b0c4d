// The rare rest of the array forms above the baseline (array_rest.hpp).
#include "array_rest.hpp"

#include "array.hpp"
#include "exp.hpp"

namespace kelmora::math::detail {

// The baseline form is named outright because the dispatching exp_array could pick the fused form
// again, which ends by calling this function, without end.
void exp_rest(const double* x, double* y, std::size_t count) { baseline::exp_array(x, y, count); }
void exp10_rest(const double* x, double* y, std::size_t count) { baseline::exp10_array(x, y, count); }

// exp_accurate is called with no domain check, so each undecided x[i] must already have passed the
// fast range test, as fused_block ensures.
void exp_undecided(const double* x, double* y, const double* fast, const bool* decided, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) y[i] = decided[i] ? fast[i] : exp_accurate(x[i]);
}
void exp10_undecided(const double* x, double* y, const double* fast, const bool* decided, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) y[i] = decided[i] ? fast[i] : exp10_accurate(x[i]);
}

}  // namespace kelmora::math::detail
