// What the probe knows of the entry points: their property, unit and how
// many doubles each writes, and how to call one at a given state through
// the packed-argument convention.
#pragma once

#include <kelmora.h>

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace kelmora::probe {

struct State {
    double T = 300.0;
    double P = 5.0;
    double y[2] = {0.75, 0.25};
    std::int64_t count = 2;
};

enum class Output { Scalar, PerComponent, Nothing };

struct EntryInfo {
    const char* name;
    unsigned ordinal;
    const char* property;
    const char* unit;  // empty where the quantity has no stated unit
    Output output;
    const char* column;  // short name for table columns
    bool composition_first = false;  // its first real input is the composition
};

// Every entry point of the export list, in the order of its ordinals.
inline constexpr EntryInfo kEntries[] = {
    {"QUORAX_PUAVMOLW", 1, "mean molecular weight", "g/mol", Output::Scalar, "mw", true},
    {"QUORAX_PUGDH", 2, "heat of adsorption", "kJ/mol", Output::PerComponent, "dh"},
    {"QUORAX_PUGENTHM", 3, "molar enthalpy", "kJ/mol", Output::Scalar, "h"},
    {"QUORAX_PUGHCAPMCV", 4, "molar heat capacity", "kJ/(mol K)", Output::Scalar, "cp"},
    {"QUORAX_PUGISOPP", 5, "equilibrium loading", "", Output::PerComponent, "q"},
    {"QUORAX_PUGMTC", 6, "mass-transfer coefficient", "", Output::PerComponent, "k"},
    {"QUORAX_PUGVISC", 7, "viscosity", "Pa s", Output::Scalar, "mu"},
    {"QUORAX_PUMOLWTS", 8, "component molecular weights (writes nothing)", "", Output::Nothing,
     "mws"},
};
inline constexpr std::size_t kEntryCount = std::size(kEntries);
#if defined(KELMORA_EXPORT_COUNT)
static_assert(kEntryCount == KELMORA_EXPORT_COUNT,
              "the probe describes each entry point of kelmora.def, no more and no fewer");
#endif

// The most doubles an entry point writes (one per component of the gas).
inline constexpr std::size_t kMaxOutputs = 2;

// How many doubles the entry point writes for a count.
std::size_t outputs_for(const EntryInfo& e, std::int64_t count);

// What one call wrote: `n` doubles.
struct Outputs {
    double v[kMaxOutputs];
    std::size_t n = 0;
};

// Calls `fn` at state `s` with the inputs scattered in RIN and the output at
// ROUT(2), and returns the doubles it was to write. A place the library left
// untouched keeps the pattern of kUnwritten.
Outputs evaluate(kelmora_entry_fn* fn, const EntryInfo& e, const State& s);

// The bit pattern put in ROUT before each call.
extern const std::uint64_t kUnwritten;
bool unwritten(double x);

}  // namespace kelmora::probe
