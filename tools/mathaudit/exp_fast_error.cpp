// kelmora-exp-fast-error: the measured error of the fast paths of exp and
// 10^x (docs/numerics.md), beside the proven bound. For each argument the
// fast path's terms S, hq and rest are formed by the kernel itself
// (detail::exp_terms, exp10_terms of kelmora/math, scalar lane) and compared
// with the exact value V = e^x 2^-k resp. 10^x 2^-k from MPFR at 256 bits.
// Printed per function and mode: the largest |S + hq + rest - V| (absolute:
// V lies in [0.99, 2.01]), the argument where it occurred, and whether
// S + RND(hq + RND(rest - eps)) <= V <= S + RND(hq + RND(rest + eps)) held
// for every argument.
//
//   kelmora-exp-fast-error [--count N] [--threads N] [--seed S]
//
// Exit status: 0 all sound, 1 a bracket failed, 2 usage error or failed
// write.
#include <mpfr.h>

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "float_control.hpp"
#include "kelmora/math/exp.hpp"
#include "options.hpp"

namespace {

namespace km = kelmora::math;
namespace kd = km::detail;

using Lanes1 = km::isa::baseline::Lanes1;
kd::Terms<Lanes1> terms_of(bool ten, double x) {
    return ten ? kd::exp10_terms<Lanes1>(x, kd::kExp10Scalar) : kd::exp_terms<Lanes1>(x, kd::kExpScalar);
}

namespace kh = kelmora::host;
using Mode = kh::RoundingMode;

class Generator {  // splitmix64
public:
    explicit Generator(std::uint64_t seed) : s_(seed) {}
    std::uint64_t next() {
        std::uint64_t z = (s_ += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

private:
    std::uint64_t s_;
};

// Arguments of the fast range: uniform; with the reduced argument near its
// largest magnitude (x just below (n+1) step or above (n-1) step) and every
// table index; small |x| log-uniform down to the tiny bound.
double draw(Generator& g, bool ten) {
    const double top = ten ? kd::kExp10FastMax : kd::kExpFastMax;
    const double step = (ten ? km::tables::kLog10Of2 : km::tables::kLn2) / km::tables::kTableSize;
    const double tiny = ten ? kd::kExp10Tiny : kd::kExpTiny;
    const std::uint64_t kind = g.next() % 4;
    double x;
    if (kind == 0) {
        x = top * g.unit();
    } else if (kind == 1 || kind == 2) {
        const double n = std::floor(top / step * g.unit());
        x = (n + 1.0 - 0x1p-20 * g.unit()) * step;
    } else {
        x = std::ldexp(1.0 + g.unit(), -static_cast<int>(g.next() % static_cast<std::uint64_t>(-std::ilogb(tiny))));
    }
    if (x > top) x = top;
    if (x < tiny) x = tiny;
    return (g.next() & 1) ? x : -x;
}

struct Result {
    std::uint64_t count = 0, unsound = 0;
    double worst = 0.0;  // largest |S + hq + rest - V|
    double worst_x = 0.0;
    double worst_lo = 0.0;  // largest |hq + rest|
    std::vector<std::string> notes;
};

Result measure(bool ten, const Mode& mode, std::uint64_t count, std::uint64_t seed, int threads) {
    std::atomic<std::uint64_t> next{0};
    constexpr std::uint64_t kBlock = 1 << 14;
    const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
    std::mutex lock;
    Result total;
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&] {
            mpfr_t X, V, A, B;
            mpfr_inits2(256, X, V, A, B, static_cast<mpfr_ptr>(nullptr));
            Result mine;
            std::fesetround(mode.fe);
            for (;;) {
                const std::uint64_t blk = next.fetch_add(1);
                if (blk >= blocks) break;
                // One generator per (seed, function, mode, block); splitmix64
                // scrambles the seed, so nearby seeds give unrelated streams.
                const std::uint64_t mode_index = kh::rounding_mode_index(mode.fe);
                Generator g(Generator((seed << 20) ^ (blk << 3) ^ (mode_index << 1) ^ (ten ? 1u : 0u)).next());
                const std::uint64_t n = blk + 1 == blocks ? count - blk * kBlock : kBlock;
                for (std::uint64_t i = 0; i < n; ++i) {
                    volatile double xv = draw(g, ten);
                    const double x = xv;
                    const kd::Terms<Lanes1> sum = terms_of(ten, x);
                    // V = e^x 2^-k or 10^x 2^-k at 256 bits.
                    mpfr_set_d(X, x, MPFR_RNDN);
                    if (ten) mpfr_exp10(V, X, MPFR_RNDN);
                    else mpfr_exp(V, X, MPFR_RNDN);
                    mpfr_mul_2si(V, V, -sum.ip.k, MPFR_RNDN);
                    // S + hq + rest - V (the sum of three doubles is exact at 256 bits
                    // unless lo is below 2^-200, far below every error here).
                    mpfr_set_d(A, sum.s, MPFR_RNDN);
                    mpfr_add_d(A, A, sum.hq, MPFR_RNDN);
                    mpfr_add_d(A, A, sum.rest, MPFR_RNDN);
                    mpfr_sub(A, A, V, MPFR_RNDN);
                    const double err = std::fabs(mpfr_get_d(A, MPFR_RNDN));
                    if (err > mine.worst) {
                        mine.worst = err;
                        mine.worst_x = x;
                    }
                    const double lo = std::fabs(sum.hq + sum.rest);
                    if (lo > mine.worst_lo) mine.worst_lo = lo;
                    // The bracket of the rounding test, as the kernel forms it.
                    const double eps = kd::kFastPathEps;
                    volatile double hqv = sum.hq, restv = sum.rest, epsv = eps;
                    const double lm = hqv + (restv - epsv), lp = hqv + (restv + epsv);  // in the mode
                    mpfr_set_d(A, sum.s, MPFR_RNDN);
                    mpfr_add_d(A, A, lm, MPFR_RNDN);
                    mpfr_set_d(B, sum.s, MPFR_RNDN);
                    mpfr_add_d(B, B, lp, MPFR_RNDN);
                    if (mpfr_cmp(A, V) > 0 || mpfr_cmp(V, B) > 0) {
                        ++mine.unsound;
                        if (mine.notes.size() < 20) {
                            char buf[200];
                            std::snprintf(buf, sizeof buf, "  bracket fails: x=%a S=%a hq=%a rest=%a", x, sum.s,
                                          sum.hq, sum.rest);
                            mine.notes.push_back(buf);
                        }
                    }
                    ++mine.count;
                }
            }
            std::fesetround(FE_TONEAREST);
            mpfr_clears(X, V, A, B, static_cast<mpfr_ptr>(nullptr));
            std::lock_guard<std::mutex> guard(lock);
            total.count += mine.count;
            total.unsound += mine.unsound;
            if (mine.worst > total.worst) {
                total.worst = mine.worst;
                total.worst_x = mine.worst_x;
            }
            if (mine.worst_lo > total.worst_lo) total.worst_lo = mine.worst_lo;
            for (auto& s : mine.notes) total.notes.push_back(s);
        });
    }
    for (auto& th : pool) th.join();
    return total;
}

