// kelmora-bench, in one run:
//
// 1. The kernels: kelmora::math::exp and exp10, scalar and two-lane, beside
//    glibc's exp, exp10 and pow(10, x), in nanoseconds per call, as
//    throughput (independent calls over an array of arguments) and as
//    latency (each argument depends on the previous result), on arguments
//    like those of the isotherm and the viscosity at process temperatures
//    and over a wide range.
// 2. Each entry point called through the address the dynamic loader gives,
//    as a host calls it, beside its floor (the library's own arithmetic
//    written inline here, with kelmora's kernels) and, for the two routines
//    with an exponential, beside the same arithmetic written inline with the
//    platform's std::exp and std::pow.
// 3. Throughput of the expensive entry points with 1 up to all cores calling.
// 4. The array library (kelmora_array, loaded by path beside the program):
//    each array function over n = 4,096 and 10^6 states, with no derivative
//    and with all of them, in nanoseconds per state, beside the matching
//    entry point called once per state, through the loader, over the same
//    states.
// 5. The array forms exp_array and exp10_array, per element, on the path
//    they choose and on each path by name, beside glibc's four-lane
//    _ZGVdN4v_exp and _ZGVdN4v_exp10 (libmvec, AVX2) and the scalar
//    functions over the same arguments; and the ratio of the array
//    interface's kelmora_loading and kelmora_viscosity per state to their
//    entry points (from 4) against the four-lane goal.
//
// The data set is the library's own (kelmora/props/components.hpp). Inputs
// change from one call to the next, so nothing can be hoisted out of a loop.
// Tables at the end give nanoseconds per call and the ratios; with
// --benchmark_repetitions they use the medians.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#if defined(KELMORA_BENCH_LIBMVEC)
#include <immintrin.h>
#endif

#include <kelmora_array.h>

#include "kelmora/math/array.hpp"
#include "entry_table.hpp"
#include "kelmora/math/exp.hpp"
#include "kelmora/props/builtin.hpp"
#include "loader.hpp"

namespace {

using namespace kelmora::data;
namespace km = kelmora::math;
namespace kh = kelmora::host;

// ---------------------------------------------------------------------------
// Kernels

// 2048 arguments: the arguments and the results (32 KiB together) stay in
// the first two cache levels.
constexpr std::size_t kArgs = 2048;

// Uniform arguments in [lo, hi], the same on every run.
std::vector<double> uniform(double lo, double hi, std::uint64_t seed) {
    std::mt19937_64 gen(seed);
    std::uniform_real_distribution<double> dist(lo, hi);
    std::vector<double> v(kArgs);
    for (double& x : v) x = dist(gen);
    return v;
}

// The arguments. Between 200 and 500 K the isotherm gives exp about -1.2 to
// 1.4 (hydrogen) and -3.5 to 4 (nitrogen), the viscosity gives 10^x about
// -2.5 to -1.5, rising towards 1 at lower temperatures: the "process" sets
// take -1 to 1 and -4 to 1. The wide sets span most of the range whose
// results are normal.
struct ArgumentSet {
    const char* label;
    std::vector<double> x;
};
const ArgumentSet kExpProcess{"process [-1, 1]", uniform(-1.0, 1.0, 1)};
const ArgumentSet kExpWide{"wide [-700, 700]", uniform(-700.0, 700.0, 2)};
const ArgumentSet kExp10Process{"process [-4, 1]", uniform(-4.0, 1.0, 3)};
const ArgumentSet kExp10Wide{"wide [-300, 300]", uniform(-300.0, 300.0, 4)};

// A zero the compiler cannot see: y * zero keeps the dependency on y
// without changing the next argument (a finite y times +0 is 0, and a + 0 is
// a in every rounding mode for a nonzero a).
double opaque_zero() {
    volatile double z = 0.0;
    return z;
}

struct GlibcExp {
    static double f(double x) { return std::exp(x); }
};
struct GlibcExp10 {
    static double f(double x) { return ::exp10(x); }
};
struct GlibcPow10 {
    static double f(double x) { return std::pow(10.0, x); }
};
struct KelmoraExp {
    static double f(double x) { return km::exp(x); }
};
struct KelmoraExp10 {
    static double f(double x) { return km::exp10(x); }
};
// The kernels called out of line, as glibc's functions are.
__attribute__((noinline)) double exp_call(double x) { return km::exp(x); }
__attribute__((noinline)) double exp10_call(double x) { return km::exp10(x); }
struct KelmoraExpCall {
    static double f(double x) { return exp_call(x); }
};
struct KelmoraExp10Call {
    static double f(double x) { return exp10_call(x); }
};
// The latency chain alone: what a latency figure holds besides the function.
struct Identity {
    static double f(double x) { return x; }
};

struct KelmoraExpPair {
    static km::Pair f(km::Pair x) { return km::exp(x); }
};
struct KelmoraExp10Pair {
    static km::Pair f(km::Pair x) { return km::exp10(x); }
};
struct GlibcExpPair {
    static km::Pair f(km::Pair x) { return {std::exp(x.first), std::exp(x.second)}; }
};
struct GlibcPow10Pair {
    static km::Pair f(km::Pair x) { return {std::pow(10.0, x.first), std::pow(10.0, x.second)}; }
};

// The arguments and the results of a run, at a fixed distance: the results
// lie 2 KiB off the arguments modulo 4 KiB, so that no load of an argument
// waits for an unrelated store of a result with the same low address bits
// (which the processor takes for a dependency) and every run is alike.
struct alignas(4096) Scratch {
    double x[kArgs];
    double gap[256];
    double y[kArgs];
};
Scratch scratch;

double* arguments(const ArgumentSet* args) {
    std::copy(args->x.begin(), args->x.end(), scratch.x);
    return scratch.x;
}

// Throughput: every call independent; one benchmark iteration is the array,
// in calls of F::f on one argument (kWidth 1) or on a pair (kWidth 2).
template <class F, std::size_t kWidth>
void throughput(benchmark::State& state, const ArgumentSet* args) {
    const double* x = arguments(args);
    double* y = scratch.y;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kArgs; i += kWidth) {
            if constexpr (kWidth == 1) {
                y[i] = F::f(x[i]);
            } else {
                const km::Pair r = F::f(km::Pair{x[i], x[i + 1]});
                y[i] = r.first;
                y[i + 1] = r.second;
            }
        }
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
}

