// The data set reader (reader.hpp), over toml++.
//
// toml++ parses the file's structure. Its own float conversion is asked to
// be std::from_chars (TOML_FLOAT_CHARCONV): locale-free and correctly
// rounded under round-to-nearest, which the reader sets for the read. The
// numbers the data set keeps are converted again here from their source
// text, because a single-precision value must be rounded from the decimal
// to float once (a decimal rounded to double and then to float can land on
// the other neighbour); a double converted from the text is checked against
// toml++'s value, so that the two conversions can never silently differ.
#define TOML_EXCEPTIONS 0
#define TOML_FLOAT_CHARCONV 1
#define TOML_ENABLE_FORMATTERS 0
#include <toml++/toml.h>

#include "reader.hpp"

#include <cerrno>
#include <cfenv>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sys/stat.h>

namespace kelmora::dataset {

// Drives component() and is_numeric_key(): a key listed here is accepted, required in each
// component and stored through its member pointer. Adding a row therefore makes files without that
// key fail.
const ComponentKey kComponentKeys[12] = {
    {"MOLWT", &data::DataSet::MOLWT},   {"DHADS", &data::DataSet::DHADS}, {"CPA", &data::DataSet::CPA},
    {"CPB", &data::DataSet::CPB},       {"CPC", &data::DataSet::CPC},     {"CPD", &data::DataSet::CPD},
    {"ISOHEAT", &data::DataSet::ISOHEAT}, {"ISOA", &data::DataSet::ISOA}, {"ISOB", &data::DataSet::ISOB},
    {"MTCK", &data::DataSet::MTCK},     {"VISA", &data::DataSet::VISA},   {"VISB", &data::DataSet::VISB},
};

// In this file the table only tells is_numeric_key() which names hold numbers; constants() keeps
// its own list. The third row names the stored reciprocal, while a file writes TREFISO, which is
// why is_numeric_key() tests that name separately.
const ConstantKey kConstantKeys[4] = {
    {"TZERO", &data::DataSet::TZERO},
    {"RGAS", &data::DataSet::RGAS},
    {"RECIP_TREFISO", &data::DataSet::RECIP_TREFISO},
    {"MTCFAC", &data::DataSet::MTCFAC},
};

namespace {

// Round-to-nearest for the conversions, the caller's mode again after them.
class NearestRounding {
public:
    // The rounding mode belongs to the calling thread's floating-point environment, so it is saved
    // before it is changed and put back on every way out of the scope.
    NearestRounding() : saved_(std::fegetround()) { std::fesetround(FE_TONEAREST); }
    ~NearestRounding() { std::fesetround(saved_); }
    // A copy would restore the saved mode a second time, at the end of its own life, so copying is
    // ruled out.
    NearestRounding(const NearestRounding&) = delete;
    NearestRounding& operator=(const NearestRounding&) = delete;

private:
    int saved_;
};

// A refusal: what is wrong and the line it is on (0: no line).
struct Failure {
    std::string what;
    unsigned line;
};

class Reader {
public:
    explicit Reader(std::string_view text) : text_(text) {
        starts_.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n') starts_.push_back(i + 1);
    }

    // The text of line `line` (1-based), without its line end.
    std::string_view line_text(unsigned line) const {
        if (line == 0 || line > starts_.size()) return {};
        const std::size_t begin = starts_[line - 1];
        // A line ends where the next one starts; the last has no successor and ends with the text.
        // The loop below then drops the line end, whether "\n" or "\r\n".
        std::size_t end = line < starts_.size() ? starts_[line] : text_.size();
        while (end > begin && (text_[end - 1] == '\n' || text_[end - 1] == '\r')) --end;
        return text_.substr(begin, end - begin);
    }

    // The source text of the value that toml++ places at `where`: the run of
    // number characters from that column (counted in code points).
    std::string_view number_text(const toml::source_position& where) const {
        const std::string_view line = line_text(where.line);
        std::size_t at = 0;
        // Columns count from 1, so column 1 takes no step. Each step passes one lead byte and then
        // its UTF-8 continuation bytes (10xxxxxx). In "CPA = 1.5e3" the value is at column 7: six
        // steps, at = 6, and the run read is "1.5e3".
        for (unsigned column = 1; column < where.column && at < line.size(); ++column) {
            ++at;
            while (at < line.size() && (static_cast<unsigned char>(line[at]) & 0xC0) == 0x80) ++at;
        }
        std::size_t end = at;
        while (end < line.size() && is_number_char(line[end])) ++end;
        return line.substr(at, end - at);
    }

