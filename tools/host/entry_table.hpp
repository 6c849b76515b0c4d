// The eight entry points as a host sees them, and a state laid out in the
// packed arrays a host passes: what the probe, the tests and the benchmarks
// know of the library's boundary, in one place.
#pragma once

#include <kelmora.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace kelmora::host {

// A state of the gas: temperature (K), pressure, mole fractions, and the
// component count every IIN element carries.
struct State {
    double T = 300.0;
    double P = 5.0;
    double y[2] = {0.75, 0.25};
    std::int64_t count = 2;
};

enum class Output { Scalar, PerComponent, Nothing };

struct EntryPoint {
    const char* name;
    unsigned ordinal;
    const char* property;
    Output output;
    const char* column;  // short name for table columns
    bool composition_first;  // its first real input is the composition
    int real_inputs;  // RINPOS elements it reads
    int integers;     // IIN elements it reads
};

// Every entry point of the export list, in the order of its ordinals.
inline constexpr EntryPoint kEntryPoints[] = {
    {"QUORAX_PUAVMOLW", 1, "mean molecular weight", Output::Scalar, "mw", true, 1, 1},
    {"QUORAX_PUGDH", 2, "heat of adsorption", Output::PerComponent, "dh", false, 6, 2},
    {"QUORAX_PUGENTHM", 3, "molar enthalpy", Output::Scalar, "h", false, 3, 1},
    {"QUORAX_PUGHCAPMCV", 4, "molar heat capacity", Output::Scalar, "cp", false, 3, 1},
    {"QUORAX_PUGISOPP", 5, "equilibrium loading", Output::PerComponent, "q", false, 5, 1},
    {"QUORAX_PUGMTC", 6, "mass-transfer coefficient", Output::PerComponent, "k", false, 6, 1},
    {"QUORAX_PUGVISC", 7, "viscosity", Output::Scalar, "mu", false, 3, 1},
    {"QUORAX_PUMOLWTS", 8, "component molecular weights (writes nothing)", Output::Nothing, "mws", false, 0,
     0},
};
inline constexpr std::size_t kEntryCount = std::size(kEntryPoints);
#if defined(KELMORA_EXPORT_COUNT)
static_assert(kEntryCount == KELMORA_EXPORT_COUNT, "one entry of the table per name of kelmora.def");
#endif

constexpr bool same_name(const char* a, const char* b) {
    while (*a != '\0' && *a == *b) ++a, ++b;
    return *a == *b;
}

// The table's entry of that name; naming one that is not there fails to
// compile where the result is a constant.
constexpr const EntryPoint& entry_point(const char* name) {
    for (const EntryPoint& e : kEntryPoints)
        if (same_name(e.name, name)) return e;
    throw "not an entry point of kelmora";
}

// The most doubles an entry point writes (one per component of the gas).
inline constexpr std::size_t kMaxOutputs = 2;

// How many doubles the entry point writes for a count.
constexpr std::size_t outputs_for(const EntryPoint& e, std::int64_t count) {
    switch (e.output) {
    case Output::Scalar: return 1;
    case Output::Nothing: return 0;
    case Output::PerComponent: break;
    }
    // Up to the two components of the gas; a count past them yields two NaNs.
    if (count <= 0) return 0;
    return count >= 2 ? 2 : 1;
}

// What an output pool holds before a call: a signalling-NaN pattern that no
// routine produces, so that a write to any place shows.
inline constexpr std::uint64_t kUnwrittenBits = 0x7ff4dead0000beefull;
inline double unwritten_value() {
    double x;
    std::memcpy(&x, &kUnwrittenBits, sizeof x);
    return x;
}
inline bool unwritten(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b == kUnwrittenBits;
}

// One state in packed form: RIN = (P, y1, y2, T), so that no input sits at
// the position its number suggests; every IIN element holds the count; the
// output goes to ROUT(3).
struct Packed {
    static constexpr std::int64_t kRealPositions[6] = {4, 1, 2, 1, 1, 1};
    static constexpr std::int64_t kCompositionPosition[1] = {2};
    static constexpr std::int64_t kOutputPosition = 3;
    // The doubles of ROUT that a call may reach.
    static constexpr std::size_t kRoutSize = std::size_t(kOutputPosition) - 1 + kMaxOutputs;

    double rin[4];
    std::int64_t iin[4];

    explicit Packed(const State& s) : rin{s.P, s.y[0], s.y[1], s.T}, iin{s.count, s.count, s.count, s.count} {}

    double& temperature() { return rin[3]; }
    double& pressure() { return rin[0]; }

    // Calls `fn` as the entry point `e` with ROUT = rout (kRoutSize doubles
    // or more), the auxiliary addresses null.
    void call(kelmora_entry_fn* fn, const EntryPoint& e, double* rout) const {
        fn(rin, iin, rout, nullptr, e.composition_first ? kCompositionPosition : kRealPositions, &kOutputPosition,
           nullptr);
    }
};

// What one call wrote: `n` doubles, where a place the library left
// untouched keeps the unwritten pattern.
struct Outputs {
    double v[kMaxOutputs];
    std::size_t n = 0;
};

// Calls `fn` as `e` at state `s`, ROUT filled with the unwritten pattern,
// and returns the doubles the entry point was to write.
inline Outputs evaluate(kelmora_entry_fn* fn, const EntryPoint& e, const State& s) {
    double rout[Packed::kRoutSize + 2];  // and two places past the last output
    for (double& v : rout) v = unwritten_value();
    Packed(s).call(fn, e, rout);
    Outputs out;
    out.n = outputs_for(e, s.count);
    constexpr std::size_t first = std::size_t(Packed::kOutputPosition) - 1;
    for (std::size_t k = 0; k < out.n; ++k) out.v[k] = rout[first + k];
    return out;
}

}  // namespace kelmora::host
