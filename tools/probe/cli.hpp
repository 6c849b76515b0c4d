// The probe's command line: its modes and options.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "entries.hpp"

namespace kelmora::probe {

// A command-line mistake: reported as one line on stderr, exit status 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

enum class Mode { State, Sweep, Compare, Exports, Info, Plot, Help };
enum class Format { Text, Csv, Json };

// START:STOP:STEP, or a single value (start == stop).
struct Range {
    double start = 0, stop = 0, step = 1;
    // The number of values: the steps from the start that reach the stop,
    // the stop included when a step lands on it.
    std::size_t count() const;
    // Value i of count(); steps are counted, not accumulated.
    double at(std::size_t i) const;
};

struct Options {
    Mode mode = Mode::State;
    std::string library;  // default: the build beside the probe
    std::vector<std::string> libraries;  // compare: the two builds
    Range temperature{300.0, 300.0, 1.0};
    Range pressure{5.0, 5.0, 1.0};
    State state;  // temperature and pressure taken from the ranges' starts
    // --composition as given and its number of fractions (0: not given),
    // checked against the library's components by with_components().
    std::string composition;
    std::size_t composition_fractions = 0;
    bool count_given = false;  // without --count, the count is the library's number of components
    Format format = Format::Text;
    std::uint64_t max_ulps = 0;
    // plot, and compare --plot
    std::string property;      // plot: what to draw
    std::string plot_file;     // the picture's file: .svg or .png
    std::string title;         // plot: --title, or empty for the default
    bool reference = false;    // plot: --reference, the reference data drawn beside the curve
    bool check = false;        // --check: states outside the physical domain named on stderr
    bool derivatives = false;  // sweep: --derivatives, the array library's derivative columns
    std::string array_library; // sweep: --array-library, default: beside the host library
    bool temperature_given = false, pressure_given = false;
    int width = 1280, height = 800;
};

// The picture formats, chosen by the file's extension.
enum class Picture { Svg, Png };
Picture picture_format(const std::string& file);

Options parse_command_line(int argc, char** argv);

// The state of the options for a library of these components: the
// composition given must have one fraction per component; without one, the
// default composition (0.75, 0.25, and 0 for any further component; 1 for
// a single component).
State with_components(const Options& o, const std::vector<std::string>& names);
// "hydrogen, nitrogen"
std::string joined_names(const std::vector<std::string>& names);
const char* usage_text();

}  // namespace kelmora::probe