    // What stands after the '=' of a `KEY = VALUE` line, without a comment.
    std::string value_text(unsigned line) const {
        std::string_view s = line_text(line);
        const std::size_t eq = s.find('=');
        if (eq == std::string_view::npos) return std::string(trim(s));
        s = s.substr(eq + 1);
        // The cut is at a space followed by '#', and without one find() gives npos, which keeps
        // the whole rest. "CPA = 1,5 # note" gives "1,5". The result serves messages only; values
        // are converted from number_text().
        return std::string(trim(s.substr(0, s.find(" #"))));
    }

    // The key of a `KEY = VALUE` line, or empty.
    std::string key_of(unsigned line) const {
        const std::string_view s = line_text(line);
        const std::size_t eq = s.find('=');
        if (eq == std::string_view::npos) return {};
        return std::string(trim(s.substr(0, eq)));
    }

    static std::string_view trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }

private:
    // Letters are taken in for exponents, and so that a malformed token reaches convert_text()
    // whole and is refused there, not cut to a valid prefix. Spaces, commas and braces end the
    // run, so "1.5}" in an inline table gives "1.5".
    static bool is_number_char(char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' ||
               c == '+' || c == '-' || c == '.';
    }

    std::string_view text_;
    std::vector<std::size_t> starts_;
};

// Used after a syntax error, when there is no table to inspect: the key's name alone decides
// whether the message can say that a number was expected. The two inner keys of TREFISO and of a
// single-precision value count as well.
bool is_numeric_key(std::string_view key) {
    if (key == "single" || key == "single_reciprocal" || key == "TREFISO") return true;
    for (const auto& k : kComponentKeys)
        if (key == k.key) return true;
    for (const auto& k : kConstantKeys)
        if (key == k.key) return true;
    return false;
}

enum class Precision { Double, Single };

// The decimal text of a float, converted once to the format asked for.
std::optional<double> convert_text(std::string_view text, Precision precision) {
    // TOML allows underscores between digits and a leading plus sign, and std::from_chars accepts
    // neither. "+1_000.5" is therefore converted as "1000.5".
    std::string digits;
    for (char c : text)
        if (c != '_') digits += c;
    const char* first = digits.data();
    const char* last = first + digits.size();
    if (first != last && *first == '+') ++first;
    if (precision == Precision::Single) {
        float f;
        const auto [end, ec] = std::from_chars(first, last, f);
        // The conversion must use up every character and stay in the format's range. "1.5x" stops
        // before the x and is refused, and so is 1e39 as a float, since the largest float is about
        // 3.4e38.
        if (ec != std::errc{} || end != last) return std::nullopt;
        // Widening is exact, so the double holds precisely the float's value.
        return static_cast<double>(f);
    }
    double d;
    const auto [end, ec] = std::from_chars(first, last, d);
    if (ec != std::errc{} || end != last) return std::nullopt;
    return d;
}

// Checks the parsed tree and fills out_ in the same pass. Each step returns nothing when it
// succeeds and a Failure otherwise, and the first Failure ends the run. out_ may then be partly
// filled, so the caller must discard it.
class Validator {
public:
    Validator(const Reader& reader, Contents& out) : reader_(reader), out_(out) {}

    std::optional<Failure> run(const toml::table& root);

private:
    static unsigned line_of(const toml::node& n) { return n.source().begin.line; }

    std::optional<Failure> number(const toml::node& node, const std::string& where, double& value);
    std::optional<Failure> plain_number(const toml::node& node, const std::string& where, Precision precision,
                                        double& value);
    std::optional<Failure> text(const toml::table& t, const char* key, const std::string& where, unsigned line,
                                bool required, std::string& value);
    std::optional<Failure> component(const toml::node& node, std::size_t index);
    std::optional<Failure> constants(const toml::node& node);
    std::optional<Failure> units(const toml::node& node);
    Failure not_a_number(const toml::node& node, const std::string& where) const {
        return {where + ": expected a number, found '" + found(node) + "'", line_of(node)};
    }
    std::string found(const toml::node& node) const {
        std::string v = reader_.value_text(line_of(node));
        // Long values are cut to 37 characters and three dots, 40 in all, which keeps a message
        // short whatever stands on the line.
        if (v.size() > 40) v = v.substr(0, 37) + "...";
        return v;
    }

