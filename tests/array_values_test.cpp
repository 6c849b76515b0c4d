// The array interface gives, element by element, the bits of the matching
// entry point at the same state and count: over random and edge states
// (T <= 0, P = 0, negative, NaN and infinite inputs, subnormals), in all
// four rounding modes and under flush-to-zero, with and without the
// derivatives asked for, from CreateThread threads on Windows. It refuses a
// bad count and missing arrays and then writes nothing; it leaves the
// floating-point control state as it found it.
#include <kelmora_array.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "support/bits.hpp"
#include "support/entry_points.hpp"
#include "support/array_loop_paths.hpp"
#include "float_control.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace kt = kelmora::test;
namespace ref = kelmora::reference;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Random states over the whole range of doubles and the process range, and
// every combination of a few edge values; `count` > 0 states in all, so that
// the last block of the library's loop is a partial one.
std::vector<ref::State> states(std::size_t count, std::uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double edge_T[] = {0.0, -0.0, -250.0, 1e-310, 1e-300, 5.389999866485596, 46.13999938964844,
                             273.1499938964844, 293.0, 300.0, 1e6, 1e300, kInf, -kInf, kNaN};
    const double edge_P[] = {0.0, -0.0, 5.0, -3.0, 1e-310, 1e300, kInf, kNaN};
    const double edge_y[] = {0.75, 0.25, 0.0, -0.0, 1.0, -0.5, 1e-320, kNaN, kInf, -kInf};
    auto pick = [&](const auto& table) { return table[rng() % std::size(table)]; };
    auto any_double = [&] {
        std::uint64_t b = rng();
        return kt::from_bits(b);
    };
    std::vector<ref::State> out;
    while (out.size() < count) {
        ref::State s;
        switch (out.size() % 4) {
            case 0:  // process states
                s.T = 150.0 + 850.0 * u(rng);
                s.P = 0.1 + 30.0 * u(rng);
                s.y[0] = u(rng);
                s.y[1] = 1.0 - s.y[0];
                break;
            case 1:  // edge values mixed
                s.T = pick(edge_T);
                s.P = pick(edge_P);
                s.y[0] = pick(edge_y);
                s.y[1] = pick(edge_y);
                break;
            case 2:  // wide: exponents beyond the kernels' fast ranges, both signs
                s.T = (u(rng) < 0.5 ? -1.0 : 1.0) * std::exp2(-20.0 + 60.0 * u(rng));
                s.P = (u(rng) < 0.9 ? 1.0 : -1.0) * std::exp2(-40.0 + 80.0 * u(rng));
                s.y[0] = -1.0 + 3.0 * u(rng);
                s.y[1] = -1.0 + 3.0 * u(rng);
                break;
            default:  // any bit pattern
                s.T = any_double();
                s.P = any_double();
                s.y[0] = any_double();
                s.y[1] = any_double();
                break;
        }
        out.push_back(s);
    }
    return out;
}

// The inputs of n states laid out as the array interface takes them.
struct Arrays {
    std::int64_t count;
    std::vector<double> T, P, y;
    Arrays(const std::vector<ref::State>& ss, std::int64_t c) : count(c) {
        for (const auto& s : ss) {
            T.push_back(s.T);
            P.push_back(s.P);
            for (std::int64_t j = 0; j < c; ++j) y.push_back(s.y[j]);
        }
    }
    std::size_t n() const { return T.size(); }
};

// An output array filled with the sentinel.
std::vector<double> filled(std::size_t size) { return std::vector<double>(size, kt::kSentinel); }

// The entry points' results, state after state.
struct EntryResults {
    std::vector<double> mw, h, cp, q, k, mu;
};