// Latency: the next argument waits for the result, x(i+1) = a(i+1) + y(i) * 0.
template <class F>
void scalar_latency(benchmark::State& state, const ArgumentSet* args) {
    const double* a = arguments(args);
    const double zero = opaque_zero();
    double y = 1.0;
    for (auto _ : state) {
        for (std::size_t i = 0; i < kArgs; ++i) y = F::f(a[i] + y * zero);
        benchmark::DoNotOptimize(y);
    }
}

// Keeps two doubles in registers of their own.
inline void separate(double& a, double& b) {
#if defined(__SSE2__)
    asm("" : "+x"(a), "+x"(b));
#else
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
#endif
}

template <class F>
void pair_latency(benchmark::State& state, const ArgumentSet* args) {
    const double* a = arguments(args);
    const double zero = opaque_zero();
    km::Pair y{1.0, 1.0};
    for (auto _ : state) {
        for (std::size_t i = 0; i < kArgs; i += 2) {
            double x0 = a[i] + y.first * zero, x1 = a[i + 1] + y.second * zero;
            // Two scalars, as the library's routines form them: without this
            // the compiler computes both in one packed register, which the
            // kernel's Pair then takes apart through the stack.
            separate(x0, x1);
            y = F::f(km::Pair{x0, x1});
        }
        benchmark::DoNotOptimize(y);
    }
}

// One row of the kernel table: a function on one argument set, its
// throughput and latency benchmarks, and the calls one iteration makes.
struct KernelRow {
    std::string function, range;
    std::string throughput, latency;  // benchmark names
    double calls;                     // per iteration
    double values;                    // results per call (2 for a pair)
};
std::vector<KernelRow> kernel_rows;

// A kernel's two benchmarks and its row: F::f on one argument (kWidth 1) or
// on a pair (kWidth 2, two values a call).
template <class F, std::size_t kWidth = 1>
void add_kernel(const char* function, const ArgumentSet& args) {
    const std::string base = std::string("kernel/") + function + "/" + args.label;
    benchmark::RegisterBenchmark((base + "/throughput").c_str(), throughput<F, kWidth>, &args);
    if constexpr (kWidth == 1)
        benchmark::RegisterBenchmark((base + "/latency").c_str(), scalar_latency<F>, &args);
    else
        benchmark::RegisterBenchmark((base + "/latency").c_str(), pair_latency<F>, &args);
    kernel_rows.push_back({function, args.label, base + "/throughput", base + "/latency",
                           double(kArgs / kWidth), double(kWidth)});
}

// A ratio a goal is stated in: the numerator's row over the denominator's,
// at most `goal` (0: none), printed for each argument set of kRatioSets.
struct Ratio {
    const char* numerator;
    const char* denominator;
    double goal;
};
const ArgumentSet* const kRatioSets[] = {&kExpProcess, &kExpWide, &kExp10Process, &kExp10Wide};

const Ratio kKernelGoals[] = {
    {"kelmora exp", "glibc exp", 1.0},
    {"kelmora exp (call)", "glibc exp", 1.0},
    {"kelmora exp10", "glibc pow(10,x)", 0.5},
    {"kelmora exp10 (call)", "glibc pow(10,x)", 0.5},
    {"kelmora exp10", "glibc exp10", 0.0},
    {"kelmora exp(Pair)", "glibc exp x2", 1.0},
    {"kelmora exp10(Pair)", "glibc pow(10,x) x2", 0.5},
};

void register_kernels() {
    for (const ArgumentSet* args : {&kExpProcess, &kExpWide}) {
        add_kernel<GlibcExp>("glibc exp", *args);
        add_kernel<KelmoraExp>("kelmora exp", *args);
        add_kernel<KelmoraExpCall>("kelmora exp (call)", *args);
        add_kernel<GlibcExpPair, 2>("glibc exp x2", *args);
        add_kernel<KelmoraExpPair, 2>("kelmora exp(Pair)", *args);
    }
    for (const ArgumentSet* args : {&kExp10Process, &kExp10Wide}) {
        add_kernel<GlibcPow10>("glibc pow(10,x)", *args);
        add_kernel<GlibcExp10>("glibc exp10", *args);
        add_kernel<KelmoraExp10>("kelmora exp10", *args);
        add_kernel<KelmoraExp10Call>("kelmora exp10 (call)", *args);
        add_kernel<GlibcPow10Pair, 2>("glibc pow(10,x) x2", *args);
        add_kernel<KelmoraExp10Pair, 2>("kelmora exp10(Pair)", *args);
    }
    add_kernel<Identity>("latency chain alone", kExpProcess);
}

