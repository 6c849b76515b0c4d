#include "gnuplot.hpp"

#include <stdexcept>

#if !defined(_WIN32)
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <vector>

extern char** environ;
#endif

#include "cli.hpp"

namespace kelmora::probe {

std::string gnuplot_string(std::string_view text) {
    std::string out = "'";
    for (const char c : text) {
        if (c == '\'') out += "''";
        else if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) out += ' ';
        else out += c;
    }
    return out + "'";
}

#if defined(_WIN32)

// The command line refuses plot and --plot on Windows already.
void draw_with_gnuplot(const std::string&, const std::string&) {
    throw UsageError("plot: this Windows build does not start gnuplot; draw with the Linux build");
}

#else

namespace {

// The temporary file of the picture being drawn, removed if the probe is
// interrupted while gnuplot runs.
char g_partial[4096];

extern "C" void remove_partial_and_stop(int sig) {
    if (g_partial[0]) unlink(g_partial);
    signal(sig, SIG_DFL);
    raise(sig);
}

// While it lives: the temporary file is removed on SIGINT, SIGTERM and
// SIGHUP, and a gnuplot that stops reading is an EPIPE, not a SIGPIPE.
class SignalGuard {
public:
    explicit SignalGuard(const std::string& partial) {
        std::snprintf(g_partial, sizeof g_partial, "%s", partial.c_str());
        struct sigaction remove {};
        remove.sa_handler = remove_partial_and_stop;
        sigemptyset(&remove.sa_mask);
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        sigemptyset(&ignore.sa_mask);
        sigaction(SIGINT, &remove, &old_[0]);
        sigaction(SIGTERM, &remove, &old_[1]);
        sigaction(SIGHUP, &remove, &old_[2]);
        sigaction(SIGPIPE, &ignore, &old_[3]);
    }
    ~SignalGuard() {
        sigaction(SIGINT, &old_[0], nullptr);
        sigaction(SIGTERM, &old_[1], nullptr);
        sigaction(SIGHUP, &old_[2], nullptr);
        sigaction(SIGPIPE, &old_[3], nullptr);
        g_partial[0] = '\0';
    }
    SignalGuard(const SignalGuard&) = delete;
    SignalGuard& operator=(const SignalGuard&) = delete;

private:
    struct sigaction old_[4];
};

// A file descriptor closed on every way out.
struct Fd {
    int fd = -1;
    Fd() = default;
    explicit Fd(int f) : fd(f) {}
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0) close(fd);
        fd = -1;
    }
};

std::string folder_of(const std::string& file) {
    const auto cut = file.find_last_of('/');
    if (cut == std::string::npos) return ".";
    return cut == 0 ? "/" : file.substr(0, cut);
}

// The last line of gnuplot's complaint that says something.
std::string last_line(int fd) {
    std::string text;
    char buffer[4096];
    lseek(fd, 0, SEEK_SET);
    for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
    std::string line;
    std::size_t end = text.size();
    while (end > 0) {
        const std::size_t start = text.rfind('\n', end - 1);
        const std::size_t from = start == std::string::npos ? 0 : start + 1;
        line = text.substr(from, end - from);
        const auto first = line.find_first_not_of(" \t\r^");
        if (first != std::string::npos) return line.substr(first);
        if (start == std::string::npos) break;
        end = start;
    }
    return "failed without a message";
}

}  // namespace

void draw_with_gnuplot(const std::string& script, const std::string& file) {
    // The picture is written beside its destination, so that the rename
    // that puts it in place is atomic.
    std::string partial = folder_of(file) + "/.kelmora-probe-plot-XXXXXX";
    std::vector<char> name(partial.begin(), partial.end());
    name.push_back('\0');
    Fd out(mkostemp(name.data(), O_CLOEXEC));
    if (out.fd < 0)
        throw UsageError(file + ": cannot write a file there: " + std::strerror(errno));
    partial = name.data();
    SignalGuard guard(partial);
    struct Remove {
        const std::string& path;
        bool keep = false;
        ~Remove() {
            if (!keep) unlink(path.c_str());
        }
    } remove_partial{partial};
    // mkstemp makes the file private; the picture gets the usual mode.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(out.fd, 0666 & ~mask);

    char errors_name[] = "/tmp/kelmora-probe-gnuplot-XXXXXX";
    Fd errors(mkostemp(errors_name, O_CLOEXEC));
    if (errors.fd < 0) throw UsageError(std::string("plot: no temporary file: ") + std::strerror(errno));
    unlink(errors_name);

    int in[2];
    if (pipe2(in, O_CLOEXEC) != 0) throw UsageError(std::string("plot: no pipe: ") + std::strerror(errno));
    Fd in_read(in[0]), in_write(in[1]);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in_read.fd, 0);
    posix_spawn_file_actions_adddup2(&actions, out.fd, 1);
    posix_spawn_file_actions_adddup2(&actions, errors.fd, 2);
    // -d: gnuplot's default settings, not a user's or the system's start-up file.
    char program[] = "gnuplot";
    char defaults[] = "-d";
    char* argv[] = {program, defaults, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned == ENOENT)
        throw UsageError("plot: gnuplot is not installed (Debian package gnuplot-nox)");
    if (spawned != 0) throw UsageError(std::string("plot: cannot start gnuplot: ") + std::strerror(spawned));
    in_read.reset();

    // The whole script on the pipe; a gnuplot that stops early shows in its status.
    const char* p = script.data();
    std::size_t left = script.size();
    while (left > 0) {
        const ssize_t n = write(in_write.fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    in_write.reset();
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw UsageError("gnuplot: " + last_line(errors.fd));
    if (left > 0) throw UsageError("gnuplot: stopped reading its script");

    struct stat drawn {};
    if (fsync(out.fd) != 0 || fstat(out.fd, &drawn) != 0 || drawn.st_size == 0)
        throw UsageError(file + ": the picture could not be written");
    out.reset();
    if (rename(partial.c_str(), file.c_str()) != 0)
        throw UsageError(file + ": cannot be written: " + std::strerror(errno));
    remove_partial.keep = true;
}

#endif

}  // namespace kelmora::probe
