// Data set files, read at run time by the array library: the default file
// holds the model's exact values; malformed files are refused with one line
// naming the file, the line and the key, and nothing is made; data sets of
// more components reduce to the two-component results when the added
// components' fractions are zero; and a host library built from a
// five-component file gives, entry point by entry point, the bits of the
// array library reading that file.
#include <kelmora_array.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "support/bits.hpp"
#include "tools/host/float_control.hpp"
#include "tools/host/loader.hpp"

namespace kt = kelmora::test;

namespace {

const std::string kData = KELMORA_TEST_DATA_DIR;        // tests/fixtures/data
const std::string kDefault = KELMORA_DEFAULT_DATA_SET;  // data/hydrogen-nitrogen.toml

struct Freed {
    void operator()(kelmora_data_set* d) const { kelmora_data_set_free(d); }
};
using Owned = std::unique_ptr<kelmora_data_set, Freed>;

Owned read(const std::string& path) {
    kelmora_data_set* d = nullptr;
    char message[512];
    const int code = kelmora_data_set_read(path.c_str(), &d, message, sizeof message);
    EXPECT_EQ(code, KELMORA_OK) << message;
    return Owned(d);
}

double get(const kelmora_data_set* d, std::int64_t j, const char* key) {
    double v = -1.0;
    EXPECT_EQ(kelmora_data_set_get(d, j, key, &v), KELMORA_OK) << key << " " << j;
    return v;
}

TEST(DataSetFiles, TheDefaultFileHoldsTheModelsExactValues) {
    struct Case {
        const char* key;
        double hydrogen, nitrogen;
    };
    // The stored values: the nearest doubles to the decimals, and where the
    // model marks a value single, the widened single-precision number.
    const Case components[] = {
        {"MOLWT", 2.0, 28.01300048828125},
        {"DHADS", -7140.0, -21000.0},
        {"CPA", 7.645e-09, -1.168e-08},
        {"CPB", -1.38e-05, 2.679e-05},
        {"CPC", 0.009273, -0.01356},
        {"CPD", 27.14299964904785, 31.149999618530273},
        {"ISOHEAT", 7140.0, 21000.0},
        {"ISOA", 1.5625e-05, 0.00044643},
        {"ISOB", 0.0, 0.16},
        {"MTCK", 2.950000047683716, 2.950000047683716},
        {"VISA", 13.819999694824219, 90.30000305175781},
        {"VISB", 5.389999866485596, 46.13999938964844},
    };
    const struct {
        const char* key;
        double value;
    } constants[] = {
        {"TZERO", 273.1499938964844},
        {"RGAS", 8.319999694824219},
        {"RECIP_TREFISO", 0.0034129691775888205},
        {"MTCFAC", 720.0},
    };
    // Read in every rounding mode: the reader rounds to nearest whatever
    // the caller's mode, and leaves the caller's mode as it was.
    for (const auto& mode : kelmora::host::kRoundingModes) {
        SCOPED_TRACE(mode.name);
        std::fesetround(mode.fe);
        const Owned file = read(kDefault);
        EXPECT_EQ(std::fegetround(), mode.fe);
        std::fesetround(FE_TONEAREST);
        ASSERT_TRUE(file);
        EXPECT_STREQ(kelmora_data_set_name(file.get()), "hydrogen-nitrogen");
        ASSERT_EQ(kelmora_component_count(file.get()), 2);
        EXPECT_STREQ(kelmora_component_name(file.get(), 0), "hydrogen");
        EXPECT_STREQ(kelmora_component_name(file.get(), 1), "nitrogen");
        EXPECT_EQ(kelmora_component_name(file.get(), 2), nullptr);
        for (const auto& c : components) {
            SCOPED_TRACE(c.key);
            for (const kelmora_data_set* d : std::initializer_list<const kelmora_data_set*>{file.get(), kelmora_builtin()}) {
                EXPECT_SAME_BITS(get(d, 0, c.key), c.hydrogen);
                EXPECT_SAME_BITS(get(d, 1, c.key), c.nitrogen);
            }
        }
        for (const auto& c : constants) {
            SCOPED_TRACE(c.key);
            EXPECT_SAME_BITS(get(file.get(), -1, c.key), c.value);
            EXPECT_SAME_BITS(get(kelmora_builtin(), -1, c.key), c.value);
        }
    }
}

TEST(DataSetFiles, ASinglePrecisionValueIsRoundedOnceFromTheDecimal) {
    // Just above the midpoint 1 + 2^-24 of two floats, by less than half a
    // double's unit: rounded to double first it would be the midpoint and
    // then round to even, 1.0f; rounded once it is the float above.
    const std::string text =
        "name = \"rounding\"\ndescription = \"one value\"\n[constants]\nTZERO = 1.0\nRGAS = 1.0\n"
        "TREFISO = 1.0\nMTCFAC = 1.0\n[[component]]\nname = \"a\"\n"
        "MOLWT = { single = 1.0000000596046447753906258673617379884 }\n"
        "DHADS = 1_000.5\nCPA = -0.0\nCPB = 1e-320\nCPC = 0x10\nCPD = +2.5\nISOHEAT = 1\nISOA = 1\nISOB = 1\n"
        "MTCK = 1\nVISA = 1\nVISB = 1\n";
    kelmora_data_set* d = nullptr;
    char message[256];
    ASSERT_EQ(kelmora_data_set_parse(text.data(), text.size(), &d, message, sizeof message), KELMORA_OK) << message;
    const Owned owned(d);
    EXPECT_SAME_BITS(get(d, 0, "MOLWT"), 1.00000011920928955078125);
    EXPECT_SAME_BITS(get(d, 0, "DHADS"), 1000.5);
    EXPECT_SAME_BITS(get(d, 0, "CPA"), -0.0);
    EXPECT_SAME_BITS(get(d, 0, "CPB"), 1e-320);
    EXPECT_SAME_BITS(get(d, 0, "CPC"), 16.0);
    EXPECT_SAME_BITS(get(d, 0, "CPD"), 2.5);
    EXPECT_SAME_BITS(get(d, -1, "RECIP_TREFISO"), 1.0);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every malformed file of tests/fixtures/data/malformed and what it is
// refused with (after "PATH: "), from messages.txt there, which the build's
// check (data_set_build.cmake) reads too.
struct Malformed {
    std::string file, message;
};
std::vector<Malformed> malformed_cases() {
    std::vector<Malformed> cases;
    std::istringstream lines(slurp(kData + "/malformed/messages.txt"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::size_t colon = line.find(": ");
        cases.push_back({line.substr(0, colon), line.substr(colon + 2)});
    }
    return cases;
}

// What the data set pointer holds before a read that must not make one.
char untouched_object;
kelmora_data_set* const kUntouched = reinterpret_cast<kelmora_data_set*>(&untouched_object);

// A refused read or parse: the code, one line, nothing made.
void expect_refused(int code, kelmora_data_set* d, const char* message, const std::string& want) {
    EXPECT_EQ(code, KELMORA_ERROR_DATA_SET);
    EXPECT_EQ(d, kUntouched) << "a data set was made";
    EXPECT_EQ(std::string(message).find('\n'), std::string::npos) << message;
    EXPECT_EQ(std::string(message), want);
}

TEST(DataSetFiles, AMalformedFileIsRefusedWithOneLineNamingTheLineAndTheKey) {
    const std::vector<Malformed> cases = malformed_cases();
    ASSERT_GE(cases.size(), 17u);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = kData + "/malformed/" + c.file + ".toml";
        const std::string text = slurp(path);
        ASSERT_FALSE(text.empty()) << path;
        char message[512];
        kelmora_data_set* d = kUntouched;
        expect_refused(kelmora_data_set_read(path.c_str(), &d, message, sizeof message), d, message,
                       path + ": " + c.message);
        expect_refused(kelmora_data_set_parse(text.data(), text.size(), &d, message, sizeof message), d, message,
                       std::string("(text): ") + c.message);
    }
    // The valid file they are made from is read.
    EXPECT_TRUE(read(kData + "/malformed/base-valid.toml"));
}

TEST(DataSetFiles, WhatIsNotADataSetFileIsRefused) {
    char message[512];
    kelmora_data_set* d = kUntouched;
    const std::string missing = kData + "/no-such-file.toml";
    expect_refused(kelmora_data_set_read(missing.c_str(), &d, message, sizeof message), d, message,
                   missing + ": cannot be read: No such file or directory");
    expect_refused(kelmora_data_set_read(kData.c_str(), &d, message, sizeof message), d, message,
                   kData + ": is a directory, not a data set file");
    const std::string big(10000000, 'a');
    expect_refused(kelmora_data_set_parse(big.data(), big.size(), &d, message, sizeof message), d, message,
                   "(text): 10000000 bytes; a data set file has at most 1048576");
    // Named for the x87 variant the test runs as (Windows registers three,
    // which may run at once in one directory).
    const char* variant = std::getenv("KELMORA_X87_CONTROL");
    const std::string big_file =
        std::string("data-set-of-ten-million-bytes") + (variant ? std::string("-") + variant : "") + ".toml";
    std::ofstream(big_file, std::ios::binary) << big;
    expect_refused(kelmora_data_set_read(big_file.c_str(), &d, message, sizeof message), d, message,
                   big_file + ": more than 1048576 bytes; a data set file has at most 1048576");
    std::remove(big_file.c_str());
    // A short buffer takes what fits, NUL-terminated; none is written to.
    char short_buffer[8];
    EXPECT_EQ(kelmora_data_set_read(missing.c_str(), &d, short_buffer, sizeof short_buffer), KELMORA_ERROR_DATA_SET);
    EXPECT_EQ(std::string(short_buffer), missing.substr(0, 7));
    EXPECT_EQ(kelmora_data_set_read(missing.c_str(), &d, nullptr, 0), KELMORA_ERROR_DATA_SET);
    EXPECT_EQ(kelmora_data_set_read(nullptr, &d, message, sizeof message), KELMORA_ERROR_NULL);
    EXPECT_EQ(kelmora_data_set_read(missing.c_str(), nullptr, message, sizeof message), KELMORA_ERROR_NULL);
}

TEST(DataSetFiles, GetAndSetRefuseUnknownKeysAndComponents) {
    Owned d = read(kDefault);
    double v = 7.0;
    for (const auto& [j, key] : std::vector<std::pair<std::int64_t, const char*>>{
             {2, "MOLWT"}, {-1, "MOLWT"}, {0, "TZERO"}, {0, "molwt"}, {0, ""}, {-2, "TZERO"}, {0, nullptr}}) {
        EXPECT_EQ(kelmora_data_set_get(d.get(), j, key, &v), KELMORA_ERROR_KEY);
        EXPECT_EQ(kelmora_data_set_set(d.get(), j, key, 1.0), KELMORA_ERROR_KEY);
    }
    EXPECT_SAME_BITS(v, 7.0);
    EXPECT_EQ(kelmora_data_set_set(d.get(), 1, "ISOB", 0.25), KELMORA_OK);
    EXPECT_SAME_BITS(get(d.get(), 1, "ISOB"), 0.25);
    EXPECT_SAME_BITS(get(kelmora_builtin(), 1, "ISOB"), 0.16);
    EXPECT_EQ(kelmora_data_set_set(nullptr, 1, "ISOB", 0.25), KELMORA_ERROR_NULL);
}

// States of the process range and beyond it, where every component's
// term is finite: a zero fraction times an infinite component value (T
// near 0, where the factors overflow) is NaN, not zero.
struct States {
    std::vector<double> T, P, a, b;
};
States states() {
    States s;
    const double T[] = {300.0, 250.0, 293.0, 5.389999866485596, 40.0, 1e5, 1e4, -300.0};
    const double P[] = {5.0, 1.0, 30.0, 0.0, 1e-6, 200.0, 5.0, -0.0};
    const double a[] = {0.75, 1.0, 0.0, 0.5, 0.25, -0.5, 0.75, 0.75};
    for (int r = 0; r < 5; ++r)
        for (int k = 0; k < 8; ++k) {
            s.T.push_back(T[k] * (1.0 + 0.01 * r));
            s.P.push_back(P[k]);
            s.a.push_back(a[k]);
            s.b.push_back(1.0 - a[k]);
        }
    return s;
}

// Every array function with data set d at count c, the fractions (a, b)
// followed by zeros: the values, in one vector per function, the
// per-component ones for the first two components only.
std::vector<std::vector<double>> evaluate(const kelmora_data_set* d, std::int64_t c, const States& s) {
    const std::size_t n = s.T.size(), cc = static_cast<std::size_t>(c);
    std::vector<double> y(n * cc, 0.0);
    for (std::size_t i = 0; i < n; ++i) y[i * cc] = s.a[i], y[i * cc + 1] = s.b[i];
    std::vector<double> mw(n), h(n), dh(n), cp(n), dcp(n), mu(n), dmu(n), q(n * cc), dqT(n * cc), dqP(n * cc),
        k(n * cc), dk(n * cc), dha(cc), dmu_dy(n * cc), dq_dy(n * cc * cc);
    EXPECT_EQ(kelmora_molecular_weight(d, n, c, y.data(), mw.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_enthalpy(d, n, c, s.T.data(), y.data(), h.data(), dh.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_heat_capacity(d, n, c, s.T.data(), y.data(), cp.data(), dcp.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_viscosity(d, n, c, s.T.data(), y.data(), mu.data(), dmu.data(), dmu_dy.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_loading(d, n, c, s.T.data(), s.P.data(), y.data(), q.data(), dqT.data(), dqP.data(),
                              dq_dy.data()),
              KELMORA_OK);
    EXPECT_EQ(kelmora_mass_transfer(d, n, c, s.P.data(), k.data(), dk.data()), KELMORA_OK);
    EXPECT_EQ(kelmora_heat_of_adsorption(d, c, dha.data()), KELMORA_OK);
    std::vector<double> q_fit(n * cc), dA(n * cc * cc), dB(n * cc * cc), dH(n * cc * cc);
    EXPECT_EQ(kelmora_loading_parameters(d, n, c, s.T.data(), s.P.data(), y.data(), q_fit.data(), dA.data(),
                                         dB.data(), dH.data()),
              KELMORA_OK);
    const auto first_two = [&](const std::vector<double>& v) {
        std::vector<double> r;
        for (std::size_t i = 0; i < v.size() / cc; ++i) r.push_back(v[i * cc]), r.push_back(v[i * cc + 1]);
        return r;
    };
    // dq_j/dX_k for the first two j and k.
    const auto first_two_by_two = [&](const std::vector<double>& v) {
        std::vector<double> r;
        for (std::size_t i = 0; i < n; ++i)
            for (std::size_t j = 0; j < 2 && j < cc; ++j)
                for (std::size_t k = 0; k < 2 && k < cc; ++k) r.push_back(v[(i * cc + j) * cc + k]);
        return r;
    };
    return {mw, h, dh, cp, dcp, mu, dmu, first_two(q), first_two(dqT), first_two(dqP), first_two(k),
            first_two(dk), {dha[0], dha[1]}, first_two(q_fit), first_two_by_two(dA), first_two_by_two(dB),
            first_two_by_two(dH)};
}

const char* const kResults[] = {"mw", "h", "dh/dT", "cp", "dcp/dT", "mu", "dmu/dT", "q", "dq/dT", "dq/dP",
                                "k", "dk/dP", "heat of adsorption", "q beside the parameters' derivatives",
                                "dq/dISOA", "dq/dISOB", "dq/dISOHEAT"};

void expect_same(const std::vector<std::vector<double>>& got, const std::vector<std::vector<double>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t f = 0; f < got.size(); ++f) {
        SCOPED_TRACE(kResults[f]);
        ASSERT_EQ(got[f].size(), want[f].size());
        for (std::size_t i = 0; i < got[f].size(); ++i) EXPECT_SAME_BITS(got[f][i], want[f][i]) << "at " << i;
    }
}

TEST(DataSetFiles, ComponentsWithZeroFractionsChangeNoResult) {
    // (a, b, 0, 0) with the default's two components twice, and (a, b, 0,
    // ..., 0) with them eight times (every count from 3 to 16): adding
    // exact zeros changes no sum, so every result is the two-component
    // one, bit for bit, in every rounding mode.
    const Owned twice = read(kData + "/twice.toml");
    const Owned sixteen = read(kData + "/sixteen.toml");
    ASSERT_TRUE(twice && sixteen);
    ASSERT_EQ(kelmora_component_count(twice.get()), 4);
    ASSERT_EQ(kelmora_component_count(sixteen.get()), 16);
    EXPECT_STREQ(kelmora_component_name(twice.get(), 3), "nitrogen-2");
    const States s = states();
    for (const auto& mode : kelmora::host::kRoundingModes) {
        SCOPED_TRACE(mode.name);
        std::fesetround(mode.fe);
        const auto two = evaluate(nullptr, 2, s);
        std::fesetround(FE_TONEAREST);
        for (const kelmora_data_set* d : {twice.get(), sixteen.get()})
            for (std::int64_t c = 3; c <= kelmora_component_count(d); ++c) {
                SCOPED_TRACE(c);
                std::fesetround(mode.fe);
                const auto got = evaluate(d, c, s);
                std::fesetround(FE_TONEAREST);
                expect_same(got, two);
            }
    }
}

TEST(DataSetFiles, ACountAboveTheDataSetsIsRefused) {
    const Owned five = read(kData + "/five.toml");
    double y[6] = {0.2, 0.2, 0.2, 0.2, 0.2, 0.0}, T = 300.0, out[6];
    for (double& v : out) v = kt::kSentinel;
    EXPECT_EQ(kelmora_molecular_weight(five.get(), 1, 6, y, out), KELMORA_ERROR_COUNT);
    EXPECT_EQ(kelmora_viscosity(five.get(), 1, 6, &T, y, out, nullptr, nullptr), KELMORA_ERROR_COUNT);
    EXPECT_EQ(kelmora_viscosity(nullptr, 1, 3, &T, y, out, nullptr, nullptr), KELMORA_ERROR_COUNT);
    EXPECT_EQ(kelmora_heat_of_adsorption(five.get(), 0, out), KELMORA_ERROR_COUNT);
    for (double v : out) EXPECT_SAME_BITS(v, kt::kSentinel);
    EXPECT_EQ(kelmora_viscosity(five.get(), 1, 5, &T, y, out, nullptr, nullptr), KELMORA_OK);
}

// The host library built with tests/fixtures/data/five.toml, called as a
// host calls it, against the array library reading the same file.
TEST(DataSetFiles, AHostLibraryBuiltWithAFileGivesTheArrayLibrarysBitsOfThatFile) {
    kelmora::host::Library lib;
    const std::string path = kelmora::host::program_directory() + KELMORA_FIVE_LIBRARY;
    ASSERT_TRUE(lib.open(path)) << lib.error();
    const Owned five = read(kData + "/five.toml");
    ASSERT_EQ(kelmora_component_count(five.get()), 5);
    const States s = states();
    const double fractions[5] = {0.55, 0.2, 0.1, 0.1, 0.05};
    for (const auto& mode : kelmora::host::kRoundingModes) {
        SCOPED_TRACE(mode.name);
        for (std::int64_t c = 1; c <= 6; ++c) {
            SCOPED_TRACE(c);
            for (std::size_t i = 0; i < s.T.size(); ++i) {
                // RIN: T, P, then the fractions, at positions 2, 4 and 6;
                // the output from ROUT(3) on, every place a sentinel.
                double rin[12] = {0, s.T[i], 0, s.P[i], 0};
                for (int j = 0; j < 5; ++j) rin[5 + j] = fractions[j] * (1.0 + s.a[i]);
                rin[10] = 0.125;  // a sixth fraction, for the count above the data set's
                const std::int64_t rinpos[6] = {2, 4, 6, 11, 11, 11}, rinpos_mw[6] = {6, 4, 6, 11, 11, 11};
                const std::int64_t routpos[1] = {3};
                const std::int64_t iin[4] = {c, c, c, c};
                const std::size_t cc = static_cast<std::size_t>(c < 5 ? c : 5);
                std::vector<double> q(cc), dq_dummy(cc * cc), k(cc), dh(cc);
                double mw, h, cp, mu;
                const int code = c <= 5 ? KELMORA_OK : KELMORA_ERROR_COUNT;
                std::fesetround(mode.fe);
                EXPECT_EQ(kelmora_loading(five.get(), 1, c, &rin[1], &rin[3], &rin[5], q.data(), nullptr, nullptr,
                                          nullptr),
                          code);
                EXPECT_EQ(kelmora_mass_transfer(five.get(), 1, c, &rin[3], k.data(), nullptr), code);
                EXPECT_EQ(kelmora_heat_of_adsorption(five.get(), c, dh.data()), code);
                EXPECT_EQ(kelmora_molecular_weight(five.get(), 1, c, &rin[5], &mw), code);
                EXPECT_EQ(kelmora_enthalpy(five.get(), 1, c, &rin[1], &rin[5], &h, nullptr), code);
                EXPECT_EQ(kelmora_heat_capacity(five.get(), 1, c, &rin[1], &rin[5], &cp, nullptr), code);
                EXPECT_EQ(kelmora_viscosity(five.get(), 1, c, &rin[1], &rin[5], &mu, nullptr, nullptr), code);
                std::fesetround(FE_TONEAREST);
                // A count above the data set's: a quiet NaN per place of
                // the data set's components, or one for a scalar result.
                const double nan = std::numeric_limits<double>::quiet_NaN();
                if (c > 5) {
                    std::fill(q.begin(), q.end(), nan), std::fill(k.begin(), k.end(), nan);
                    std::fill(dh.begin(), dh.end(), nan);
                    mw = h = cp = mu = nan;
                }
                const struct {
                    const char* name;
                    std::vector<double> want;
                } calls[] = {{"QUORAX_PUGISOPP", q}, {"QUORAX_PUGMTC", k}, {"QUORAX_PUGDH", dh},
                             {"QUORAX_PUAVMOLW", {mw}}, {"QUORAX_PUGENTHM", {h}}, {"QUORAX_PUGHCAPMCV", {cp}},
                             {"QUORAX_PUGVISC", {mu}}};
                for (const auto& call : calls) {
                    SCOPED_TRACE(call.name);
                    double rout[12];
                    for (double& v : rout) v = kt::kSentinel;
                    std::fesetround(mode.fe);
                    // (The composition is the first real input of QUORAX_PUAVMOLW.)
                    const bool composition_first = std::string(call.name) == "QUORAX_PUAVMOLW";
                    lib.entry(call.name)(rin, iin, rout, nullptr, composition_first ? rinpos_mw : rinpos, routpos,
                                         nullptr);
                    std::fesetround(FE_TONEAREST);
                    for (std::size_t p = 0; p < 12; ++p) {
                        const bool written = p >= 2 && p < 2 + call.want.size();
                        if (written)
                            EXPECT_SAME_BITS(rout[p], call.want[p - 2]) << "ROUT(" << p + 1 << ")";
                        else
                            EXPECT_SAME_BITS(rout[p], kt::kSentinel) << "ROUT(" << p + 1 << ")";
                    }
                }
            }
        }
    }
}

}  // namespace
