// Reference data the probe draws beside the library's curves (plot
// --reference), and that docs/model.md compares the library with: measured
// or tabulated properties of pure hydrogen and pure nitrogen. Only the points
// listed here are included; no value is interpolated or extrapolated.
#pragma once

#include <cstddef>

namespace kelmora::probe::reference {

enum class Quantity { Viscosity, HeatCapacity };

struct Source {
    Quantity quantity;
    const char* name;      // where the values come from
    const char* unit;      // the unit the values are given in
    double to_library;     // times this: the unit the library returns
};

inline constexpr Source kSources[] = {
    {Quantity::Viscosity,
     "CRC Handbook of Chemistry and Physics, table \"Viscosity of Gases\", at 100 kPa or the "
     "low-pressure limit",
     "µPa s", 1e-6},
    {Quantity::HeatCapacity,
     "ideal-gas specific heats of standard thermodynamics tables (hydrogen 14.307 and 14.546 "
     "kJ/(kg K), nitrogen 1.039 and 1.075 kJ/(kg K) at 300 and 600 K), times the molar masses",
     "J/(mol K)", 1e-3},
};

struct Point {
    Quantity quantity;
    int component;  // 1 hydrogen, 2 nitrogen
    double T;       // K
    double value;   // in its source's unit
};

inline constexpr Point kPoints[] = {
    {Quantity::Viscosity, 1, 100.0, 4.1},
    {Quantity::Viscosity, 1, 200.0, 6.8},
    {Quantity::Viscosity, 1, 300.0, 8.9},
    {Quantity::Viscosity, 1, 400.0, 10.9},
    {Quantity::Viscosity, 1, 500.0, 12.8},
    {Quantity::Viscosity, 1, 600.0, 14.5},
    {Quantity::Viscosity, 2, 100.0, 7.0},
    {Quantity::Viscosity, 2, 200.0, 12.9},
    {Quantity::Viscosity, 2, 300.0, 17.9},
    {Quantity::Viscosity, 2, 400.0, 22.2},
    {Quantity::Viscosity, 2, 500.0, 26.1},
    {Quantity::Viscosity, 2, 600.0, 29.6},
    {Quantity::HeatCapacity, 1, 300.0, 28.84},
    {Quantity::HeatCapacity, 1, 600.0, 29.33},
    {Quantity::HeatCapacity, 2, 300.0, 29.11},
    {Quantity::HeatCapacity, 2, 600.0, 30.11},
};

inline constexpr const Source& source_of(Quantity q) {
    return q == Quantity::Viscosity ? kSources[0] : kSources[1];
}

}  // namespace kelmora::probe::reference
