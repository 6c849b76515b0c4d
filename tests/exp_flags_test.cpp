// The exception flags that kelmora's e^x and 10^x leave: those IEEE 754 asks
// of a correctly rounded function, in each of the four rounding modes.
// Inexact when the result is not exact; underflow when it is inexact and
// below 2^-1022 (a result that rounds to 2^-1022 from below is a matter of
// tininess after rounding, and is left to its own check); overflow and
// inexact when the value overflows; nothing for the exact results (e^0,
// 10^k for k = 0..22, infinities and NaN in). The flags are read after one
// call from a cleared state, and the caller's raised flags must stay raised.
// The two-lane forms and the array forms (exp_array, exp10_array, on each
// path this machine runs) raise the union of their lanes' flags, and the entry
// points that call the kernels the union of theirs and of the model's own
// arithmetic.
#include <kelmora.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "float_control.hpp"
#include "kelmora/math/exp.hpp"
#include "support/array_paths.hpp"
#include "support/bits.hpp"
#include "support/correct_exp.hpp"
#include "support/exp_arguments.hpp"
#include "support/host_call.hpp"
#include "support/reference.hpp"

namespace kt = kelmora::test;
namespace km = kelmora::math;
namespace kh = kelmora::host;
namespace ref = kelmora::reference;
using kt::Fn;

