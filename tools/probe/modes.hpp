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

}  // namespace kelmora::probe