EntryResults entry_results(const std::vector<ref::State>& ss, std::int64_t count) {
    EntryResults r;
    auto call = [&](const char* name, const ref::State& s, std::size_t written, std::vector<double>& into) {
        ref::State c = s;
        c.count = count;
        const kt::Packed packed(c);
        for (const auto& e : kt::kEntryPoints)
            if (std::string(e.name) == name) {
                double rout[4] = {kt::kSentinel, kt::kSentinel, kt::kSentinel, kt::kSentinel};
                packed.call(e, rout);
                for (std::size_t j = 0; j < written; ++j) into.push_back(rout[2 + j]);
            }
    };
    const auto per_component = static_cast<std::size_t>(count);
    for (const auto& s : ss) {
        call("QUORAX_PUAVMOLW", s, 1, r.mw);
        call("QUORAX_PUGENTHM", s, 1, r.h);
        call("QUORAX_PUGHCAPMCV", s, 1, r.cp);
        call("QUORAX_PUGISOPP", s, per_component, r.q);
        call("QUORAX_PUGMTC", s, per_component, r.k);
        call("QUORAX_PUGVISC", s, 1, r.mu);
    }
    return r;
}

// The array functions' values at the same states, every derivative asked
// for or none.
EntryResults array_results(const Arrays& a, bool derivatives) {
    const std::size_t n = a.n(), c = static_cast<std::size_t>(a.count);
    EntryResults r{filled(n), filled(n), filled(n), filled(n * c), filled(n * c), filled(n)};
    std::vector<double> d1 = filled(n * c), d2 = filled(n * c), d3 = filled(n * c * c);
    auto d = [&](std::vector<double>& v) { return derivatives ? v.data() : nullptr; };
    EXPECT_EQ(kelmora_molecular_weight(nullptr, n, a.count, a.y.data(), r.mw.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_enthalpy(nullptr, n, a.count, a.T.data(), a.y.data(), r.h.data(), d(d1)), KELMORA_OK);
    EXPECT_EQ(kelmora_heat_capacity(nullptr, n, a.count, a.T.data(), a.y.data(), r.cp.data(), d(d1)), KELMORA_OK);
    EXPECT_EQ(kelmora_loading(nullptr, n, a.count, a.T.data(), a.P.data(), a.y.data(), r.q.data(), d(d1), d(d2),
                              d(d3)),
              KELMORA_OK);
    EXPECT_EQ(kelmora_mass_transfer(nullptr, n, a.count, a.P.data(), r.k.data(), d(d1)), KELMORA_OK);
    EXPECT_EQ(kelmora_viscosity(nullptr, n, a.count, a.T.data(), a.y.data(), r.mu.data(), d(d1), d(d2)), KELMORA_OK);
    return r;
}

// Element-by-element differences, bit for bit, the first few reported. Any
// NaN agrees with any NaN, as everywhere in the suites: a host cannot tell
// payloads apart, and where two NaNs meet in one operation the compiler's
// choice of operand order (which it may swap in either library) decides
// which one survives.
std::size_t compare(const char* what, const std::vector<double>& got, const std::vector<double>& want,
                    const std::vector<ref::State>& ss, std::size_t per_state, bool report,
                    const char* source = "the entry point") {
    std::size_t differ = 0;
    if (got.size() != want.size()) {
        if (report) ADD_FAILURE() << what << ": " << got.size() << " values, expected " << want.size();
        return 1;
    }
    for (std::size_t i = 0; i < got.size(); ++i)
        if (!kt::same_bits(got[i], want[i]) && differ++ < 5 && report) {
            const ref::State& s = ss[i / per_state];
            ADD_FAILURE() << what << "[" << i << "] is " << kt::show(got[i]) << ", " << source << " gives "
                          << kt::show(want[i]) << " at T " << kt::show(s.T) << ", P " << kt::show(s.P)
                          << ", y " << kt::show(s.y[0]) << " " << kt::show(s.y[1]);
        }
    return differ;
}

std::size_t compare_all(const EntryResults& got, const EntryResults& want, const std::vector<ref::State>& ss,
                        std::int64_t count, bool report) {
    const auto c = static_cast<std::size_t>(count);
    return compare("mw", got.mw, want.mw, ss, 1, report) + compare("h", got.h, want.h, ss, 1, report) +
           compare("cp", got.cp, want.cp, ss, 1, report) + compare("q", got.q, want.q, ss, c, report) +
           compare("k", got.k, want.k, ss, c, report) + compare("mu", got.mu, want.mu, ss, 1, report);
}

namespace kh = kelmora::host;

// The four rounding modes, then two of them under flush-to-zero.
struct Setting {
    const char* name;
    int mode;
    bool flush_to_zero;
};

const Setting kSettings[] = {
    {kh::kRoundingModes[0].name, kh::kRoundingModes[0].fe, false},
    {kh::kRoundingModes[1].name, kh::kRoundingModes[1].fe, false},
    {kh::kRoundingModes[2].name, kh::kRoundingModes[2].fe, false},
    {kh::kRoundingModes[3].name, kh::kRoundingModes[3].fe, false},
    {"nearest, flush-to-zero", FE_TONEAREST, true},
    {"upward, flush-to-zero", FE_UPWARD, true},
};

// body() run under one setting: its rounding mode and flush-to-zero set
// before, rounding to nearest without flush-to-zero restored after.
template <class Body>
void under(const Setting& setting, Body body) {
    std::fesetround(setting.mode);
    kh::FlushToZeroSetting saved{};
    if (setting.flush_to_zero) saved = kh::flush_to_zero_on();
    body();
    if (setting.flush_to_zero) kh::restore_flush_to_zero(saved);
    std::fesetround(FE_TONEAREST);
}

// Both libraries under one setting, the array functions with and without
// derivatives; returns the number of differing elements.
std::size_t differences(const std::vector<ref::State>& ss, const Setting& setting, bool report) {
    std::size_t differ = 0;
    for (std::int64_t count : {1, 2}) {
        const Arrays a(ss, count);
        EntryResults want, plain, with;
        bool control_kept = false;
        under(setting, [&] {
            const kh::FloatControl before = kh::float_control();
            want = entry_results(ss, count);
            plain = array_results(a, false);
            with = array_results(a, true);
            control_kept = kh::float_control() == before;
        });
        if (!control_kept) {
            ++differ;
            if (report) ADD_FAILURE() << "the floating-point control state changed";
        }
        differ += compare_all(plain, want, ss, count, report);
        differ += compare_all(with, want, ss, count, report);
    }
    return differ;
}

TEST(ArrayValues, SameBitsAsTheEntryPointsInEveryModeAndUnderFlushToZero) {
    const auto ss = states(4099, 17);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(differences(ss, s, true), 0u);
    }
}