namespace {

// The five flags of IEEE 754 (not the x86 denormal-operand flag, which
// says nothing about a result).
constexpr int kFlags = FE_INEXACT | FE_UNDERFLOW | FE_OVERFLOW | FE_INVALID | FE_DIVBYZERO;
constexpr int I = FE_INEXACT, U = FE_UNDERFLOW | FE_INEXACT, O = FE_OVERFLOW | FE_INEXACT;

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double dmin_sub = std::numeric_limits<double>::denorm_min();

std::string names(int flags) {
    std::string s;
    const struct {
        int flag;
        const char* name;
    } all[] = {{FE_INEXACT, "inexact"},
               {FE_UNDERFLOW, "underflow"},
               {FE_OVERFLOW, "overflow"},
               {FE_INVALID, "invalid"},
               {FE_DIVBYZERO, "divide-by-zero"}};
    for (const auto& f : all)
        if (flags & f.flag) s += s.empty() ? f.name : std::string(" ") + f.name;
    return s.empty() ? "none" : s;
}

const char* name(Fn f) { return f == Fn::Exp ? "exp" : "exp10"; }

// The flags one call raises from a cleared state (in the mode already set).
// The argument is read through a volatile after the flags are cleared and
// the result stored through one before they are read, so that the call's
// arithmetic happens in between.
int flags_of_scalar(Fn f, double x) {
    volatile double in = x;
    volatile double out;
    std::feclearexcept(kFlags);
    out = f == Fn::Exp ? km::exp(in) : km::exp10(in);
    const int raised = std::fetestexcept(kFlags);
    (void)out;
    return raised;
}

int flags_of_pair(Fn f, double a, double b) {
    volatile double in[2] = {a, b};
    volatile double out[2];
    std::feclearexcept(kFlags);
    const km::Pair p = f == Fn::Exp ? km::exp(km::Pair{in[0], in[1]}) : km::exp10(km::Pair{in[0], in[1]});
    out[0] = p.first;
    out[1] = p.second;
    const int raised = std::fetestexcept(kFlags);
    (void)out;
    return raised;
}

// The flags of one array call over x[0..n) from a cleared state (an
// out-of-line call: its arithmetic lies between the clearing and the test).
int flags_of_array(Fn f, const kt::ArrayPath& path, const double* x, std::size_t n) {
    double y[16];
    std::feclearexcept(kFlags);
    (f == Fn::Exp ? path.exp : path.exp10)(x, y, n);
    return std::fetestexcept(kFlags);
}

bool is_exact_case(Fn f, double x) {
    if (std::isnan(x) || std::isinf(x) || x == 0.0) return true;
    return f == Fn::Exp10 && x >= 0.0 && x <= 22.0 && x == std::floor(x);
}

// The flags IEEE 754 asks for at x, given the correctly rounded value r in
// the current mode; -1 where this rule leaves it open (r = 2^-1022 reached
// from below, where tininess after rounding decides).
int expected_flags(Fn f, double x, double r) {
    // A signalling NaN raises invalid, as the hardware's x + x does.
    if (std::isnan(x)) return (kt::bits_of(x) & 0x0008000000000000ULL) != 0 ? 0 : FE_INVALID;
    if (is_exact_case(f, x)) return 0;
    int flags = FE_INEXACT;
    // Above the threshold the value exceeds 2^1024: every mode overflows,
    // the directed ones to the largest double. Below it only a mode that
    // rounds to infinity does.
    const double overflow = f == Fn::Exp ? km::tables::kExpOverflow : km::tables::kExp10Overflow;
    if (std::isinf(r) || x > overflow) flags |= FE_OVERFLOW;
    const double subnormal = f == Fn::Exp ? km::tables::kExpSubnormal : km::tables::kExp10Subnormal;
    if (r == 0x1p-1022 && x <= subnormal) return -1;
    if (r < 0x1p-1022) flags |= FE_UNDERFLOW;
    return flags;
}

struct FixedCase {
    Fn fn;
    double x;
    int flags;  // in every mode
    const char* what;
};

const std::vector<FixedCase>& fixed_cases() {
    static const std::vector<FixedCase> cases = [] {
        const double qnan = std::numeric_limits<double>::quiet_NaN();
        std::vector<FixedCase> c = {
            {Fn::Exp, 0.0, 0, "e^0"},
            {Fn::Exp, -0.0, 0, "e^-0"},
            {Fn::Exp, inf, 0, "e^inf"},
            {Fn::Exp, -inf, 0, "e^-inf = +0"},
            {Fn::Exp, qnan, 0, "quiet NaN"},
            {Fn::Exp, 0x1p-60, I, "tiny"},
            {Fn::Exp, -0x1p-60, I, "tiny, negative"},
            {Fn::Exp, dmin_sub, I, "subnormal argument"},
            {Fn::Exp, -dmin_sub, I, "subnormal argument, negative"},
            {Fn::Exp, 0x1p-1022, I, "smallest normal argument"},
            {Fn::Exp, km::detail::kExpTiny, I, "lower end of the fast range"},
            {Fn::Exp, 1.0, I, "fast path"},
            {Fn::Exp, -700.0, I, "fast path, small result"},
            {Fn::Exp, km::detail::kExpFastMax, I, "upper end of the fast range"},
            {Fn::Exp, 708.0, I, "beyond the fast range, normal result"},
            {Fn::Exp, -708.0, I, "beyond the fast range, result near 2^-1021.4"},
            {Fn::Exp, -709.0, U, "subnormal result"},
            {Fn::Exp, -720.0, U, "subnormal result, e^-720 = 0x0.0000993b4dc95p-1022"},
            {Fn::Exp, -745.0, U, "smallest subnormal results"},
            {Fn::Exp, -746.0, U, "below half the smallest subnormal"},
            {Fn::Exp, -1e300, U, "far below"},
            {Fn::Exp, 709.0, I, "largest binade"},
            {Fn::Exp, 710.0, O, "overflow"},
            {Fn::Exp, 1e300, O, "far beyond"},
            {Fn::Exp10, 0.0, 0, "10^0"},
            {Fn::Exp10, -0.0, 0, "10^-0"},
            {Fn::Exp10, inf, 0, "10^inf"},
            {Fn::Exp10, -inf, 0, "10^-inf = +0"},
            {Fn::Exp10, qnan, 0, "quiet NaN"},
            {Fn::Exp10, 23.0, I, "10^23, a midpoint"},
            {Fn::Exp10, -1.0, I, "10^-1"},
            {Fn::Exp10, 0.5, I, "short significand"},
            {Fn::Exp10, 2.5, I, "short significand"},
            {Fn::Exp10, 0x1p-60, I, "tiny"},
            {Fn::Exp10, -0x1p-60, I, "tiny, negative"},
            {Fn::Exp10, dmin_sub, I, "subnormal argument: 1 + x, no underflow on the way"},
            {Fn::Exp10, -dmin_sub, I, "subnormal argument, negative"},
            {Fn::Exp10, 0x1p-1040, I, "subnormal argument"},
            {Fn::Exp10, km::detail::kExp10Tiny, I, "lower end of the fast range"},
            {Fn::Exp10, km::detail::kExp10FastMax, I, "upper end of the fast range"},
            {Fn::Exp10, 0.3, I, "fast path"},
            {Fn::Exp10, -300.0, I, "fast path, small result"},
            {Fn::Exp10, 308.0, I, "beyond the fast range, normal result"},
            {Fn::Exp10, -307.5, I, "beyond the fast range, normal result"},
            {Fn::Exp10, -310.0, U, "subnormal result"},
            {Fn::Exp10, -320.0, U, "subnormal result"},
            {Fn::Exp10, -323.5, U, "smallest subnormal results"},
            {Fn::Exp10, -330.0, U, "below half the smallest subnormal"},
            {Fn::Exp10, 309.0, O, "overflow"},
            {Fn::Exp10, 1e300, O, "far beyond"},
        };
        for (int k = 1; k <= 22; ++k) c.push_back({Fn::Exp10, double(k), 0, "10^k, exact"});
        return c;
    }();
    return cases;
}

// A partner lane whose own flags are none, for the two-lane forms.
double exact_partner(Fn f) { return f == Fn::Exp ? 0.0 : 2.0; }

TEST(ExpFlags, EveryArgumentClassInEveryMode) {
    for (int m = 0; m < 4; ++m) {
        std::fesetround(kh::kRoundingModes[m].fe);
        for (const auto& c : fixed_cases()) {
            const int scalar = flags_of_scalar(c.fn, c.x);
            const int pair = flags_of_pair(c.fn, c.x, c.x);
            const int left = flags_of_pair(c.fn, c.x, exact_partner(c.fn));
            const int right = flags_of_pair(c.fn, exact_partner(c.fn), c.x);
            std::fesetround(FE_TONEAREST);
            const std::string where = std::string(name(c.fn)) + "(" + kt::show(c.x) + "), " + c.what + ", rounding " +
                                      kh::kRoundingModes[m].name;
            EXPECT_EQ(names(scalar), names(c.flags)) << where;
            EXPECT_EQ(names(pair), names(c.flags)) << where << ", both lanes";
            EXPECT_EQ(names(left), names(c.flags)) << where << ", first lane beside an exact one";
            EXPECT_EQ(names(right), names(c.flags)) << where << ", second lane beside an exact one";
            // The array forms: the argument in each lane of a block of
            // eight and of four whose other lanes are exact cases, and in
            // every lane of one.
            for (const kt::ArrayPath& path : kt::array_paths())
                for (std::size_t n : {std::size_t(8), std::size_t(4), std::size_t(3)})
                    for (std::size_t lane = 0; lane <= n; ++lane) {
                        double x[8];
                        for (std::size_t i = 0; i < n; ++i) x[i] = lane == n || i == lane ? c.x : exact_partner(c.fn);
                        std::fesetround(kh::kRoundingModes[m].fe);
                        const int array = flags_of_array(c.fn, path, x, n);
                        std::fesetround(FE_TONEAREST);
                        EXPECT_EQ(names(array), names(c.flags))
                            << where << ", " << path.name << " over " << n << ", "
                            << (lane == n ? std::string("every lane") : "lane " + std::to_string(lane));
                    }
            std::fesetround(kh::kRoundingModes[m].fe);
        }
        std::fesetround(FE_TONEAREST);
    }
}

TEST(ExpFlags, TheTableAgreesWithTheRule) {
    // The fixed cases' flags, by the rule from the correctly rounded values
    // (where those are at hand: MPFR, or the fixture's rows).
    if (!kt::have_mpfr()) GTEST_SKIP() << "needs MPFR";
    for (int m = 0; m < 4; ++m) {
        for (const auto& c : fixed_cases()) {
            std::fesetround(kh::kRoundingModes[m].fe);
            const double r = kt::correct(c.fn, c.x);
            std::fesetround(FE_TONEAREST);
            EXPECT_EQ(names(expected_flags(c.fn, c.x, r)), names(c.flags))
                << name(c.fn) << "(" << kt::show(c.x) << ") " << kh::kRoundingModes[m].name;
        }
    }
}

TEST(ExpFlags, SignallingNaNRaisesAtMostInvalid) {
    const double snan = std::numeric_limits<double>::signaling_NaN();
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        EXPECT_EQ(flags_of_scalar(f, snan) & ~FE_INVALID, 0) << name(f);
        EXPECT_EQ(flags_of_pair(f, snan, exact_partner(f)) & ~FE_INVALID, 0) << name(f);
    }
}

