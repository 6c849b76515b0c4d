// The units the probe shows, in one place: those the model states, and
// "unit not stated" where it states none (the pressure, the loadings, the
// mass-transfer coefficients and what derives from them).
#pragma once

#include <cstring>
#include <string>

#include "entries.hpp"

namespace kelmora::probe {

inline constexpr const char* kUnitNotStated = "unit not stated";

struct Units {
    const char* temperature = "K";
    const char* pressure = "";
    const char* molecular_weight = "g/mol";
    const char* heat_of_adsorption = "kJ/mol";
    const char* enthalpy = "kJ/mol";
    const char* heat_capacity = "kJ/(mol K)";
    const char* loading = "";
    const char* mass_transfer = "";
    const char* viscosity = "Pa s";
    // The derivatives' own: dcp/dT and dmu/dT (dh/dT is in the heat capacity's).
    const char* heat_capacity_by_temperature = "kJ/(mol K^2)";
    const char* viscosity_by_temperature = "Pa s/K";
};

// The default gas's units.
inline constexpr Units kUnits{};

// A unit as it is shown: "unit not stated" for one the model leaves out.
inline std::string unit_text(const char* unit) { return *unit ? unit : kUnitNotStated; }

// The unit of what an entry point writes ("" for one that writes nothing).
inline const char* unit_of(const EntryPoint& e) {
    const std::string column = e.column;
    if (column == "mw") return kUnits.molecular_weight;
    if (column == "dh") return kUnits.heat_of_adsorption;
    if (column == "h") return kUnits.enthalpy;
    if (column == "cp") return kUnits.heat_capacity;
    if (column == "q") return kUnits.loading;
    if (column == "k") return kUnits.mass_transfer;
    if (column == "mu") return kUnits.viscosity;
    return nullptr;  // nothing written, no unit
}

// The viscosity's correlation has the form used for liquids (docs/model.md).
inline constexpr const char* kViscosityCaveat =
    "liquid-form correlation, not a gas viscosity: docs/model.md#viscosity";

}  // namespace kelmora::probe
