// Pictures: a property drawn against pressure or temperature, and the map
// of where two builds differ.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli.hpp"
#include "output.hpp"

namespace kelmora::probe {

int run_plot(const Options& o, Sink& out);

// One state of the compare map: the largest distance in ulps of any entry
// point there (UINT64_MAX: a NaN against a number).
struct MapCell {
    double T, P;
    std::uint64_t ulps;
};

// Draws the cells (a grid of temperatures by pressures) into o.plot_file.
void draw_compare_map(const Options& o, const std::vector<MapCell>& cells, const std::string& a,
                      const std::string& b);

}  // namespace kelmora::probe
