// The accurate path of exp and 10^x, and their arguments outside the fast
// paths (NaN, infinities, overflow, underflow, subnormal results). Out of
// line: a rare call.
#pragma once

#include "exp_tables.hpp"
#include "fast_path.hpp"

namespace kelmora::math::detail {

// e^x correctly rounded in the caller's mode, for 2^-54 <= |x| and
// tables::kExpUnderflow < x <= tables::kExpOverflow; subnormal results
// included. Integer arithmetic throughout but for the final rounding.
double exp_accurate(double x);
// 10^x likewise, for 2^-56 <= |x| and kExp10Underflow < x <= kExp10Overflow.
double exp10_accurate(double x);

// e^x and 10^x for every argument the fast paths do not take: |x| beyond
// their ranges, and NaN.
double exp_outside(double x);
double exp10_outside(double x);

// The accurate paths' domains (for the tests and the audits, which call
// them directly): the fast path takes kExpTiny <= |x| <= kExpFastMax (NaN
// not); below it the tiny path; the accurate path is correctly rounded on its
// own for kExpTiny <= |x| and kExpUnderflow < x <= kExpOverflow, and takes
// the arguments of that domain beyond the fast range and those whose
// rounding test fails. Likewise for 10^x.
inline bool in_exp_accurate_domain(double x) {
    return !is_exp_tiny(x) && x > tables::kExpUnderflow && x <= tables::kExpOverflow;
}
inline bool in_exp10_accurate_domain(double x) {
    return !is_exp10_tiny(x) && x > tables::kExp10Underflow && x <= tables::kExp10Overflow;
}

}  // namespace kelmora::math::detail
