/*
 * Checks writes to a C stream that it neither opens nor closes; finish must follow the last write,
 * since buffered text may fail only at the flush.
 */
#include "output.hpp"

#include <cerrno>
#include <cstring>

namespace kelmora::probe {

Sink::Sink(std::FILE* stream, std::string name) : stream_(stream), name_(std::move(name)) {}

void Sink::fail(int error) const {
    throw WriteError(name_ + ": write failed: " +
                     (error ? std::string(std::strerror(error)) : std::string("short write")));
}

void Sink::write(std::string_view text) {
    if (text.empty()) return;
    // Cleared so that fail never reports a stale code.
    errno = 0;
    if (std::fwrite(text.data(), 1, text.size(), stream_) != text.size() || std::ferror(stream_))
        fail(errno);
}

void Sink::finish() {
    errno = 0;
    if (std::fflush(stream_) != 0 || std::ferror(stream_)) fail(errno);
}

}  // namespace kelmora::probe