TEST(ArrayValues, SameBitsAsTheEntryPointsOverProcessStatesAlone) {
    // Only process states: every block of the states' exponentials lies in
    // the kernels' fast ranges and takes the array forms' fast path (four
    // lanes where the processor has AVX2 and FMA), rather than the scalar
    // forms that a block with an argument outside the range falls back to.
    const auto mixed = states(4 * 2051, 29);
    std::vector<ref::State> ss;
    for (std::size_t i = 0; i < mixed.size(); i += 4) ss.push_back(mixed[i]);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(differences(ss, s, true), 0u);
    }
}

TEST(ArrayValues, SameBitsForEveryLengthAndOffset) {
    // Each length up to a few blocks and each start inside the arrays: the
    // blocks' partial tails and odd pairings give the same bits.
    const auto all = states(80, 5);
    for (std::size_t first = 0; first < 3; ++first)
        for (std::size_t n = 1; first + n <= all.size(); ++n) {
            const std::vector<ref::State> ss(all.begin() + std::ptrdiff_t(first),
                                             all.begin() + std::ptrdiff_t(first + n));
            ASSERT_EQ(differences(ss, kSettings[0], true), 0u) << "n " << n << " from " << first;
        }
}

// One path of a function's loops over the states: its values without
// derivatives, then with every derivative, and the derivatives.
struct PathRun {
    std::vector<double> plain, values;
    std::vector<std::pair<const char*, std::vector<double>>> derivatives;
};

