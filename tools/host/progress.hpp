// Progress of a long run, on stderr, for a person watching it: done and
// total, mismatches so far where the run counts them, and the time left,
// redrawn in place and closed by a final line. Nothing is written unless
// stderr is a terminal, so that a file or a pipe gets exactly the program's
// own messages; nor before the run has lasted a second, so that a short run
// shows nothing.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

namespace kelmora::host {

// Whether the file descriptor (1 stdout, 2 stderr) is a terminal.
bool is_terminal(int fd);

class Progress {
public:
    // `what` opens the line ("kelmora-exp-audit"); `unit` names what is
    // counted ("arguments"); `mismatches`: whether the line shows them;
    // `wanted`: false where the caller's own output would run through the
    // line (rows written to the same terminal).
    Progress(std::string what, std::string unit, std::uint64_t total, bool mismatches = false, bool wanted = true);
    Progress(const Progress&) = delete;
    Progress& operator=(const Progress&) = delete;
    ~Progress();

    // `n` more done, `mismatches` more found among them; from any thread.
    void advance(std::uint64_t n, std::uint64_t mismatches = 0);
    // Takes the line off the terminal before the program writes there; the
    // next redraw puts it back.
    void clear();
    // The final line, once, if the progress was ever drawn.
    void finish();

private:
    void draw(bool final);

    const std::string what_, unit_;
    const std::uint64_t total_;
    const bool mismatches_shown_;
    const bool enabled_;
    const std::chrono::steady_clock::time_point start_;
    std::atomic<std::uint64_t> done_{0}, mismatches_{0};
    std::atomic<std::int64_t> next_draw_ns_;
    std::mutex draw_lock_;
    bool drawn_ = false, on_screen_ = false, finished_ = false;
    std::size_t width_ = 0;  // of the line on the terminal
};

}  // namespace kelmora::host