// ---------------------------------------------------------------------------
// exp_array and exp10_array: one iteration is one call over the 2048
// arguments.

using ArrayFn = void (*)(const double*, double*, std::size_t);

void array_throughput(benchmark::State& state, ArrayFn f, const ArgumentSet* args) {
    const double* x = arguments(args);
    double* y = scratch.y;
    for (auto _ : state) {
        f(x, y, kArgs);
        benchmark::DoNotOptimize(y);
        benchmark::ClobberMemory();
    }
}

#if defined(KELMORA_BENCH_LIBMVEC)
// glibc's vector functions, four lanes in a 256-bit register: declared here
// (glibc ships no header for them) and called from code compiled for AVX2,
// as their calling convention needs.
#pragma GCC push_options
#pragma GCC target("avx2,fma")
extern "C" __m256d _ZGVdN4v_exp(__m256d);
extern "C" __m256d _ZGVdN4v_exp10(__m256d);
void libmvec_exp(const double* x, double* y, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, _ZGVdN4v_exp(_mm256_loadu_pd(x + i)));
}
void libmvec_exp10(const double* x, double* y, std::size_t n) {
    for (std::size_t i = 0; i + 4 <= n; i += 4) _mm256_storeu_pd(y + i, _ZGVdN4v_exp10(_mm256_loadu_pd(x + i)));
}
#pragma GCC pop_options
#endif

// One row of the array table: its benchmark's name, ns per element.
struct ExpArrayRow {
    std::string function, range, benchmark;
};
std::vector<ExpArrayRow> exp_array_rows;

void add_array(const char* function, ArrayFn f, const ArgumentSet& args) {
    const std::string name = std::string("exp-array/") + function + "/" + args.label;
    benchmark::RegisterBenchmark(name.c_str(), array_throughput, f, &args);
    exp_array_rows.push_back({function, args.label, name});
}

bool avx2_here() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

// One function's array forms on its argument sets: the one the library
// chooses, each path by name (four lanes where it runs) and libmvec's (where
// it is benchmarked and runs).
void add_arrays(const std::string& function, ArrayFn chosen, ArrayFn two_lanes, ArrayFn four_lanes,
                ArrayFn libmvec, std::initializer_list<const ArgumentSet*> sets) {
    const std::string name = "kelmora " + function + "_array";
    for (const ArgumentSet* args : sets) {
        add_array(name.c_str(), chosen, *args);
        add_array((name + ", two lanes").c_str(), two_lanes, *args);
        if (four_lanes) add_array((name + ", four lanes").c_str(), four_lanes, *args);
        if (libmvec) add_array(("libmvec _ZGVdN4v_" + function).c_str(), libmvec, *args);
    }
}

void register_exp_arrays() {
    ArrayFn four_exp = nullptr, four_exp10 = nullptr, libmvec_exp_here = nullptr, libmvec_exp10_here = nullptr;
#if defined(KELMORA_LEVEL_AVX2_FMA)
    if (km::detail::supported_instruction_set() >= km::InstructionSet::avx2_fma) {
        four_exp = km::avx2_fma::exp_array;
        four_exp10 = km::avx2_fma::exp10_array;
    }
#endif
#if defined(KELMORA_BENCH_LIBMVEC)
    if (avx2_here()) {
        libmvec_exp_here = libmvec_exp;
        libmvec_exp10_here = libmvec_exp10;
    }
#endif
    add_arrays("exp", km::exp_array, km::baseline::exp_array, four_exp, libmvec_exp_here,
               {&kExpProcess, &kExpWide});
    add_arrays("exp10", km::exp10_array, km::baseline::exp10_array, four_exp10, libmvec_exp10_here,
               {&kExp10Process, &kExp10Wide});
}

// The array ratios: of array rows, or of the scalar kernel rows' throughput.
const Ratio kExpArrayGoals[] = {
    {"kelmora exp_array", "libmvec _ZGVdN4v_exp", 1.5},
    {"kelmora exp10_array", "libmvec _ZGVdN4v_exp10", 0.0},
    {"kelmora exp_array", "glibc exp", 0.0},
    {"kelmora exp10_array", "glibc exp10", 0.0},
    {"kelmora exp10_array", "glibc pow(10,x)", 0.0},
    {"kelmora exp_array", "kelmora exp_array, two lanes", 0.0},
    {"kelmora exp10_array", "kelmora exp10_array, two lanes", 0.0},
};

// ---------------------------------------------------------------------------
// Entry points

// 1024 states in the process range; an iteration takes the next one.
struct Inputs {
    std::vector<double> T, P;
    Inputs() {
        for (int i = 0; i < 1024; ++i) {
            T.push_back(200.0 + 0.29 * i);
            P.push_back(0.5 + 0.019 * i);
        }
    }
};
const Inputs kInputs;

// Puts the next state's temperature and pressure at T and P.
inline void next_state(double& T, double& P, std::size_t& i) {
    T = kInputs.T[i];
    P = kInputs.P[i];
    i = (i + 1) & 1023;
}

