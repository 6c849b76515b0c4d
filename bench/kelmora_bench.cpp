// kelmora-bench: the cost of each entry point called through the address the
// dynamic loader gives, as a host calls it, beside its floor: the same
// arithmetic written inline here, on the same inputs. Inputs change from one
// iteration to the next (the temperature and pressure walk a table), so
// nothing can be hoisted out of the loop. A final table gives nanoseconds
// per call and the ratio to the floor; the "threads" runs show how
// throughput scales with the threads calling at once.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "loader.hpp"

namespace {

// The data set, as the library holds it.
constexpr double MOLWT[2] = {2.0, static_cast<double>(28.013f)};
constexpr double DHADS[2] = {-7140.0, -21000.0};
constexpr double CPA[2] = {7.645e-09, -1.168e-08}, CPB[2] = {-1.38e-05, 2.679e-05};
constexpr double CPC[2] = {0.009273, -0.01356};
constexpr double CPD[2] = {static_cast<double>(27.143f), static_cast<double>(31.15f)};
constexpr double ISOHEAT[2] = {7140.0, 21000.0}, ISOA[2] = {1.5625e-05, 0.00044643}, ISOB[2] = {0.0, 0.16};
constexpr double MTCK = static_cast<double>(2.95f);
constexpr double VISA[2] = {static_cast<double>(13.82f), static_cast<double>(90.3f)};
constexpr double VISB[2] = {static_cast<double>(5.39f), static_cast<double>(46.14f)};
constexpr double KILO = 0.001, TZERO = static_cast<double>(273.15f), RGAS = static_cast<double>(8.32f);
constexpr double RECIP_TREFISO = 0x1.bf583ep-9, MTCFAC = 720.0;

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

// Puts the next state's temperature and pressure at rin[0] and rin[1].
inline void next_state(double* rin, std::size_t& i) {
    rin[0] = kInputs.T[i];
    rin[1] = kInputs.P[i];
    i = (i + 1) & 1023;
    benchmark::DoNotOptimize(rin);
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

// A host's packed call: RIN = (T, P, y1, y2, ...), all positions fixed, the
// temperature and pressure rewritten before every call.
template <bool composition_first>
void through_loader(benchmark::State& state, const char* name) {
    kelmora_entry_fn* fn = entry(name);
    double rin[8] = {300.0, 5.0, 0.75, 0.25, 0, 0, 0, 0};
    const std::int64_t iin[4] = {2, 2, 2, 2};
    const std::int64_t rinpos[6] = {composition_first ? 3 : 1, 2, 3, 5, 6, 7};
    const std::int64_t routpos = 1;
    double rout[2] = {0, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        next_state(rin, i);
        fn(rin, iin, rout, nullptr, rinpos, &routpos, nullptr);
        benchmark::DoNotOptimize(rout);
    }
    state.SetItemsProcessed(state.iterations());
}

// The floor: the routine's arithmetic, inline, over the same inputs.
template <class Arithmetic>
void floor_of(benchmark::State& state, Arithmetic f) {
    double rin[4] = {300.0, 5.0, 0.75, 0.25};
    double out[2] = {0, 0};
    std::size_t i = 0;
    for (auto _ : state) {
        next_state(rin, i);
        f(rin[0], rin[1], rin + 2, out);
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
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
void loadings(double t, double p, const double* y, double* out) {
    const double c = (1.0 / t) - RECIP_TREFISO;
    double num[2], d = 0.0;
    for (int i = 0; i < 2; ++i) {
        const double h = (std::exp((ISOHEAT[i] / RGAS) * c) * p) * y[i];
        num[i] = h * ISOA[i];
        d = d + h * ISOB[i];
    }
    for (int i = 0; i < 2; ++i) out[i] = num[i] / (1.0 + d);
}
void mass_transfer(double, double p, const double*, double* out) {
    for (int i = 0; i < 2; ++i) out[i] = (MTCK / p) * MTCFAC;
}
void viscosity(double t, double, const double* y, double* out) {
    double s = 0.0;
    for (int i = 0; i < 2; ++i) s = s + std::pow(10.0, VISA[i] * ((1.0 / t) - (1.0 / VISB[i]))) * y[i];
    out[0] = s * KILO;
}
void nothing(double, double, const double*, double*) {}

struct Pair {
    const char* name;
    void (*floor)(double, double, const double*, double*);
    bool composition_first;
};

const Pair kPairs[] = {
    {"QUORAX_PUAVMOLW", mean_molecular_weight, true}, {"QUORAX_PUGDH", heats_of_adsorption, false},
    {"QUORAX_PUGENTHM", enthalpy, false},             {"QUORAX_PUGHCAPMCV", heat_capacity, false},
    {"QUORAX_PUGISOPP", loadings, false},             {"QUORAX_PUGMTC", mass_transfer, false},
    {"QUORAX_PUGVISC", viscosity, false},             {"QUORAX_PUMOLWTS", nothing, false},
};

// Collects the per-call times and prints the table of ratios at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colour only on a terminal, so that a saved run reads as plain text.
    RatioReporter() : ConsoleReporter(isatty(1) ? OO_Defaults : OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& r : runs)
            if (!r.error_occurred && r.threads == 1 && r.run_type == Run::RT_Iteration)
                ns_[r.benchmark_name()] = r.GetAdjustedRealTime();
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-20s %12s %12s %10s\n", "entry point", "ns/call", "floor ns", "ratio");
        for (const auto& p : kPairs) {
            const auto call = ns_.find(std::string(p.name) + "/loader");
            const auto fl = ns_.find(std::string(p.name) + "/floor");
            if (call == ns_.end() || fl == ns_.end()) continue;
            std::printf("%-20s %12.2f %12.2f %10.3f  (%+.2f ns)\n", p.name, call->second, fl->second,
                        call->second / fl->second, call->second - fl->second);
        }
    }

private:
    std::map<std::string, double> ns_;
};

void register_all() {
    const int cores = int(std::max(1u, std::thread::hardware_concurrency()));
    for (const auto& p : kPairs) {
        auto* call = benchmark::RegisterBenchmark((std::string(p.name) + "/loader").c_str(),
                                                  [p](benchmark::State& s) {
                                                      if (p.composition_first) through_loader<true>(s, p.name);
                                                      else through_loader<false>(s, p.name);
                                                  });
        benchmark::RegisterBenchmark((std::string(p.name) + "/floor").c_str(),
                                     [p](benchmark::State& s) { floor_of(s, p.floor); });
        (void)call;
    }
    // Throughput with every thread count from one to the cores present.
    for (const char* name : {"QUORAX_PUGISOPP", "QUORAX_PUGVISC", "QUORAX_PUGENTHM"}) {
        auto* b = benchmark::RegisterBenchmark((std::string(name) + "/threads").c_str(),
                                               [name](benchmark::State& s) { through_loader<false>(s, name); });
        b->UseRealTime();
        for (int t = 1; t <= cores; t = t < cores && t * 2 > cores ? cores : t * 2) {
            b->Threads(t);
            if (t == cores) break;
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    register_all();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
