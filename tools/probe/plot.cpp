// plot: one property of the gas drawn against pressure or temperature, one
// curve per component and per value of the other variable; and the map of
// compare.
#include "plot.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "gnuplot.hpp"
#include "library.hpp"
#include "modes.hpp"
#include "numbers.hpp"
#include "reference_data.hpp"
#include "report.hpp"
#include "units.hpp"

namespace kelmora::probe {

namespace {

enum class Axis { Pressure, Temperature };

struct Property {
    const char* name;   // on the command line
    const char* entry;  // the entry point that computes it
    Axis axis;
    const char* label;  // the value axis: the quantity (its unit is added)
    const char* unit;
    // Whether the model's value depends on the variable that tells the
    // curves apart (the temperature for a property drawn against pressure,
    // the pressure for one drawn against temperature).
    bool uses_family;
    // Drawn on logarithmic axes: the mass-transfer coefficient is 1/P, whose
    // spike at small P would flatten every other part of a linear plot.
    bool logarithmic;
};

const Property kProperties[] = {
    {"loading", "QUORAX_PUGISOPP", Axis::Pressure, "loading", kUnits.loading, true, false},
    {"mass-transfer", "QUORAX_PUGMTC", Axis::Pressure, "mass-transfer coefficient", kUnits.mass_transfer, false,
     true},
    {"viscosity", "QUORAX_PUGVISC", Axis::Temperature, "viscosity", kUnits.viscosity, false, false},
    {"enthalpy", "QUORAX_PUGENTHM", Axis::Temperature, "enthalpy", kUnits.enthalpy, false, false},
    {"heat-capacity", "QUORAX_PUGHCAPMCV", Axis::Temperature, "heat capacity", kUnits.heat_capacity, false,
     false},
};


// --reference: the reference points of the property for the pure gas the
// composition names, in the library's unit, within the temperature axis.
struct ReferencePoints {
    std::string data;  // "T value" lines
    std::size_t points = 0;
};

ReferencePoints reference_points(const Property& property, const State& s, const Range& x) {
    using reference::Quantity;
    const bool viscosity = std::strcmp(property.name, "viscosity") == 0;
    if (!viscosity && std::strcmp(property.name, "heat-capacity") != 0)
        throw UsageError("--reference: reference data are drawn for viscosity and heat-capacity only");
    if (s.fractions != 2)
        throw UsageError("--reference: the reference data are for hydrogen and nitrogen, the default gas; "
                         "the library has " + std::to_string(s.fractions) + " components");
    const int component = s.y[0] == 1.0 && s.y[1] == 0.0 ? 1 : s.y[0] == 0.0 && s.y[1] == 1.0 ? 2 : 0;
    if (component == 0)
        throw UsageError("--reference: the reference data are for a pure gas: give --composition 1,0 "
                         "(hydrogen) or 0,1 (nitrogen)");
    // Nitrogen is the second component: a count of 1 leaves it out, one
    // above 2 gives no value.
    if (s.count < component || s.count > 2)
        throw UsageError("--reference: the count must be 2 (or 1 for hydrogen alone)");
    const Quantity q = viscosity ? Quantity::Viscosity : Quantity::HeatCapacity;
    const double scale = reference::source_of(q).to_library;
    const double lo = x.at(0), hi = x.at(x.count() - 1);
    ReferencePoints r;
    double first = 0, last = 0;
    bool seen = false;
    for (const reference::Point& p : reference::kPoints) {
        if (p.quantity != q || p.component != component) continue;
        if (!seen) first = p.T, seen = true;
        last = p.T;
        if (p.T < lo || p.T > hi) continue;
        append_shortest(r.data, p.T);
        r.data += ' ';
        append_shortest(r.data, p.value * scale);
        r.data += '\n';
        ++r.points;
    }
    if (r.points == 0)
        throw UsageError("--temperature: no reference point lies in the range; the references give " +
                         std::string(kDefaultComponents[component - 1]) + " " + property.name + " from " +
                         shortest(first) + " to " + shortest(last) + " K");
    return r;
}

// A picture of a million points is already more than a reader can see.
constexpr std::size_t kMaxPoints = 1000000;
constexpr std::size_t kMaxCurves = 100;

const Property& property_named(const std::string& name) {
    for (const Property& p : kProperties)
        if (name == p.name) return p;
    throw UsageError("plot: '" + name +
                     "' is not a property (loading, mass-transfer, viscosity, enthalpy, "
                     "heat-capacity)");
}

std::size_t entry_index(const char* name) {
    for (std::size_t e = 0; e < kEntryCount; ++e)
        if (std::strcmp(kEntryPoints[e].name, name) == 0) return e;
    throw std::logic_error(std::string("no entry point ") + name);
}

std::string file_name(const std::string& path) {
    const auto cut = path.find_last_of("/\\");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// Two paths as a title tells them apart: their file names, or, where the
// names are the same, as much of the folders as differs.
std::pair<std::string, std::string> distinct_names(const std::string& a, const std::string& b) {
    if (file_name(a) != file_name(b) || a == b) return {file_name(a), file_name(b)};
    std::size_t cut_a = a.size(), cut_b = b.size();
    // Walk back over the common ending, then to the separator before the difference.
    while (cut_a > 0 && cut_b > 0 && a[cut_a - 1] == b[cut_b - 1]) --cut_a, --cut_b;
    const auto start = [](const std::string& p, std::size_t at) {
        const auto sep = at == 0 ? std::string::npos : p.find_last_of("/\\", at - 1);
        return sep == std::string::npos ? std::size_t(0) : sep + 1;
    };
    return {a.substr(start(a, cut_a)), b.substr(start(b, cut_b))};
}

// The terminal and the settings every picture shares; a second line of the
// title, where given, below the first.
std::string script_head(const Options& o, const std::string& title, const std::string& second_line = "") {
    const std::string size = std::to_string(o.width) + "," + std::to_string(o.height);
    std::string s = picture_format(o.plot_file) == Picture::Png
                        ? "set terminal pngcairo size " + size +
                              " enhanced font 'sans,12' background rgb 'white'\n"
                        : "set terminal svg size " + size +
                              " dynamic enhanced font 'sans,14' background rgb 'white'\n";
    s += "set encoding utf8\n";
    s += "set title " + gnuplot_string(title) +
         (second_line.empty() ? "" : " . \"\\n\" . " + gnuplot_string(second_line)) + " noenhanced\n";
    return s;
}

// A curve as a datablock: "x y" lines, a blank line (a break in the curve)
// where the value is not a finite number, so that such a point is a gap
// and never drawn at a wrong place.
struct Curve {
    std::string title;
    std::string data;
    bool in_gap = true;
    std::size_t points = 0;

    void add(double x, double y) {
        if (std::isfinite(y) && !unwritten(y)) {
            append_shortest(data, x);
            data += ' ';
            append_shortest(data, y);
            data += '\n';
            in_gap = false;
            ++points;
        } else if (!in_gap) {
            data += '\n';
            in_gap = true;
        }
    }
};

}  // namespace

int run_plot(const Options& o, Sink& out) {
    const Property& property = property_named(o.property);
    const bool against_pressure = property.axis == Axis::Pressure;
    // The axis range and the family of curves, with their defaults.
    Range x = against_pressure ? (o.pressure_given ? o.pressure : Range{0.1, 30.0, 0.1})
                               : (o.temperature_given ? o.temperature : Range{150.0, 1000.0, 1.0});
    Range family = against_pressure
                       ? (o.temperature_given ? o.temperature
                                              : (std::strcmp(property.name, "loading") == 0
                                                     ? Range{250.0, 350.0, 50.0}
                                                     : Range{300.0, 300.0, 1.0}))
                       : o.pressure;
    const char* x_option = against_pressure ? "--pressure" : "--temperature";
    if (x.count() < 2)
        throw UsageError(std::string(x_option) + ": the axis of the plot needs a range START:STOP:STEP");
    // A family of values the property does not depend on would draw the
    // same curve again and again.
    if (!property.uses_family && family.count() > 1) {
        const char* variable = against_pressure ? "temperature" : "pressure";
        throw UsageError("--" + std::string(variable) + ": " + property.name + " does not depend on the " +
                         variable + "; give one value");
    }
    const auto& [lib, path, fns, recorded, names, state] = load_gas(o.library, o);

    const std::size_t e = entry_index(property.entry);
    const std::size_t per_state = outputs_for(kEntryPoints[e], state.count, state.fractions);
    if (per_state == 0)
        throw UsageError("--count: a count of " + std::to_string(state.count) +
                         " gives no value to draw");
    if (family.count() * per_state > kMaxCurves)
        throw UsageError("plot: more than " + std::to_string(kMaxCurves) + " curves");
    if (family.count() * x.count() > kMaxPoints)
        throw UsageError("plot: more than " + std::to_string(kMaxPoints) +
                         " points; take larger steps");

    ReferencePoints reference;
    if (o.reference) reference = reference_points(property, state, x);

    std::vector<Curve> curves;
    State s = state;
    for (std::size_t f = 0; f < family.count(); ++f) {
        const double v = family.at(f);
        // The other variable, where the property depends on it.
        const std::string which = !property.uses_family ? std::string()
                                  : against_pressure    ? "T = " + shortest(v) + " K"
                                                        : "P = " + shortest(v);
        const std::size_t first = curves.size();
        for (std::size_t k = 0; k < per_state; ++k) {
            std::string title = kEntryPoints[e].output == Output::PerComponent
                                    ? names[k]
                                    : (o.reference || which.empty() ? "kelmora" : "");
            if (!which.empty()) title += (title.empty() ? "" : ", ") + which;
            Curve c;
            c.title = title;
            curves.push_back(std::move(c));
        }
        (against_pressure ? s.T : s.P) = v;
        for (std::size_t i = 0; i < x.count(); ++i) {
            const double xv = x.at(i);
            (against_pressure ? s.P : s.T) = xv;
            if (o.check) check_state(s, against_pressure || property.uses_family);
            const Outputs r = evaluate(fns[e], kEntryPoints[e], s);
            for (std::size_t k = 0; k < per_state; ++k) curves[first + k].add(xv, r.v[k]);
        }
    }
    std::size_t points = 0;
    for (const Curve& c : curves) points += c.points;
    if (points == 0)
        throw UsageError("plot: " + std::string(property.name) +
                         " has no finite value in the range given");

    const bool viscosity = std::strcmp(property.name, "viscosity") == 0;
    const std::string title =
        o.title.empty() ? std::string(kEntryPoints[e].property) + ", y = " + text_fractions(state) + " (" +
                              file_name(path) + ")"
                        : o.title;
    // The viscosity's caveat stays on every picture of it, under any title.
    std::string script = script_head(o, title, viscosity ? kViscosityCaveat : "");
    script += "set xlabel " +
              gnuplot_string(against_pressure ? "pressure (" + unit_text(kUnits.pressure) + ")"
                                              : "temperature (" + unit_text(kUnits.temperature) + ")") +
              " noenhanced\n";
    script += "set ylabel " + gnuplot_string(std::string(property.label) + " (" + unit_text(property.unit) + ")") +
              " noenhanced\n";
    script += "set key outside right top\nset grid\nset format y '%g'\n";
    if (property.logarithmic) script += "set logscale xy\nset format x '%g'\n";
    script += "set xrange [" + shortest(x.at(0)) + ":" + shortest(x.at(x.count() - 1)) + "]\n";
    for (std::size_t c = 0; c < curves.size(); ++c)
        script += "$c" + std::to_string(c + 1) + " << EOD\n" + curves[c].data + "EOD\n";
    if (o.reference) script += "$reference << EOD\n" + reference.data + "EOD\n";
    script += "plot ";
    // Curves that coincide (the two components' mass-transfer coefficients
    // are the same) are told apart by dashes and marks, and the key says so.
    for (std::size_t c = 0; c < curves.size(); ++c) {
        bool repeats = false;
        for (std::size_t d = 0; d < c; ++d) repeats = repeats || curves[d].data == curves[c].data;
        std::string style = " using 1:2 with lines linewidth 2";
        std::string key = curves[c].title;
        if (repeats) {
            style = " using 1:2 with linespoints linewidth 2 dashtype 2 pointtype 6 pointinterval " +
                    std::to_string(std::max<std::size_t>(curves[c].points / 12, 1));
            key += " (the same values)";
        }
        script += (c ? ", \\\n  " : "") + std::string("$c") + std::to_string(c + 1) + style + " title " +
                  gnuplot_string(key) + " noenhanced";
    }
    if (o.reference)
        script += ", \\\n  $reference using 1:2 with points pointtype 7 pointsize 1.5 "
                  "linecolor rgb 'black' title 'reference' noenhanced";
    script += "\n";

    draw_with_gnuplot(script, o.plot_file);
    out.write("library: " + path + (recorded ? "" : std::string("\ndata set: ") + kNotRecorded) + "\npicture: " + o.plot_file + " (" + std::to_string(curves.size()) +
              (curves.size() == 1 ? " curve" : " curves") + ", " + std::to_string(points) +
              " points" +
              (o.reference ? "; " + std::to_string(reference.points) + " reference points" : "") +
              ")\n");
    return 0;
}

void draw_compare_map(const Options& o, const std::vector<MapCell>& cells, const std::string& a,
                      const std::string& b) {
    // Each state is a tile reaching halfway (on the logarithmic axes) to its
    // neighbours.
    std::vector<double> ts, ps;
    for (const MapCell& c : cells) ts.push_back(c.T), ps.push_back(c.P);
    for (auto* v : {&ts, &ps}) {
        std::sort(v->begin(), v->end());
        v->erase(std::unique(v->begin(), v->end()), v->end());
    }
    auto bounds = [](const std::vector<double>& v, double x) {
        const auto i = static_cast<std::size_t>(std::lower_bound(v.begin(), v.end(), x) - v.begin());
        const double lo = i > 0 ? std::sqrt(v[i - 1] * v[i]) : (v.size() > 1 ? v[0] / std::sqrt(v[1] / v[0]) : x / 2);
        const double hi = i + 1 < v.size() ? std::sqrt(v[i] * v[i + 1])
                                           : (v.size() > 1 ? v[i] * std::sqrt(v[i] / v[i - 1]) : x * 2);
        return std::pair<double, double>(lo, hi);
    };
    std::string same, differ, nan;
    std::uint64_t largest = 1;
    for (const MapCell& c : cells) {
        const auto [t0, t1] = bounds(ts, c.T);
        const auto [p0, p1] = bounds(ps, c.P);
        std::string line = shortest(c.T) + " " + shortest(c.P) + " " + shortest(t0) + " " + shortest(t1) +
                           " " + shortest(p0) + " " + shortest(p1);
        if (c.ulps == 0) {
            same += line + "\n";
        } else if (c.ulps == UINT64_MAX) {
            nan += line + "\n";
        } else {
            differ += line + " " + std::to_string(c.ulps) + "\n";
            largest = std::max(largest, c.ulps);
        }
    }
    const auto [name_a, name_b] = distinct_names(a, b);
    const std::string title = "largest distance of any entry point: " + name_a + " against " + name_b;
    std::string script = script_head(o, title);
    script += "set xlabel " + gnuplot_string("temperature (" + unit_text(kUnits.temperature) + ")") +
              " noenhanced\nset ylabel " + gnuplot_string("pressure (" + unit_text(kUnits.pressure) + ")") +
              " noenhanced\n";
    script += "set logscale xy\nset format x '%g'\nset format y '%g'\n";
    script += "set xrange [" + shortest(bounds(ts, ts.front()).first) + ":" +
              shortest(bounds(ts, ts.back()).second) + "]\n";
    script += "set yrange [" + shortest(bounds(ps, ps.front()).first) + ":" +
              shortest(bounds(ps, ps.back()).second) + "]\n";
    // The scale reaches the largest distance found; where that is one ulp,
    // the bar holds that one value.
    if (largest > 1)
        script += "set logscale cb\nset cbrange [1:" + std::to_string(largest) + "]\n";
    else
        script += "set cbrange [0.5:1.5]\nset cbtics ('1' 1)\n";
    script += "set cblabel 'largest distance (ulp)' noenhanced\nset format cb '%g'\n";
    script += "set palette defined (0 '#fdae61', 1 '#e34a33', 2 '#7f0000')\nset colorbox\n";
    script += "set key outside right bottom\n";
    script += "$same << EOD\n" + same + "EOD\n$differ << EOD\n" + differ + "EOD\n$nan << EOD\n" + nan + "EOD\n";
    // Each group is drawn only if it has states; when no state differs, a
    // series without points keeps the colour bar.
    std::vector<std::string> plots;
    const std::string tiles = " with boxxyerror fillstyle solid 1.0 noborder";
    if (!same.empty())
        plots.push_back("$same using 1:2:3:4:5:6" + tiles + " fillcolor rgb '#d9d9d9' title 'identical'");
    if (!differ.empty())
        plots.push_back("$differ using 1:2:3:4:5:6:7" + tiles + " fillcolor palette title 'different'");
    if (!nan.empty())
        plots.push_back("$nan using 1:2:3:4:5:6" + tiles + " fillcolor rgb 'black' title 'NaN against a number'");
    if (differ.empty())
        plots.push_back(std::string(same.empty() ? "$nan" : "$same") +
                        " using 1:2:(NaN):(NaN):(NaN):(NaN):(1) with boxxyerror fillcolor palette notitle");
    script += "plot ";
    for (std::size_t i = 0; i < plots.size(); ++i) script += (i ? ", \\\n  " : "") + plots[i];
    script += "\n";
    draw_with_gnuplot(script, o.plot_file);
}

}  // namespace kelmora::probe
