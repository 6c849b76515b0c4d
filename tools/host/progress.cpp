/*
 * Keeps a single progress line on stderr while worker threads report finished work. Workers add to
 * atomic counters through advance(), and whichever finds a redraw due and gets the lock draws for
 * all. The line's state (its width, whether it is on screen, whether it is finished) changes only
 * under that lock, and finish(), also run by the destructor, writes the closing line once.
 */
#include "progress.hpp"

#include <cinttypes>
#include <cstdio>
#include <utility>

#if defined(_WIN32)
#include <io.h>
#define KELMORA_ISATTY _isatty
#else
#include <unistd.h>
#define KELMORA_ISATTY isatty
#endif

namespace kelmora::host {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::int64_t kFirstDrawNs = 1000000000;  // after a second
constexpr std::int64_t kRedrawNs = 250000000;      // then four times a second

std::int64_t since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start).count();
}

// "42 s", "7 min 5 s", "3 h 12 min".
std::string duration(double seconds) {
    // Rounds before choosing the unit, so 59.6 becomes 60 and prints "1 min 0 s", never "60 s".
    const auto s = static_cast<std::uint64_t>(seconds + 0.5);
    char buffer[48];
    if (s < 60) std::snprintf(buffer, sizeof buffer, "%" PRIu64 " s", s);
    else if (s < 3600) std::snprintf(buffer, sizeof buffer, "%" PRIu64 " min %" PRIu64 " s", s / 60, s % 60);
    else std::snprintf(buffer, sizeof buffer, "%" PRIu64 " h %" PRIu64 " min", s / 3600, s % 3600 / 60);
    return buffer;
}

}  // namespace

bool is_terminal(int fd) { return KELMORA_ISATTY(fd) != 0; }

Progress::Progress(std::string what, std::string unit, std::uint64_t total, bool mismatches, bool wanted)
    : what_(std::move(what)),
      unit_(std::move(unit)),
      total_(total),
      mismatches_shown_(mismatches),
      enabled_(wanted && is_terminal(2)),
      start_(Clock::now()),
      next_draw_ns_(kFirstDrawNs) {}

Progress::~Progress() { finish(); }

void Progress::advance(std::uint64_t n, std::uint64_t mismatches) {
    done_.fetch_add(n, std::memory_order_relaxed);
    if (mismatches) mismatches_.fetch_add(mismatches, std::memory_order_relaxed);
    // When disabled, the clock is not even read.
    if (!enabled_ || since(start_) < next_draw_ns_.load(std::memory_order_relaxed)) return;
    // One thread draws; the others go on with their work.
    std::unique_lock<std::mutex> guard(draw_lock_, std::try_to_lock);
    // A thread that misses the lock loses nothing, as its counts are already added and appear in
    // the next drawing. finished_ is tested under the lock so that no line follows the closing
    // one.
    if (!guard.owns_lock() || finished_) return;
    next_draw_ns_.store(since(start_) + kRedrawNs, std::memory_order_relaxed);
    draw(false);
}

void Progress::clear() {
    if (!enabled_) return;
    std::lock_guard<std::mutex> guard(draw_lock_);
    if (!on_screen_) return;
    // Blanks over the line (no terminal control sequences, which not every
    // console reads), then back to its start.
    std::fputs(("\r" + std::string(width_, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    on_screen_ = false;
    width_ = 0;
}

void Progress::finish() {
    if (!enabled_) return;
    std::lock_guard<std::mutex> guard(draw_lock_);
    if (finished_) return;
    finished_ = true;
    // A run that never drew a line ends without output.
    if (drawn_) draw(true);
}

// The caller must hold draw_lock_.
void Progress::draw(bool final) {
    const std::uint64_t done = done_.load(std::memory_order_relaxed);
    const double elapsed = static_cast<double>(since(start_)) * 1e-9;
    std::string line = what_ + ": " + std::to_string(done) + " of " + std::to_string(total_) + " " + unit_;
    if (total_ > 0) {
        char percent[32];
        const double share = static_cast<double>(done) / static_cast<double>(total_);
        std::snprintf(percent, sizeof percent, " (%.1f %%)", 100.0 * share);
        line += percent;
    }
    if (mismatches_shown_) line += ", mismatches " + std::to_string(mismatches_.load(std::memory_order_relaxed));
    if (final) {
        line += ", in " + duration(elapsed);
    } else if (done > 0 && done < total_) {
        const double left = elapsed * static_cast<double>(total_ - done) / static_cast<double>(done);
        line += ", " + duration(left) + " left";
    }
    // Drawn over the previous line: blanks cover what is longer.
    const std::size_t width = line.size();
    // After a line of 48 characters, one of 40 gets 8 blanks, and width_ becomes 40 because the
    // rest is now blank.
    if (line.size() < width_) line.append(width_ - line.size(), ' ');
    width_ = width;
    line = "\r" + line + (final ? "\n" : "");
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
    drawn_ = true;
    // The closing line ends in a newline, so a later clear() must leave it alone.
    on_screen_ = !final;
}

}  // namespace kelmora::host
