/*
 * Gives sweep --derivatives its extra columns by calling the array library for one state at a
 * time. The library's path is derived from the host library's, its functions are resolved into a
 * table of typed pointers, and each state then yields a row of values. Headings and values are
 * built separately, so derivative_columns() and derivatives_at() must list the same derivatives in
 * the same order. The library must stay loaded while its table is in use.
 */
#include "derivatives.hpp"

#include "cli.hpp"
#include "units.hpp"

#if !defined(KELMORA_ARRAY_RUNTIME_NAME)
#error "the build names the array library's run-time file (KELMORA_ARRAY_RUNTIME_NAME)"
#endif

namespace kelmora::probe {

namespace {

// A symbol of the array library as the function it is.
template <class F>
void look_up(const host::Library& lib, const std::string& path, const char* name, F& into) {
    kelmora_entry_fn* address = lib.entry(name);
    if (!address) throw UsageError(path + ": " + name + " is not exported");
    // F comes from the field passed in, so name and field must belong together: the cast would
    // accept a mismatch silently.
    into = reinterpret_cast<F>(reinterpret_cast<void*>(address));
}

}  // namespace

std::string array_library_beside(const std::string& host_library) {
    const auto cut = host_library.find_last_of("/\\");
    // The separator is kept: "lib/a.so" gives "lib/", and "/a.so" gives "/", which is not mistaken
    // for a missing folder.
    const std::string folder = cut == std::string::npos ? std::string() : host_library.substr(0, cut + 1);
#if defined(_WIN32)
    return (folder.empty() ? std::string(".\\") : folder) + KELMORA_ARRAY_RUNTIME_NAME;
#else
    return (folder.empty() ? std::string("./") : folder) + KELMORA_ARRAY_RUNTIME_NAME;
#endif
}

ArrayFunctions resolve_array(const host::Library& lib, const std::string& path) {
    ArrayFunctions f{};
    look_up(lib, path, "kelmora_enthalpy", f.enthalpy);
    look_up(lib, path, "kelmora_heat_capacity", f.heat_capacity);
    look_up(lib, path, "kelmora_loading", f.loading);
    look_up(lib, path, "kelmora_mass_transfer", f.mass_transfer);
    look_up(lib, path, "kelmora_viscosity", f.viscosity);
    look_up(lib, path, "kelmora_error_message", f.error_message);
    return f;
}

std::vector<std::string> derivative_columns(std::int64_t count) {
    std::vector<std::string> c = {"dh_dT", "dcp_dT"};
    // Count 2 gives 15 columns (2 + 2 + 2 + 4 + 2 + 1 + 2), count 1 gives 8.
    const int n = count == 1 ? 1 : 2;
    auto component = [](int j) { return std::to_string(j + 1); };
    for (int j = 0; j < n; ++j) c.push_back("dq" + component(j) + "_dT");
    for (int j = 0; j < n; ++j) c.push_back("dq" + component(j) + "_dP");
    // k runs fastest (dq1_dy1, dq1_dy2, dq2_dy1, dq2_dy2), to match the flat copy of dq_dy in
    // derivatives_at().
    for (int j = 0; j < n; ++j)
        for (int k = 0; k < n; ++k) c.push_back("dq" + component(j) + "_dy" + component(k));
    for (int j = 0; j < n; ++j) c.push_back("dk" + component(j) + "_dP");
    c.push_back("dmu_dT");
    for (int k = 0; k < n; ++k) c.push_back("dmu_dy" + component(k));
    return c;
}

std::string derivative_unit(const std::string& column) {
    if (column == "dh_dT") return unit_text(kUnits.heat_capacity);
    if (column == "dcp_dT") return unit_text(kUnits.heat_capacity_by_temperature);
    if (column == "dmu_dT") return unit_text(kUnits.viscosity_by_temperature);
    // Mole fractions have no unit, so these columns keep the viscosity's own; the prefix test
    // covers each component.
    if (column.rfind("dmu_dy", 0) == 0) return unit_text(kUnits.viscosity);
    return kUnitNotStated;  // the loadings' and the mass-transfer coefficients'
}

std::vector<double> derivatives_at(const ArrayFunctions& f, const State& s) {
    const std::int64_t count = s.count;
    double h, dh, cp, dcp, q[2], dq_dT[2], dq_dP[2], dq_dy[4], k[2], dk[2], mu, dmu, dmu_dy[2];
    // All five calls are made, in this order, before the first code is tested, and the results are
    // read only once each code has proved to be KELMORA_OK. The arrays have room for two
    // components.
    for (const int code : {f.enthalpy(nullptr, 1, count, &s.T, s.y, &h, &dh), f.heat_capacity(nullptr, 1, count, &s.T, s.y, &cp, &dcp),
                           f.loading(nullptr, 1, count, &s.T, &s.P, s.y, q, dq_dT, dq_dP, dq_dy),
                           f.mass_transfer(nullptr, 1, count, &s.P, k, dk), f.viscosity(nullptr, 1, count, &s.T, s.y, &mu, &dmu, dmu_dy)})
        if (code != KELMORA_OK)
            throw UsageError(std::string("--derivatives: ") + f.error_message(code) + " (--count " +
                             std::to_string(count) + ")");
    const int n = count == 1 ? 1 : 2;
    std::vector<double> v = {dh, dcp};
    for (int j = 0; j < n; ++j) v.push_back(dq_dT[j]);
    for (int j = 0; j < n; ++j) v.push_back(dq_dP[j]);
    for (int j = 0; j < n * n; ++j) v.push_back(dq_dy[j]);
    for (int j = 0; j < n; ++j) v.push_back(dk[j]);
    v.push_back(dmu);
    for (int j = 0; j < n; ++j) v.push_back(dmu_dy[j]);
    return v;
}

}  // namespace kelmora::probe
