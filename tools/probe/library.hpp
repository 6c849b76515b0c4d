// Which kelmora build the probe loads, and its entry points.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "cli.hpp"
#include "entries.hpp"
#include "loader.hpp"

namespace kelmora::probe {

using EntryPoints = std::array<kelmora_entry_fn*, kEntryCount>;

// The places where the probe looks for the library it belongs to, in order:
// beside the program (a build tree), then where an install puts it (on
// Linux ../lib/ by its SONAME; on Windows the program's own folder).
std::vector<std::string> own_library_candidates();

// The probe's own library: the first of the candidates that exists. There
// is no fallback to a bare name, which the loader would search for.
host::Library load_own_library();

// The library at a path given on the command line. The path is always
// taken as a file path (a bare name means the file in the current folder),
// never as a name for the loader to search for.
host::Library load_library(const std::string& path);

// The library at `path`, or the probe's own where `path` is empty.
host::Library load_library_or_own(const std::string& path);

// Every entry point of the table, by name; a missing one is an error
// naming the library.
EntryPoints resolve(const host::Library& lib, const std::string& path);

// A library loaded for the state, sweep and plot modes: the file the loader
// mapped, its entry points, the components it records (hydrogen, nitrogen
// where it records none: `recorded` false) and the state the options give
// for them.
struct LoadedGas {
    host::Library lib;
    std::string path;
    EntryPoints fns;
    bool recorded = true;
    std::vector<std::string> names;
    State state;
};
LoadedGas load_gas(const std::string& library, const Options& o);

}  // namespace kelmora::probe
