// The two-lane forms of e^x and 10^x (exp.hpp): their constants, and the
// rare rest of their work.
#include "exp.hpp"

namespace kelmora::math::detail {

namespace {
// Both lanes get the same bits as the scalar constant, so the two-lane form computes with the
// values the scalar form uses.
constexpr Double2 both(double c) { return Double2{c, c}; }
}  // namespace

// The initialisers are positional and of one type: they must follow the member order of
// KernelConstants, or constants would change places without a compile error.
const KernelConstants<Double2> kExpPair{
    both(kExpScalar.inv_step), both(kExpScalar.step1), both(kExpScalar.step2), both(kExpScalar.split),
    both(kExpScalar.eps),
    {both(kExpScalar.poly[0]), both(kExpScalar.poly[1]), both(kExpScalar.poly[2]), both(kExpScalar.poly[3]),
     both(kExpScalar.poly[4])}};

const KernelConstants<Double2> kExp10Pair{
    both(kExp10Scalar.inv_step), both(kExp10Scalar.step1), both(kExp10Scalar.step2), both(kExp10Scalar.split),
    both(kExp10Scalar.eps),
    {both(kExp10Scalar.poly[0]), both(kExp10Scalar.poly[1]), both(kExp10Scalar.poly[2]),
     both(kExp10Scalar.poly[3]), both(kExp10Scalar.poly[4])}};

// Lanes that passed the rounding test keep y; the others are recomputed from x. With decided =
// {true, false} the result is {y.first, exp_accurate(x.second)}. round_once fills decided only
// when it returns false, so its entries mean nothing after a true return.
Pair exp_undecided(Pair x, Pair y, const bool decided[2]) {
    return {decided[0] ? y.first : exp_accurate(x.first), decided[1] ? y.second : exp_accurate(x.second)};
}

Pair exp10_undecided(Pair x, Pair y, const bool decided[2]) {
    return {decided[0] ? y.first : exp10_accurate(x.first), decided[1] ? y.second : exp10_accurate(x.second)};
}

// No fast-path result is taken over: both lanes are computed afresh, one scalar call each.
Pair exp_outside(Pair x) { return {math::exp(x.first), math::exp(x.second)}; }
Pair exp10_outside(Pair x) { return {math::exp10(x.first), math::exp10(x.second)}; }

}  // namespace kelmora::math::detail
