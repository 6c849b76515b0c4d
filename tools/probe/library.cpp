#include "library.hpp"

#include <fstream>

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

std::string as_file_path(const std::string& path) {
#if defined(_WIN32)
    char buffer[MAX_PATH];
    const DWORD n = GetFullPathNameA(path.c_str(), MAX_PATH, buffer, nullptr);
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
        if (!fns[i]) throw UsageError(path + ": " + kEntryPoints[i].name + " is not exported");
    }
    return fns;
}

}  // namespace kelmora::probe