    const Reader& reader_;
    Contents& out_;
};

// Accepts an integer or a float and writes value. An integer is converted from toml++'s exact
// 64-bit value; a float goes back to its source text. Tables are refused here, so { single = {
// single = 1 } } is not a number.
std::optional<Failure> Validator::plain_number(const toml::node& node, const std::string& where,
                                               Precision precision, double& value) {
    if (const auto* i = node.as_integer()) {
        // Under round-to-nearest, the conversion of the integer is the
        // correctly rounded one.
        const std::int64_t v = i->get();
        // The cast to float rounds once, straight from the integer. 16777217 lies halfway between
        // two floats and becomes 16777216, the even one.
        value = precision == Precision::Single ? static_cast<double>(static_cast<float>(v)) : static_cast<double>(v);
        if (std::isinf(value)) return Failure{where + ": " + std::to_string(v) + " is beyond single precision", line_of(node)};
        return std::nullopt;
    }
    const auto* f = node.as_floating_point();
    if (!f) return not_a_number(node, where);
    // TOML has inf and nan as float values, so they parse without error and have to be refused
    // here.
    if (!std::isfinite(f->get()))
        return Failure{where + ": expected a finite number, found '" + found(node) + "'", line_of(node)};
    const std::string_view t = reader_.number_text(node.source().begin);
    const std::optional<double> v = convert_text(t, Precision::Double);
    // Comparing the bytes is stricter than ==, which would let 0.0 pass for -0.0.
    if (!v || std::memcmp(&*v, &f->get(), sizeof(double)) != 0)
        return Failure{where + ": the number '" + std::string(t) + "' could not be read back exactly", line_of(node)};
    if (precision == Precision::Double) {
        value = *v;
        return std::nullopt;
    }
    // The float comes from the text t, not from *v, which has already been rounded once.
    const std::optional<double> s = convert_text(t, Precision::Single);
    if (!s || std::isinf(*s))
        return Failure{where + ": " + std::string(t) + " is beyond single precision", line_of(node)};
    value = *s;
    return std::nullopt;
}

// A VALUE: a number, or { single = NUMBER }.
std::optional<Failure> Validator::number(const toml::node& node, const std::string& where, double& value) {
    if (const auto* t = node.as_table()) {
        // With exactly one entry, and that one named single, the get() below cannot return null
        // and no further key goes unnoticed.
        if (t->size() != 1 || !t->contains("single"))
            return Failure{where + ": expected a number or { single = NUMBER }, found '" + found(node) + "'",
                           line_of(node)};
        return plain_number(*t->get("single"), where, Precision::Single, value);
    }
    return plain_number(node, where, Precision::Double, value);
}

std::optional<Failure> Validator::text(const toml::table& t, const char* key, const std::string& where,
                                       unsigned line, bool required, std::string& value) {
    const toml::node* n = t.get(key);
    if (!n) {
        // The parameter where begins with a space or is empty, so the pieces join as "name missing
        // in component 2". An absent key has no position of its own, hence the line passed by the
        // caller. An optional key that is absent leaves value unchanged.
        if (required) return Failure{std::string(key) + " missing" + where, line};
        return std::nullopt;
    }
    const auto* s = n->as_string();
    if (!s) return Failure{std::string(key) + where + ": expected a string, found '" + found(*n) + "'", line_of(*n)};
    value = s->get();
    return std::nullopt;
}

// The character ranges are written out, so the answer does not depend on the locale. The refusal
// in run() states the length and the characters in words and must be changed together with this
// test.
bool is_identifier(const std::string& s) {
    if (s.empty() || s.size() > kMaxNameBytes) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')) return false;
    return true;
}

// Wider than is_identifier(): capitals and _ . + are allowed too. The message in component()
// repeats this set and the length limit.
bool is_component_name(const std::string& s) {
    if (s.empty() || s.size() > kMaxNameBytes) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
              c == '.' || c == '+'))
            return false;
    return true;
}

