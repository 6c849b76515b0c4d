// kelmora-probe: loads a kelmora build by path, the way a host simulator
// does, and shows what its entry points compute.
#include <cstdio>
#include <exception>

#include "cli.hpp"
#include "modes.hpp"
#include "output.hpp"

namespace {

int run(const kelmora::probe::Options& o, kelmora::probe::Sink& out) {
    using namespace kelmora::probe;
    switch (o.mode) {
    case Mode::Help:
        out.write(usage_text());
        return 0;
    case Mode::State:
        return run_state(o, out);
    case Mode::Sweep:
        return run_sweep(o, out);
    case Mode::Compare:
        return run_compare(o, out);
    case Mode::Exports:
        return run_exports(o, out);
    case Mode::Info:
        return run_info(o, out);
    case Mode::Plot:
        return run_plot(o, out);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmora::probe;
    // A large buffer: a sweep writes millions of short rows.
    static char buffer[1 << 16];
    std::setvbuf(stdout, buffer, _IOFBF, sizeof buffer);
    try {
        const Options o = parse_command_line(argc, argv);
        Sink out(stdout, "standard output");
        const int status = run(o, out);
        out.finish();
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelmora-probe: %s\n", e.what());
        return 2;
    }
}