// Every argument of xs, in every mode, against the rule: the scalar form,
// and the two-lane form on neighbours (the union of both).
void check_rule(Fn f, const std::vector<double>& xs, const std::vector<std::vector<double>>& want) {
    for (int m = 0; m < 4; ++m) {
        std::vector<int> scalar(xs.size()), pair(xs.size());
        std::fesetround(kh::kRoundingModes[m].fe);
        for (std::size_t i = 0; i < xs.size(); ++i) {
            scalar[i] = flags_of_scalar(f, xs[i]);
            if (i % 2 == 1) pair[i] = flags_of_pair(f, xs[i - 1], xs[i]);
        }
        std::fesetround(FE_TONEAREST);
        int failures = 0, open = 0;
        for (std::size_t i = 0; i < xs.size(); ++i) {
            const int expect = expected_flags(f, xs[i], want[m][i]);
            if (expect < 0) {
                ++open;
                continue;
            }
            if (scalar[i] != expect && ++failures <= 10)
                ADD_FAILURE() << name(f) << "(" << kt::show(xs[i]) << ") rounding " << kh::kRoundingModes[m].name
                              << ": raised " << names(scalar[i]) << ", want " << names(expect);
            if (i % 2 == 1) {
                const int other = expected_flags(f, xs[i - 1], want[m][i - 1]);
                if (other >= 0 && pair[i] != (expect | other) && ++failures <= 10)
                    ADD_FAILURE() << name(f) << "(" << kt::show(xs[i - 1]) << ", " << kt::show(xs[i])
                                  << ") two lanes, rounding " << kh::kRoundingModes[m].name << ": raised " << names(pair[i])
                                  << ", want " << names(expect | other);
            }
        }
        // The array forms over consecutive blocks of eight (four-lane blocks
        // of eight and four, two-lane pairs): the union of the elements'.
        for (const kt::ArrayPath& path : kt::array_paths()) {
            for (std::size_t first = 0; first + 8 <= xs.size(); first += 8) {
                int expect = 0;
                for (std::size_t i = first; i < first + 8 && expect >= 0; ++i) {
                    const int e = expected_flags(f, xs[i], want[m][i]);
                    expect = e < 0 ? -1 : expect | e;
                }
                if (expect < 0) continue;
                std::fesetround(kh::kRoundingModes[m].fe);
                const int raised = flags_of_array(f, path, xs.data() + first, 8);
                std::fesetround(FE_TONEAREST);
                if (raised != expect && ++failures <= 10)
                    ADD_FAILURE() << name(f) << " " << path.name << " from " << kt::show(xs[first]) << ", rounding "
                                  << kh::kRoundingModes[m].name << ": raised " << names(raised) << ", want "
                                  << names(expect);
            }
        }
        EXPECT_EQ(failures, 0) << name(f) << " " << kh::kRoundingModes[m].name << ", of " << xs.size();
        EXPECT_LT(open, 3) << name(f) << ": results of 2^-1022 from below are not that common";
    }
}

