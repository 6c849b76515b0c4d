// The single-library modes: one state, a sweep, the export check.
#include "modes.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "derivatives.hpp"
#include "library.hpp"
#include "numbers.hpp"
#include "progress.hpp"
#include "report.hpp"
#include "units.hpp"

namespace kelmora::probe {

namespace {

// The library of a single-library mode: --library, or the probe's own.
host::Library load_one(const Options& o) { return load_library_or_own(o.library); }

Field library_field(const std::string& path) {
    return {"library", "library", Cell::of_text(path)};
}

// The default gas's data set lays its reports out as they always were; any
// other names its components in the head ("components: methane 0.2, ...").
bool default_components(const std::vector<std::string>& names) {
    return names == std::vector<std::string>{kDefaultComponents[0], kDefaultComponents[1]};
}

// CSV: value1, value2, ... for as many values as an entry point writes.
std::vector<std::string> value_headers(std::size_t components) {
    std::vector<std::string> headers;
    for (std::size_t k = 1; k <= std::max<std::size_t>(components, 2); ++k) headers.push_back("value" + std::to_string(k));
    return headers;
}

void add_components(Table& table, const std::vector<std::string>& names, const State& s, bool recorded) {
    if (!recorded) table.head.push_back({"data_set", "data set", Cell::of_text(kNotRecorded)});
    if (!default_components(names)) table.head.push_back({"components", "components", Cell::named(names, s.y)});
}

// The fractions' sum may differ from 1 by a few roundings of fractions given
// to 16 digits.
constexpr double kSumTolerance = 1e-12;

}  // namespace

void check_state(const State& s, bool uses_pressure) {
    std::string problems;
    auto add = [&](const std::string& p) { problems += (problems.empty() ? "" : "; ") + p; };
    if (!(s.T > 0)) add("T = " + shortest(s.T) + " K is not above 0");
    if (uses_pressure && !(s.P >= 0)) add("P = " + shortest(s.P) + " is negative");
    // The fractions the count reads; a count outside 1 to N reads none, and
    // all N are checked.
    const std::size_t n = s.count >= 1 && std::uint64_t(s.count) < s.fractions ? std::size_t(s.count) : s.fractions;
    double sum = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (!(s.y[j] >= 0 && s.y[j] <= 1))
            add("y" + std::to_string(j + 1) + " = " + shortest(s.y[j]) + " is outside [0, 1]");
        sum += s.y[j];
    }
    if (!(std::fabs(sum - 1.0) <= kSumTolerance)) add("the mole fractions sum to " + shortest(sum) + ", not 1");
    if (!problems.empty())
        std::fprintf(stderr, "kelmora-probe: check: %s: %s\n", text_state(s).c_str(), problems.c_str());
}

int run_state(const Options& o, Sink& out) {
    const auto& [lib, path, fns, recorded, names, state] = load_gas(o.library, o);

    Table table;
    table.head = {library_field(path), {"state", "state", Cell::of_state(state)}};
    add_components(table, names, state, recorded);
    table.columns = {
        {"entry point", 17, {"entry_point"}, "name"},
        {"property", 44, {"property"}, ""},
        {"", 0, {"unit"}, ""},
        {"value(s)", 44, value_headers(names.size()), "values"},
        {"unit", 0, {}, ""},
    };
    if (o.check) check_state(state);
    table.rows_key = "results";
    table.json_rows = JsonRows::Keyed;

    TableOutput output = begin_table(o.format, out, table);
    std::vector<Cell>& row = output.row;
    for (std::size_t e = 0; e < kEntryCount; ++e) {
        const Outputs r = evaluate(fns[e], kEntryPoints[e], state);
        row[0] = Cell::of_text(kEntryPoints[e].name);
        // The unit (CSV), and in text the viscosity's caveat beside it.
        const char* unit = unit_of(kEntryPoints[e]);
        const std::string unit_shown = unit ? unit_text(unit) : "";
        const bool viscosity = std::string(kEntryPoints[e].column) == "mu";
        row[1] = Cell::of_text(kEntryPoints[e].property);
        row[2] = Cell::of_text(unit_shown);
        // Per-component values by component name, in any other gas's report.
        row[3] = kEntryPoints[e].output == Output::PerComponent && !default_components(names)
                     ? Cell::named(std::vector<std::string>(names.begin(), names.begin() + std::ptrdiff_t(r.n)), r.v)
                     : Cell::of_reals(r.v, r.n);
        row[4] = Cell::of_text(viscosity ? unit_shown + " (" + kViscosityCaveat + ")" : unit_shown);
        output.write_row();
    }
    output.end({});
    return 0;
}