using kelmora::audit::parse_count;
using kelmora::audit::usage_error;

constexpr const char* kProgram = "kelmora-exp-fast-error";

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 10000000, threads = 1, seed = 1;
    for (int i = 1; i < argc; i += 2) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--count") count = parse_count(kProgram, "--count", v, 1, std::uint64_t(1) << 50);
        else if (a == "--threads") threads = parse_count(kProgram, "--threads", v, 1, 1024);
        else if (a == "--seed") seed = parse_count(kProgram, "--seed", v, 0, std::uint64_t(1) << 53);
        else usage_error(kProgram, "unknown option '" + a + "' (options: --count N --threads N --seed S)");
    }
    bool ok = std::printf("kelmora-exp-fast-error --count %" PRIu64 " --threads %" PRIu64 " --seed %" PRIu64 "\n",
                          count, threads, seed) >= 0;
    bool sound = true;
    for (int f = 0; f < 2; ++f) {
        for (const Mode& m : kh::kRoundingModes) {
            const Result r = measure(f == 1, m, count, seed, static_cast<int>(threads));
            ok &= std::printf("%-5s %-11s arguments %" PRIu64 "  max |S + hq + rest - V| = %a = 2^%.2f at x = %a"
                              "  max |hq + rest| = 2^%.2f  bracket failures %" PRIu64 "\n",
                              f ? "exp10" : "exp", m.name, r.count, r.worst, std::log2(r.worst), r.worst_x,
                              std::log2(r.worst_lo), r.unsound) >= 0;
            for (const auto& s : r.notes) ok &= std::printf("%s\n", s.c_str()) >= 0;
            sound &= r.unsound == 0;
        }
    }
    ok &= std::fflush(stdout) == 0;
    if (!ok) {
        std::fprintf(stderr, "kelmora-exp-fast-error: writing to stdout failed\n");
        return 2;
    }
    return sound ? 0 : 1;
}
