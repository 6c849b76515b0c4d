// kelmora-exp-audit: kelmora::math::exp and exp10 against MPFR (53 bits,
// binary64's exponent range, subnormals rounded as binary64 rounds them) in
// each of the four rounding modes, over random arguments spread over the
// whole domain. Prints per function and mode the number of arguments, the
// mismatches (each as hex: argument, result, correctly rounded value), and
// how many arguments took the accurate path.
//
//   kelmora-exp-audit [--count N] [--directed-count N] [--threads N] [--seed S]
//                     [--exp-cases FILE] [--exp10-cases FILE] [--reduction-edges] [--ftz]
//
// --count is the number of arguments per function rounding to nearest,
// --directed-count per function in each directed mode. The arguments are
// drawn in blocks, each from its own generator seeded by (seed, function,
// mode, block), so that a run's arguments do not depend on the thread count.
// A cases file (one hexadecimal double a line, '#' starts a comment line)
// is checked first, every argument in every mode, through the kernel and
// through the accurate path alone. A cases option may be repeated.
// --reduction-edges adds to the cases every double within 4 units in the
// last place of n*step, the multiples of the reduction step ln2/256 resp.
// log10(2)/256 inside the domain (r near 0 and near the step; V near 2).
// --ftz sets flush-to-zero and denormals-are-zero (MXCSR) in every thread
// and checks only normal arguments with normal results (the others are
// counted as skipped): those must come out the same as without.
// Exit status: 0 no mismatch, 1 mismatches, 2 usage error or failed write.
#include <mpfr.h>

#include <atomic>
#include <cerrno>
#include <cfenv>
#include <chrono>
#include <cinttypes>
#include <cstdarg>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "float_control.hpp"
#include "kelmora/math/exp.hpp"
#include "options.hpp"
#include "mpfr_rounding.hpp"
#include "progress.hpp"