int run_sweep(const Options& o, Sink& out) {
    const std::size_t n_temperatures = o.temperature.count();
    const std::size_t n_pressures = o.pressure.count();
    const auto& [lib, path, fns, recorded, names, state] = load_gas(o.library, o);
    const bool default_gas = default_components(names);
    // The derivatives come from the array library's built-in data set, the
    // default gas's.
    if (o.derivatives && !default_gas)
        throw UsageError("--derivatives: the array library's built-in data set is the default gas's "
                         "(hydrogen, nitrogen); " + path + " holds " + joined_names(names));

    // One column per output that the count gives. Text columns are 23
    // characters wide: every number but the rarest (a negative one with a
    // three-digit exponent, 24 characters) fits, and the header's second line
    // gives each column's unit. What depends neither on T nor on P (the
    // molecular weight, the heats of adsorption) is given once in the text
    // head instead of in every row.
    constexpr std::size_t kNumberWidth = 23;
    struct Source {
        std::size_t entry, index;
    };
    std::vector<Source> sources;
    Table table;
    table.columns = {{"T", kNumberWidth, {"T"}, "T", kUnits.temperature},
                     {"P", kNumberWidth, {"P"}, "P", unit_text(kUnits.pressure)}};
    table.head = {
        library_field(path),
        {"", "composition", Cell::of_text(text_fractions(state))},
        {"composition", "", Cell::of_reals(state.y, state.fractions), false},
        {"count", "count", Cell::integer(state.count)},
    };
    add_components(table, names, state, recorded);
    const bool text = o.format == Format::Text;
    for (std::size_t e = 0; e < kEntryCount; ++e) {
        const std::size_t n = outputs_for(kEntryPoints[e], state.count, state.fractions);
        const std::string column = kEntryPoints[e].column;
        const char* unit = unit_of(kEntryPoints[e]);
        const bool constant = column == "mw" || column == "dh";
        if (text && constant && n > 0) {
            const Outputs r = evaluate(fns[e], kEntryPoints[e], state);
            table.head.push_back({"", column + " (" + unit_text(unit) + ")", Cell::of_reals(r.v, r.n)});
        }
        for (std::size_t k = 0; k < n; ++k) {
            std::string name = column;
            // q1, q2 for the default gas; q_methane, ... for any other.
            if (kEntryPoints[e].output == Output::PerComponent)
                name += default_gas ? std::to_string(k + 1) : "_" + names[k];
            table.columns.push_back({text && constant ? "" : name, kNumberWidth, {name}, name,
                                     unit ? unit_text(unit) : ""});
            sources.push_back({e, k});
        }
    }
    // The derivatives come from the array library, loaded by path: the one
    // given, or the one beside the host library that was loaded.
    host::Library array_lib;
    ArrayFunctions array{};
    if (o.derivatives) {
        const std::string wanted = o.array_library.empty() ? array_library_beside(path) : o.array_library;
        array_lib = load_library(wanted);
        const std::string array_path = array_lib.path();
        array = resolve_array(array_lib, array_path);
        table.head.push_back({"array_library", "array library", Cell::of_text(array_path)});
        for (const std::string& name : derivative_columns(state.count))
            table.columns.push_back({name, kNumberWidth, {name}, name, derivative_unit(name)});
    }

    // Rows are written as they are computed: nothing of the table is held.
    TableOutput output = begin_table(o.format, out, table);
    std::vector<Cell>& row = output.row;
    // Progress only where the rows go elsewhere than the terminal.
    host::Progress progress("kelmora-probe sweep", "states", std::uint64_t(n_temperatures) * n_pressures, false,
                            !host::is_terminal(1));
    State s = state;
    for (std::size_t i = 0; i < n_temperatures; ++i) {
        s.T = o.temperature.at(i);
        for (std::size_t j = 0; j < n_pressures; ++j) {
            s.P = o.pressure.at(j);
            if (o.check) check_state(s);
            Outputs results[kEntryCount];
            for (std::size_t e = 0; e < kEntryCount; ++e)
                results[e] = evaluate(fns[e], kEntryPoints[e], s);
            row[0] = Cell::real(s.T);
            row[1] = Cell::real(s.P);
            for (std::size_t c = 0; c < sources.size(); ++c)
                row[2 + c] = Cell::real(results[sources[c].entry].v[sources[c].index]);
            if (o.derivatives) {
                const std::vector<double> d = derivatives_at(array, s);
                for (std::size_t c = 0; c < d.size(); ++c) row[2 + sources.size() + c] = Cell::real(d[c]);
            }
            output.write_row();
            progress.advance(1);
        }
    }
    progress.finish();
    output.end({});
    return 0;
}