// index counts from 0 and selects the slot in each value table; messages count from 1. run() has
// already checked the number of components, so index stays below kMaxComponents.
std::optional<Failure> Validator::component(const toml::node& node, std::size_t index) {
    const std::string which = " in component " + std::to_string(index + 1);
    const unsigned line = line_of(node);
    const auto* t = node.as_table();
    if (!t) return Failure{"component" + which + ": expected a table", line};
    for (const auto& [k, v] : *t) {
        // Unknown keys are looked for before missing ones, so a misspelt VISSA is reported as
        // itself, on its own line, not as a missing VISA.
        bool known = k.str() == "name";
        for (const auto& c : kComponentKeys) known = known || k.str() == c.key;
        if (!known) return Failure{"unknown key '" + std::string(k.str()) + "'" + which, line_of(v)};
    }
    std::string name;
    if (auto f = text(*t, "name", which, line, true, name)) return f;
    if (!is_component_name(name))
        return Failure{"name" + which + ": '" + name + "' is not 1 to 32 of A-Z a-z 0-9 - _ . +",
                       line_of(*t->get("name"))};
    // Names are compared exactly, so two that differ only in case are both accepted. Only earlier
    // components are in the list, and the message gives the position of the first holder.
    for (std::size_t j = 0; j < out_.components.size(); ++j)
        if (out_.components[j] == name)
            return Failure{"name" + which + ": '" + name + "' is already the name of component " + std::to_string(j + 1),
                           line_of(*t->get("name"))};
    // run() calls in index order and stops at the first failure, so the name lands at position
    // index, matching the values stored below.
    out_.components.push_back(name);
    for (const auto& c : kComponentKeys) {
        const toml::node* v = t->get(c.key);
        if (!v) return Failure{std::string(c.key) + " missing" + which, line};
        double value;
        if (auto f = number(*v, std::string(c.key) + which, value)) return f;
        (out_.values.*c.table).v[index] = value;
    }
    return std::nullopt;
}

std::optional<Failure> Validator::constants(const toml::node& node) {
    const auto* t = node.as_table();
    if (!t) return Failure{"constants: expected a table [constants]", line_of(node)};
    // Both the set of accepted keys and the order in which missing ones are reported. A new
    // constant needs an entry here and a line in the loop that stores it; the table kConstantKeys
    // does not drive this method.
    const char* keys[] = {"TZERO", "RGAS", "TREFISO", "MTCFAC"};
    for (const auto& [k, v] : *t) {
        bool known = false;
        for (const char* key : keys) known = known || k.str() == key;
        if (!known) return Failure{"unknown key '" + std::string(k.str()) + "' in [constants]", line_of(v)};
    }
    const std::string where = " in [constants]";
    for (const char* key : keys) {
        const toml::node* v = t->get(key);
        if (!v) return Failure{std::string(key) + " missing" + where, line_of(node)};
        if (std::strcmp(key, "TREFISO") != 0) {
            double value;
            if (auto f = number(*v, key + where, value)) return f;
            if (std::strcmp(key, "TZERO") == 0) out_.values.TZERO = value;
            if (std::strcmp(key, "RGAS") == 0) out_.values.RGAS = value;
            if (std::strcmp(key, "MTCFAC") == 0) out_.values.MTCFAC = value;
            continue;
        }
        // The reference temperature is held as its reciprocal: formed in
        // double from a VALUE, or in single precision from the float nearest
        // to the number given as { single_reciprocal = NUMBER }.
        const auto* r = v->as_table();
        // TREFISO = { single_reciprocal = 300 } stores the float nearest to 1/300, widened. A
        // plain 300 stores the double nearest to 1/300, and { single = 300 } goes through number()
        // and also divides in double.
        if (r && r->size() == 1 && r->contains("single_reciprocal")) {
            double t_ref;
            if (auto f = plain_number(*r->get("single_reciprocal"), key + where, Precision::Single, t_ref)) return f;
            const volatile float one = 1.0f;
            // t_ref already holds a float's value, so the cast loses nothing, and the quotient is
            // rounded to float once before it is widened.
            out_.values.RECIP_TREFISO = static_cast<double>(one / static_cast<float>(t_ref));
        } else {
            double t_ref;
            if (auto f = number(*v, key + where, t_ref)) return f;
            const volatile double one = 1.0;
            out_.values.RECIP_TREFISO = one / t_ref;
        }
        // A temperature of 0 gives an infinite reciprocal, as does one so small that the division
        // overflows; both end here.
        if (!std::isfinite(out_.values.RECIP_TREFISO) || out_.values.RECIP_TREFISO == 0.0)
            return Failure{std::string(key) + where + ": its reciprocal is not a finite non-zero number", line_of(*v)};
    }
    return std::nullopt;
}