std::vector<std::vector<double>> correct_values(Fn f, const std::vector<double>& xs) {
    std::vector<std::vector<double>> want(4);
    for (int m = 0; m < 4; ++m) {
        std::fesetround(kh::kRoundingModes[m].fe);
        for (double x : xs) want[m].push_back(kt::correct(f, x));
        std::fesetround(FE_TONEAREST);
    }
    return want;
}

TEST(ExpFlags, FixtureRowsInEveryMode) {
    // Everywhere, the MPFR run's rows: hard cases (many of them decided by the
    // accurate path), arguments over the whole domain, subnormal results.
    const auto& rows = kt::fixture();
    ASSERT_GT(rows.size(), 10000u);
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        std::vector<double> xs;
        std::vector<std::vector<double>> want(4);
        for (const auto& r : rows) {
            if (r.fn != f) continue;
            xs.push_back(r.x);
            for (int m = 0; m < 4; ++m) want[m].push_back(r.r[m]);
        }
        check_rule(f, xs, want);
    }
}

#if defined(KELMORA_HAVE_MPFR)
TEST(ExpFlags, HardCasesAndRandomArgumentsInEveryMode) {
    for (Fn f : {Fn::Exp, Fn::Exp10}) {
        std::vector<double> xs = kt::hard_cases(f);
        for (double x : kt::random_arguments(f, 200000, 4242 + unsigned(f))) xs.push_back(x);
        check_rule(f, xs, correct_values(f, xs));
    }
}
#endif

TEST(ExpFlags, RaisedFlagsAreNeverCleared) {
    const int singles[] = {FE_INEXACT, FE_UNDERFLOW, FE_OVERFLOW, FE_INVALID, FE_DIVBYZERO, kFlags};
    for (int m = 0; m < 4; ++m) {
        for (const auto& c : fixed_cases()) {
            for (int raise : singles) {
                volatile double in = c.x;
                volatile double out;
                std::fesetround(kh::kRoundingModes[m].fe);
                std::feclearexcept(kFlags);
                std::feraiseexcept(raise);
                const int before = std::fetestexcept(kFlags);
                out = c.fn == Fn::Exp ? km::exp(in) : km::exp10(in);
                const int after = std::fetestexcept(kFlags);
                const km::Pair p = c.fn == Fn::Exp ? km::exp(km::Pair{in, in}) : km::exp10(km::Pair{in, in});
                out = p.first;
                const int after_pair = std::fetestexcept(kFlags);
                std::vector<int> after_array;
                for (const kt::ArrayPath& path : kt::array_paths()) {
                    const double x[8] = {in, in, in, in, in, in, in, in};
                    double y[8];
                    std::feclearexcept(kFlags);
                    std::feraiseexcept(raise);
                    (c.fn == Fn::Exp ? path.exp : path.exp10)(x, y, 8);
                    after_array.push_back(std::fetestexcept(kFlags));
                }
                std::fesetround(FE_TONEAREST);
                std::feclearexcept(kFlags);
                (void)out;
                EXPECT_EQ(names(after), names(before | c.flags))
                    << name(c.fn) << "(" << kt::show(c.x) << ") " << kh::kRoundingModes[m].name << " with "
                    << names(before) << " raised before";
                EXPECT_EQ(names(after_pair), names(before | c.flags)) << "two lanes";
                for (std::size_t i = 0; i < after_array.size(); ++i)
                    EXPECT_EQ(names(after_array[i]), names(before | c.flags)) << kt::array_paths()[i].name;
            }
        }
    }
}