namespace {

namespace km = kelmora::math;

// xoshiro256**, seeded through splitmix64.
class Generator {
public:
    explicit Generator(std::uint64_t seed) {
        for (auto& w : s_) {
            seed += 0x9e3779b97f4a7c15ULL;
            std::uint64_t z = seed;
            z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
            z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
            w = z ^ (z >> 31);
        }
    }
    std::uint64_t next() {
        const std::uint64_t result = rotl(s_[1] * 5, 7) * 9;
        const std::uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = rotl(s_[3], 45);
        return result;
    }
    // Uniform in [0, n).
    std::uint64_t below(std::uint64_t n) { return static_cast<std::uint64_t>((static_cast<unsigned __int128>(next()) * n) >> 64); }
    // Uniform in [0, 1), a multiple of 2^-53 (exact in every mode).
    double unit() { return static_cast<double>(next() >> 11) * 0x1p-53; }

private:
    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    std::uint64_t s_[4];
};

std::uint64_t bits_of(double x) { return km::detail::to_bits(x); }
double double_of(std::uint64_t b) { return km::detail::from_bits(b); }

enum Function { kExp, kExp10, kFunctions };

namespace kh = kelmora::host;
using Mode = kh::RoundingMode;

// The kinds of argument, each a share of the draws (in 1/100).
enum Kind { kUniform, kLogUniform, kThreshold, kNearInteger, kNearStep, kKinds };
const char* const kKindNames[kKinds] = {"uniform", "log-uniform", "near thresholds", "near integers",
                                        "near n*step"};
const int kKindShare[kKinds] = {40, 25, 10, 15, 10};

struct Domain {
    double lo, hi;            // uniform draws
    int top_binade;           // log-uniform magnitudes below 2^top_binade
    double step;              // reduction step of the kernels
    std::vector<double> edges;  // overflow, underflow, subnormal and fast-path edges
};

Domain domain_of(Function f) {
    using namespace km::tables;
    namespace d = km::detail;
    if (f == kExp) {
        return {-746.0, 710.0, 10, kLn2 / kTableSize,
                {kExpOverflow, kExpUnderflow, kExpSubnormal, d::kExpFastMax, -d::kExpFastMax, d::kExpTiny,
                 -d::kExpTiny, 2 * d::kExpTiny, -2 * d::kExpTiny}};
    }
    return {-324.0, 309.0, 9, kLog10Of2 / kTableSize,
            {kExp10Overflow, kExp10Underflow, kExp10Subnormal, d::kExp10FastMax, -d::kExp10FastMax, d::kExp10Tiny,
             -d::kExp10Tiny, 2 * d::kExp10Tiny, -2 * d::kExp10Tiny}};
}

// One argument of the given kind.
double draw(Generator& g, Kind kind, const Domain& d) {
    switch (kind) {
    case kUniform:
        return d.lo + (d.hi - d.lo) * g.unit();
    case kLogUniform: {
        // Biased exponent uniform from 0 (subnormal) to that of 2^(top-1),
        // random significand and sign.
        const std::uint64_t e = g.below(static_cast<std::uint64_t>(1023 + d.top_binade));
        const std::uint64_t b = (e << 52) | (g.next() >> 12) | (g.next() & 0x8000000000000000ULL);
        return double_of(b);
    }
    case kThreshold: {
        // Up to 2^40 units in the last place either side of an edge.
        const double edge = d.edges[g.below(d.edges.size())];
        const std::uint64_t span = std::uint64_t(1) << g.below(41);
        const std::uint64_t off = g.below(span);
        const std::uint64_t b = bits_of(edge);
        return double_of((g.next() & 1) ? b + off : b - off);
    }
    case kNearInteger: {
        // k, or k plus or minus a fraction 2^-m (m up to 60).
        const double k = std::floor(d.lo) + static_cast<double>(g.below(static_cast<std::uint64_t>(d.hi - d.lo) + 1));
        if (g.below(4) == 0) return k;
        const double delta = std::ldexp(1.0 + g.unit(), -1 - static_cast<int>(g.below(60)));
        return (g.next() & 1) ? k + delta : k - delta;
    }
    case kNearStep: {
        // Close to a multiple of the reduction step, where the reduced
        // argument is near zero or near the step.
        const double n = std::floor((d.lo + (d.hi - d.lo) * g.unit()) / d.step);
        const double base = n * d.step;
        const std::uint64_t off = g.below(std::uint64_t(1) << g.below(30));
        const std::uint64_t b = bits_of(base);
        return double_of((g.next() & 1) ? b + off : b - off);
    }
    default:
        return 0.0;
    }
}

Kind kind_of(Generator& g) {
    int v = static_cast<int>(g.below(100));
    for (int k = 0; k < kKinds; ++k) {
        if (v < kKindShare[k]) return static_cast<Kind>(k);
        v -= kKindShare[k];
    }
    return kUniform;
}

// Arguments every run checks first: special values and the exact powers.
std::vector<double> fixed_arguments(Function f) {
    std::vector<double> v = {0.0, -0.0, HUGE_VAL, -HUGE_VAL, std::nan(""), 0x1p-1074, -0x1p-1074,
                             0x1p-1022, -0x1p-1022, 1.0, -1.0, 0x1.fffffffffffffp+1023, -0x1.fffffffffffffp+1023};
    if (f == kExp10) {
        for (int k = -30; k <= 30; ++k) v.push_back(k);
    }
    return v;
}

struct Tally {
    std::uint64_t arguments = 0;
    std::uint64_t mismatches = 0;
    std::uint64_t pair_mismatches = 0;  // two-lane form against the scalar results
    std::uint64_t accurate_checked = 0;     // arguments also given to the accurate path alone
    std::uint64_t accurate_mismatches = 0;  // ...where it was not correctly rounded
    std::uint64_t ftz_skipped = 0;          // --ftz: subnormal argument or result, not checked
    std::uint64_t fast_range[kKinds] = {};   // arguments in the fast path's range
    std::uint64_t fast_failed[kKinds] = {};  // ...whose rounding test failed
    std::uint64_t beyond_fast_range = 0;     // beyond the fast range, sent to the accurate path
    std::uint64_t drawn[kKinds] = {};
    std::vector<std::string> reports;  // the first mismatches, as text