std::optional<Failure> Validator::units(const toml::node& node) {
    const auto* t = node.as_table();
    if (!t) return Failure{"units: expected a table [units]", line_of(node)};
    for (const auto& [k, v] : *t) {
        // Picks the string that belongs to the key, and null marks an unknown key. Every key is
        // optional: one left out leaves its string as it was.
        std::string* into = k.str() == "pressure"        ? &out_.unit_pressure
                            : k.str() == "loading"       ? &out_.unit_loading
                            : k.str() == "mass_transfer" ? &out_.unit_mass_transfer
                                                         : nullptr;
        if (!into) return Failure{"unknown key '" + std::string(k.str()) + "' in [units]", line_of(v)};
        const auto* s = v.as_string();
        if (!s) return Failure{std::string(k.str()) + " in [units]: expected a string, found '" + found(v) + "'", line_of(v)};
        *into = s->get();
        if (into->empty())
            return Failure{std::string(k.str()) + " in [units]: empty (leave the key out if the unit is not stated)",
                           line_of(v)};
    }
    return std::nullopt;
}

std::optional<Failure> Validator::run(const toml::table& root) {
    // Top-level names are checked before any content, so a misspelt section is reported as unknown
    // and not as missing.
    for (const auto& [k, v] : root) {
        const std::string_view key = k.str();
        if (key != "name" && key != "description" && key != "source" && key != "units" && key != "constants" &&
            key != "component")
            return Failure{"unknown key '" + std::string(key) + "' at the top level", line_of(v)};
    }
    if (auto f = text(root, "name", " at the top level", 1, true, out_.name)) return f;
    if (!is_identifier(out_.name))
        return Failure{"name: '" + out_.name + "' is not 1 to 32 of a-z 0-9 -", line_of(*root.get("name"))};
    if (auto f = text(root, "description", " at the top level", 1, true, out_.description)) return f;
    if (auto f = text(root, "source", "", 1, false, out_.source)) return f;
    if (const toml::node* u = root.get("units"))
        if (auto f = units(*u)) return f;
    const toml::node* c = root.get("constants");
    if (!c) return Failure{"[constants] missing", 1};
    if (auto f = constants(*c)) return f;
    const toml::node* list = root.get("component");
    if (!list) return Failure{"0 components; at least 1 ([[component]] tables)", 1};
    const auto* a = list->as_array();
    if (!a || !a->is_array_of_tables())
        return Failure{"component: expected [[component]] tables", line_of(*list)};
    if (a->empty()) return Failure{"0 components; at least 1 ([[component]] tables)", line_of(*list)};
    // This must come before the loop below, which uses the position as an index into the value
    // tables. The line reported is that of the first component over the limit.
    if (a->size() > static_cast<std::size_t>(data::kMaxComponents))
        return Failure{std::to_string(a->size()) + " components; at most " + std::to_string(data::kMaxComponents) +
                           " (each call keeps one work value per component in its own storage)",
                       line_of(*a->get(static_cast<std::size_t>(data::kMaxComponents)))};
    for (std::size_t i = 0; i < a->size(); ++i)
        if (auto f = component(*a->get(i), i)) return f;
    out_.values.count = static_cast<std::int64_t>(a->size());
    return std::nullopt;
}

// Keys and names from the file can hold line breaks through TOML escapes, and they appear in
// messages. Replacing the breaks with spaces keeps each message on one line.
std::string with_line(const std::string& label, const Failure& f) {
    std::string m = label + ": " + f.what;
    if (f.line > 0) m += " (line " + std::to_string(f.line) + ")";
    // One line, whatever the file held.
    for (char& ch : m)
        if (ch == '\n' || ch == '\r') ch = ' ';
    return m;
}

}  // namespace

