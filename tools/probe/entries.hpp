// The probe's names for the host-side table of entry points, and the state
// and packed call over the components of the library the probe loads.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "entry_table.hpp"

namespace kelmora::probe {

using host::EntryPoint;
using host::kEntryCount;
using host::kEntryPoints;
using host::Output;
using host::unwritten;

// The most components a data set has, and so the most doubles an entry
// point writes.
inline constexpr std::size_t kMaxComponents = 16;
inline constexpr std::size_t kMaxOutputs = kMaxComponents;

// A state of the gas: temperature (K), pressure, the mole fractions of the
// library's components (`fractions` of them), and the component count every
// IIN element carries.
struct State {
    double T = 300.0;
    double P = 5.0;
    double y[kMaxComponents] = {0.75, 0.25};
    std::int64_t count = 2;
    std::size_t fractions = 2;
};

// What one call wrote: `n` doubles, where a place the library left
// untouched keeps the unwritten pattern.
struct Outputs {
    double v[kMaxOutputs];
    std::size_t n = 0;
};

// How many doubles the entry point writes for a count, in a library of
// `components` components: one per component up to them; a count past
// them yields one NaN per component.
constexpr std::size_t outputs_for(const EntryPoint& e, std::int64_t count, std::size_t components) {
    switch (e.output) {
    case Output::Scalar: return 1;
    case Output::Nothing: return 0;
    case Output::PerComponent: break;
    }
    if (count <= 0) return 0;
    return std::uint64_t(count) >= components ? components : std::size_t(count);
}

// Calls `fn` as `e` at state `s` the way a host packs it: RIN = (P, y1, ...,
// yN, T) with N = s.fractions, so that no input sits at the position its
// number suggests; every IIN element holds the count; the output goes to
// ROUT(3), filled before with the unwritten pattern. Returns the doubles the
// entry point was to write.
Outputs evaluate(kelmora_entry_fn* fn, const EntryPoint& e, const State& s);

// The components of a library's data set, as the library file records them
// ("kelmora data set\n" and the lines "name: ...", "components: ...",
// "sha256: ..."), found in the file's bytes without loading or calling
// anything of it.
struct DataSetRecord {
    bool found = false;
    std::string name, sha256;
    std::vector<std::string> components;
};
DataSetRecord read_record(const std::string& path);

// The default gas's components.
inline constexpr const char* kDefaultComponents[] = {"hydrogen", "nitrogen"};
// What a report says of a library that records no data set.
inline constexpr const char* kNotRecorded = "not recorded; the components are taken to be hydrogen, nitrogen";

// The component names of the library at `path`: those it records, or, for a
// library that records no data set (`recorded` false), the default gas's.
std::vector<std::string> component_names(const std::string& path, bool& recorded);

}  // namespace kelmora::probe
