// The array loops' blocked exponentials (kelmora::math's array forms of
// every level this processor supports, over blocks as the loops of
// kelmora/array/loops.hpp call them) give every argument exactly what
// kelmora::math's scalar exp and 10^x give it,
// whatever its place in a block and whatever its neighbours: the published
// hard-to-round arguments (where the rounding test leaves a lane undecided
// and the block finishes it after its loop), arguments outside the fast
// ranges, NaNs and infinities beside ordinary ones, in all four modes.
#include <gtest/gtest.h>

#include <cfenv>
#include <vector>

#include "support/array_paths.hpp"
#include "support/bits.hpp"
#include "float_control.hpp"
#include "support/correct_exp.hpp"
#include "support/exp_arguments.hpp"

namespace km = kelmora::math;
namespace kt = kelmora::test;
namespace kh = kelmora::host;

namespace {

// Every argument of `xs`, taken in blocks of each length up to the largest
// and from each offset of the first block's length, against the scalar form.
template <class Block, class Scalar>
std::size_t differences(const std::vector<double>& xs, Block block, Scalar scalar, const char* what) {
    std::size_t differ = 0;
    // Up to two components of the largest block of the loops (64 states).
    constexpr std::size_t most = 2 * 64;
    double y[most];
    for (std::size_t m = 1; m <= most; m += (m < 5 ? 1 : 9))
        for (std::size_t first = 0; first + m <= xs.size(); first += m) {
            block(xs.data() + first, y, m);
            for (std::size_t i = 0; i < m; ++i) {
                const double want = scalar(xs[first + i]);
                if (!kt::same_bits(y[i], want) && differ++ < 5)
                    ADD_FAILURE() << what << "(" << kt::show(xs[first + i]) << ") in a block of " << m << " is "
                                  << kt::show(y[i]) << ", the scalar form gives " << kt::show(want);
            }
        }
    return differ;
}

TEST(ArrayBlocks, ExponentialsAreTheScalarKernelsInEveryMode) {
    std::vector<double> e = kt::hard_cases(kt::Fn::Exp), t = kt::hard_cases(kt::Fn::Exp10);
    const std::vector<double> re = kt::random_arguments(kt::Fn::Exp, 20000, 3);
    const std::vector<double> rt = kt::random_arguments(kt::Fn::Exp10, 20000, 4);
    // The hard cases interleaved with random arguments, so that undecided
    // lanes share pairs with decided ones and with ones outside the range.
    std::vector<double> xe, xt;
    for (std::size_t i = 0; i < e.size() || i < re.size(); ++i) {
        if (i < e.size()) xe.push_back(e[i]);
        if (i < re.size()) xe.push_back(re[i]);
    }
    for (std::size_t i = 0; i < t.size() || i < rt.size(); ++i) {
        if (i < t.size()) xt.push_back(t[i]);
        if (i < rt.size()) xt.push_back(rt[i]);
    }
    for (const kh::RoundingMode& mode : kh::kRoundingModes) {
        SCOPED_TRACE(mode.name);
        ASSERT_EQ(std::fesetround(mode.fe), 0);
        for (const kt::ArrayPath& p : kt::array_paths()) {
            SCOPED_TRACE(p.name);
            const std::size_t de = differences(xe, p.exp, [](double x) { return km::exp(x); }, "exp");
            const std::size_t dt = differences(xt, p.exp10, [](double x) { return km::exp10(x); }, "exp10");
            EXPECT_EQ(de, 0u);
            EXPECT_EQ(dt, 0u);
        }
        std::fesetround(FE_TONEAREST);
    }
}

}  // namespace