// On failure message is set and out is left untouched; on success out is replaced and message is
// not written.
bool parse(std::string_view text, const std::string& label, Contents& out, std::string& message) {
    if (text.size() > kMaxBytes) {
        message = label + ": " + std::to_string(text.size()) + " bytes; a data set file has at most " +
                  std::to_string(kMaxBytes);
        return false;
    }
    // ASCII only: toml++ 3.3 (Debian 12) reaches a __builtin_unreachable() in
    // its test for non-ASCII whitespace for some code points (U+00A1 among
    // them), undefined behaviour that may crash; a data set needs no other
    // characters than ASCII.
    for (std::size_t i = 0, line = 1; i < text.size(); ++i) {
        if (text[i] == '\n') ++line;
        // char may be signed, in which case bytes from 0x80 up compare as negative; the cast makes
        // the test work on both kinds of platform.
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            message = label + ": a character that is not ASCII (byte " + std::to_string(i + 1) +
                      "); a data set file is ASCII (line " + std::to_string(line) + ")";
            return false;
        }
    }
    // Must stand before toml::parse, which converts floats itself, and last until the Validator is
    // done. Its destructor restores the caller's mode on each return below.
    const NearestRounding nearest;
    const Reader reader(text);
    toml::parse_result parsed = toml::parse(text, std::string_view(label));
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        const unsigned line = e.source().begin.line;
        const std::string key = reader.key_of(line);
        Failure f{std::string(e.description()), line};
        // The usual fault of a hand-written number: a decimal comma, or
        // other text where a number belongs.
        if (f.what.find("redefine") != std::string::npos) {
            // Recognised by a word in toml++'s own description, so this depends on the library's
            // wording. If the wording changed, a repeated numeric key would fall to the next
            // branch and be reported as not a number. A repeated table header has no '=', so it
            // keeps toml++'s text.
            if (!key.empty()) f.what = key + " given twice";
        } else if (!key.empty() && is_numeric_key(key)) {
            // For "CPA = 1,5" toml++ reports a syntax error; the message becomes "CPA: expected a
            // number, found '1,5'".
            f.what = key + ": expected a number, found '" + reader.value_text(line) + "'";
        }
        message = with_line(label, f);
        return false;
    }
    // Filled apart from out, because a failing Validator can leave it half written.
    Contents c;
    Validator v(reader, c);
    if (const auto f = v.run(parsed.table())) {
        message = with_line(label, *f);
        return false;
    }
    out = std::move(c);
    return true;
}

bool read(const std::string& path, Contents& out, std::string& message, std::string* text) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        message = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    // Opening a directory as a stream can succeed on some systems and fail only at the read, so it
    // is told apart beforehand for a clearer message.
    if (S_ISDIR(st.st_mode)) {
        message = path + ": is a directory, not a data set file";
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        message = path + ": cannot be read: " + std::strerror(errno);
        return false;
    }
    std::string contents;
    char buffer[65536];
    // The last block is usually short: read() then reports failure although gcount() is above
    // zero, and those bytes still have to be kept. A file of 70000 bytes comes as 65536 and then
    // 4464.
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        contents.append(buffer, static_cast<std::size_t>(in.gcount()));
        // Tested after each block, so a huge or endless input stops at most one buffer past the
        // limit and is never held whole.
        if (contents.size() > kMaxBytes) {
            message = path + ": more than " + std::to_string(kMaxBytes) + " bytes; a data set file has at most " +
                      std::to_string(kMaxBytes);
            return false;
        }
    }
    // Reaching the end also stops the loop, but sets only eof and fail; bad means a real read
    // error, after which the contents may be incomplete.
    if (in.bad()) {
        message = path + ": cannot be read";
        return false;
    }
    if (!parse(contents, path, out, message)) return false;
    // The text is moved only after parse(), which works on a view of it. A caller that passes null
    // does without it, and after a failure *text is unchanged.
    if (text) *text = std::move(contents);
    return true;
}

}  // namespace kelmora::dataset