kelmora::host::Library& library() {
    static kelmora::host::Library lib = [] {
        kelmora::host::Library l;
        if (!l.open(kelmora::host::library_beside_program())) {
            std::fprintf(stderr, "kelmora-bench: %s\n", l.error().c_str());
            std::exit(2);
        }
        return l;
    }();
    return lib;
}

kelmora_entry_fn* entry(const char* name) {
    kelmora_entry_fn* fn = library().entry(name);
    if (!fn) {
        std::fprintf(stderr, "kelmora-bench: %s is not exported\n", name);
        std::exit(2);
    }
    return fn;
}

// A host's packed call, all positions fixed, the temperature and pressure
// rewritten before every call.
void through_loader(benchmark::State& state, const kh::EntryPoint& e) {
    kelmora_entry_fn* fn = entry(e.name);
    kh::Packed packed{kh::State{}};
    double rout[kh::Packed::kRoutSize] = {};
    std::size_t i = 0;
    for (auto _ : state) {
        next_state(packed.temperature(), packed.pressure(), i);
        benchmark::DoNotOptimize(packed.rin);
        packed.call(fn, e, rout);
        benchmark::DoNotOptimize(rout);
    }
}

// The same arithmetic inline, over the same inputs.
template <class Arithmetic>
void inline_arithmetic(benchmark::State& state, Arithmetic f) {
    double rin[4] = {300.0, 5.0, 0.75, 0.25};
    double out[2] = {0, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        next_state(rin[0], rin[1], i);
        benchmark::DoNotOptimize(rin);
        f(rin[0], rin[1], rin + 2, out);
        benchmark::DoNotOptimize(out);
    }
}

void mean_molecular_weight(double, double, const double* y, double* out) {
    double s = 0.0;
    for (int i = 0; i < 2; ++i) s = s + y[i] * MOLWT[i];
    out[0] = s;
}
void heats_of_adsorption(double, double, const double*, double* out) {
    for (int i = 0; i < 2; ++i) out[i] = DHADS[i] * KILO;
}
double cp_sum(double t, const double* y) {
    double s = 0.0;
    for (int i = 0; i < 2; ++i) s = s + (((CPA[i] * t + CPB[i]) * t + CPC[i]) * t + CPD[i]) * y[i];
    return s;
}
void enthalpy(double t, double, const double* y, double* out) { out[0] = (cp_sum(t, y) * KILO) * (t - TZERO); }
void heat_capacity(double t, double, const double* y, double* out) { out[0] = cp_sum(t, y) * KILO; }
void mass_transfer(double, double p, const double*, double* out) {
    for (int i = 0; i < 2; ++i) out[i] = (MTCK[i] / p) * MTCFAC;
}
void nothing(double, double, const double*, double*) {}

// The isotherm and the viscosity from their exponentials: `Exp` is either
// kelmora's two-lane kernel (the floor) or the platform's function per lane.
template <class Exp>
void loadings(double t, double p, const double* y, double* out) {
    const double c = (1.0 / t) - RECIP_TREFISO;
    double a0 = (ISOHEAT[0] / RGAS) * c, a1 = (ISOHEAT[1] / RGAS) * c;
    separate(a0, a1);  // two scalars, as the library forms them
    const km::Pair e = Exp::f(km::Pair{a0, a1});
    const double h0 = (e.first * p) * y[0], h1 = (e.second * p) * y[1];
    const double d = (0.0 + h0 * ISOB[0]) + h1 * ISOB[1];
    out[0] = (h0 * ISOA[0]) / (1.0 + d);
    out[1] = (h1 * ISOA[1]) / (1.0 + d);
}
template <class Exp10>
void viscosity(double t, double, const double* y, double* out) {
    double x0 = VISA[0] * ((1.0 / t) - (1.0 / VISB[0])), x1 = VISA[1] * ((1.0 / t) - (1.0 / VISB[1]));
    separate(x0, x1);  // two scalars, as the library forms them
    const km::Pair v = Exp10::f(km::Pair{x0, x1});
    out[0] = ((0.0 + v.first * y[0]) + v.second * y[1]) * KILO;
}

using Arithmetic = void (*)(double, double, const double*, double*);

struct EntryPoint : kh::EntryPoint {
    Arithmetic floor;     // the library's arithmetic, inline
    Arithmetic platform;  // the same with std::exp / std::pow, or null
};

const EntryPoint kEntryPoints[] = {
    {kh::entry_point("QUORAX_PUAVMOLW"), mean_molecular_weight, nullptr},
    {kh::entry_point("QUORAX_PUGDH"), heats_of_adsorption, nullptr},
    {kh::entry_point("QUORAX_PUGENTHM"), enthalpy, nullptr},
    {kh::entry_point("QUORAX_PUGHCAPMCV"), heat_capacity, nullptr},
    {kh::entry_point("QUORAX_PUGISOPP"), loadings<KelmoraExpPair>, loadings<GlibcExpPair>},
    {kh::entry_point("QUORAX_PUGMTC"), mass_transfer, nullptr},
    {kh::entry_point("QUORAX_PUGVISC"), viscosity<KelmoraExp10Pair>, viscosity<GlibcPow10Pair>},
    {kh::entry_point("QUORAX_PUMOLWTS"), nothing, nullptr},
};

struct EntryGoal {
    const char* name;
    double goal;
};
const EntryGoal kEntryGoals[] = {{"QUORAX_PUGISOPP", 0.8}, {"QUORAX_PUGVISC", 0.4}};

