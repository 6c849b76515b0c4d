// The probe's modes. Each writes its report to `out` as it goes and
// returns the exit status.
#pragma once

#include "cli.hpp"
#include "output.hpp"

namespace kelmora::probe {

int run_state(const Options& o, Sink& out);
int run_sweep(const Options& o, Sink& out);
int run_compare(const Options& o, Sink& out);
int run_exports(const Options& o, Sink& out);
int run_info(const Options& o, Sink& out);
int run_plot(const Options& o, Sink& out);

// --check: names the state on stderr, in one line, if T <= 0, P < 0, a mole
// fraction of its count lies outside [0, 1] or the fractions do not sum to 1;
// nothing is changed. `uses_pressure`: whether P is checked.
void check_state(const State& s, bool uses_pressure = true);

}  // namespace kelmora::probe
