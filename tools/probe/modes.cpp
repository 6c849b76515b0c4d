#include "modes.hpp"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "loader.hpp"
#include "numbers.hpp"
#include "ulp.hpp"

#if defined(_WIN32)
#include <io.h>
#define KELMORA_ISATTY _isatty
#else
#include <unistd.h>
#define KELMORA_ISATTY isatty
#endif

namespace kelmora::probe {

namespace {

using EntryPoints = std::array<kelmora_entry_fn*, 8>;

// A path given on the command line is a file path: a bare name that names a
// file in the current folder means that file, not one the loader would
// search its own folders for.
std::string as_file_path(const std::string& path) {
#if !defined(_WIN32)
    if (path.find('/') == std::string::npos && std::ifstream(path).good()) return "./" + path;
#endif
    return path;
}

host::Library load(const std::string& path) {
    host::Library lib;
    if (!lib.open(as_file_path(path))) throw UsageError(path + ": cannot be loaded: " + lib.error());
    return lib;
}

// The library of a single-library mode: --library, or the build beside the probe.
host::Library load_one(const Options& o) {
    return load(o.library.empty() ? host::library_beside_program() : o.library);
}

EntryPoints resolve(const host::Library& lib, const std::string& path) {
    EntryPoints fns{};
    for (std::size_t i = 0; i < fns.size(); ++i) {
        fns[i] = lib.entry(kEntries[i].name);
        if (!fns[i]) throw UsageError(path + ": " + kEntries[i].name + " is not exported");
    }
    return fns;
}

std::string cell(double x) { return unwritten(x) ? "(not written)" : shortest(x); }
std::string csv_cell(double x) { return unwritten(x) ? "" : shortest(x); }
std::string json_cell(double x) { return unwritten(x) ? "null" : json_number(x); }

std::string pad(std::string s, std::size_t width) {
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

// Text tables are padded to columns; no line ends in blanks.
std::string trim_lines(const std::string& text) {
    std::string out;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::size_t last = end;
        while (last > start && text[last - 1] == ' ') --last;
        out.append(text, start, last - start);
        if (end < text.size()) out += '\n';
        start = end + 1;
    }
    return out;
}

// Writes a finished report.
void emit(const Options& o, std::ostream& out, const std::ostringstream& report) {
    out << (o.format == Format::Text ? trim_lines(report.str()) : report.str());
}

std::string json_state(const State& s) {
    return "{\"temperature\": " + json_number(s.T) + ", \"pressure\": " + json_number(s.P) +
           ", \"composition\": [" + json_number(s.y[0]) + ", " + json_number(s.y[1]) +
           "], \"count\": " + std::to_string(s.count) + "}";
}

std::string text_state(const State& s) {
    return "T = " + shortest(s.T) + " K, P = " + shortest(s.P) + ", y = " + shortest(s.y[0]) +
           "," + shortest(s.y[1]) + ", count = " + std::to_string(s.count);
}

// The columns of a sweep row: one per output that the count gives.
struct Column {
    std::size_t entry;
    std::size_t index;
    std::string name;
};

std::vector<Column> columns_for(std::int64_t count) {
    std::vector<Column> cols;
    for (std::size_t e = 0; e < 8; ++e) {
        const std::size_t n = outputs_for(kEntries[e], count);
        for (std::size_t k = 0; k < n; ++k) {
            std::string name = kEntries[e].column;
            if (kEntries[e].output == Output::PerComponent) name += std::to_string(k + 1);
            cols.push_back({e, k, name});
        }
    }
    return cols;
}

}  // namespace

int run_state(const Options& o, std::ostream& out) {
    const host::Library lib = load_one(o);
    const std::string path = lib.path();  // the file the loader mapped
    const EntryPoints fns = resolve(lib, path);
    std::vector<std::vector<double>> results;
    for (std::size_t e = 0; e < 8; ++e) results.push_back(evaluate(fns[e], kEntries[e], o.state));

    std::ostringstream r;
    switch (o.format) {
    case Format::Text:
        r << "library: " << path << "\nstate:   " << text_state(o.state) << "\n\n";
        r << pad("entry point", 19) << pad("property", 46) << pad("value(s)", 46) << "unit\n";
        for (std::size_t e = 0; e < 8; ++e) {
            std::string values;
            for (double v : results[e]) values += (values.empty() ? "" : "  ") + cell(v);
            if (results[e].empty()) values = "-";
            r << pad(kEntries[e].name, 19) << pad(kEntries[e].property, 46) << pad(values, 46)
              << kEntries[e].unit << '\n';
        }
        break;
    case Format::Csv:
        r << "entry_point,property,unit,value1,value2\n";
        for (std::size_t e = 0; e < 8; ++e) {
            r << kEntries[e].name << ',' << kEntries[e].property << ',' << kEntries[e].unit;
            for (std::size_t k = 0; k < 2; ++k)
                r << ',' << (k < results[e].size() ? csv_cell(results[e][k]) : "");
            r << '\n';
        }
        break;
    case Format::Json:
        r << "{\"library\": " << json_string(path) << ", \"state\": " << json_state(o.state)
          << ", \"results\": {";
        for (std::size_t e = 0; e < 8; ++e) {
            r << (e ? ", " : "") << json_string(kEntries[e].name) << ": [";
            for (std::size_t k = 0; k < results[e].size(); ++k)
                r << (k ? ", " : "") << json_cell(results[e][k]);
            r << ']';
        }
        r << "}}\n";
        break;
    }
    emit(o, out, r);
    return 0;
}

int run_sweep(const Options& o, std::ostream& out) {
    const auto temperatures = o.temperature.values();
    const auto pressures = o.pressure.values();
    // The whole table is built before any of it is printed.
    constexpr std::size_t kMaxStates = 1000000;
    if (temperatures.size() * pressures.size() > kMaxStates)
        throw UsageError("sweep: " + std::to_string(temperatures.size()) + " temperatures by " +
                         std::to_string(pressures.size()) + " pressures is more than " +
                         std::to_string(kMaxStates) + " states");
    const host::Library lib = load_one(o);
    const std::string path = lib.path();  // the file the loader mapped
    const EntryPoints fns = resolve(lib, path);
    const auto cols = columns_for(o.state.count);

    std::vector<std::string> header{"T", "P"};
    for (const auto& c : cols) header.push_back(c.name);
    std::vector<std::vector<double>> rows;
    for (const double t : temperatures) {
        for (const double p : pressures) {
            State s = o.state;
            s.T = t;
            s.P = p;
            std::vector<double> row{t, p};
            std::vector<std::vector<double>> results;
            for (std::size_t e = 0; e < 8; ++e) results.push_back(evaluate(fns[e], kEntries[e], s));
            for (const auto& c : cols) row.push_back(results[c.entry][c.index]);
            rows.push_back(std::move(row));
        }
    }

    std::ostringstream r;
    switch (o.format) {
    case Format::Text: {
        r << "library: " << path << "\ncomposition: " << shortest(o.state.y[0]) << ","
          << shortest(o.state.y[1]) << ", count: " << o.state.count << "\n\n";
        std::vector<std::size_t> width(header.size());
        for (std::size_t k = 0; k < header.size(); ++k) width[k] = header[k].size();
        for (const auto& row : rows)
            for (std::size_t k = 0; k < row.size(); ++k)
                width[k] = std::max(width[k], cell(row[k]).size());
        for (std::size_t k = 0; k < header.size(); ++k)
            r << (k ? "  " : "") << pad(header[k], width[k]);
        r << '\n';
        for (const auto& row : rows) {
            for (std::size_t k = 0; k < row.size(); ++k)
                r << (k ? "  " : "") << pad(cell(row[k]), width[k]);
            r << '\n';
        }
        break;
    }
    case Format::Csv:
        for (std::size_t k = 0; k < header.size(); ++k) r << (k ? "," : "") << header[k];
        r << '\n';
        for (const auto& row : rows) {
            for (std::size_t k = 0; k < row.size(); ++k) r << (k ? "," : "") << csv_cell(row[k]);
            r << '\n';
        }
        break;
    case Format::Json:
        r << "{\"library\": " << json_string(path) << ", \"composition\": ["
          << json_number(o.state.y[0]) << ", " << json_number(o.state.y[1])
          << "], \"count\": " << o.state.count << ", \"columns\": [";
        for (std::size_t k = 0; k < header.size(); ++k) r << (k ? ", " : "") << json_string(header[k]);
        r << "], \"rows\": [";
        for (std::size_t n = 0; n < rows.size(); ++n) {
            r << (n ? ",\n  [" : "\n  [");
            for (std::size_t k = 0; k < rows[n].size(); ++k) r << (k ? ", " : "") << json_cell(rows[n][k]);
            r << ']';
        }
        r << "\n]}\n";
        break;
    }
    emit(o, out, r);
    return 0;
}

namespace {

// The fixed grid over which two builds are compared: temperatures and
// pressures across the physical range and well beyond it (zero, negative,
// tiny, huge, infinite, NaN), pure and mixed compositions, and the counts
// 2, 1, 0 and 3.
std::vector<State> comparison_grid() {
    std::vector<double> temperatures = {-300.0, -1.0, -0.0, 0.0, 1e-300, 1e-3, 1.0,
                                        5.389999866485596, 20.0, 46.13999938964844, 77.0};
    for (double t = 100.0; t <= 1000.0; t += 25.0) temperatures.push_back(t);
    for (double t : {273.1499938964844, 273.15, 293.0, 1e4, 1e6, 1e300,
                     std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()})
        temperatures.push_back(t);
    std::vector<double> pressures = {-5.0, -0.0, 0.0, 1e-300, 1e-6, 1e-3, 0.01, 0.1, 0.5, 1.0};
    for (double p = 2.0; p <= 50.0; p += 4.0) pressures.push_back(p);
    for (double p : {100.0, 1e4, 1e300, std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()})
        pressures.push_back(p);
    const double compositions[][2] = {{1.0, 0.0}, {0.0, 1.0}, {0.75, 0.25}, {0.5, 0.5},
                                      {0.1, 0.9}, {1.2, -0.2}};
    std::vector<State> grid;
    for (std::int64_t count : {2, 1, 0, 3})
        for (const auto& y : compositions)
            for (double t : temperatures)
                for (double p : pressures) grid.push_back(State{t, p, {y[0], y[1]}, count});
    return grid;
}

struct Tally {
    std::size_t states = 0;
    std::size_t identical = 0;
    std::uint64_t max_ulps = 0;
    bool has_worst = false;
    State worst;
    std::size_t beyond = 0;  // states with an output past the allowed distance
};

std::string ulps_text(std::uint64_t u) {
    return u == UINT64_MAX ? std::string("NaN-vs-number") : std::to_string(u);
}

}  // namespace

int run_compare(const Options& o, std::ostream& out) {
    const host::Library lib_a = load(o.libraries[0]);
    const host::Library lib_b = load(o.libraries[1]);
    const std::string path_a = lib_a.path();
    const std::string path_b = lib_b.path();
    const EntryPoints a = resolve(lib_a, path_a);
    const EntryPoints b = resolve(lib_b, path_b);

    const auto grid = comparison_grid();
    const bool progress = KELMORA_ISATTY(2) != 0;
    std::array<Tally, 8> tally{};
    for (std::size_t n = 0; n < grid.size(); ++n) {
        if (progress && n % 2000 == 0)
            std::fprintf(stderr, "\rcompare: %zu/%zu states", n, grid.size());
        for (std::size_t e = 0; e < 8; ++e) {
            const auto ra = evaluate(a[e], kEntries[e], grid[n]);
            const auto rb = evaluate(b[e], kEntries[e], grid[n]);
            Tally& t = tally[e];
            ++t.states;
            bool identical = true;
            std::uint64_t worst = 0;
            for (std::size_t k = 0; k < ra.size(); ++k) {
                identical = identical && std::memcmp(&ra[k], &rb[k], sizeof(double)) == 0;
                worst = std::max(worst, host::ulp_distance(ra[k], rb[k]));
            }
            if (identical) ++t.identical;
            if (worst > o.max_ulps) ++t.beyond;
            if (worst > t.max_ulps || (!identical && !t.has_worst)) {
                t.max_ulps = std::max(t.max_ulps, worst);
                t.worst = grid[n];
                t.has_worst = true;
            }
        }
    }
    if (progress) std::fprintf(stderr, "\rcompare: %zu/%zu states\n", grid.size(), grid.size());

    std::size_t beyond = 0;
    for (const auto& t : tally) beyond += t.beyond;
    const bool within = beyond == 0;

    std::ostringstream r;
    switch (o.format) {
    case Format::Text:
        r << "A: " << path_a << "\nB: " << path_b << "\nallowed distance: " << o.max_ulps
          << " ulp\n\n"
          << pad("entry point", 19) << pad("states", 8) << pad("identical", 11)
          << pad("max ulps", 15) << "at state\n";
        for (std::size_t e = 0; e < 8; ++e) {
            const Tally& t = tally[e];
            r << pad(kEntries[e].name, 19) << pad(std::to_string(t.states), 8)
              << pad(std::to_string(t.identical), 11) << pad(ulps_text(t.max_ulps), 15)
              << (t.has_worst ? text_state(t.worst) : "-") << '\n';
        }
        r << '\n'
          << (within ? (o.max_ulps == 0 ? "result: every output equal (NaNs alike)"
                                        : "result: every output within the allowed distance")
                     : "result: " + std::to_string(beyond) +
                           " entry-point calls differ by more than the allowed distance")
          << '\n';
        break;
    case Format::Csv:
        r << "entry_point,states,identical,max_ulps,T,P,y1,y2,count\n";
        for (std::size_t e = 0; e < 8; ++e) {
            const Tally& t = tally[e];
            r << kEntries[e].name << ',' << t.states << ',' << t.identical << ','
              << ulps_text(t.max_ulps);
            if (t.has_worst)
                r << ',' << shortest(t.worst.T) << ',' << shortest(t.worst.P) << ','
                  << shortest(t.worst.y[0]) << ',' << shortest(t.worst.y[1]) << ','
                  << t.worst.count;
            else
                r << ",,,,,";
            r << '\n';
        }
        break;
    case Format::Json:
        r << "{\"a\": " << json_string(path_a) << ", \"b\": " << json_string(path_b)
          << ", \"max_ulps\": " << o.max_ulps << ", \"within\": " << (within ? "true" : "false")
          << ", \"entry_points\": {";
        for (std::size_t e = 0; e < 8; ++e) {
            const Tally& t = tally[e];
            r << (e ? ",\n  " : "\n  ") << json_string(kEntries[e].name)
              << ": {\"states\": " << t.states << ", \"identical\": " << t.identical
              << ", \"max_ulps\": "
              << (t.max_ulps == UINT64_MAX ? json_string(ulps_text(t.max_ulps))
                                           : std::to_string(t.max_ulps))
              << ", \"at\": " << (t.has_worst ? json_state(t.worst) : "null") << '}';
        }
        r << "\n}}\n";
        break;
    }
    emit(o, out, r);
    return within ? 0 : 1;
}

int run_exports(const Options& o, std::ostream& out) {
    const host::Library lib = load_one(o);
    const std::string path = lib.path();  // the file the loader mapped
    struct Row {
        const EntryInfo* info;
        bool by_name;
        bool by_ordinal;  // only where the platform has ordinals
        bool same_address;
    };
    std::vector<Row> rows;
    bool ok = true;
    for (const auto& e : kEntries) {
        kelmora_entry_fn* named = lib.entry(e.name);
        Row row{&e, named != nullptr, false, false};
        if (host::has_ordinals()) {
            kelmora_entry_fn* numbered = lib.entry(e.ordinal);
            row.by_ordinal = numbered != nullptr;
            row.same_address = named && numbered == named;
            ok = ok && row.same_address;
        }
        ok = ok && row.by_name;
        rows.push_back(row);
    }
    const bool ordinals = host::has_ordinals();
    auto status = [&](const Row& row) -> std::string {
        if (!row.by_name) return "missing";
        if (!ordinals) return "ok";
        if (!row.by_ordinal) return "ordinal missing";
        return row.same_address ? "ok" : "ordinal gives another address";
    };

    std::ostringstream r;
    switch (o.format) {
    case Format::Text:
        r << "library: " << path << "\n\n" << pad("ordinal", 9) << pad("entry point", 19) << "status\n";
        for (const auto& row : rows)
            r << pad(std::to_string(row.info->ordinal), 9) << pad(row.info->name, 19) << status(row)
              << '\n';
        r << '\n' << (ok ? "all eight entry points resolve" : "some entry points do not resolve")
          << (ordinals ? " (by name and by ordinal)" : " (by name; this platform has no ordinals)")
          << '\n';
        break;
    case Format::Csv:
        r << "ordinal,entry_point,status\n";
        for (const auto& row : rows) r << row.info->ordinal << ',' << row.info->name << ',' << status(row) << '\n';
        break;
    case Format::Json:
        r << "{\"library\": " << json_string(path) << ", \"ordinals\": " << (ordinals ? "true" : "false")
          << ", \"ok\": " << (ok ? "true" : "false") << ", \"entry_points\": [";
        for (std::size_t n = 0; n < rows.size(); ++n)
            r << (n ? ", " : "") << "{\"name\": " << json_string(rows[n].info->name)
              << ", \"ordinal\": " << rows[n].info->ordinal << ", \"status\": "
              << json_string(status(rows[n])) << '}';
        r << "]}\n";
        break;
    }
    emit(o, out, r);
    return ok ? 0 : 1;
}

}  // namespace kelmora::probe
