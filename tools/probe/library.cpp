/*
 * Finds and opens a kelmora library, resolves its entry points, learns its component names and
 * makes single packed calls into it. load_gas() runs the steps in the order they depend on each
 * other: open, resolve, read the names from the file that was opened, then fit the state to them.
 * Failing to find, open or resolve ends in a UsageError, whereas a file without a usable data set
 * record falls back to the default component names.
 */
#include "library.hpp"

#include <fstream>
#include <iterator>

#include "cli.hpp"

#if defined(_WIN32)
#include <windows.h>
#endif

#if !defined(KELMORA_RUNTIME_NAME)
#error "the build names the library's run-time file (KELMORA_RUNTIME_NAME)"
#endif

namespace kelmora::probe {

namespace {

bool exists(const std::string& path) { return std::ifstream(path).good(); }

// A name without a folder would make the loader search its own paths, so it is tied to the current
// folder: "libk.so" becomes "./libk.so", while "build/libk.so" stays.
std::string as_file_path(const std::string& path) {
#if defined(_WIN32)
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
    // GetFullPathNameA returns 0 on failure and the size it needs when the buffer is too small;
    // the path is then used as given.
    if (n > 0 && n < MAX_PATH) return std::string(buffer, n);
    return path;
#else
    return path.find('/') == std::string::npos ? "./" + path : path;
#endif
}

}  // namespace

std::vector<std::string> own_library_candidates() {
    const std::string dir = host::program_directory();
#if defined(_WIN32)
    return {dir + KELMORA_RUNTIME_NAME};
#else
    return {dir + KELMORA_RUNTIME_NAME, dir + KELMORA_LIBDIR_FROM_BINDIR "/" KELMORA_RUNTIME_NAME};
#endif
}

host::Library load_own_library() {
    const auto candidates = own_library_candidates();
    // The first file that exists decides: if it cannot be loaded, load_library() throws and the
    // next place is not tried.
    for (const std::string& path : candidates)
        if (exists(path)) return load_library(path);
    std::string places;
    for (const std::string& path : candidates) places += (places.empty() ? "" : " or ") + path;
    throw UsageError("no kelmora library found at " + places + "; give --library PATH");
}

host::Library load_library(const std::string& path) {
    host::Library lib;
    if (!lib.open(as_file_path(path))) throw UsageError(path + ": cannot be loaded: " + lib.error());
    return lib;
}

host::Library load_library_or_own(const std::string& path) {
    return path.empty() ? load_own_library() : load_library(path);
}

EntryPoints resolve(const host::Library& lib, const std::string& path) {
    EntryPoints fns{};
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        fns[i] = lib.entry(kEntryPoints[i].name);
        // One missing name rejects the library, so a returned table holds no null, and its index i
        // matches kEntryPoints[i].
        if (!fns[i]) throw UsageError(path + ": " + kEntryPoints[i].name + " is not exported");
    }
    return fns;
}

Outputs evaluate(kelmora_entry_fn* fn, const EntryPoint& e, const State& s) {
    const std::size_t n = s.fractions;
    // Room for P, 16 fractions and T, so s.fractions must not exceed kMaxComponents.
    double rin[kMaxComponents + 2];
    rin[0] = s.P;
    for (std::size_t j = 0; j < n; ++j) rin[1 + j] = s.y[j];
    rin[1 + n] = s.T;
    const std::int64_t iin[4] = {s.count, s.count, s.count, s.count};
    // T, P, y at RIN(N+2), RIN(1), RIN(2); the heat of adsorption's other
    // positions point at RIN(1).
    const std::int64_t positions[6] = {std::int64_t(n) + 2, 1, 2, 1, 1, 1};
    static constexpr std::int64_t kCompositionPosition[1] = {2};
    static constexpr std::int64_t kOutputPosition = 3;
    double rout[kOutputPosition - 1 + kMaxOutputs + 2];  // and two places past the last output
    for (double& v : rout) v = host::unwritten_value();
    fn(rin, iin, rout, nullptr, e.composition_first ? kCompositionPosition : positions, &kOutputPosition, nullptr);
    Outputs out;
    out.n = outputs_for(e, s.count, n);
    for (std::size_t k = 0; k < out.n; ++k) out.v[k] = rout[kOutputPosition - 1 + k];
    return out;
}

DataSetRecord read_record(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    DataSetRecord r;
    const std::string mark = "kelmora data set\nname: ";
    const std::size_t at = bytes.find(mark);
    if (at == std::string::npos) return r;
    const std::size_t end = bytes.find('\0', at);
    const std::string text = bytes.substr(at, end == std::string::npos ? std::string::npos : end - at);
    std::size_t line = 0;
    while (line < text.size()) {
        const std::size_t next = text.find('\n', line);
        const std::string l = text.substr(line, next == std::string::npos ? std::string::npos : next - line);
        line = next == std::string::npos ? text.size() : next + 1;
        if (l.rfind("name: ", 0) == 0) r.name = l.substr(6);
        if (l.rfind("sha256: ", 0) == 0) r.sha256 = l.substr(8);
        if (l.rfind("components: ", 0) == 0) {
            // 12 is the length of "components: ". In "components: hydrogen nitrogen" the names are
            // cut from 12 to 20 and from 21 to 29; two blanks in a row would add an empty name.
            std::size_t from = 12;
            while (from < l.size()) {
                std::size_t space = l.find(' ', from);
                if (space == std::string::npos) space = l.size();
                r.components.push_back(l.substr(from, space - from));
                from = space + 1;
            }
        }
    }
    // A partial record, or one with more components than State::y can hold, counts as none
    // although its fields may be filled, so callers have to test found first.
    r.found = !r.name.empty() && !r.sha256.empty() && !r.components.empty() &&
              r.components.size() <= kMaxComponents;
    return r;
}

std::vector<std::string> component_names(const std::string& path, bool& recorded) {
    const DataSetRecord r = read_record(path);
    recorded = r.found;
    if (r.found) return r.components;
    return {kDefaultComponents[0], kDefaultComponents[1]};
}

LoadedGas load_gas(const std::string& library, const Options& o) {
    LoadedGas g;
    g.lib = load_library_or_own(library);
    g.path = g.lib.path();
    g.fns = resolve(g.lib, g.path);
    g.names = component_names(g.path, g.recorded);
    g.state = with_components(o, g.names);
    return g;
}

}  // namespace kelmora::probe
