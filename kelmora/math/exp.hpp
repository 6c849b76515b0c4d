// e^x and 10^x, correctly rounded in each of the four IEEE rounding modes,
// in the caller's mode, for every double x: the same bits on every platform
// and under every x87 setting, since only SSE2 double arithmetic (no fused
// multiply-add) and integer arithmetic are used. No state, no errno, no
// allocation; the floating-point control state is read by no code and
// changed by none (overflow, underflow and subnormal results come from the
// hardware rounding one operation). With flush-to-zero or
// denormals-are-zero set, a normal x with a normal result still gives the
// correctly rounded result: no intermediate value on that path is subnormal.
//
// The exception flags are those of IEEE 754 for a correctly rounded
// function, added to the caller's and never cleared: inexact when the result
// is not exact; underflow when it is inexact and tiny (below 2^-1022 in
// magnitude after rounding, as the hardware detects it); overflow and
// inexact when it overflows; none for the exact results (e^0, 10^k for
// k = 0..22, infinities and quiet NaNs in). A signalling NaN raises invalid.
// The two-lane forms raise the flags of their two results.
//
//   exp(+-0) = 1, exp(+inf) = +inf, exp(-inf) = +0, exp(NaN) = NaN (quiet);
//   results above the largest double are +inf rounding to nearest or
//   upward, the largest double downward or toward zero; likewise 10^x, and
//   10^k is exact for the integers k = 0..22.
//
// The two-lane forms evaluate two arguments at once (one SSE2 register on
// x86-64, the baseline vocabulary of isa/baseline.hpp) and give exactly the
// two scalar results.
#pragma once

#include "accurate.hpp"
#include "exp10_kernel.hpp"
#include "exp_kernel.hpp"

namespace kelmora::math {

// Two arguments, or two results, of the two-lane forms.
struct Pair {
    double first, second;
};

inline double exp(double x) {
    if (!detail::in_exp_fast_range(x)) {
        // |x| < 2^-54: e^x = 1 + x + x^2/2 + ... and 1 + x lie strictly
        // between the same two neighbouring rounding boundaries (1 and
        // 1 + 2^-53, or 1 - 2^-54 and 1), so 1 + x rounds as e^x does.
        if (detail::is_exp_tiny(x)) return 1.0 + x;
        return detail::exp_outside(x);
    }
    double y;
    bool decided[1];
    if (detail::exp_fast<isa::baseline::Lanes1>(x, detail::kExpScalar, y, decided)) return y;
    return detail::exp_accurate(x);
}

inline double exp10(double x) {
    if (!detail::in_exp10_fast_range(x)) {
        // |x| < 2^-56: 10^x - 1 has the sign of x and is below 2^-54.7 in
        // size, and so is x: as for exp, 1 + x rounds as 10^x does (and
        // no product x ln10 underflows for a subnormal x).
        if (detail::is_exp10_tiny(x)) return 1.0 + x;
        return detail::exp10_outside(x);
    }
    if (detail::has_short_significand(x) && detail::is_exact_power_of_ten(x)) return detail::exp10_accurate(x);
    double y;
    bool decided[1];
    if (detail::exp10_fast<isa::baseline::Lanes1>(x, detail::kExp10Scalar, y, decided)) return y;
    return detail::exp10_accurate(x);
}

namespace detail {

// The rare rest of the two-lane forms, out of line so that the fast path
// stays small: lanes the rounding test left undecided, and pairs with an
// argument outside the fast range (or, for 10^x, one that may be an exact
// power of ten), which take the scalar forms lane by lane.
Pair exp_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp10_undecided(Pair x, Pair y, const bool decided[2]);
Pair exp_outside(Pair x);
Pair exp10_outside(Pair x);

// Whether both lanes of a pair take the two-lane fast path.
inline bool both_in_exp_fast_range(double a, double b) { return in_exp_fast_range(a) && in_exp_fast_range(b); }
inline bool both_in_exp10_fast_range(double a, double b) {
    return in_exp10_fast_range(a) && in_exp10_fast_range(b) && !has_short_significand(a) && !has_short_significand(b);
}

}  // namespace detail

namespace detail {

// Both lanes in the fast path, else the scalar forms lane by lane.
template <bool Ten>
inline Pair two_lanes(Pair x) {
    using L = isa::baseline::Lanes2;
    if (!(Ten ? both_in_exp10_fast_range(x.first, x.second) : both_in_exp_fast_range(x.first, x.second)))
        return Ten ? exp10_outside(x) : exp_outside(x);
    const L::V v = L::pack(x.first, x.second);
    L::V y;
    bool decided[2];
    if (Ten ? exp10_fast<L>(v, kExp10Pair, y, decided) : exp_fast<L>(v, kExpPair, y, decided))
        return {L::lane(y, 0), L::lane(y, 1)};
    const Pair fast{L::lane(y, 0), L::lane(y, 1)};
    return Ten ? exp10_undecided(x, fast, decided) : exp_undecided(x, fast, decided);
}

}  // namespace detail

inline Pair exp(Pair x) { return detail::two_lanes<false>(x); }
inline Pair exp10(Pair x) { return detail::two_lanes<true>(x); }

}  // namespace kelmora::math
