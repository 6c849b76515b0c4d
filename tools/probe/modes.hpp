// The probe's modes. Each writes its whole report to `out` only once it is
// complete, and returns the exit status.
#pragma once

#include <ostream>

#include "cli.hpp"

namespace kelmora::probe {

int run_state(const Options& o, std::ostream& out);
int run_sweep(const Options& o, std::ostream& out);
int run_compare(const Options& o, std::ostream& out);
int run_exports(const Options& o, std::ostream& out);

}  // namespace kelmora::probe