PathRun run_loading(const kt::LoopPath& path, const Arrays& a) {
    const std::size_t n = a.n(), c = static_cast<std::size_t>(a.count);
    PathRun r{filled(n * c), filled(n * c), {{"dq/dT", filled(n * c)}, {"dq/dP", filled(n * c)}, {"dq/dy", filled(n * c * c)}}};
    path.loading(n, a.count, a.T.data(), a.P.data(), a.y.data(), r.plain.data(), nullptr, nullptr, nullptr);
    path.loading(n, a.count, a.T.data(), a.P.data(), a.y.data(), r.values.data(), r.derivatives[0].second.data(),
                 r.derivatives[1].second.data(), r.derivatives[2].second.data());
    return r;
}

PathRun run_viscosity(const kt::LoopPath& path, const Arrays& a) {
    const std::size_t n = a.n(), c = static_cast<std::size_t>(a.count);
    PathRun r{filled(n), filled(n), {{"dmu/dT", filled(n)}, {"dmu/dy", filled(n * c)}}};
    path.viscosity(n, a.count, a.T.data(), a.y.data(), r.plain.data(), nullptr, nullptr);
    path.viscosity(n, a.count, a.T.data(), a.y.data(), r.values.data(), r.derivatives[0].second.data(),
                   r.derivatives[1].second.data());
    return r;
}

// Every path of a function's loops (support/array_loop_paths.hpp) under one
// setting: the entry point's values (`want` picks them) with and without
// the derivatives asked for, and derivatives of the same bits as the
// baseline loops' with the baseline exponentials (which
// kelmora-test-array-derivatives checks through the exported function
// where that is the path chosen; here every path meets the same bits).
template <class Run, class Want>
std::size_t path_differences(const std::vector<kt::LoopPath>& paths, Run run, Want want,
                             const std::vector<ref::State>& ss, const Setting& setting, bool report) {
    std::size_t differ = 0;
    for (std::int64_t count : {1, 2}) {
        const Arrays a(ss, count);
        std::vector<double> expected;
        std::vector<PathRun> got;
        under(setting, [&] {
            expected = want(entry_results(ss, count));
            for (const auto& path : paths) got.push_back(run(path, a));
        });
        const PathRun& baseline = got[1];
        for (std::size_t p = 0; p < paths.size(); ++p) {
            const std::string name = paths[p].name + ", count " + std::to_string(count) + ": ";
            const std::size_t per_state = expected.size() / ss.size();
            differ += compare((name + "values").c_str(), got[p].plain, expected, ss, per_state, report);
            differ += compare((name + "values with derivatives").c_str(), got[p].values, expected, ss, per_state,
                              report);
            for (std::size_t d = 0; d < got[p].derivatives.size(); ++d) {
                const auto& [what, values] = got[p].derivatives[d];
                differ += compare((name + what).c_str(), values, baseline.derivatives[d].second, ss,
                                  values.size() / ss.size(), report, "the baseline loops");
            }
        }
    }
    return differ;
}

std::size_t loop_path_differences(const std::vector<ref::State>& ss, const Setting& setting, bool report) {
    return path_differences(kt::loading_paths(), run_loading, [](const EntryResults& e) { return e.q; }, ss, setting,
                            report) +
           path_differences(kt::viscosity_paths(), run_viscosity, [](const EntryResults& e) { return e.mu; }, ss,
                            setting, report);
}

TEST(ArrayLoopPaths, EveryPathGivesTheEntryPointsValuesAndTheSameDerivatives) {
    for (const auto& p : kt::loading_paths()) std::printf("loading path: %s\n", p.name.c_str());
    for (const auto& p : kt::viscosity_paths()) std::printf("viscosity path: %s\n", p.name.c_str());
    const auto mixed = states(4099, 41);
    std::vector<ref::State> process;
    for (std::size_t i = 0; i < mixed.size(); i += 4) process.push_back(mixed[i]);
    for (const Setting& s : kSettings) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(loop_path_differences(mixed, s, true), 0u);
        EXPECT_EQ(loop_path_differences(process, s, true), 0u) << "process states";
    }
}