void register_entry_points() {
    for (const auto& p : kEntryPoints) {
        benchmark::RegisterBenchmark((std::string(p.name) + "/loader").c_str(),
                                     [p](benchmark::State& s) { through_loader(s, p); });
        benchmark::RegisterBenchmark((std::string(p.name) + "/floor").c_str(),
                                     [p](benchmark::State& s) { inline_arithmetic(s, p.floor); });
        if (p.platform)
            benchmark::RegisterBenchmark((std::string(p.name) + "/platform").c_str(),
                                         [p](benchmark::State& s) { inline_arithmetic(s, p.platform); });
    }
    // Throughput with every thread count from one to the cores present.
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const char* name : {"QUORAX_PUGISOPP", "QUORAX_PUGVISC", "QUORAX_PUGENTHM"}) {
        auto* b = benchmark::RegisterBenchmark(
            (std::string(name) + "/threads").c_str(),
            [name](benchmark::State& s) { through_loader(s, kh::entry_point(name)); });
        b->UseRealTime();
        for (int t = 1; t <= cores; t = t < cores && t * 2 > cores ? cores : t * 2) {
            b->Threads(t);
            if (t == cores) break;
        }
    }
}

// ---------------------------------------------------------------------------
// Array functions

// n states of the process range, random, the same on every run: T from 200
// to 500 K, P from 0.5 to 20, y1 from 0 to 1 and y2 = 1 - y1.
// y_columns holds the same fractions in the column layout (the _columns
// forms').
struct ArrayInputs {
    std::vector<double> T, P, y, y_columns;
    explicit ArrayInputs(std::size_t n) : y_columns(2 * n) {
        std::mt19937_64 gen(20261222 + n);
        std::uniform_real_distribution<double> u(0.0, 1.0);
        for (std::size_t i = 0; i < n; ++i) {
            T.push_back(200.0 + 300.0 * u(gen));
            P.push_back(0.5 + 19.5 * u(gen));
            const double y1 = u(gen);
            y.push_back(y1);
            y.push_back(1.0 - y1);
            y_columns[i] = y1;
            y_columns[n + i] = 1.0 - y1;
        }
    }
};

const std::size_t kArraySizes[] = {4096, 1000000};

const ArrayInputs& array_inputs(std::size_t n) {
    static std::map<std::size_t, ArrayInputs> made;
    auto it = made.find(n);
    if (it == made.end()) it = made.emplace(n, ArrayInputs(n)).first;
    return it->second;
}

// Outputs for n states: the values and up to three derivative arrays.
struct ArrayOutputs {
    std::vector<double> v, d1, d2, d3;
    explicit ArrayOutputs(std::size_t n) : v(2 * n), d1(2 * n), d2(2 * n), d3(4 * n) {}
};

kelmora::host::Library& array_library() {
    static kelmora::host::Library lib = [] {
        kelmora::host::Library l;
#if defined(_WIN32)
        const char* name = "kelmora_array.dll";
#else
        const char* name = "libkelmora_array.so";
#endif
        if (!l.open(kelmora::host::program_directory() + name)) {
            std::fprintf(stderr, "kelmora-bench: %s\n", l.error().c_str());
            std::exit(2);
        }
        return l;
    }();
    return lib;
}

template <class F>
F* array_function(const char* name) {
    kelmora_entry_fn* fn = array_library().entry(name);
    if (!fn) {
        std::fprintf(stderr, "kelmora-bench: %s is not exported by the array library\n", name);
        std::exit(2);
    }
    return reinterpret_cast<F*>(reinterpret_cast<void*>(fn));
}

// One call of an array function over the inputs, derivatives or not.
using ArrayCall = int (*)(const ArrayInputs&, ArrayOutputs&, bool derivatives);

struct ArrayFunction {
    const char* name;
    const char* entry;  // the matching entry point
    bool composition_first;
    ArrayCall call;
    const char* rows = nullptr;  // for a column form, the row form (whose entry-point runs it shares)
};

template <class T>
T* when(bool b, std::vector<T>& v) {
    return b ? v.data() : nullptr;
}

const ArrayFunction kArrayFunctions[] = {
    {"kelmora_molecular_weight", "QUORAX_PUAVMOLW", true,
     [](const ArrayInputs& in, ArrayOutputs& out, bool) {
         static auto* f = array_function<decltype(kelmora_molecular_weight)>("kelmora_molecular_weight");
         return f(nullptr, in.T.size(), 2, in.y.data(), out.v.data());
     }},
    {"kelmora_enthalpy", "QUORAX_PUGENTHM", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_enthalpy)>("kelmora_enthalpy");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.y.data(), out.v.data(), when(d, out.d1));
     }},
    {"kelmora_heat_capacity", "QUORAX_PUGHCAPMCV", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_heat_capacity)>("kelmora_heat_capacity");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.y.data(), out.v.data(), when(d, out.d1));
     }},
    {"kelmora_loading", "QUORAX_PUGISOPP", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_loading)>("kelmora_loading");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.P.data(), in.y.data(), out.v.data(), when(d, out.d1),
                  when(d, out.d2), when(d, out.d3));
     }},
    {"kelmora_mass_transfer", "QUORAX_PUGMTC", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_mass_transfer)>("kelmora_mass_transfer");
         return f(nullptr, in.T.size(), 2, in.P.data(), out.v.data(), when(d, out.d1));
     }},
    {"kelmora_viscosity", "QUORAX_PUGVISC", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_viscosity)>("kelmora_viscosity");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.y.data(), out.v.data(), when(d, out.d1), when(d, out.d2));
     }},
    {"kelmora_loading_columns", "QUORAX_PUGISOPP", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_loading_columns)>("kelmora_loading_columns");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.P.data(), in.y_columns.data(), out.v.data(),
                  when(d, out.d1), when(d, out.d2), when(d, out.d3));
     },
     "kelmora_loading"},
    {"kelmora_viscosity_columns", "QUORAX_PUGVISC", false,
     [](const ArrayInputs& in, ArrayOutputs& out, bool d) {
         static auto* f = array_function<decltype(kelmora_viscosity_columns)>("kelmora_viscosity_columns");
         return f(nullptr, in.T.size(), 2, in.T.data(), in.y_columns.data(), out.v.data(), when(d, out.d1),
                  when(d, out.d2));
     },
     "kelmora_viscosity"},
};

