// The two-lane forms of e^x and 10^x (exp.hpp): their constants, and the
// rare rest of their work.
#include "exp.hpp"

namespace kelmora::math::detail {

namespace {

using Double2 = isa::baseline::Double2;

// The scalar constants in both lanes. Defined here, out of sight of the
// kernels' callers, so that each is one 16-byte operand rather than a
// scalar broadcast at every use.
constexpr KernelConstants<Double2> broadcast(const KernelConstants<double>& c) {
    KernelConstants<Double2> b{};
    b.inv_step = Double2{c.inv_step, c.inv_step};
    b.step1 = Double2{c.step1, c.step1};
    b.step2 = Double2{c.step2, c.step2};
    b.split = Double2{c.split, c.split};
    b.eps = Double2{c.eps, c.eps};
    for (int i = 0; i < 5; ++i) b.poly[i] = Double2{c.poly[i], c.poly[i]};
    return b;
}

}  // namespace

const KernelConstants<Double2> kExpPair = broadcast(kExpScalar);
const KernelConstants<Double2> kExp10Pair = broadcast(kExp10Scalar);

Pair exp_undecided(Pair x, Pair y, const bool decided[2]) {
    return {decided[0] ? y.first : exp_accurate(x.first), decided[1] ? y.second : exp_accurate(x.second)};
}

Pair exp10_undecided(Pair x, Pair y, const bool decided[2]) {
    return {decided[0] ? y.first : exp10_accurate(x.first), decided[1] ? y.second : exp10_accurate(x.second)};
}

Pair exp_outside(Pair x) { return {math::exp(x.first), math::exp(x.second)}; }
Pair exp10_outside(Pair x) { return {math::exp10(x.first), math::exp10(x.second)}; }

}  // namespace kelmora::math::detail