TEST(ArrayLoopPaths, EveryLengthAndOffset) {
    // The loops take 1/T and states a register's worth at a time (two or
    // four), in blocks of 16 or 64: every partial block and every last
    // partial register.
    const auto all = states(140, 43);
    for (std::size_t first = 0; first < 3; ++first)
        for (std::size_t n = 1; first + n <= all.size(); n += (n < 80 ? 1 : 7)) {
            const std::vector<ref::State> ss(all.begin() + std::ptrdiff_t(first),
                                             all.begin() + std::ptrdiff_t(first + n));
            ASSERT_EQ(loop_path_differences(ss, kSettings[2], true), 0u) << "n " << n << " from " << first;
        }
}

TEST(ArrayValues, TheInstructionSetIsTheProcessorsLoweredByTheEnvironment) {
    // The processor's own answer (GCC's run-time test, which asks XGETBV as
    // well) and the variable, against what the library says it runs.
    const char* expected = "baseline";
#if defined(KELMORA_LEVEL_AVX2_FMA)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) expected = "avx2-fma";
#endif
    const char* requested = std::getenv("KELMORA_INSTRUCTION_SET");
    if (requested && std::strcmp(requested, "baseline") == 0) expected = "baseline";
    const char* said = kelmora_instruction_set();
    ASSERT_NE(said, nullptr);
    EXPECT_STREQ(said, expected) << "KELMORA_INSTRUCTION_SET=" << (requested ? requested : "(unset)");
    EXPECT_EQ(kelmora_instruction_set(), said) << "the same static string at every call";
    std::printf("kelmora_instruction_set(): %s (KELMORA_INSTRUCTION_SET %s)\n", said,
                requested ? requested : "unset");
}

TEST(ArrayValues, HeatsOfAdsorptionAreTheEntryPointsValues) {
    for (std::int64_t count : {1, 2}) {
        const ref::State s{300.0, 5.0, {0.75, 0.25}, count};
        double rout[4] = {kt::kSentinel, kt::kSentinel, kt::kSentinel, kt::kSentinel};
        kt::Packed(s).call(kt::kEntryPoints[1], rout);
        ASSERT_STREQ(kt::kEntryPoints[1].name, "QUORAX_PUGDH");
        double dh[3] = {kt::kSentinel, kt::kSentinel, kt::kSentinel};
        ASSERT_EQ(kelmora_heat_of_adsorption(nullptr, count, dh), KELMORA_OK);
        for (std::int64_t j = 0; j < 3; ++j)
            EXPECT_EQ(kt::bits_of(dh[j]), kt::bits_of(j < count ? rout[2 + j] : kt::kSentinel)) << j;
    }
}

