#include "cli.hpp"

#include <cmath>
#include <string_view>

#include "numbers.hpp"

namespace kelmora::probe {

namespace {

// Sweeps stop well before they could exhaust memory or patience.
constexpr std::size_t kMaxSteps = 1000000;

double number(std::string_view option, std::string_view text) {
    const auto v = parse_double(text);
    if (!v) throw UsageError(std::string(option) + ": '" + std::string(text) + "' is not a number");
    return *v;
}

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
    if (!std::isfinite(r.start) || !std::isfinite(r.stop) || !std::isfinite(r.step))
        throw UsageError(std::string(option) + ": the range's start, stop and step must be finite");
    if (!(r.step > 0)) throw UsageError(std::string(option) + ": the step must be positive");
    if (r.start > r.stop) throw UsageError(std::string(option) + ": the start is past the stop");
    if ((r.stop - r.start) / r.step >= double(kMaxSteps))
        throw UsageError(std::string(option) + ": more than " + std::to_string(kMaxSteps) +
                         " steps");
    return r;
}

void parse_composition(std::string_view text, State& s) {
    const auto comma = text.find(',');
    if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
        throw UsageError("--composition: '" + std::string(text) +
                         "' must be two mole fractions Y1,Y2 (hydrogen, nitrogen)");
    s.y[0] = number("--composition", text.substr(0, comma));
    s.y[1] = number("--composition", text.substr(comma + 1));
}

}  // namespace

std::vector<double> Range::values() const {
    std::vector<double> out;
    if (start == stop) return {start};
    // Steps are counted, not accumulated, and the stop value is included
    // when the steps reach it (allowing for the rounding of the quotient).
    const double span = (stop - start) / step;
    const auto n = static_cast<std::size_t>(std::floor(span * (1.0 + 1e-12)));
    for (std::size_t i = 0; i <= n; ++i) out.push_back(start + double(i) * step);
    if (std::fabs(out.back() - stop) <= 1e-9 * step) out.back() = stop;
    return out;
}

Options parse_command_line(int argc, char** argv) {
    Options o;
    int i = 1;
    if (i < argc) {
        const std::string_view word = argv[i];
        if (word == "sweep") o.mode = Mode::Sweep, ++i;
        else if (word == "compare") o.mode = Mode::Compare, ++i;
        else if (word == "exports") o.mode = Mode::Exports, ++i;
        else if (word == "help" || word == "--help" || word == "-h") return o.mode = Mode::Help, o;
    }
    const bool state_mode = o.mode == Mode::State || o.mode == Mode::Sweep;
    for (; i < argc; ++i) {
        std::string_view arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            o.mode = Mode::Help;
            return o;
        }
        if (arg.substr(0, 2) != "--") {
            if (o.mode == Mode::Compare) {
                o.libraries.emplace_back(arg);
                continue;
            }
            throw UsageError("'" + std::string(arg) + "': unexpected argument");
        }
        std::string_view value;
        std::string_view name = arg;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
        } else {
            if (i + 1 >= argc) throw UsageError(std::string(arg) + ": needs a value");
            value = argv[++i];
        }
        const std::string option(name);
        if (name == "--format") {
            if (value == "text") o.format = Format::Text;
            else if (value == "csv") o.format = Format::Csv;
            else if (value == "json") o.format = Format::Json;
            else throw UsageError("--format: '" + std::string(value) + "' is not text, csv or json");
        } else if (name == "--library" && o.mode != Mode::Compare) {
            if (value.empty()) throw UsageError("--library: the path is empty");
            o.library = value;
        } else if (name == "--temperature" && state_mode) {
            o.temperature = parse_range(option, value, o.mode == Mode::Sweep);
        } else if (name == "--pressure" && state_mode) {
            o.pressure = parse_range(option, value, o.mode == Mode::Sweep);
        } else if (name == "--composition" && state_mode) {
            parse_composition(value, o.state);
        } else if (name == "--count" && state_mode) {
            const auto n = parse_integer(value);
            if (!n) throw UsageError("--count: '" + std::string(value) + "' is not a whole number");
            o.state.count = *n;
        } else if (name == "--max-ulps" && o.mode == Mode::Compare) {
            const auto n = parse_integer(value);
            if (!n || *n < 0)
                throw UsageError("--max-ulps: '" + std::string(value) +
                                 "' is not a whole number of 0 or more");
            o.max_ulps = static_cast<std::uint64_t>(*n);
        } else {
            throw UsageError(option + ": unknown option here (see --help)");
        }
    }
    if (o.mode == Mode::Compare && o.libraries.size() != 2)
        throw UsageError("compare: needs exactly two libraries, LIB_A LIB_B");
    o.state.T = o.temperature.start;
    o.state.P = o.pressure.start;
    return o;
}

const char* usage_text() {
    return R"(usage:
  kelmora-probe [--library PATH] [--temperature K] [--pressure P]
                [--composition Y1,Y2] [--count N] [--format text|csv|json]
      calls every entry point at one state (default T=300 K, P=5,
      composition 0.75,0.25, count 2) and prints what each writes
  kelmora-probe sweep [--temperature START:STOP:STEP] [--pressure START:STOP:STEP]
                [--library PATH] [--composition Y1,Y2] [--count N] [--format ...]
      one row per state (both ranges: a grid), one column per output
  kelmora-probe compare LIB_A LIB_B [--max-ulps N] [--format ...]
      calls both builds over a fixed grid of states and reports, per entry
      point, how many results are bit-identical and the largest distance in
      units in the last place; exit 0 when all are within N (default 0), 1 if not
  kelmora-probe exports [--library PATH] [--format ...]
      resolves the eight entry points (and on Windows their ordinals); exit 1
      if any is missing
The library defaults to the one built beside the probe. Usage errors exit 2.
)";
}

}  // namespace kelmora::probe
