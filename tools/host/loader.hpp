// Loading a kelmora build at run time, the way a host simulator does: open
// the library by path and resolve the entry points by name (and, on
// Windows, by ordinal).
#pragma once

#include <kelmora.h>

#include <string>

namespace kelmora::host {

class Library {
public:
    Library() = default;
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    Library(Library&& other) noexcept;
    Library& operator=(Library&& other) noexcept;
    ~Library();

    // Opens the library at `path`; on failure returns false and keeps the
    // loader's own message in error().
    bool open(const std::string& path);
    const std::string& error() const { return error_; }
    // The file the loader actually mapped (after its search), or the path
    // given where the platform cannot tell.
    std::string path() const;

    // The entry point of that name, or null.
    kelmora_entry_fn* entry(const char* name) const;
    // The entry point under that export ordinal, or null; only the Windows
    // export directory has ordinals, elsewhere this is always null.
    kelmora_entry_fn* entry(unsigned ordinal) const;

private:
    void close();
    void* handle_ = nullptr;
    std::string requested_;
    std::string error_;
};

// File name of the library as this platform builds it.
const char* library_file_name();
// Directory of the running program, with a trailing separator.
std::string program_directory();
// The library built beside the running program (it may not exist; it is
// never replaced by a bare name for the loader to search for).
std::string library_beside_program();
// Whether this platform's export directory carries ordinals.
constexpr bool has_ordinals() {
#if defined(_WIN32)
    return true;
#else
    return false;
#endif
}

}  // namespace kelmora::host