// Goals per state, as a multiple of the entry point: without and with all
// derivatives.
struct ArrayGoal {
    const char* name;
    double values, derivatives;
};
const ArrayGoal kArrayGoals[] = {{"kelmora_loading", 0.7, 1.2}, {"kelmora_viscosity", 0.7, 1.2}};
// With four-lane exponentials: kelmora_loading and kelmora_viscosity, values
// per state, as a multiple of the entry point.
constexpr double kFourLaneStateGoal = 0.25;

// One iteration: the whole array, in one call.
void array_run(benchmark::State& state, const ArrayFunction* f, std::size_t n, bool derivatives) {
    const ArrayInputs& in = array_inputs(n);
    ArrayOutputs out(n);
    for (auto _ : state) {
        if (f->call(in, out, derivatives) != KELMORA_OK) {
            state.SkipWithError("the array function refused the call");
            break;
        }
        benchmark::ClobberMemory();
    }
}

// One iteration: the entry point once per state of the same array, each
// state copied into the host's RIN as a host does before a call.
void entry_per_state(benchmark::State& state, const ArrayFunction* f, std::size_t n) {
    const ArrayInputs& in = array_inputs(n);
    kelmora_entry_fn* fn = entry(f->entry);
    double rin[8] = {300.0, 5.0, 0.75, 0.25, 0, 0, 0, 0};
    const std::int64_t iin[4] = {2, 2, 2, 2};
    const std::int64_t rinpos[6] = {f->composition_first ? 3 : 1, 2, 3, 5, 6, 7};
    const std::int64_t routpos = 1;
    std::vector<double> out(2 * n);
    for (auto _ : state) {
        for (std::size_t i = 0; i < n; ++i) {
            rin[0] = in.T[i];
            rin[1] = in.P[i];
            rin[2] = in.y[2 * i];
            rin[3] = in.y[2 * i + 1];
            fn(rin, iin, &out[2 * i], nullptr, rinpos, &routpos, nullptr);
        }
        benchmark::ClobberMemory();
    }
}

std::string array_name(const ArrayFunction& f, std::size_t n, const char* what) {
    return std::string("array/") + f.name + "/" + std::to_string(n) + "/" + what;
}

// The array functions with the five-component data set of the tests
// (tests/fixtures/data/five.toml), read at run time: the time per state
// and per component, for the loops of any count.
const kelmora_data_set* five_components() {
    static const kelmora_data_set* d = [] {
        kelmora_data_set* made = nullptr;
        char message[512];
        auto* read = array_function<decltype(kelmora_data_set_read)>("kelmora_data_set_read");
        if (read(KELMORA_BENCH_FIVE, &made, message, sizeof message) != KELMORA_OK) {
            std::fprintf(stderr, "kelmora-bench: %s\n", message);
            std::exit(2);
        }
        return made;
    }();
    return d;
}

