// The accurate path of exp and 10^x, and their arguments outside the fast
// paths (NaN, infinities, overflow, underflow, subnormal results). Out of
// line: a rare call.
#pragma once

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

}  // namespace kelmora::math::detail
