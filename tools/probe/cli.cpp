/*
 * Turns the words of a command line into one Options value and throws UsageError at the first word
 * or combination it refuses. parse_command_line settles the mode before it interprets option
 * values, because the mode decides which options exist and whether ranges are allowed, then hands
 * the values to the small parsers above it. A range is kept as start, stop and step, and
 * Range::count and Range::at turn it into grid points on demand. What depends on the library's
 * components waits for with_components, which needs their names and completes the composition and
 * count in a copy of the parsed state.
 */
#include "cli.hpp"

#include <cctype>
#include <cmath>
#include <string_view>

#include "numbers.hpp"

namespace kelmora::probe {

namespace {

// A range's values are counted in a size_t and indexed exactly in a
// double; sweeps are streamed, so the grid itself has no bound.
constexpr double kMaxSteps = 1e9;

// Text that is not a number leaves the switch and meets the throw at the end, while the two range
// errors throw inside it. A value that would underflow is refused rather than taken as 0, so a
// typed tiny number never silently becomes another state.
double number(std::string_view option, std::string_view text) {
    const ParsedDouble v = parse_double(text);
    const std::string quoted = std::string(option) + ": '" + std::string(text) + "' ";
    switch (v.status) {
    case ParsedDouble::Status::Ok:
        return v.value;
    case ParsedDouble::Status::NotANumber:
        break;
    case ParsedDouble::Status::Overflow:
        throw UsageError(quoted + "is out of range (too large for a double)");
    case ParsedDouble::Status::Underflow:
        throw UsageError(quoted + "is out of range (too small for a double, it would be 0)");
    }
    throw UsageError(quoted + "is not a number");
}

// Splits at the two colons: "300:310:5" has them at 3 and 7, giving 300, 310 and 5. A text without
// a colon becomes a range whose start equals its stop, which count() and at() treat as one point.
// That form returns before the finiteness and order checks below, which apply to real ranges.
Range parse_range(std::string_view option, std::string_view text, bool ranges_allowed) {
    const auto first = text.find(':');
    if (first == std::string_view::npos) {
        const double v = number(option, text);
        return {v, v, 1.0};
    }
    if (!ranges_allowed)
        throw UsageError(std::string(option) + ": takes a single value here; ranges are for 'sweep'");
    const auto second = text.find(':', first + 1);
    if (second == std::string_view::npos || text.find(':', second + 1) != std::string_view::npos)
        throw UsageError(std::string(option) + ": '" + std::string(text) +
                         "' is not START:STOP:STEP");
    Range r{number(option, text.substr(0, first)),
            number(option, text.substr(first + 1, second - first - 1)),
            number(option, text.substr(second + 1))};
    // The finiteness test comes first so that the comparisons below work on ordinary numbers.
    if (!std::isfinite(r.start) || !std::isfinite(r.stop) || !std::isfinite(r.step))
        throw UsageError(std::string(option) + ": the range's start, stop and step must be finite");
    if (!(r.step > 0)) throw UsageError(std::string(option) + ": the step must be positive");
    if (r.start > r.stop) throw UsageError(std::string(option) + ": the start is past the stop");
    // Written as a negated "less than" so that a quotient that overflows to infinity is refused
    // too. The bound also keeps the conversion to size_t in count() within range.
    if (!((r.stop - r.start) / r.step < kMaxSteps))
        throw UsageError(std::string(option) + ": more than 1000000000 steps");
    return r;
}

// The fractions are checked against the library's components once it is
// loaded; here only that there are at most as many as a data set has.
void parse_composition(std::string_view text, Options& o) {
    std::size_t n = 0;
    std::size_t from = 0;
    for (;;) {
        const auto comma = text.find(',', from);
        // Tested before the write, so one fraction too many throws instead of storing past the
        // last element of y.
        if (n == kMaxComponents)
            throw UsageError("--composition: '" + std::string(text) + "' has more than " +
                             std::to_string(kMaxComponents) + " mole fractions");
        const std::string_view part =
            text.substr(from, comma == std::string_view::npos ? std::string_view::npos : comma - from);
        // "0.5,0.25" is read as "0.5" from position 0 and "0.25" from position 4; the missing
        // second comma then ends the loop with n = 2. An empty part, as after a trailing comma,
        // goes to number() like any other text.
        o.state.y[n++] = number("--composition", part);
        if (comma == std::string_view::npos) break;
        from = comma + 1;
    }
    o.composition = std::string(text);
    // At least one fraction is stored by now, so a count of 0 is free to mean that no
    // --composition was given, which is how with_components reads it.
    o.composition_fractions = n;
}

// A picture's file name ends in .svg or .png (in any case).
std::string picture_file(std::string_view option, std::string_view text) {
    if (text.empty()) throw UsageError(std::string(option) + ": the file name is empty");
    // A name shorter than four characters is compared whole and so cannot match either ending. The
    // cast below goes through unsigned char because tolower is undefined for negative values other
    // than EOF.
    std::string lower(text.size() >= 4 ? text.substr(text.size() - 4) : text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lower != ".svg" && lower != ".png")
        throw UsageError(std::string(option) + ": '" + std::string(text) +
                         "' must end in .svg or .png");
    return std::string(text);
}

void parse_size(std::string_view text, Options& o) {
    const auto comma = text.find(',');
    // Without a comma both sides become nullopt, so a missing comma, a bad number and a size out
    // of bounds share one message. The bounds are tested before the narrowing to int.
    const auto w = comma == std::string_view::npos ? std::nullopt : parse_integer(text.substr(0, comma));
    const auto h = comma == std::string_view::npos ? std::nullopt : parse_integer(text.substr(comma + 1));
    if (!w || !h || *w < 64 || *h < 64 || *w > 10000 || *h > 10000)
        throw UsageError("--size: '" + std::string(text) +
                         "' must be W,H in pixels, each from 64 to 10000");
    o.width = static_cast<int>(*w);
    o.height = static_cast<int>(*h);
}

}  // namespace

// Looks at the third character from the end, the 'p' of ".png" or the 's' of ".svg". A non-empty
// name must already have passed picture_file, since the index needs at least three characters. An
// empty name gives Svg.
Picture picture_format(const std::string& file) {
    const char c = file.empty() ? 's' : file[file.size() - 3];
    return (c == 'p' || c == 'P') ? Picture::Png : Picture::Svg;
}

std::size_t Range::count() const {
    if (start == stop) return 1;
    // The stop is reached when the quotient, allowing for its rounding, is
    // a whole number of steps.
    const double span = (stop - start) / step;
    // For 0:0.3:0.1 the quotient comes out as 2.9999999999999996; the factor lifts it just over 3,
    // so the floor is 3 and the count 4. For 300:310:4 it is 2.5, which gives 3 points: 300, 304
    // and 308. The slack is relative, and below the limit of 1e9 steps it stays under about a
    // thousandth of a step.
    return static_cast<std::size_t>(std::floor(span * (1.0 + 1e-12))) + 1;
}

// Multiplies instead of adding the step repeatedly, so rounding errors do not pile up along the
// grid. The last point is replaced by the stop when it lies within 1e-9 of a step: in 0:0.3:0.1, 3
// * 0.1 is 0.30000000000000004 and 0.3 is returned. In 300:310:4 the last point, 308, is too far
// from 310 and stays.
double Range::at(std::size_t i) const {
    if (start == stop) return start;
    const double v = start + double(i) * step;
    if (i + 1 == count() && std::fabs(v - stop) <= 1e-9 * step) return stop;
    return v;
}

namespace {

// The options that take no value.
bool is_flag(std::string_view arg) {
    // The first pass of parse_command_line uses this to decide whether the next word belongs to
    // the option. A new option without a value must be listed here, or it would swallow the word
    // after it, for instance the mode in "--check sweep".
    return arg == "--reference" || arg == "--derivatives" || arg == "--check";
}

// Leaves mode untouched when the word is not a mode, so the caller can pass its own field and keep
// the default.
bool mode_word(std::string_view word, Mode& mode) {
    if (word == "sweep") mode = Mode::Sweep;
    else if (word == "compare") mode = Mode::Compare;
    else if (word == "exports") mode = Mode::Exports;
    else if (word == "info") mode = Mode::Info;
    else if (word == "plot") mode = Mode::Plot;
    else if (word == "help") mode = Mode::Help;
    else return false;
    return true;
}

}  // namespace

// Works in two passes. The first finds the mode and gathers the remaining words, keeping each
// option next to its value; the second interprets them under that mode. Conditions that involve
// several options are tested after the second pass, because the options may come in any order.
Options parse_command_line(int argc, char** argv) {
    Options o;
    // The mode is the first word that is not an option or an option's value, wherever it
    // stands: "--composition 0.5,0.5 sweep" is a sweep.
    std::vector<std::string_view> args;
    bool mode_seen = false;
    for (int k = 1; k < argc; ++k) {
        const std::string_view arg = argv[k];
        // Help returns at once, so mistakes elsewhere on the line are not reported. As the value
        // of an option, "--help" does not get here, because the option has already taken it.
        if (arg == "--help" || arg == "-h") return o.mode = Mode::Help, o;
        if (arg.substr(0, 2) == "--") {
            args.push_back(arg);
            // Takes the value along unseen, so the "sweep" in "--title sweep" is not mistaken for
            // the mode. The second pass must consume values by the same rule, or options and
            // values would slip out of step.
            if (!is_flag(arg) && arg.find('=') == std::string_view::npos && k + 1 < argc) args.push_back(argv[++k]);
            continue;
        }
        // Only the first mode word counts. A later one is a positional argument, so "compare sweep
        // other" names a library called "sweep".
        if (!mode_seen && mode_word(arg, o.mode)) {
            mode_seen = true;
            if (o.mode == Mode::Help) return o;
            continue;
        }
        mode_seen = true;  // a positional argument before any mode word: the default mode's
        args.push_back(arg);
    }
    const int n = static_cast<int>(args.size());
    int i = 0;
    // The modes that evaluate states chosen by the user. Of these, the single-state mode takes no
    // ranges, and parse_range is told so through the second flag.
    const bool state_mode = o.mode == Mode::State || o.mode == Mode::Sweep || o.mode == Mode::Plot;
    const bool ranges = o.mode == Mode::Sweep || o.mode == Mode::Plot;
    for (; i < n; ++i) {
        std::string_view arg = args[i];
        if (arg.substr(0, 2) != "--") {
            // Any number of libraries is collected here; that there are exactly two is tested
            // after the loop.
            if (o.mode == Mode::Compare) {
                o.libraries.emplace_back(arg);
                continue;
            }
            // The first positional word is the property and a second one is refused. Whether the
            // word names a known property is not tested here.
            if (o.mode == Mode::Plot && o.property.empty()) {
                o.property = arg;
                continue;
            }
            throw UsageError("'" + std::string(arg) + "': unexpected argument");
        }
        // The options without a value.
        if (arg == "--reference" || arg.substr(0, 12) == "--reference=") {
            // The condition also matches "--reference=1", so that it is told the option takes no
            // value instead of falling through to the options that have one. The mode is tested
            // first: outside plot both spellings are unknown options. The next two flags follow
            // the same pattern.
            if (o.mode != Mode::Plot) throw UsageError("--reference: unknown option here (see --help)");
            if (arg != "--reference") throw UsageError("--reference: takes no value");
            o.reference = true;
            continue;
        }
        if (arg == "--check" || arg.substr(0, 8) == "--check=") {
            if (!state_mode) throw UsageError("--check: unknown option here (see --help)");
            if (arg != "--check") throw UsageError("--check: takes no value");
            o.check = true;
            continue;
        }
        if (arg == "--derivatives" || arg.substr(0, 14) == "--derivatives=") {
            if (o.mode != Mode::Sweep) throw UsageError("--derivatives: unknown option here (see --help)");
            if (arg != "--derivatives") throw UsageError("--derivatives: takes no value");
            o.derivatives = true;
            continue;
        }
        std::string_view value;
        std::string_view name = arg;
        // Splits at the first '=', so "--title=a=b" gives the value "a=b".
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else {
            // Reached only when the option was the last word of the command line, since the first
            // pass stores the following word right behind it.
            if (i + 1 >= n) throw UsageError(std::string(arg) + ": needs a value");
            value = args[++i];
        }
        const std::string option(name);
        // Each branch tests the name together with the mode, so an option that exists only in
        // another mode ends in the last branch as unknown here.
        if (name == "--format" && o.mode != Mode::Plot) {
            if (value == "text") o.format = Format::Text;
            else if (value == "csv") o.format = Format::Csv;
            else if (value == "json") o.format = Format::Json;
            else throw UsageError("--format: '" + std::string(value) + "' is not text, csv or json");
        } else if (name == "--library" && o.mode != Mode::Compare) {
            if (value.empty()) throw UsageError("--library: the path is empty");
            o.library = value;
        } else if (name == "--array-library" && o.mode == Mode::Sweep) {
            if (value.empty()) throw UsageError("--array-library: the path is empty");
            o.array_library = value;
        } else if (name == "--temperature" && state_mode) {
            o.temperature = parse_range(option, value, ranges);
            o.temperature_given = true;
        } else if (name == "--pressure" && state_mode) {
            o.pressure = parse_range(option, value, ranges);
            o.pressure_given = true;
        } else if (name == "--composition" && state_mode) {
            parse_composition(value, o);
        } else if (name == "--count" && state_mode) {
            bool out_of_range = false;
            const auto n = parse_integer(value, &out_of_range);
            if (out_of_range)
                throw UsageError("--count: '" + std::string(value) +
                                 "' is out of range (a count is from -9223372036854775808 to 9223372036854775807)");
            if (!n) throw UsageError("--count: '" + std::string(value) + "' is not a whole number");
            // Zero, negative and large counts are kept as given, for the library to answer. The
            // flag below stops with_components from replacing them with the number of components.
            o.state.count = *n;
            o.count_given = true;
        } else if (name == "--max-ulps" && o.mode == Mode::Compare) {
            const auto n = parse_integer(value);
            // Negative values must be refused before the cast, which would turn -1 into
            // 18446744073709551615, a limit that every distance meets.
            if (!n || *n < 0)
                throw UsageError("--max-ulps: '" + std::string(value) +
                                 "' is not a whole number of 0 or more");
            o.max_ulps = static_cast<std::uint64_t>(*n);
        } else if ((name == "--output" && o.mode == Mode::Plot) ||
                   (name == "--plot" && o.mode == Mode::Compare)) {
            // plot and compare store their file in the same field, so later tests tell the two
            // apart by the mode.
            o.plot_file = picture_file(option, value);
        } else if (name == "--size" && (o.mode == Mode::Plot || o.mode == Mode::Compare)) {
            parse_size(value, o);
        } else if (name == "--title" && o.mode == Mode::Plot) {
            // The title is drawn as it stands: one line of text.
            for (const char c : value)
                if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
                    throw UsageError("--title: must be one line without control characters");
            // Bytes of 0x80 and above, as in UTF-8 text, pass the loop because they are compared
            // as unsigned char; as a negative signed char they would count as below 0x20.
            o.title = value;
        } else {
            throw UsageError(option + ": unknown option here (see --help)");
        }
    }
    if (o.mode == Mode::Compare && o.libraries.size() != 2)
        throw UsageError("compare: needs exactly two libraries, LIB_A LIB_B");
#if defined(_WIN32)
    if (o.mode == Mode::Plot || !o.plot_file.empty())
        throw UsageError(std::string(o.mode == Mode::Plot ? "plot" : "--plot") +
                         ": this Windows build does not start gnuplot; draw with the Linux build");
#endif
    if (o.mode == Mode::Plot) {
        if (o.property.empty())
            throw UsageError("plot: needs a property: loading, viscosity, enthalpy, heat-capacity "
                             "or mass-transfer");
        if (o.plot_file.empty()) throw UsageError("plot: needs --output FILE (.svg or .png)");
    }
    // Tested after the loop because --derivatives may follow --array-library on the line.
    if (!o.array_library.empty() && !o.derivatives)
        throw UsageError("--array-library: only with --derivatives");
    if (o.derivatives && o.state.count != 1 && o.state.count != 2)
        throw UsageError("--derivatives: needs --count 1 or 2 (the array library refuses " +
                         std::to_string(o.state.count) + ")");
    // The state begins at the first grid point, which for a single value is the value itself.
    o.state.T = o.temperature.start;
    o.state.P = o.pressure.start;
    return o;
}

std::string joined_names(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += (out.empty() ? "" : ", ") + name;
    return out;
}

// Works on a copy, so the parsed options stay as they were. The names must come from the loaded
// library, since their number sets the fractions expected and, unless --count was given, the
// count.
State with_components(const Options& o, const std::vector<std::string>& names) {
    State s = o.state;
    const std::size_t n = names.size();
    s.fractions = n;
    if (!o.count_given) s.count = std::int64_t(n);
    if (o.composition_fractions == 0) {
        // A pure gas gets 1 for its only component, because the default first fraction of 0.75
        // would not sum to 1. With more components the defaults of State are copied.
        for (std::size_t j = 0; j < kMaxComponents; ++j) s.y[j] = n == 1 ? (j == 0 ? 1.0 : 0.0) : State{}.y[j];
        return s;
    }
    // The number of fractions must match exactly: "0.5,0.5" is refused for three components rather
    // than padded with 0. The values and their sum are not tested here.
    if (o.composition_fractions != n) {
        std::string fractions = n == 1 ? "one mole fraction Y1" : n == 2 ? "two mole fractions Y1,Y2"
                                                               : std::to_string(n) + " mole fractions Y1,...,Y" +
                                                                     std::to_string(n);
        throw UsageError("--composition: '" + o.composition + "' must be " + fractions + " (" +
                         joined_names(names) + ")");
    }
    return s;
}

// Returns a string literal, which lives as long as the program and is not freed by the caller.
// Nothing ties the text to the parser, so a change to the modes, options or defaults has to be
// made here as well.
const char* usage_text() {
    return R"(usage:
  kelmora-probe [--library PATH] [--temperature K] [--pressure P]
                [--composition Y1,Y2] [--count N] [--format text|csv|json] [--check]
      calls every entry point at one state (default T=300 K, P=5,
      composition 0.75,0.25, count 2) and prints what each writes
  kelmora-probe sweep [--temperature START:STOP:STEP] [--pressure START:STOP:STEP]
                [--library PATH] [--composition Y1,Y2] [--count N] [--format ...]
                [--derivatives [--array-library PATH]] [--check]
      one row per state (both ranges: a grid), one column per output,
      written as it is computed; --derivatives adds the analytic derivatives
      (dh_dT, dcp_dT, dq_dT, dq_dP, dq_dy, dk_dP, dmu_dT, dmu_dy) from the
      array library, by default the one beside the host library
  kelmora-probe compare LIB_A LIB_B [--max-ulps N] [--format ...] [--plot FILE]
      calls both builds over a fixed grid of states and reports, per entry
      point, how many results are bit-identical and the largest distance in
      units in the last place; exit 0 when all are within N (default 0), 1 if not;
      --plot FILE also draws where in temperature and pressure they differ
  kelmora-probe exports [--library PATH] [--format ...]
      resolves the eight entry points (and on Windows their ordinals); exit 1
      if any is missing
  kelmora-probe info [--library PATH] [--format ...]
      the data set the library was built with, as its file records it: the
      name, the SHA-256 of the data set file and the components; exit 1 if
      the file records none
  kelmora-probe plot PROPERTY --output FILE [--temperature START:STOP:STEP]
                [--pressure START:STOP:STEP] [--composition Y1,Y2] [--count N]
                [--library PATH] [--title TEXT] [--size W,H] [--reference] [--check]
      draws PROPERTY (loading, mass-transfer against pressure; viscosity,
      enthalpy, heat-capacity against temperature) with gnuplot into FILE,
      SVG or PNG by its extension (default size 1280,800); --reference adds
      the reference data points of viscosity or heat-capacity for a pure
      gas (--composition 1,0 or 0,1)
The components are those of the library's data set (see info): --composition
gives one mole fraction per component, Y1,...,YN (default 0.75,0.25 and 0 for
any further one), --count is 1 to N (default N; a larger count is passed on,
and answered with NaNs), and a gas other than the default's is named by its
components in the reports' heads, columns, JSON keys and plot legends.
The mode may stand anywhere among the options. --check names on stderr, one
line each, every state with T <= 0, P < 0, a mole fraction outside [0, 1] or
fractions not summing to 1; it changes no result. The model states no unit
for the pressure, the loadings and the mass-transfer coefficients ("unit not
stated"); the viscosity's correlation has the form used for liquids, not a
gas viscosity (docs/model.md#viscosity).
The library defaults to the probe's own: the one beside it, else the one
installed in the library folder next to its own. --library PATH is always a
file path (a bare name is the file in the current folder). Usage errors, and
a report that cannot be written, exit 2.
)";
}

}  // namespace kelmora::probe