    void add(const Tally& t) {
        arguments += t.arguments;
        mismatches += t.mismatches;
        pair_mismatches += t.pair_mismatches;
        accurate_checked += t.accurate_checked;
        accurate_mismatches += t.accurate_mismatches;
        ftz_skipped += t.ftz_skipped;
        beyond_fast_range += t.beyond_fast_range;
        for (int k = 0; k < kKinds; ++k) {
            fast_range[k] += t.fast_range[k];
            fast_failed[k] += t.fast_failed[k];
            drawn[k] += t.drawn[k];
        }
        for (const auto& r : t.reports)
            if (reports.size() < kMaxReports) reports.push_back(r);
    }
    static constexpr std::size_t kMaxReports = 50;
};

// The correctly rounded value by MPFR (emin, emax and subnormals as binary64).
class Reference {
public:
    Reference() {
        mpfr_init2(x_, 53);
        mpfr_init2(y_, 53);
    }
    ~Reference() {
        mpfr_clear(x_);
        mpfr_clear(y_);
    }
    Reference(const Reference&) = delete;
    Reference& operator=(const Reference&) = delete;
    double operator()(Function f, double x, mpfr_rnd_t rnd) {
        mpfr_set_d(x_, x, MPFR_RNDN);  // exact
        int inex = f == kExp ? mpfr_exp(y_, x_, rnd) : mpfr_exp10(y_, x_, rnd);
        inex = mpfr_check_range(y_, inex, rnd);
        mpfr_subnormalize(y_, inex, rnd);
        return mpfr_get_d(y_, rnd);  // exact: y is a double
    }

private:
    mpfr_t x_, y_;
};

void set_binary64_range() {
    mpfr_set_emin(-1073);
    mpfr_set_emax(1024);
}

// Progress on stderr (a terminal only): arguments checked, mismatches found.
kh::Progress* g_progress = nullptr;
std::uint64_t all_wrong(const Tally& t) { return t.mismatches + t.pair_mismatches + t.accurate_mismatches; }

// Flush-to-zero and denormals-are-zero for the checked calls (--ftz).
bool g_ftz = false;
#if KELMORA_HAVE_FLUSH_TO_ZERO
thread_local kh::FlushToZeroSetting t_before_ftz;
#endif

// The caller's state for the checked calls, per thread; and back.
void enter_mode(const Mode& m) {
    std::fesetround(m.fe);
#if KELMORA_HAVE_FLUSH_TO_ZERO
    if (g_ftz) t_before_ftz = kh::flush_to_zero_on();
#endif
}
void leave_mode() {
#if KELMORA_HAVE_FLUSH_TO_ZERO
    if (g_ftz) kh::restore_flush_to_zero(t_before_ftz);
#endif
    std::fesetround(FE_TONEAREST);
}

bool same(double a, double b) { return bits_of(a) == bits_of(b) || (a != a && b != b); }

double kernel(Function f, double x) { return f == kExp ? km::exp(x) : km::exp10(x); }
km::Pair kernel(Function f, km::Pair x) { return f == kExp ? km::exp(x) : km::exp10(x); }

// Whether the fast path's rounding test failed for x, and whether x lies in
// the fast path's range at all.
bool in_fast_range(Function f, double x) {
    return f == kExp ? km::detail::in_exp_fast_range(x) : km::detail::in_exp10_fast_range(x);
}
bool fast_failed(Function f, double x) {
    double y;
    bool decided[2];
    using L = km::isa::baseline::Lanes1;
    return f == kExp ? !km::detail::exp_fast<L>(x, km::detail::kExpScalar, y, decided)
                     : !km::detail::exp10_fast<L>(x, km::detail::kExp10Scalar, y, decided);
}
// The accurate path called directly, for every argument of its domain
// (beyond the tiny range, within the thresholds), not only those the
// rounding test sends it: it must be correctly rounded on its own.
bool in_accurate_domain(Function f, double x) {
    return f == kExp ? km::detail::in_exp_accurate_domain(x) : km::detail::in_exp10_accurate_domain(x);
}
double accurate(Function f, double x) { return f == kExp ? km::detail::exp_accurate(x) : km::detail::exp10_accurate(x); }

// Beyond the fast range, but neither tiny nor beyond the thresholds nor
// special: such arguments go to the accurate path.
bool beyond_fast_range_accurate(Function f, double x) { return in_accurate_domain(f, x) && !in_fast_range(f, x); }

std::string describe(const char* what, Function f, const Mode& m, double x, double got, double want) {
    char buf[256];
    std::snprintf(buf, sizeof buf, "  %s %s %s x=%a (%.17g) got=%a want=%a", what, f == kExp ? "exp" : "exp10", m.name,
                  x, x, got, want);
    return buf;
}

constexpr std::uint64_t kBlock = 1 << 16;

void check_one(Function f, const Mode& m, double x, Kind kind, Reference& ref, Tally& t, double& got) {
    got = kernel(f, x);
    const double want = ref(f, x, kh::mpfr_rounding(m));
    ++t.arguments;
    ++t.drawn[kind];
    if (g_ftz && (std::fabs(x) < 0x1p-1022 || std::fabs(want) < 0x1p-1022) && x != 0.0) {
        ++t.ftz_skipped;
        return;
    }
    if (!same(got, want)) {
        ++t.mismatches;
        if (t.reports.size() < Tally::kMaxReports) t.reports.push_back(describe("mismatch", f, m, x, got, want));
    }
    if (in_accurate_domain(f, x)) {
        ++t.accurate_checked;
        const double a = accurate(f, x);
        if (!same(a, want)) {
            ++t.accurate_mismatches;
            if (t.reports.size() < Tally::kMaxReports) t.reports.push_back(describe("accurate-path", f, m, x, a, want));
        }
    }
    if (in_fast_range(f, x)) {
        ++t.fast_range[kind];
        if (fast_failed(f, x)) ++t.fast_failed[kind];
    } else if (beyond_fast_range_accurate(f, x)) {
        ++t.beyond_fast_range;
    }
}

// Checks the arguments of one block; pairs of consecutive arguments also
// through the two-lane form, which must give the two scalar results.
void run_block(Function f, const Mode& m, std::uint64_t seed, std::uint64_t block, std::uint64_t count,
               Reference& ref, Tally& t) {
    const Domain d = domain_of(f);
    Generator g(seed ^ (0x51ed2701a3c4e5f7ULL * (block + 1)) ^ (std::uint64_t(f) << 56) ^
                (std::uint64_t(m.fe & 0xffff) << 40));
    std::vector<double> xs;
    std::vector<Kind> kinds;
    if (block == 0) {
        for (double x : fixed_arguments(f)) {
            xs.push_back(x);
            kinds.push_back(kUniform);
        }
    }
    while (xs.size() < count) {
        const Kind k = kind_of(g);
        xs.push_back(draw(g, k, d));
        kinds.push_back(k);
    }
    double prev = 0.0;
    for (std::size_t i = 0; i < xs.size(); ++i) {
        double got;
        check_one(f, m, xs[i], kinds[i], ref, t, got);
        if (i % 2 == 1) {
            const km::Pair p = kernel(f, km::Pair{xs[i - 1], xs[i]});
            if (!same(p.first, prev) || !same(p.second, got)) {
                ++t.pair_mismatches;
                if (t.reports.size() < Tally::kMaxReports) {
                    char buf[256];
                    std::snprintf(buf, sizeof buf, "  pair %s %s x=(%a, %a) got=(%a, %a) scalar=(%a, %a)",
                                  f == kExp ? "exp" : "exp10", m.name, xs[i - 1], xs[i], p.first, p.second, prev, got);
                    t.reports.push_back(buf);
                }
            }
        }
        prev = got;
    }
}

Tally run(Function f, const Mode& m, std::uint64_t count, std::uint64_t seed, int threads) {
    const std::uint64_t blocks = (count + kBlock - 1) / kBlock;
    std::atomic<std::uint64_t> next{0};
    std::mutex lock;
    Tally total;
    std::vector<std::thread> pool;
    for (int i = 0; i < threads; ++i) {
        pool.emplace_back([&] {
            set_binary64_range();  // MPFR's exponent range is per thread
            Reference ref;
            Tally mine;
            enter_mode(m);  // the caller's mode, per thread
            for (;;) {
                const std::uint64_t b = next.fetch_add(1);
                if (b >= blocks) break;
                const std::uint64_t n = b + 1 == blocks ? count - b * kBlock : kBlock;
                const std::uint64_t checked = mine.arguments, wrong = all_wrong(mine);
                run_block(f, m, seed, b, n, ref, mine);
                if (g_progress) g_progress->advance(mine.arguments - checked, all_wrong(mine) - wrong);
            }
            leave_mode();
            std::lock_guard<std::mutex> g(lock);
            total.add(mine);
        });
    }
    for (auto& th : pool) th.join();
    return total;
}

// The arguments of a cases file, or an error message.
bool read_cases(const std::string& path, std::vector<double>& xs, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot open";
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::size_t start = line.find_first_not_of(" \t\r");
        if (start == std::string::npos || line[start] == '#') continue;
        const char* text = line.c_str() + start;
        char* end = nullptr;
        errno = 0;
        const double x = std::strtod(text, &end);
        if (end == text || errno == EINVAL || (*end != '\0' && std::strchr(" \t\r", *end) == nullptr)) {
            error = path + ": line " + std::to_string(number) + ": not a number: '" + line + "'";
            return false;
        }
        xs.push_back(x);
    }
    if (in.bad()) {
        error = path + ": read error";
        return false;
    }
    return true;
}

