#include "entries.hpp"

#include <cstring>

namespace kelmora::probe {

const std::uint64_t kUnwritten = 0x7ff4dead0000beefull;

bool unwritten(double x) {
    std::uint64_t b;
    std::memcpy(&b, &x, sizeof b);
    return b == kUnwritten;
}

std::size_t outputs_for(const EntryInfo& e, std::int64_t count) {
    switch (e.output) {
    case Output::Scalar:
        return 1;
    case Output::Nothing:
        return 0;
    case Output::PerComponent:
        break;
    }
    // Up to the two components of the gas; a count past them yields two NaNs.
    if (count <= 0) return 0;
    return count >= 2 ? 2 : 1;
}

Outputs evaluate(kelmora_entry_fn* fn, const EntryInfo& e, const State& s) {
    // RIN = (y1, y2, P, -, T): no input where its number would put it.
    const double rin[5] = {s.y[0], s.y[1], s.P, 0.0, s.T};
    const std::int64_t iin[4] = {s.count, s.count, s.count, s.count};
    const std::int64_t state_positions[6] = {5, 3, 1, 4, 4, 4};
    const std::int64_t composition_first[1] = {1};
    const std::int64_t routpos = 2;
    double rout[kMaxOutputs + 2];
    double unset;
    std::memcpy(&unset, &kUnwritten, sizeof unset);
    for (double& v : rout) v = unset;
    fn(rin, iin, rout, nullptr, e.composition_first ? composition_first : state_positions, &routpos,
       nullptr);
    Outputs out;
    out.n = outputs_for(e, s.count);
    for (std::size_t k = 0; k < out.n; ++k) out.v[k] = rout[1 + k];
    return out;
}

}  // namespace kelmora::probe
