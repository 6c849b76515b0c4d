/*
 * Calls the library's entry points at chosen states and turns the results, together with its
 * stored constants, into Markdown tables that can be spliced into a document. A State goes through
 * call(), which returns the doubles written; the row builders print them either in shortest form
 * or beside a reference value or an integral. tables() collects the finished texts under fixed
 * names, and those names are also what the document's marker lines must carry. rewrite() first has
 * parse() check the marker structure, then replaces the text between each table's markers in a
 * copy, so a failure leaves the caller with a reason and no half-updated document.
 */
#include "model_tables.hpp"

#include <kelmora.h>

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "entry_table.hpp"
#include "kelmora/props/builtin.hpp"
#include "reference_data.hpp"

namespace kelmora::model_tables {

namespace {

namespace ref = kelmora::probe::reference;

// --- calling the library ---------------------------------------------------

// An entry point of the host-side table with its linked name.
struct EntryPoint : host::EntryPoint {
    // The linked function that call() runs; the inherited part supplies the name printed in
    // headings and the output kind that decides how many places are read.
    kelmora_entry_fn* fn;
};

// In each of these the string selects the table record and the symbol supplies the function. The
// two must name the same entry point, because call() takes the output kind from the record but
// runs the symbol.
const EntryPoint kMolecularWeight{host::entry_point("QUORAX_PUAVMOLW"), QUORAX_PUAVMOLW};
const EntryPoint kHeatOfAdsorption{host::entry_point("QUORAX_PUGDH"), QUORAX_PUGDH};
const EntryPoint kEnthalpy{host::entry_point("QUORAX_PUGENTHM"), QUORAX_PUGENTHM};
const EntryPoint kHeatCapacity{host::entry_point("QUORAX_PUGHCAPMCV"), QUORAX_PUGHCAPMCV};
const EntryPoint kLoading{host::entry_point("QUORAX_PUGISOPP"), QUORAX_PUGISOPP};
const EntryPoint kMassTransfer{host::entry_point("QUORAX_PUGMTC"), QUORAX_PUGMTC};
const EntryPoint kViscosity{host::entry_point("QUORAX_PUGVISC"), QUORAX_PUGVISC};

using host::State;

// One packed call, ROUT filled with the unwritten pattern; returns the
// doubles the entry point wrote (a place it left as it was ends the list).
std::vector<double> call(const EntryPoint& e, const State& s) {
    double rout[host::Packed::kRoutSize];
    // The fill has to come before the call: it is the only way to tell afterwards which places the
    // entry point wrote.
    for (double& v : rout) v = host::unwritten_value();
    host::Packed(s).call(e.fn, e, rout);
    const std::size_t places = e.output == host::Output::PerComponent ? 2 : 1;
    std::vector<double> out;
    for (std::size_t k = 0; k < places; ++k) {
        // kOutputPosition counts from 1, hence the - 1; a second component's result is read from
        // the next place.
        const double v = rout[std::size_t(host::Packed::kOutputPosition) - 1 + k];
        if (host::unwritten(v)) break;
        out.push_back(v);
    }
    return out;
}

// For a property with a single result. at() throws std::out_of_range if the entry point wrote
// nothing, so a missing result cannot turn into a number in a table.
double value(const EntryPoint& e, const State& s) { return call(e, s).at(0); }

// --- text ------------------------------------------------------------------

// The shortest decimal that reads back to the same double; any NaN is
// "NaN" (its sign bit says nothing a host can use).
std::string shortest(double x) {
    // Tested first because to_chars may print a sign or a payload for a NaN. Infinities and signed
    // zeros do go through it and come out as "inf" and "-0", which several cases below rely on.
    if (std::isnan(x)) return "NaN";
    char buffer[64];
    // Without a format argument to_chars picks the shorter of fixed and scientific notation: 300
    // gives "300", but 1e6 gives "1e+06". The shortest form of a double fits easily in 64
    // characters, so the error code needs no check.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    (void)ec;
    // to_chars writes no terminating zero, so the string is built from the two pointers.
    return std::string(buffer, end);
}

// printf-style formatting for single numbers. Output beyond 255 characters is cut off by
// vsnprintf, so whole rows are joined as strings instead of being formatted here. The arguments
// must match the format, which is often passed in by a caller.
std::string format(const char* f, ...) {
    char buffer[256];
    va_list args;
    va_start(args, f);
    std::vsnprintf(buffer, sizeof buffer, f, args);
    va_end(args);
    return buffer;
}

// The argument is already in percent, and the sign is always printed: 2.34 becomes "+2.3 %" here
// and "+2.34 %" in fine_percent().
std::string percent(double deviation) { return format("%+.1f %%", deviation); }
std::string fine_percent(double deviation) { return format("%+.2f %%", deviation); }

std::string composition(const State& s) { return shortest(s.y[0]) + ", " + shortest(s.y[1]); }

std::string joined(const std::vector<double>& v) {
    // An entry point that wrote nothing gets a visible text, so that the cell is not mistaken for
    // an omission in the table.
    if (v.empty()) return "(nothing written)";
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + shortest(v[i]);
    return s;
}

// --- reference data --------------------------------------------------------

std::vector<ref::Point> points(ref::Quantity q, int component) {
    // The selection keeps the order of kPoints. comparison() pairs points by position and
    // summary() takes the first and last as the temperature range, so both depend on that order.
    std::vector<ref::Point> v;
    for (const ref::Point& p : ref::kPoints)
        if (p.quantity == q && p.component == component) v.push_back(p);
    return v;
}

// Component numbers count from 1; any value other than 1 selects nitrogen. Only T and y are set
// here, the other inputs stay as State leaves them.
State pure(int component, double T) {
    State s;
    s.T = T;
    s.y[0] = component == 1 ? 1.0 : 0.0;
    s.y[1] = component == 1 ? 0.0 : 1.0;
    return s;
}

// The library's value for a reference point, in the unit of its source.
double library_value(const ref::Point& p) {
    // Anything that is not a viscosity is sent to the heat capacity entry point, so a further
    // quantity would need its own branch here.
    const EntryPoint& e = p.quantity == ref::Quantity::Viscosity ? kViscosity : kHeatCapacity;
    // to_library multiplies a source value into the library's unit, so dividing goes the other
    // way: with a factor of 1e-6, a library value of 9e-6 is compared as 9.
    return value(e, pure(p.component, p.T)) / ref::source_of(p.quantity).to_library;
}

// Percent of the reference value, positive when the library is higher: 8.8 against 8.0 gives +10.
// The reference value must not be zero.
double deviation(const ref::Point& p) { return (library_value(p) - p.value) / p.value * 100.0; }

// kelmora against reference, for both components, one row per temperature.
std::string comparison(ref::Quantity q, const char* library_format, const char* reference_format,
                       std::string (*dev)(double)) {
    const std::string unit = ref::source_of(q).unit;
    std::string t = "| T (K) | hydrogen, kelmora (" + unit + ") | hydrogen, reference (" + unit +
                    ") | deviation | nitrogen, kelmora (" + unit + ") | nitrogen, reference (" + unit +
                    ") | deviation |\n|---:|---:|---:|---:|---:|---:|---:|\n";
    // The lists are paired by position and a row prints only hydrogen's temperature, so both must
    // hold the same temperatures in the same order. Points beyond the end of the shorter list get
    // no row.
    const auto h = points(q, 1), n = points(q, 2);
    for (std::size_t i = 0; i < h.size() && i < n.size(); ++i) {
        t += "| " + shortest(h[i].T);
        for (const ref::Point& p : {h[i], n[i]})
            t += " | " + format(library_format, library_value(p)) + " | " + format(reference_format, p.value) +
                 " | " + dev(deviation(p));
        t += " |\n";
    }
    return t;
}

std::string summary() {
    std::string t = "| property | entry point | reference points | kelmora against the reference |\n"
                    "|---|---|---|---|\n";
    struct Row {
        const char* property;
        const char* anchor;
        const EntryPoint* entry;
        ref::Quantity q;
        int component;
    };
    // The anchors are fragments of the document that receives the table, so its headings must go
    // on producing them for the links to work.
    const Row rows[] = {
        {"viscosity of hydrogen", "#viscosity", &kViscosity, ref::Quantity::Viscosity, 1},
        {"viscosity of nitrogen", "#viscosity", &kViscosity, ref::Quantity::Viscosity, 2},
        {"heat capacity of hydrogen", "#heat-capacity", &kHeatCapacity, ref::Quantity::HeatCapacity, 1},
        {"heat capacity of nitrogen", "#heat-capacity", &kHeatCapacity, ref::Quantity::HeatCapacity, 2},
    };
    for (const Row& r : rows) {
        const auto ps = points(r.q, r.component);
        // The first point starts both ends of the range, so each quantity and component listed
        // above needs at least one reference point.
        double lo = deviation(ps.front()), hi = lo;
        for (const ref::Point& p : ps) lo = std::fmin(lo, deviation(p)), hi = std::fmax(hi, deviation(p));
        // One precision serves both ends of the range: -0.3 and 0.8 print as "-0.30 % to +0.80 %",
        // while -0.3 and 2.4 print as "-0.3 % to +2.4 %" because the larger size reaches 1
        // percent.
        const bool close = std::fmax(std::fabs(lo), std::fabs(hi)) < 1.0;
        std::string (*dev)(double) = close ? fine_percent : percent;
        // The temperatures printed are those of the first and last points, which is the full range
        // only while the points are sorted by temperature.
        t += std::string("| [") + r.property + "](" + r.anchor + ") | `" + r.entry->name + "` | " +
             std::to_string(ps.size()) + ", " + shortest(ps.front().T) + " to " + shortest(ps.back().T) +
             " K | " + dev(lo) + " to " + dev(hi) + " |\n";
    }
    return t;
}

// --- the data set as stored ------------------------------------------------

std::string constants() {
    namespace d = kelmora::data;
    // The pointer refers to the library's own table, so the page shows the stored doubles and not
    // a second copy typed in here.
    struct Row {
        const char* name;
        const d::Table* table;
        const char* meaning;
    };
    const Row rows[] = {
        {"MOLWT", &d::MOLWT, "molecular weight, g/mol"},
        {"DHADS", &d::DHADS, "heat of adsorption, J/mol (negative: heat released)"},
        {"CPA", &d::CPA, "heat capacity, coefficient of T^3, J/(mol K^4)"},
        {"CPB", &d::CPB, "coefficient of T^2, J/(mol K^3)"},
        {"CPC", &d::CPC, "coefficient of T, J/(mol K^2)"},
        {"CPD", &d::CPD, "constant term, J/(mol K)"},
        {"ISOHEAT", &d::ISOHEAT, "heat in the isotherm's temperature factor, J/mol"},
        {"ISOA", &d::ISOA, "isotherm numerator coefficient (unit not stated)"},
        {"ISOB", &d::ISOB, "isotherm affinity coefficient (unit not stated: 1/pressure)"},
        {"MTCK", &d::MTCK, "mass-transfer constant (unit not stated)"},
        {"VISA", &d::VISA, "viscosity correlation slope, K"},
        {"VISB", &d::VISB, "viscosity correlation temperature, K"},
    };
    std::string t = "| table | meaning | hydrogen (1) | nitrogen (2) |\n|---|---|---:|---:|\n";
    for (const Row& r : rows)
        t += std::string("| `") + r.name + "` | " + r.meaning + " | " + shortest((*r.table)[0]) + " | " +
             shortest((*r.table)[1]) + " |\n";
    // Constants with one value for both components; they need a separate table because the columns
    // differ.
    struct Shared {
        const char* name;
        double v;
        const char* meaning;
    };
    const Shared shared[] = {
        {"KILO", d::KILO, "J to kJ, and centipoise to Pa s"},
        {"TZERO", d::TZERO, "enthalpy datum, K"},
        {"RGAS", d::RGAS, "gas constant, J/(mol K)"},
        {"1/TREFISO", d::RECIP_TREFISO, "reciprocal of the isotherm's reference temperature (293 K), 1/K"},
        {"MTCFAC", d::MTCFAC, "mass-transfer factor (unit not stated)"},
    };
    // The leading newline leaves a blank line after the rows above; without it Markdown would read
    // this heading as further rows of the first table. Both tables share one pair of markers.
    t += "\n| constant | meaning | value |\n|---|---|---:|\n";
    for (const Shared& s : shared)
        t += std::string("| `") + s.name + "` | " + s.meaning + " | " + shortest(s.v) + " |\n";
    return t;
}

// --- values at chosen states -----------------------------------------------

enum Inputs : unsigned { kT = 1, kP = 2, kY = 4, kCount = 8 };

// A state and the text of its last cell. The text is inserted as Markdown, so backquotes work, but
// a vertical bar in it would split the cell.
struct Case {
    State s;
    const char* shows;
};

// One row per case: the inputs the entry point reads, what it wrote (in
// the shortest form that reads back to the same double) and what the case
// shows.
std::string values(const EntryPoint& e, unsigned inputs, const char* result, const std::vector<Case>& cases) {
    // Heading and alignment rule grow together, one column per input bit, and the row loop below
    // must test the bits in the same order. With kY | kCount the heading starts "| y | count |"
    // and the rule "|---|---:|".
    std::string head = "|", rule = "|";
    if (inputs & kT) head += " T (K) |", rule += "---:|";
    if (inputs & kP) head += " P |", rule += "---:|";
    if (inputs & kY) head += " y |", rule += "---|";
    if (inputs & kCount) head += " count |", rule += "---:|";
    std::string t = head + " `" + e.name + "`: " + result + " | case |\n" + rule + "---:|---|\n";
    for (const Case& c : cases) {
        t += "|";
        if (inputs & kT) t += " " + shortest(c.s.T) + " |";
        if (inputs & kP) t += " " + shortest(c.s.P) + " |";
        if (inputs & kY) t += " " + composition(c.s) + " |";
        if (inputs & kCount) t += " " + std::to_string(c.s.count) + " |";
        // call() is used here and not value(), so that results for two components and an empty
        // result both reach the page.
        t += " " + joined(call(e, c.s)) + " | " + c.shows + " |\n";
    }
    return t;
}

// Nothing is checked or normalised, so a case can hold fractions summing to 1.1, a negative T or a
// count of 3. Left out, count means both components.
State at(double T, double P, double y1, double y2, std::int64_t count = 2) {
    State s;
    s.T = T, s.P = P, s.y[0] = y1, s.y[1] = y2, s.count = count;
    return s;
}

constexpr double kInf = std::numeric_limits<double>::infinity();

// The cases of each property, one table each (docs/model.md quotes each
// table where it speaks of that property): the tables share their shape,
// each row a state and what it shows, and nothing else.
std::string molecular_weight_values() {
    // T and P are the same in all rows and are not in the input mask, so the 300 and 5 never
    // appear in the table.
    return values(kMolecularWeight, kY | kCount, "g/mol",
                  {{at(300, 5, 1, 0), "hydrogen: `MOLWT(1)`"},
                   {at(300, 5, 0, 1), "nitrogen: `MOLWT(2)` as stored"},
                   {at(300, 5, 0.75, 0.25), "the default mixture"},
                   {at(300, 5, 0.5, 0.6), "mole fractions summing to 1.1 enter as they are"},
                   {at(300, 5, 0.75, 0.25, 1), "count 1: hydrogen's term alone"},
                   {at(300, 5, 0.75, 0.25, 0), "count 0"},
                   {at(300, 5, 0.75, 0.25, 3), "count above 2: no such component"}});
}

std::string heat_of_adsorption_values() {
    // Only count is shown as an input, since it is the only one that varies between these rows.
    return values(kHeatOfAdsorption, kCount, "kJ/mol",
                  {{at(300, 5, 0.75, 0.25, 2), "both components, whatever T, P and y"},
                   {at(300, 5, 0.75, 0.25, 1), "count 1"},
                   {at(300, 5, 0.75, 0.25, 0), "count 0"}});
}

std::string heat_capacity_values() {
    // At T = 0 the powers of T vanish and the constant term is left, which makes those two rows a
    // direct check on the stored `CPD` values. The count is 2 throughout and therefore has no
    // column.
    return values(kHeatCapacity, kT | kY, "kJ/(mol K)",
                  {{at(300, 5, 1, 0), "hydrogen"},
                   {at(300, 5, 0, 1), "nitrogen"},
                   {at(300, 5, 0.75, 0.25), "the default mixture"},
                   {at(0, 5, 1, 0), "T = 0: `CPD(1)` x 0.001"},
                   {at(0, 5, 0, 1), "T = 0: `CPD(2)` x 0.001"},
                   {at(1000, 5, 1, 0), "hydrogen at the end of the figures' range"},
                   {at(1000, 5, 0, 1), "nitrogen at the end of the figures' range"},
                   {at(2000, 5, 0, 1), "nitrogen: the cubic past its maximum"},
                   {at(2500, 5, 0, 1), "nitrogen: the cubic below zero"},
                   {at(3000, 5, 1, 0), "hydrogen: the cubic rising without bound"},
                   {at(-100, 5, 1, 0), "a negative T enters the cubic as it is"}});
}

// The library's enthalpy cp(T) (T - TZERO) against the integral of the same
// cp from TZERO to T, for the pure components. The integral is the cubic's
// antiderivative with the stored coefficients, in long double.
std::string enthalpy_against_integral() {
    namespace d = kelmora::data;
    // Takes the index of the data tables, 0 or 1, not the component number. Each power of T is
    // integrated and its value at TZERO subtracted; the division by 1000 turns J into kJ. For a cp
    // proportional to T and T at twice TZERO, cp(T) (T - TZERO) is 4/3 of the integral, which
    // would print as +33.33 %; for a constant cp the two agree.
    auto integral = [](int i, double T) {
        const long double a = d::CPA[i], b = d::CPB[i], c = d::CPC[i], e = d::CPD[i];
        const long double t = T, z = d::TZERO;
        const long double j = a / 4 * (t * t * t * t - z * z * z * z) + b / 3 * (t * t * t - z * z * z) +
                              c / 2 * (t * t - z * z) + e * (t - z);
        return static_cast<double>(j / 1000);
    };
    std::string t =
        "| T (K) | hydrogen, kelmora (kJ/mol) | hydrogen, integral (kJ/mol) | difference | "
        "nitrogen, kelmora (kJ/mol) | nitrogen, integral (kJ/mol) | difference |\n"
        "|---:|---:|---:|---:|---:|---:|---:|\n";
    // Steps of 50 are exact in a double, so the loop reaches 1000 and gives 18 rows. A T equal to
    // TZERO would make the integral zero and the percentage 0/0; the multiples of 50 pass it by.
    for (double T = 150; T <= 1000; T += 50) {
        t += "| " + shortest(T);
        for (int i = 0; i < 2; ++i) {
            // pure() counts components from 1 and the data tables from 0, hence i + 1 here and i
            // in the integral.
            const double h = value(kEnthalpy, pure(i + 1, T));
            const double j = integral(i, T);
            t += " | " + format("%.4f", h) + " | " + format("%.4f", j) + " | " +
                 fine_percent((h - j) / j * 100.0);
        }
        t += " |\n";
    }
    return t;
}

std::string enthalpy_values() {
    // Read from the library's data so that the row at the datum has T - TZERO exactly zero; the
    // row with the literal 273.15 shows what remains when T is merely close to it.
    const double datum = kelmora::data::TZERO;
    return values(kEnthalpy, kT | kY | kCount, "kJ/mol",
                  {{at(300, 5, 0.75, 0.25), "the default mixture"},
                   {at(250, 5, 0.75, 0.25), "below the datum: negative"},
                   {at(datum, 5, 0.75, 0.25), "T = `TZERO` as stored: zero"},
                   {at(273.15, 5, 0.75, 0.25), "T = 273.15, the decimal: not zero"},
                   {at(250, 5, 0.75, 0.25, 0), "count 0 below the datum: a signed zero"},
                   {at(300, 5, 0.75, 0.25, 0), "count 0 above the datum"},
                   {at(kInf, 5, 1, 0, 1), "infinite T, hydrogen alone"},
                   {at(kInf, 5, 1, 0), "infinite T, count 2: nitrogen's term is -inf x 0"},
                   {at(kInf, 5, 0.75, 0.25), "infinite T, mixture: +inf - inf"}});
}

std::string isotherm_values() {
    // The three rows at T = 300 and P = 1e6 differ only in composition, so what changes between
    // them is the effect of the mixture. Against the row at P = 1000, the nitrogen one also shows
    // how far the loading still was from saturation.
    return values(kLoading, kT | kP | kY | kCount, "loadings (unit not stated)",
                  {{at(300, 5, 0.75, 0.25), "the default state"},
                   {at(293, 1, 1, 0), "hydrogen at the reference temperature: `ISOA(1)` times a factor not exactly 1"},
                   {at(293, 1, 0, 1), "nitrogen at the reference temperature"},
                   {at(300, 1000, 0, 1), "nitrogen at high pressure: approaching `ISOA(2)`/`ISOB(2)`"},
                   {at(300, 1e6, 0, 1), "nitrogen: saturated"},
                   {at(300, 1e6, 1, 0), "hydrogen: linear in P, no saturation"},
                   {at(300, 1e6, 0.5, 0.5), "half and half: nitrogen's term lowers hydrogen's loading"},
                   {at(300, 0, 0.75, 0.25), "P = 0"},
                   {at(0, 5, 0.75, 0.25), "T = 0: infinite factors, hydrogen's term infinity x 0"},
                   {at(300, 5, 0.75, 0.25, 1), "count 1: hydrogen alone, no competition"}});
}

std::string mass_transfer_values() {
    // The zeros are written 0.0 and -0.0 because an integer -0 would lose its sign on conversion.
    // shortest() prints them as "0" and "-0", so the two rows stay distinguishable.
    return values(kMassTransfer, kP | kCount, "coefficients (unit not stated)",
                  {{at(300, 1, 0.75, 0.25), "P = 1"},
                   {at(300, 5, 0.75, 0.25), "the default state"},
                   {at(300, 30, 0.75, 0.25), "P = 30"},
                   {at(300, 0.0, 0.75, 0.25), "P = +0"},
                   {at(300, -0.0, 0.75, 0.25), "P = -0"},
                   {at(300, -5, 0.75, 0.25), "a negative P"},
                   {at(300, 5, 0.75, 0.25, 1), "count 1"}});
}

std::string viscosity_values() {
    namespace d = kelmora::data;
    // The temperatures for the 1 cP rows come from the stored `VISB`, because a rounded decimal
    // might miss the point where the exponent is zero; 10^0 = 1 cP is 0.001 Pa s.
    return values(kViscosity, kT | kY, "Pa s",
                  {{at(300, 5, 1, 0), "hydrogen"},
                   {at(300, 5, 0, 1), "nitrogen"},
                   {at(300, 5, 0.75, 0.25), "the default mixture"},
                   {at(d::VISB[0], 5, 1, 0), "T = `VISB(1)`: 1 cP"},
                   {at(d::VISB[1], 5, 0, 1), "T = `VISB(2)`: 1 cP"},
                   {at(50, 5, 0, 1), "nitrogen at 50 K"},
                   {at(1e4, 5, 1, 0), "hydrogen at 10^4 K"},
                   {at(kInf, 5, 1, 0), "the high-temperature limit, 10^(-`VISA`/`VISB`) cP"},
                   {at(kInf, 5, 0, 1), "the same for nitrogen"},
                   {at(0.0, 5, 0.75, 0.25), "T = +0"},
                   {at(0.0, 5, 1, 0), "T = +0, a zero mole fraction: infinity x 0"},
                   {at(-0.0, 5, 0.75, 0.25), "T = -0"}});
}

}  // namespace

std::vector<Table> tables() {
    // Each call recomputes all the tables through the library. The names are the keys that
    // rewrite() looks for, so renaming or adding an entry requires the same change to the markers
    // in the document.
    std::vector<Table> all = {
        {"summary", summary()},
        {"constants", constants()},
        {"molecular-weight", molecular_weight_values()},
        {"heat-of-adsorption", heat_of_adsorption_values()},
        {"heat-capacity-reference",
         comparison(ref::Quantity::HeatCapacity, "%.2f", "%.2f", fine_percent)},
        {"heat-capacity", heat_capacity_values()},
        {"enthalpy-integral", enthalpy_against_integral()},
        {"enthalpy", enthalpy_values()},
        {"isotherm", isotherm_values()},
        {"mass-transfer", mass_transfer_values()},
        {"viscosity-reference", comparison(ref::Quantity::Viscosity, "%#.3g", "%.1f", percent)},
        {"viscosity", viscosity_values()},
    };
    // A blank line on either side keeps the markers apart from the table.
    for (Table& t : all) t.text = "\n" + t.text + "\n";
    return all;
}

// Goes through the document line by line and collects the text between each pair of markers.
// Tables cannot nest. At the first error it returns with the error set and the tables closed so
// far; an empty error means every opened table was closed.
Parsed parse(const std::string& document) {
    static const std::string open = "<!-- generated: ", close = "<!-- end: ", tail = " -->";
    Parsed p;
    std::size_t line_start = 0, number = 0;
    bool inside = false;
    Found current;
    while (line_start < document.size()) {
        std::size_t end = document.find('\n', line_start);
        // end is one past the newline, or the end of the document if the last line has none. It
        // always lies beyond line_start, so the loop advances.
        end = end == std::string::npos ? document.size() : end + 1;
        const std::string line = document.substr(line_start, end - line_start);
        ++number;
        // Line ends are stripped from this copy only, for the marker test; the collected text
        // keeps them as they were.
        std::string body = line;
        while (!body.empty() && (body.back() == '\n' || body.back() == '\r')) body.pop_back();
        // Gives the name if the line starts with the lead and ends with the tail; an indented
        // marker counts as ordinary text. The length test keeps the two from sharing a character:
        // "<!-- end: -->" has 13 characters, lead and tail need 14, and without the test the
        // length computed for the name would wrap around.
        auto marker = [&](const std::string& lead) -> std::optional<std::string> {
            if (body.rfind(lead, 0) != 0 || body.size() < lead.size() + tail.size() ||
                body.compare(body.size() - tail.size(), tail.size(), tail) != 0)
                return std::nullopt;
            return body.substr(lead.size(), body.size() - lead.size() - tail.size());
        };
        const std::string where = "line " + std::to_string(number) + ": ";
        if (const auto name = marker(open)) {
            // The comma operator sets the error first and then returns p.
            if (inside) return p.error = where + "a table opens inside table " + current.name, p;
            inside = true;
            current = {*name, ""};
        } else if (const auto name = marker(close)) {
            // The name must repeat that of the open table, so a mistyped or misplaced end marker
            // is reported at its own line.
            if (!inside || *name != current.name)
                return p.error = where + "the end of " + *name + " does not close an open table", p;
            inside = false;
            p.found.push_back(current);
        } else if (inside) {
            // Marker lines never get here, so the text is exactly what stands between them; lines
            // outside tables are dropped.
            current.text += line;
        }
        line_start = end;
    }
    // Only the end of the document can show that the last table was never closed.
    if (inside) p.error = "table " + current.name + " has no end marker";
    return p;
}

std::optional<std::string> rewrite(const std::string& document, std::string& why) {
    // The structure is checked before any table is computed, because the plain searches below
    // would accept stray or crossed markers.
    const Parsed p = parse(document);
    if (!p.error.empty()) return why = p.error, std::nullopt;
    std::string out = document;
    // Tables are located afresh in the updated copy each time, so changes in length do not matter.
    // A table in the document that tables() does not produce stays as it was.
    for (const Table& t : tables()) {
        const std::string open = "<!-- generated: " + t.name + " -->\n";
        const std::string close = "<!-- end: " + t.name + " -->";
        const auto a = out.find(open);
        if (a == std::string::npos) return why = "no table " + t.name, std::nullopt;
        const auto b = out.find(close, a);
        if (b == std::string::npos) return why = "table " + t.name + " has no end marker", std::nullopt;
        // Both markers stay and only what lies between them goes. For "summary" the opening marker
        // with its newline has 28 characters, so with a = 100 and b = 300 the 172 characters from
        // 128 on are replaced.
        out.replace(a + open.size(), b - (a + open.size()), t.text);
    }
    return out;
}

}  // namespace kelmora::model_tables
