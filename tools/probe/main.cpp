// kelmora-probe: loads a kelmora build by path, the way a host simulator
// does, and shows what its entry points compute.
#include <cstdio>
#include <exception>
#include <iostream>

#include "cli.hpp"
#include "modes.hpp"

int main(int argc, char** argv) {
    using namespace kelmora::probe;
    try {
        const Options o = parse_command_line(argc, argv);
        switch (o.mode) {
        case Mode::Help:
            std::cout << usage_text();
            return 0;
        case Mode::State:
            return run_state(o, std::cout);
        case Mode::Sweep:
            return run_sweep(o, std::cout);
        case Mode::Compare:
            return run_compare(o, std::cout);
        case Mode::Exports:
            return run_exports(o, std::cout);
        }
    } catch (const UsageError& e) {
        std::fprintf(stderr, "kelmora-probe: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelmora-probe: %s\n", e.what());
        return 2;
    }
    return 0;
}
