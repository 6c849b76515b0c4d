// What the probe knows of the eight entry points: their property, unit and
// how many doubles each writes, and how to call one at a given state
// through the packed-argument convention.
#pragma once

#include <kelmora.h>

#include <cstdint>
#include <string>
#include <vector>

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

extern const EntryInfo kEntries[8];

// How many doubles the entry point writes for a count.
std::size_t outputs_for(const EntryInfo& e, std::int64_t count);

// Calls `fn` at state `s` with the inputs scattered in RIN and the output at
// ROUT(2), and returns the doubles it was to write. A place the library left
// untouched keeps the pattern of kUnwritten.
std::vector<double> evaluate(kelmora_entry_fn* fn, const EntryInfo& e, const State& s);

// The bit pattern put in ROUT before each call.
extern const std::uint64_t kUnwritten;
bool unwritten(double x);

}  // namespace kelmora::probe