// Every double within 4 units in the last place of n*step (MPFR, rounded
// to nearest), for the multiples of the reduction step inside the domain.
void add_reduction_edges(Function f, std::vector<double>& xs) {
    mpfr_t step, v;
    mpfr_init2(step, 200);
    mpfr_init2(v, 200);
    mpfr_const_log2(step, MPFR_RNDN);
    if (f == kExp10) {
        mpfr_t ten;
        mpfr_init2(ten, 200);
        mpfr_set_ui(ten, 10, MPFR_RNDN);
        mpfr_log(ten, ten, MPFR_RNDN);
        mpfr_div(step, step, ten, MPFR_RNDN);
        mpfr_clear(ten);
    }
    mpfr_div_ui(step, step, 256, MPFR_RNDN);
    const Domain d = domain_of(f);
    const long lo = static_cast<long>(std::floor(d.lo / d.step)), hi = static_cast<long>(std::ceil(d.hi / d.step));
    for (long n = lo; n <= hi; ++n) {
        if (n == 0) continue;
        mpfr_mul_si(v, step, n, MPFR_RNDN);
        double x = mpfr_get_d(v, MPFR_RNDN);
        for (int i = 0; i < 4; ++i) x = std::nextafter(x, -HUGE_VAL);
        for (int i = 0; i < 9; ++i, x = std::nextafter(x, HUGE_VAL)) xs.push_back(x);
    }
    mpfr_clear(step);
    mpfr_clear(v);
}