void five_run(benchmark::State& state, const char* name, std::size_t n) {
    constexpr std::int64_t c = 5;
    const kelmora_data_set* d = five_components();
    std::vector<double> T(n), P(n), y(n * c), v(n * c);
    for (std::size_t i = 0; i < n; ++i) {
        T[i] = 250.0 + double(i % 200);
        P[i] = 0.5 + double(i % 60) * 0.5;
        for (std::int64_t j = 0; j < c; ++j) y[i * c + std::size_t(j)] = 0.2;
    }
    static auto* loading = array_function<decltype(kelmora_loading)>("kelmora_loading");
    static auto* viscosity = array_function<decltype(kelmora_viscosity)>("kelmora_viscosity");
    const bool is_loading = std::string(name) == "kelmora_loading";
    for (auto _ : state) {
        const int rc = is_loading
                           ? loading(d, n, c, T.data(), P.data(), y.data(), v.data(), nullptr, nullptr, nullptr)
                           : viscosity(d, n, c, T.data(), y.data(), v.data(), nullptr, nullptr);
        if (rc != KELMORA_OK) {
            state.SkipWithError("the array function refused the call");
            break;
        }
        benchmark::ClobberMemory();
    }
    using C = benchmark::Counter;
    state.counters["ns_per_state"] = C(double(n) * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
    state.counters["ns_per_component"] = C(double(n * c) * 1e-9, C::kIsIterationInvariantRate | C::kInvert);
}

void register_arrays() {
    for (const char* name : {"kelmora_loading", "kelmora_viscosity"})
        benchmark::RegisterBenchmark((std::string("array/") + name + "/five-components/4096/values").c_str(),
                                     [name](benchmark::State& s) { five_run(s, name, 4096); });
    for (const auto& f : kArrayFunctions)
        for (std::size_t n : kArraySizes) {
            benchmark::RegisterBenchmark(array_name(f, n, "values").c_str(),
                                         [&f, n](benchmark::State& s) { array_run(s, &f, n, false); });
            benchmark::RegisterBenchmark(array_name(f, n, "derivatives").c_str(),
                                         [&f, n](benchmark::State& s) { array_run(s, &f, n, true); });
            if (!f.rows)
                benchmark::RegisterBenchmark(array_name(f, n, "entry").c_str(),
                                             [&f, n](benchmark::State& s) { entry_per_state(s, &f, n); });
        }
}

// ---------------------------------------------------------------------------
// Report

// Prints the runs as the console reporter does, keeps the time per
// iteration of each single-threaded benchmark (the median where there are
// repetitions) and prints the tables of ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that a saved run reads as plain text.
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs) {
            if (r.error_occurred || r.threads != 1) continue;
            const std::string name = r.run_name.function_name;
            if (r.run_type == Run::RT_Aggregate && r.aggregate_name == "median") {
                ns_[name] = r.GetAdjustedRealTime();
                median_[name] = true;
            } else if (r.run_type == Run::RT_Iteration && !median_[name]) {
                ns_[name] = r.GetAdjustedRealTime();
            }
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        print_kernels();
        print_entry_points();
        print_arrays();
        print_exp_arrays();
        print_array_goal();
        std::fflush(stdout);
    }