int run_exports(const Options& o, Sink& out) {
    const host::Library lib = load_one(o);
    const std::string path = lib.path();  // the file the loader mapped
    const bool ordinals = host::has_ordinals();

    struct Row {
        const EntryPoint* info;
        std::string status;
    };
    std::vector<Row> rows;
    bool ok = true;
    for (const auto& e : kEntryPoints) {
        kelmora_entry_fn* named = lib.entry(e.name);
        std::string status = named ? "ok" : "missing";
        if (named && ordinals) {
            kelmora_entry_fn* numbered = lib.entry(e.ordinal);
            if (!numbered) status = "ordinal missing";
            else if (numbered != named) status = "ordinal gives another address";
        }
        ok = ok && status == "ok";
        rows.push_back({&e, status});
    }

    Table table;
    table.head = {library_field(path), {"ordinals", "", Cell::boolean(ordinals), false},
                  {"ok", "", Cell::boolean(ok), false}};
    table.columns = {
        {"ordinal", 7, {"ordinal"}, "ordinal"},
        {"entry point", 17, {"entry_point"}, "name"},
        {"status", 0, {"status"}, "status"},
    };
    table.rows_key = "entry_points";
    table.json_rows = JsonRows::Objects;

    TableOutput output = begin_table(o.format, out, table);
    std::vector<Cell>& row = output.row;
    for (const Row& r : rows) {
        row[0] = Cell::count(r.info->ordinal);
        row[1] = Cell::of_text(r.info->name);
        row[2] = Cell::of_text(r.status);
        output.write_row();
    }
    const std::string verdict =
        std::string(ok ? "all " + std::to_string(kEntryCount) + " entry points resolve"
                       : "some entry points do not resolve") +
        (ordinals ? " (by name and by ordinal)" : " (by name; this platform has no ordinals)");
    output.end({{"", "", Cell::of_text(verdict)}});
    return ok ? 0 : 1;
}

int run_info(const Options& o, Sink& out) {
    const host::Library lib = load_one(o);
    const std::string path = lib.path();  // the file the loader mapped
    const DataSetRecord r = read_record(path);

    Table table;
    table.head = {library_field(path), {"data_set", "data set", Cell::of_text(r.found ? r.name : "not recorded")},
                  {"sha256", "SHA-256", Cell::of_text(r.sha256)}};
    table.columns = {
        {"component", 9, {"component"}, "index"},
        {"name", 0, {"name"}, "name"},
    };
    table.rows_key = "components";
    table.json_rows = JsonRows::Objects;
    const auto writer = make_writer(o.format, out);
    writer->begin(table);
    std::vector<Cell> row(table.columns.size());
    for (std::size_t j = 0; j < r.components.size(); ++j) {
        row[0] = Cell::count(j + 1);
        row[1] = Cell::of_text(r.components[j]);
        writer->row(row);
    }
    writer->end({{"", "", Cell::of_text(std::to_string(r.components.size()) + " components")}});
    return r.found ? 0 : 1;
}

}  // namespace kelmora::probe