// The derivatives where they are undefined or infinite: what IEEE
// arithmetic gives from their formulas (docs/model.md, "Derivatives").
TEST(ArrayDerivativeEdges, ZeroTemperaturesAndPressures) {
    enum Kind { kNaN, kPlusZero, kZero, kMinusInf, kPlusInf };
    auto is = [](double v, Kind k) {
        switch (k) {
            case kNaN: return std::isnan(v);
            case kPlusZero: return kt::bits_of(v) == kt::bits_of(0.0);
            case kZero: return v == 0.0;
            case kMinusInf: return v == -kInf;
            case kPlusInf: return v == kInf;
        }
        return false;
    };
    struct Row {
        double T;
        Kind q, dq_dT, dq_dP, dq_dy, mu, dmu_dT;
    };
    const Row rows[] = {
        // T = +0: the factors overflow and ISOB(1) x infinity is NaN.
        {0.0, kNaN, kNaN, kNaN, kNaN, kPlusInf, kMinusInf},
        // T = -0: the factors vanish; 0 x infinity in each temperature derivative.
        {-0.0, kZero, kNaN, kZero, kZero, kPlusZero, kNaN},
    };
    const double P = 5.0, y[2] = {0.75, 0.25};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.T);
        double q[2], dT[2], dP[2], dy[4], mu, dmu, dmu_dy[2];
        ASSERT_EQ(kelmora_loading(nullptr, 1, 2, &r.T, &P, y, q, dT, dP, dy), KELMORA_OK);
        ASSERT_EQ(kelmora_viscosity(nullptr, 1, 2, &r.T, y, &mu, &dmu, dmu_dy), KELMORA_OK);
        for (int j = 0; j < 2; ++j) {
            EXPECT_TRUE(is(q[j], r.q)) << kt::show(q[j]);
            EXPECT_TRUE(is(dT[j], r.dq_dT)) << kt::show(dT[j]);
            EXPECT_TRUE(is(dP[j], r.dq_dP)) << kt::show(dP[j]);
        }
        for (double d : dy) EXPECT_TRUE(is(d, r.dq_dy)) << kt::show(d);
        EXPECT_TRUE(is(mu, r.mu)) << kt::show(mu);
        EXPECT_TRUE(is(dmu, r.dmu_dT)) << kt::show(dmu);
    }
    // P = +-0: infinite coefficients, and -(k/P) is -infinity either way.
    for (double p : {0.0, -0.0}) {
        double k[2], dk[2];
        ASSERT_EQ(kelmora_mass_transfer(nullptr, 1, 2, &p, k, dk), KELMORA_OK);
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(k[j], std::signbit(p) ? -kInf : kInf);
            EXPECT_EQ(dk[j], -kInf);
        }
    }
}

// ---------------------------------------------------------------------------
// Return codes

struct Buffers {
    std::vector<double> T = std::vector<double>(3, 300.0), P = std::vector<double>(3, 5.0),
                        y = std::vector<double>(6, 0.5);
    std::vector<double> out[4] = {filled(12), filled(12), filled(12), filled(12)};
    bool untouched() const {
        for (const auto& o : out)
            for (double v : o)
                if (kt::bits_of(v) != kt::bits_of(kt::kSentinel)) return false;
        return true;
    }
};

// One array function called with the buffers; a NULL where `missing` names
// the argument (0 T, 1 P, 2 y, 3 the value output; -1 none).
using Call = int (*)(Buffers&, std::size_t n, std::int64_t count, int missing);

template <class P>
P* unless(P* p, int missing, int which) {
    return missing == which ? nullptr : p;
}

struct Function {
    const char* name;
    Call call;
    bool uses[4];  // T, P, y, value output
};

const Function kFunctions[] = {
    {"kelmora_molecular_weight",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_molecular_weight(nullptr, n, c, unless(b.y.data(), m, 2), unless(b.out[0].data(), m, 3));
     },
     {false, false, true, true}},
    {"kelmora_enthalpy",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_enthalpy(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.y.data(), m, 2),
                                 unless(b.out[0].data(), m, 3), b.out[1].data());
     },
     {true, false, true, true}},
    {"kelmora_heat_capacity",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_heat_capacity(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.y.data(), m, 2),
                                      unless(b.out[0].data(), m, 3), b.out[1].data());
     },
     {true, false, true, true}},
    {"kelmora_loading",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_loading(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.P.data(), m, 1),
                                unless(b.y.data(), m, 2), unless(b.out[0].data(), m, 3), b.out[1].data(),
                                b.out[2].data(), b.out[3].data());
     },
     {true, true, true, true}},
    {"kelmora_loading_columns",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_loading_columns(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.P.data(), m, 1),
                                        unless(b.y.data(), m, 2), unless(b.out[0].data(), m, 3), b.out[1].data(),
                                        b.out[2].data(), b.out[3].data());
     },
     {true, true, true, true}},
    {"kelmora_loading_parameters",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_loading_parameters(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.P.data(), m, 1),
                                           unless(b.y.data(), m, 2), unless(b.out[0].data(), m, 3),
                                           b.out[1].data(), b.out[2].data(), b.out[3].data());
     },
     {true, true, true, true}},
    {"kelmora_mass_transfer",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_mass_transfer(nullptr, n, c, unless(b.P.data(), m, 1), unless(b.out[0].data(), m, 3),
                                      b.out[1].data());
     },
     {false, true, false, true}},
    {"kelmora_viscosity",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_viscosity(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.y.data(), m, 2),
                                  unless(b.out[0].data(), m, 3), b.out[1].data(), b.out[2].data());
     },
     {true, false, true, true}},
    {"kelmora_viscosity_columns",
     [](Buffers& b, std::size_t n, std::int64_t c, int m) {
         return kelmora_viscosity_columns(nullptr, n, c, unless(b.T.data(), m, 0), unless(b.y.data(), m, 2),
                                          unless(b.out[0].data(), m, 3), b.out[1].data(), b.out[2].data());
     },
     {true, false, true, true}},
};

