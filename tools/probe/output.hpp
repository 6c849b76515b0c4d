// Where the probe's report goes: a stream whose every write is checked. A
// failed or short write (a closed stream, a full disk) is an error, never
// a silent truncation of the report.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelmora::probe {

// A write that failed; what() names the stream and the reason.
struct WriteError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Sink {
public:
    // `name` is how errors call the stream ("standard output", a file name).
    Sink(std::FILE* stream, std::string name);
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;

    void write(std::string_view text);
    // Hands everything written so far to the system; throws if any of it
    // could not be written.
    void finish();

private:
    [[noreturn]] void fail(int error) const;
    std::FILE* stream_;
    std::string name_;
};

}  // namespace kelmora::probe