Tally run_cases(Function f, const Mode& m, const std::vector<double>& xs) {
    set_binary64_range();
    Reference ref;
    Tally t;
    enter_mode(m);
    for (const double& x0 : xs) {
        volatile double xv = x0;  // read after the mode is set
        double got;
        check_one(f, m, xv, kUniform, ref, t, got);
    }
    leave_mode();
    return t;
}

using kelmora::audit::parse_count;
using kelmora::audit::usage_error;

constexpr const char* kProgram = "kelmora-exp-audit";

bool out(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
bool out(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    const int r = std::vprintf(fmt, ap);
    va_end(ap);
    return r >= 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t count = 1000000000, directed = 100000000, seed = 1;
    unsigned hw = std::thread::hardware_concurrency();
    std::uint64_t threads = hw == 0 ? 1 : hw;
    std::vector<double> cases[kFunctions];
    bool reduction_edges = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        const char* v = i + 1 < argc ? argv[i + 1] : nullptr;
        if (a == "--count") count = parse_count(kProgram, "--count", v, 0, std::uint64_t(1) << 50);
        else if (a == "--directed-count") directed = parse_count(kProgram, "--directed-count", v, 0, std::uint64_t(1) << 50);
        else if (a == "--threads") threads = parse_count(kProgram, "--threads", v, 1, 1024);
        else if (a == "--seed") seed = parse_count(kProgram, "--seed", v, 0, std::uint64_t(1) << 53);
        else if (a == "--reduction-edges") {
            reduction_edges = true;
            continue;  // takes no value
        } else if (a == "--ftz") {
#if KELMORA_HAVE_FLUSH_TO_ZERO
            g_ftz = true;
            continue;  // takes no value
#else
            usage_error(kProgram, "--ftz: no flush-to-zero control on this target");
#endif
        } else if (a == "--exp-cases" || a == "--exp10-cases") {
            if (v == nullptr) usage_error(kProgram, a + ": missing file name");
            std::string error;
            if (!read_cases(v, cases[a == "--exp-cases" ? kExp : kExp10], error)) usage_error(kProgram, a + ": " + error);
        } else
            usage_error(kProgram, "unknown option '" + a +
                        "' (options: --count N --directed-count N --threads N --seed S --exp-cases FILE "
                        "--exp10-cases FILE --reduction-edges --ftz)");
        ++i;
    }
    set_binary64_range();
    if (reduction_edges) {
        add_reduction_edges(kExp, cases[kExp]);
        add_reduction_edges(kExp10, cases[kExp10]);
    }

    bool ok = out("kelmora-exp-audit --count %" PRIu64 " --directed-count %" PRIu64 " --threads %" PRIu64
                  " --seed %" PRIu64 "%s%s\n",
                  count, directed, threads, seed, reduction_edges ? " --reduction-edges" : "",
                  g_ftz ? " --ftz (subnormal arguments and results skipped)" : "");
    std::uint64_t all_mismatches = 0;
    std::uint64_t total = 0;
    for (int fi = 0; fi < kFunctions; ++fi) total += cases[fi].size() * kh::kRoundingModeCount + count + 3 * directed;
    kh::Progress progress("kelmora-exp-audit", "arguments", total, true);
    g_progress = &progress;
    const auto start = std::chrono::steady_clock::now();
    for (int fi = 0; fi < kFunctions; ++fi) {
        if (cases[fi].empty()) continue;
        const Function f = static_cast<Function>(fi);
        for (const Mode& m : kh::kRoundingModes) {
            const Tally t = run_cases(f, m, cases[fi]);
            progress.advance(t.arguments, t.mismatches + t.accurate_mismatches);
            progress.clear();
            ok &= out("%-5s %-11s cases %" PRIu64 "  mismatches %" PRIu64 "  accurate path alone: %" PRIu64
                      " checked, %" PRIu64 " mismatches\n",
                      f == kExp ? "exp" : "exp10", m.name, t.arguments, t.mismatches, t.accurate_checked,
                      t.accurate_mismatches);
            if (g_ftz) ok &= out("      ftz skipped %" PRIu64 "\n", t.ftz_skipped);
            for (const auto& r : t.reports) ok &= out("%s\n", r.c_str());
            all_mismatches += t.mismatches + t.accurate_mismatches;
        }
    }
    ok &= std::fflush(stdout) == 0;
    for (int fi = 0; fi < kFunctions; ++fi) {
        const Function f = static_cast<Function>(fi);
        for (const Mode& m : kh::kRoundingModes) {
            const std::uint64_t n = m.fe == FE_TONEAREST ? count : directed;
            const auto t0 = std::chrono::steady_clock::now();
            const Tally t = run(f, m, n, seed, static_cast<int>(threads));
            const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            progress.clear();
            std::uint64_t range = 0, failed = 0;
            for (int k = 0; k < kKinds; ++k) {
                range += t.fast_range[k];
                failed += t.fast_failed[k];
            }
            const double accurate = static_cast<double>(failed + t.beyond_fast_range);
            ok &= out("%-5s %-11s arguments %" PRIu64 "  mismatches %" PRIu64 "  pair-form mismatches %" PRIu64
                      "  accurate path alone: %" PRIu64 " checked, %" PRIu64 " mismatches\n"
                      "      took the accurate path %" PRIu64 " (%.3g%%: rounding test %" PRIu64 " of %" PRIu64
                      " in the fast range, %" PRIu64 " beyond it)  %.0f s\n",
                      f == kExp ? "exp" : "exp10", m.name, t.arguments, t.mismatches, t.pair_mismatches,
                      t.accurate_checked, t.accurate_mismatches, failed + t.beyond_fast_range,
                      t.arguments ? 100.0 * accurate / static_cast<double>(t.arguments) : 0.0, failed, range,
                      t.beyond_fast_range, secs);
            if (g_ftz) ok &= out("      ftz skipped %" PRIu64 "\n", t.ftz_skipped);
            for (int k = 0; k < kKinds; ++k) {
                ok &= out("      %-16s drawn %" PRIu64 "  in the fast range %" PRIu64 "  rounding test failed %" PRIu64
                          " (%.3g%%)\n",
                          kKindNames[k], t.drawn[k], t.fast_range[k], t.fast_failed[k],
                          t.fast_range[k] ? 100.0 * static_cast<double>(t.fast_failed[k]) /
                                                static_cast<double>(t.fast_range[k])
                                          : 0.0);
            }
            for (const auto& r : t.reports) ok &= out("%s\n", r.c_str());
            ok &= std::fflush(stdout) == 0;
            all_mismatches += t.mismatches + t.pair_mismatches + t.accurate_mismatches;
        }
    }
    progress.finish();
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ok &= out("total mismatches %" PRIu64 "  %.0f s\n", all_mismatches, secs);
    ok &= std::fflush(stdout) == 0;
    if (!ok) {
        std::fprintf(stderr, "kelmora-exp-audit: writing to stdout failed\n");
        return 2;
    }
    return all_mismatches == 0 ? 0 : 1;
}