TEST(ArrayErrors, ABadCountIsRefusedWhateverNAndNothingIsWritten) {
    for (const Function& f : kFunctions)
        for (std::int64_t count : {std::int64_t{0}, std::int64_t{3}, std::int64_t{-1}, std::int64_t{-2}, std::numeric_limits<std::int64_t>::min()})
            for (std::size_t n : {0, 1, 3}) {
                Buffers b;
                EXPECT_EQ(f.call(b, n, count, -1), KELMORA_ERROR_COUNT) << f.name << " count " << count;
                EXPECT_TRUE(b.untouched()) << f.name << " wrote after refusing count " << count;
            }
    for (std::int64_t count : {0, 3, -1}) {
        double dh[3] = {kt::kSentinel, kt::kSentinel, kt::kSentinel};
        EXPECT_EQ(kelmora_heat_of_adsorption(nullptr, count, dh), KELMORA_ERROR_COUNT) << count;
        for (double v : dh) EXPECT_EQ(kt::bits_of(v), kt::bits_of(kt::kSentinel));
    }
}

TEST(ArrayErrors, AMissingArrayIsRefusedWhileNIsPositiveAndNothingIsWritten) {
    for (const Function& f : kFunctions)
        for (int missing = 0; missing < 4; ++missing) {
            for (std::int64_t count : {1, 2}) {
                Buffers b;
                const int code = f.call(b, 3, count, missing);
                EXPECT_EQ(code, f.uses[missing] ? KELMORA_ERROR_NULL : KELMORA_OK)
                    << f.name << " with argument " << missing << " NULL";
                if (f.uses[missing]) {
                    EXPECT_TRUE(b.untouched()) << f.name << " wrote after refusing a NULL";
                } else {
                    EXPECT_FALSE(b.untouched()) << f.name << " wrote nothing";
                }
            }
        }
    double* none = nullptr;
    EXPECT_EQ(kelmora_heat_of_adsorption(nullptr, 2, none), KELMORA_ERROR_NULL);
}

TEST(ArrayErrors, AnEmptyCallIsValidWithOrWithoutArraysAndWritesNothing) {
    for (const Function& f : kFunctions)
        for (int missing = -1; missing < 4; ++missing) {
            Buffers b;
            EXPECT_EQ(f.call(b, 0, 2, missing), KELMORA_OK) << f.name;
            EXPECT_TRUE(b.untouched()) << f.name << " wrote in an empty call";
        }
}

TEST(ArrayErrors, DerivativesAreWrittenOnlyWhereAsked) {
    // One state, count 2: each derivative array receives exactly its values.
    Buffers b;
    ASSERT_EQ(kelmora_loading(nullptr, 1, 2, b.T.data(), b.P.data(), b.y.data(), b.out[0].data(), nullptr,
                              b.out[2].data(), nullptr),
              KELMORA_OK);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(kt::bits_of(b.out[0][i]) != kt::bits_of(kt::kSentinel), i < 2) << "q " << i;
        EXPECT_EQ(kt::bits_of(b.out[1][i]), kt::bits_of(kt::kSentinel)) << "dq/dT " << i;
        EXPECT_EQ(kt::bits_of(b.out[2][i]) != kt::bits_of(kt::kSentinel), i < 2) << "dq/dP " << i;
        EXPECT_EQ(kt::bits_of(b.out[3][i]), kt::bits_of(kt::kSentinel)) << "dq/dy " << i;
    }
    Buffers v;
    ASSERT_EQ(kelmora_viscosity(nullptr, 2, 2, v.T.data(), v.y.data(), v.out[0].data(), v.out[1].data(),
                                v.out[2].data()),
              KELMORA_OK);
    for (std::size_t i = 0; i < 12; ++i) {
        EXPECT_EQ(kt::bits_of(v.out[0][i]) != kt::bits_of(kt::kSentinel), i < 2) << "mu " << i;
        EXPECT_EQ(kt::bits_of(v.out[1][i]) != kt::bits_of(kt::kSentinel), i < 2) << "dmu/dT " << i;
        EXPECT_EQ(kt::bits_of(v.out[2][i]) != kt::bits_of(kt::kSentinel), i < 4) << "dmu/dy " << i;
    }
}