private:
    bool find(const std::string& name, double& ns) const {
        const auto it = ns_.find(name);
        if (it == ns_.end()) return false;
        ns = it->second;
        return true;
    }
    // ns per call of a kernel row: throughput (t) and latency (l).
    bool per_call(const KernelRow& row, double& t, double& l) const {
        if (!find(row.throughput, t) || !find(row.latency, l)) return false;
        t /= row.calls;
        l /= row.calls;
        return true;
    }
    const KernelRow* row(const std::string& function, const std::string& range) const {
        for (const auto& r : kernel_rows)
            if (r.function == function && r.range == range) return &r;
        return nullptr;
    }

    void print_kernels() const {
        std::printf("\nKernels, ns per call (a pair call gives two values; ns per value in brackets)\n");
        std::printf("%-22s %-18s %22s %22s\n", "function", "arguments", "throughput", "latency");
        for (const auto& r : kernel_rows) {
            double t, l;
            if (!per_call(r, t, l)) continue;
            if (r.values == 2)
                std::printf("%-22s %-18s %10.2f (%8.2f) %10.2f (%8.2f)\n", r.function.c_str(), r.range.c_str(), t,
                            t / 2, l, l / 2);
            else
                std::printf("%-22s %-18s %10.2f %11s %10.2f\n", r.function.c_str(), r.range.c_str(), t, "", l);
        }
        std::printf("\nKernel ratios (goal: at most; latency figures hold the chain's own cost)\n");
        std::printf("%-44s %-18s %10s %10s %6s\n", "ratio", "arguments", "throughput", "latency", "goal");
        print_ratios(kKernelGoals, 44, "%.1f", [&](const Ratio& g, const char* range, char* figures, int size) {
            const KernelRow* a = row(g.numerator, range);
            const KernelRow* b = row(g.denominator, range);
            double at, al, bt, bl;
            if (!a || !b || !per_call(*a, at, al) || !per_call(*b, bt, bl)) return false;
            std::snprintf(figures, std::size_t(size), "%10.3f %10.3f", at / bt, al / bl);
            return true;
        });
    }

    // One line per ratio and argument set: the ratio's name, the set, the
    // figures `figures` writes (false where a row is missing) and the goal.
    template <std::size_t N, class Figures>
    static void print_ratios(const Ratio (&ratios)[N], int width, const char* goal_format, Figures figures) {
        for (const Ratio& g : ratios)
            for (const ArgumentSet* set : kRatioSets) {
                char text[64];
                if (!figures(g, set->label, text, int(sizeof text))) continue;
                char goal[16] = "-";
                if (g.goal > 0) std::snprintf(goal, sizeof goal, goal_format, g.goal);
                const std::string ratio = std::string(g.numerator) + " / " + g.denominator;
                std::printf("%-*s %-18s %s %6s\n", width, ratio.c_str(), set->label, text, goal);
            }
    }

    // The array interface per state against the four-lane goal: the array
    // functions' values without derivatives over their entry point (section 4's
    // runs).
    void print_array_goal() const {
        std::printf("\nArray interface against the four-lane goal, ns per state (values / entry point)\n");
        std::printf("%-26s %8s %10s %10s %8s %6s\n", "function", "n", "values", "entry", "ratio", "goal");
        for (const auto& f : kArrayFunctions)
            for (std::size_t n : kArraySizes) {
                double v, e;
                if ((std::string(f.name) != "kelmora_loading" && std::string(f.name) != "kelmora_viscosity") ||
                    !find(array_name(f, n, "values"), v) || !find(array_name(f, n, "entry"), e))
                    continue;
                std::printf("%-26s %8zu %10.2f %10.2f %8.3f %6.2f\n", f.name, n, v / double(n), e / double(n),
                            v / e, kFourLaneStateGoal);
            }
    }

    // ns per element of an array row, or per call of a scalar kernel row's
    // throughput benchmark.
    bool per_element(const std::string& function, const std::string& range, double& ns) const {
        for (const auto& r : exp_array_rows)
            if (r.function == function && r.range == range) {
                if (!find(r.benchmark, ns)) return false;
                ns /= double(kArgs);
                return true;
            }
        double l;
        const KernelRow* k = row(function, range);
        return k && k->values == 1 && per_call(*k, ns, l);
    }

    void print_exp_arrays() const {
        std::printf("\nArrays, ns per element (one call over %zu arguments)\n", kArgs);
        std::printf("%-34s %-18s %10s\n", "function", "arguments", "ns");
        for (const auto& r : exp_array_rows) {
            double ns;
            if (per_element(r.function, r.range, ns))
                std::printf("%-34s %-18s %10.3f\n", r.function.c_str(), r.range.c_str(), ns);
        }
        std::printf("\nArray ratios, per element (goal: at most)\n");
        std::printf("%-62s %-18s %8s %6s\n", "ratio", "arguments", "ratio", "goal");
        print_ratios(kExpArrayGoals, 62, "%.2f", [&](const Ratio& g, const char* range, char* figures, int size) {
            double a, b;
            if (!per_element(g.numerator, range, a) || !per_element(g.denominator, range, b)) return false;
            std::snprintf(figures, std::size_t(size), "%8.3f", a / b);
            return true;
        });
    }

    void print_entry_points() const {
        std::printf("\nEntry points through the loader, ns per call; floor: the library's arithmetic inline\n");
        std::printf("%-20s %10s %10s %10s %12s\n", "entry point", "loader", "floor", "ratio", "above floor");
        for (const auto& p : kEntryPoints) {
            double call, fl;
            if (!find(std::string(p.name) + "/loader", call) || !find(std::string(p.name) + "/floor", fl)) continue;
            std::printf("%-20s %10.2f %10.2f %10.3f %+9.2f ns\n", p.name, call, fl, call / fl, call - fl);
        }
        std::printf("\nAgainst the same arithmetic inline with the platform's std::exp and std::pow\n");
        std::printf("%-20s %10s %10s %10s %6s\n", "entry point", "loader", "platform", "ratio", "goal");
        for (const auto& g : kEntryGoals) {
            double call, pl;
            if (!find(std::string(g.name) + "/loader", call) || !find(std::string(g.name) + "/platform", pl)) continue;
            std::printf("%-20s %10.2f %10.2f %10.3f %6.1f\n", g.name, call, pl, call / pl, g.goal);
        }
    }

    void print_arrays() const {
        std::printf("\nArray functions, ns per state (count 2), beside the entry point called per state through "
                    "the loader over the same states\n");
        std::printf("%-26s %8s %10s %12s %10s %10s %12s %6s %6s\n", "function", "n", "values", "derivatives",
                    "entry", "values/e", "deriv./e", "goal", "goal");
        for (const auto& f : kArrayFunctions)
            for (std::size_t n : kArraySizes) {
                double v, d, e;
                const std::string entry = f.rows ? array_name(*row_form(f), n, "entry") : array_name(f, n, "entry");
                if (!find(array_name(f, n, "values"), v) || !find(array_name(f, n, "derivatives"), d) ||
                    !find(entry, e))
                    continue;
                v /= double(n);
                d /= double(n);
                e /= double(n);
                char g1[16] = "-", g2[16] = "-";
                for (const auto& g : kArrayGoals)
                    if (std::string(g.name) == f.name) {
                        std::snprintf(g1, sizeof g1, "%.1f", g.values);
                        std::snprintf(g2, sizeof g2, "%.1f", g.derivatives);
                    }
                std::printf("%-26s %8zu %10.2f %12.2f %10.2f %10.3f %12.3f %6s %6s\n", f.name, n, v, d, e, v / e,
                            d / e, g1, g2);
            }
        std::printf("\nColumn forms against the row forms, time per call (at most 1 is the aim)\n");
        std::printf("%-26s %8s %10s %12s\n", "function", "n", "values", "derivatives");
        for (const auto& f : kArrayFunctions)
            for (std::size_t n : kArraySizes) {
                double cv, cd, rv, rd;
                if (!f.rows || !find(array_name(f, n, "values"), cv) || !find(array_name(f, n, "derivatives"), cd) ||
                    !find(array_name(*row_form(f), n, "values"), rv) ||
                    !find(array_name(*row_form(f), n, "derivatives"), rd))
                    continue;
                std::printf("%-26s %8zu %10.3f %12.3f\n", f.name, n, cv / rv, cd / rd);
            }
    }

    static const ArrayFunction* row_form(const ArrayFunction& f) {
        for (const auto& r : kArrayFunctions)
            if (std::string(r.name) == f.rows) return &r;
        return &f;
    }

    std::map<std::string, double> ns_;
    std::map<std::string, bool> median_;
};

}  // namespace

int main(int argc, char** argv) {
    register_kernels();
    register_exp_arrays();
    register_entry_points();
    register_arrays();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "kelmora-bench: writing the report to stdout failed\n");
        return 2;
    }
    return 0;
}