// The entry points that call the kernels, called as a host calls them: the
// flags are the union of the scalar kernels' and of the model's own
// arithmetic, the latter found by doing that arithmetic here (the reference
// evaluation, in the library's order) with the kernels' values given.
struct EntryCase {
    double T;
    const char* what;
};

TEST(ExpFlags, EntryPointsRaiseTheKernelsAndTheModelsFlags) {
    const EntryCase cases[] = {
        {300.0, "process state"},
        {3.0, "isotherm: e^x overflows, the loadings are inf/inf"},
        {0.29, "viscosity: 10^x overflows"},
        {ref::k::visb[0], "viscosity: 10^0 for hydrogen, exact"},
        {1e-300, "both: the exponents overflow"},
    };
    for (int m = 0; m < 4; ++m) {
        for (const auto& c : cases) {
            ref::State s;
            s.T = c.T;
            s.P = 1.5;
            s.y[0] = 0.75;
            s.y[1] = 0.25;
            std::fesetround(kh::kRoundingModes[m].fe);
            // The kernels' values and flags, each from a cleared state.
            double e[2], v[2];
            int kernels_iso = 0, kernels_visc = 0;
            double xi[2], xv[2];
            for (int i = 0; i < 2; ++i) {
                xi[i] = ref::isotherm_exponent(i, s.T);
                xv[i] = ref::viscosity_exponent(i, s.T);
                e[i] = km::exp(xi[i]);
                v[i] = km::exp10(xv[i]);
                kernels_iso |= flags_of_scalar(Fn::Exp, xi[i]);
                kernels_visc |= flags_of_scalar(Fn::Exp10, xv[i]);
            }
            // The model's arithmetic, with those values.
            std::feclearexcept(kFlags);
            {
                volatile double T = s.T;
                ref::State t = s;
                t.T = T;
                volatile double x0 = ref::isotherm_exponent(0, t.T), x1 = ref::isotherm_exponent(1, t.T);
                (void)x0;
                (void)x1;
                const auto out = ref::loadings_from(t, e);
                volatile double keep = out[0] + 0.0 * out[1];
                (void)keep;
            }
            const int model_iso = std::fetestexcept(kFlags);
            std::feclearexcept(kFlags);
            {
                volatile double T = s.T;
                ref::State t = s;
                t.T = T;
                volatile double x0 = ref::viscosity_exponent(0, t.T), x1 = ref::viscosity_exponent(1, t.T);
                (void)x0;
                (void)x1;
                const auto out = ref::viscosity_from(t, v);
                volatile double keep = out[0];
                (void)keep;
            }
            const int model_visc = std::fetestexcept(kFlags);
            std::fesetround(FE_TONEAREST);

            kt::HostCall call;
            call.state(s.T, s.P, {s.y[0], s.y[1]});
            std::fesetround(kh::kRoundingModes[m].fe);
            std::feclearexcept(kFlags);
            const auto loadings = call.run(QUORAX_PUGISOPP, 2);
            const int iso = std::fetestexcept(kFlags);
            std::feclearexcept(kFlags);
            const auto viscosity = call.run(QUORAX_PUGVISC, 1);
            const int visc = std::fetestexcept(kFlags);
            std::fesetround(FE_TONEAREST);
            (void)loadings;
            (void)viscosity;
            const std::string where = std::string(c.what) + ", T = " + kt::show(c.T) + ", " + kh::kRoundingModes[m].name;
            EXPECT_EQ(names(iso), names(kernels_iso | model_iso)) << "QUORAX_PUGISOPP, " << where;
            EXPECT_EQ(names(visc), names(kernels_visc | model_visc)) << "QUORAX_PUGVISC, " << where;
        }
    }
}

}  // namespace