TEST(ArrayErrors, MessagesAndVersion) {
    const int codes[] = {KELMORA_OK, KELMORA_ERROR_COUNT, KELMORA_ERROR_NULL};
    EXPECT_EQ(KELMORA_OK, 0);
    EXPECT_LT(KELMORA_ERROR_COUNT, 0);
    EXPECT_LT(KELMORA_ERROR_NULL, 0);
    EXPECT_NE(KELMORA_ERROR_COUNT, KELMORA_ERROR_NULL);
    std::vector<std::string> seen;
    for (int c : codes) {
        const char* m = kelmora_error_message(c);
        ASSERT_NE(m, nullptr);
        EXPECT_GT(std::strlen(m), 0u);
        for (const auto& s : seen) EXPECT_NE(s, m) << "two codes share a message";
        seen.push_back(m);
    }
    for (int c : {1, -3, 12345}) {
        ASSERT_NE(kelmora_error_message(c), nullptr);
        for (const auto& s : seen) EXPECT_NE(s, kelmora_error_message(c)) << c;
    }
    EXPECT_STREQ(kelmora_version(), KELMORA_VERSION);
}

TEST(ArrayValues, ConcurrentCallsOnSharedInputsGiveTheSerialResults) {
    // Threads read the same input arrays and write their own outputs at once.
    const auto ss = states(2053, 31);
    const Arrays a(ss, 2);
    const EntryResults serial = array_results(a, true);
    std::vector<EntryResults> results(8);
    std::vector<std::thread> threads;
    for (auto& r : results) threads.emplace_back([&a, &r] { r = array_results(a, true); });
    for (auto& t : threads) t.join();
    for (const auto& r : results) EXPECT_EQ(compare_all(r, serial, ss, 2, true), 0u);
}

#if defined(_WIN32)
// A host's worker threads are made by CreateThread and start with the x87
// state Windows gives them: the results there are the same bits.
struct Job {
    const std::vector<ref::State>* states;
    std::size_t setting;
    std::size_t differ = 0;
};

DWORD WINAPI worker(LPVOID argument) {
    auto* job = static_cast<Job*>(argument);
    job->differ = differences(*job->states, kSettings[job->setting], false);
    return 0;
}

TEST(ArrayValues, SameBitsFromCreateThreadThreads) {
    const auto ss = states(1031, 23);
    std::vector<Job> jobs;
    for (std::size_t s = 0; s < std::size(kSettings); ++s) jobs.push_back(Job{&ss, s});
    std::vector<HANDLE> handles;
    for (auto& job : jobs) {
        HANDLE h = CreateThread(nullptr, 0, worker, &job, 0, nullptr);
        ASSERT_NE(h, nullptr) << "CreateThread failed: " << GetLastError();
        handles.push_back(h);
    }
    ASSERT_EQ(WaitForMultipleObjects(DWORD(handles.size()), handles.data(), TRUE, INFINITE), WAIT_OBJECT_0);
    for (HANDLE h : handles) CloseHandle(h);
    for (const auto& job : jobs) EXPECT_EQ(job.differ, 0u) << kSettings[job.setting].name;
}
#endif

}  // namespace
