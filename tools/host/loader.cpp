/*
 * Maps a shared library into the process, turns its exports into callable function pointers and
 * works out the path of the build beside the running program. The Windows loader and the dlopen
 * family each have their own half, with the same behaviour towards callers. A Library owns one
 * loader handle: open() drops the previous one before loading, and the function pointers from
 * entry() are to be used only while that handle is held.
 */
#include "loader.hpp"

#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>
#endif

namespace kelmora::host {

// Leaves the source with a null handle, so just one of the two objects releases the library.
Library::Library(Library&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)),
      requested_(std::move(other.requested_)),
      error_(std::move(other.error_)) {}

Library& Library::operator=(Library&& other) noexcept {
    // Without this test a self-move would close the very handle it is meant to keep.
    if (this != &other) {
        close();
        handle_ = std::exchange(other.handle_, nullptr);
        requested_ = std::move(other.requested_);
        error_ = std::move(other.error_);
    }
    return *this;
}

Library::~Library() { close(); }

#if defined(_WIN32)

namespace {
std::string last_error_text() {
    // Read first, because later system calls may overwrite the thread's error code.
    const DWORD code = GetLastError();
    char* text = nullptr;
    const DWORD n = FormatMessageA(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : "error " + std::to_string(code);
    if (text) LocalFree(text);
    // System messages end in a full stop and a line break; trimming them lets the text sit inside
    // a longer line.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                                message.back() == ' ' || message.back() == '.'))
        message.pop_back();
    return message;
}
}  // namespace

bool Library::open(const std::string& path) {
    close();
    // Kept even when loading fails, so path() can still report what was asked for.
    requested_ = path;
    handle_ = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
    if (!handle_) {
        error_ = last_error_text();
        return false;
    }
    error_.clear();
    return true;
}

void Library::close() {
    if (handle_) FreeLibrary(reinterpret_cast<HMODULE>(handle_));
    handle_ = nullptr;
}

kelmora_entry_fn* Library::entry(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<kelmora_entry_fn*>(
        reinterpret_cast<void*>(GetProcAddress(reinterpret_cast<HMODULE>(handle_), name)));
}

kelmora_entry_fn* Library::entry(unsigned ordinal) const {
    // An ordinal has to fit in 16 bits: without the range check 65537 would be cut to 1 and
    // resolve the wrong export.
    if (!handle_ || ordinal == 0 || ordinal > 0xFFFF) return nullptr;
    return reinterpret_cast<kelmora_entry_fn*>(reinterpret_cast<void*>(GetProcAddress(
        reinterpret_cast<HMODULE>(handle_), MAKEINTRESOURCEA(static_cast<WORD>(ordinal)))));
}

std::string Library::path() const {
    char buffer[MAX_PATH];
    const DWORD n = handle_ ? GetModuleFileNameA(reinterpret_cast<HMODULE>(handle_), buffer, MAX_PATH) : 0;
    return n ? std::string(buffer, n) : requested_;
}

const char* library_file_name() { return "kelmora.dll"; }

std::string program_directory() {
    char buffer[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, buffer, MAX_PATH);
    std::string path(buffer, n);
    const auto cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string(".\\") : path.substr(0, cut + 1);
}

#else

bool Library::open(const std::string& path) {
    close();
    requested_ = path;
    // RTLD_NOW resolves every undefined function at load, so a missing one fails here and not at
    // its first call. RTLD_LOCAL keeps the symbols from serving libraries loaded later.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* message = dlerror();
        error_ = message ? message : "cannot be loaded";
        return false;
    }
    error_.clear();
    return true;
}

void Library::close() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

kelmora_entry_fn* Library::entry(const char* name) const {
    if (!handle_) return nullptr;
    return reinterpret_cast<kelmora_entry_fn*>(dlsym(handle_, name));
}

kelmora_entry_fn* Library::entry(unsigned) const { return nullptr; }

std::string Library::path() const {
    link_map* map = nullptr;
    // The link map may carry a relative or empty name: realpath makes it absolute, and an empty
    // one falls back to the requested path.
    if (handle_ && dlinfo(handle_, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name) {
        char resolved[PATH_MAX];
        if (realpath(map->l_name, resolved)) return resolved;
        return map->l_name;
    }
    return requested_;
}

const char* library_file_name() { return "libkelmora.so"; }

std::string program_directory() {
    char buffer[PATH_MAX];
    // readlink writes no terminating null, so its return value is the only length of the path.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "./";
    std::string path(buffer, static_cast<std::size_t>(n));
    const auto cut = path.find_last_of('/');
    return cut == std::string::npos ? std::string("./") : path.substr(0, cut + 1);
}

#endif

std::string library_beside_program() { return program_directory() + library_file_name(); }

}  // namespace kelmora::host
