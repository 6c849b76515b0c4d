// compare: two builds called over one fixed grid of states, entry point by
// entry point, bit pattern against bit pattern.
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "library.hpp"
#include "modes.hpp"
#include "plot.hpp"
#include "progress.hpp"
#include "report.hpp"
#include "ulp.hpp"

namespace kelmora::probe {

namespace {

// The fixed grid over which two builds are compared: temperatures and
// pressures across the physical range and well beyond it (zero, negative,
// tiny, huge, infinite, NaN), pure and mixed compositions, and the counts
// 2, 1, 0 and 3.
struct Grid {
    std::vector<double> temperatures, pressures;
    std::vector<std::array<double, 2>> compositions;
    std::vector<std::int64_t> counts;

    Grid() {
        temperatures = {-300.0, -1.0, -0.0, 0.0, 1e-300, 1e-3, 1.0, 5.389999866485596, 20.0,
                        46.13999938964844, 77.0};
        // Both loops step by amounts a double holds exactly, so the end values are met: 37
        // temperatures from 100 to 1000 here, 13 pressures from 2 to 50 below.
        for (double t = 100.0; t <= 1000.0; t += 25.0) temperatures.push_back(t);
        for (double t : {273.1499938964844, 273.15, 293.0, 1e4, 1e6, 1e300,
                         std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
            temperatures.push_back(t);
        pressures = {-5.0, -0.0, 0.0, 1e-300, 1e-6, 1e-3, 0.01, 0.1, 0.5, 1.0};
        for (double p = 2.0; p <= 50.0; p += 4.0) pressures.push_back(p);
        for (double p : {100.0, 1e4, 1e300, std::numeric_limits<double>::infinity(),
                         std::numeric_limits<double>::quiet_NaN()})
            pressures.push_back(p);
        compositions = {{1.0, 0.0}, {0.0, 1.0}, {0.75, 0.25}, {0.5, 0.5}, {0.1, 0.9}, {1.2, -0.2}};
        counts = {2, 1, 0, 3};
    }
    // With 4 counts, 6 compositions, 56 temperatures and 28 pressures this is 37632 states, each
    // run through every entry point of both builds.
    std::size_t size() const {
        return counts.size() * compositions.size() * temperatures.size() * pressures.size();
    }
    // State n, pressures varying fastest, then temperatures, compositions, counts.
    State at(std::size_t n) const {
        // The digits of n in a mixed base. For n = 1600: 1600 % 28 = 4 is the pressure 1e-6, of
        // the remaining 57, 57 % 56 = 1 is the temperature -1, and the remaining 1 gives the
        // composition {0, 1} and the count 2.
        const std::size_t p = n % pressures.size();
        n /= pressures.size();
        const std::size_t t = n % temperatures.size();
        n /= temperatures.size();
        const std::size_t y = n % compositions.size();
        // No remainder is taken here, so n must stay below size(); a larger one would index past
        // counts.
        const std::size_t c = n / compositions.size();
        // The member fractions keeps its default of 2, so evaluate() packs two mole fractions even
        // where the count is 0, 1 or 3.
        return State{temperatures[t], pressures[p], {compositions[y][0], compositions[y][1]}, counts[c]};
    }
};

// The part of the grid a process could reach, drawn by --plot: 1 K to
// 10^4 K, pressures from 10^-6 to 10^4, mole fractions between 0 and 1, and
// one or two components.
bool physical(const State& s) {
    // A NaN fails these comparisons and so is kept out as well; run_compare() depends on that, as
    // a NaN in a key would break the ordering of its std::map.
    return s.T >= 1.0 && s.T <= 1e4 && s.P >= 1e-6 && s.P <= 1e4 && s.y[0] >= 0.0 && s.y[0] <= 1.0 &&
           s.y[1] >= 0.0 && s.y[1] <= 1.0 && (s.count == 1 || s.count == 2);
}

struct Tally {
    std::size_t states = 0;
    std::size_t identical = 0;
    std::uint64_t max_ulps = 0;
    bool has_worst = false;
    State worst;
    std::size_t beyond = 0;  // states with an output past the allowed distance
};

// A distance, or the words for a NaN against a number.
Cell ulps_cell(std::uint64_t u) {
    return u == UINT64_MAX ? Cell::of_text("NaN-vs-number") : Cell::count(u);
}

}  // namespace

// Walks the grid once and gathers the tallies and the map before anything is reported. Needs two
// paths in o.libraries; returns 0 if no distance passes o.max_ulps, otherwise 1.
int run_compare(const Options& o, Sink& out) {
    const host::Library lib_a = load_library(o.libraries[0]);
    const host::Library lib_b = load_library(o.libraries[1]);
    const std::string path_a = lib_a.path();
    const std::string path_b = lib_b.path();
    const EntryPoints a = resolve(lib_a, path_a);
    const EntryPoints b = resolve(lib_b, path_b);

    const Grid grid;
    host::Progress progress("kelmora-probe compare", "states", grid.size());
    std::array<Tally, kEntryCount> tally{};
    // The map: the largest distance at each physical temperature and pressure.
    std::map<std::pair<double, double>, std::uint64_t> map;
    for (std::size_t n = 0; n < grid.size(); ++n) {
        const State state = grid.at(n);
        const bool on_map = !o.plot_file.empty() && physical(state);
        for (std::size_t e = 0; e < kEntryCount; ++e) {
            const Outputs ra = evaluate(a[e], kEntryPoints[e], state);
            const Outputs rb = evaluate(b[e], kEntryPoints[e], state);
            Tally& t = tally[e];
            ++t.states;
            bool identical = true;
            std::uint64_t worst = 0;
            // ra.n serves for both, as evaluate() derives it from the entry point and the state
            // alone. With no outputs, such as a per-component entry point at count 0, the loop
            // does not run and the call is tallied as identical.
            for (std::size_t k = 0; k < ra.n; ++k) {
                identical = identical && std::memcmp(&ra.v[k], &rb.v[k], sizeof(double)) == 0;
                worst = std::max(worst, host::ulp_distance(ra.v[k], rb.v[k]));
            }
            if (identical) ++t.identical;
            // An output exactly at the allowed distance still passes; UINT64_MAX, the mark for a
            // NaN against a number, exceeds every smaller limit.
            if (worst > o.max_ulps) ++t.beyond;
            // The second test is for bits that differ at distance 0: the first such state is kept
            // until a larger distance replaces it. Among equal distances the earlier state stays.
            if (worst > t.max_ulps || (!identical && !t.has_worst)) {
                t.max_ulps = std::max(t.max_ulps, worst);
                t.worst = state;
                t.has_worst = true;
            }
            if (on_map) {
                // operator[] starts a new cell at 0, so points where the builds agree are on the
                // map too. A cell is the maximum over the entry points, compositions and counts
                // that share its temperature and pressure.
                std::uint64_t& cell = map[{state.T, state.P}];
                cell = std::max(cell, worst);
            }
        }
        progress.advance(1);
    }
    progress.finish();

    // Calls are added up here, not states: one state at which three entry points go too far adds
    // 3.
    std::size_t beyond = 0;
    for (const auto& t : tally) beyond += t.beyond;
    const bool within = beyond == 0;

    if (!o.plot_file.empty()) {
        std::vector<MapCell> cells;
        for (const auto& [tp, ulps] : map) cells.push_back({tp.first, tp.second, ulps});
        draw_compare_map(o, cells, path_a, path_b);
    }

    Table table;
    table.head = {
        {"a", "A", Cell::of_text(path_a)},
        {"b", "B", Cell::of_text(path_b)},
        {"", "allowed distance", Cell::of_text(std::to_string(o.max_ulps) + " ulp")},
        {"max_ulps", "", Cell::count(o.max_ulps), false},
        {"within", "", Cell::boolean(within), false},
    };
    table.columns = {
        {"entry point", 17, {"entry_point"}, "name"},
        {"states", 6, {"states"}, "states"},
        {"identical", 9, {"identical"}, "identical"},
        {"max ulps", 13, {"max_ulps"}, "max_ulps"},
        {"at state", 0, {"T", "P", "y1", "y2", "count"}, "at"},
    };
    table.rows_key = "entry_points";
    table.json_rows = JsonRows::Keyed;

    TableOutput output = begin_table(o.format, out, table);
    std::vector<Cell>& row = output.row;
    for (std::size_t e = 0; e < kEntryCount; ++e) {
        const Tally& t = tally[e];
        row[0] = Cell::of_text(kEntryPoints[e].name);
        row[1] = Cell::count(t.states);
        row[2] = Cell::count(t.identical);
        row[3] = ulps_cell(t.max_ulps);
        row[4] = t.has_worst ? Cell::of_state(t.worst) : Cell::empty();
        output.write_row();
    }
    // The verdict rests on the distances, not on the identical column, which asks for equal bits
    // and is the stricter test.
    const std::string verdict =
        within ? (o.max_ulps == 0 ? "every output equal (NaNs alike)"
                                  : "every output within the allowed distance")
               : std::to_string(beyond) + " entry-point calls differ by more than the allowed distance";
    output.end({{"", "result", Cell::of_text(verdict)}});
    return within ? 0 : 1;
}

}  // namespace kelmora::probe
