/*
 * Converts command-line text to numbers, and numbers and strings to report text. Both parsers
 * accept a text only if the conversion consumes all of it, and report failure through what they
 * return. On the way out, append_shortest does the formatting: shortest wraps it for one value,
 * and append_json_number hands it the finite ones.
 */
#include "numbers.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace kelmora::probe {

namespace {

// Only `text` is folded, so `word` must already be in lower case.
bool equals_lower(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
    return true;
}

// Whether the significand (the digits before the exponent) has a digit
// other than zero, so that the number it writes is not zero.
bool significand_is_nonzero(std::string_view digits) {
    // The prefix goes first, since in hexadecimal e is a digit and p starts the exponent. In
    // decimal, 0e5 stops at the e and counts as zero, while 1e-400 is nonzero.
    const bool hex = digits.size() > 1 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
    if (hex) digits.remove_prefix(2);
    for (const char c : digits) {
        if (hex ? (c == 'p' || c == 'P') : (c == 'e' || c == 'E')) break;
        if (c >= '1' && c <= '9') return true;
        if (hex && std::isxdigit(static_cast<unsigned char>(c)) && !std::isdigit(static_cast<unsigned char>(c)))
            return true;
    }
    return false;
}

}  // namespace

ParsedDouble parse_double(std::string_view text) {
    using Status = ParsedDouble::Status;
    // strtod would skip leading white space, so it is refused here.
    if (text.empty() || text.size() > 64 || std::isspace(static_cast<unsigned char>(text[0])))
        return {};
    // strtod needs a terminating null, which a string_view does not promise.
    const std::string copy(text);
    char* end = nullptr;
    const double value = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size()) return {};

    // The range is judged from the text and the result, not from errno,
    // whose setting for subnormal results differs between C libraries.
    std::string_view unsigned_text = text;
    if (unsigned_text[0] == '+' || unsigned_text[0] == '-') unsigned_text.remove_prefix(1);
    // An infinity that was not spelled out comes from a number too large, such as 1e999.
    if (std::isinf(value) && !equals_lower(unsigned_text, "inf") &&
        !equals_lower(unsigned_text, "infinity"))
        return {Status::Overflow, value};
    if (value == 0.0 && significand_is_nonzero(unsigned_text)) return {Status::Underflow, value};
    return {Status::Ok, value};
}

std::optional<std::int64_t> parse_integer(std::string_view text, bool* out_of_range) {
    std::int64_t value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    if (first != last && *first == '+') ++first;
    const auto [ptr, ec] = std::from_chars(first, last, value);
    // On overflow from_chars still moves ptr past all the digits, so 99999999999999999999 sets the
    // flag but the same digits followed by x do not.
    if (out_of_range) *out_of_range = ec == std::errc::result_out_of_range && ptr == last && first != last;
    if (ec != std::errc() || ptr != last || first == last) return std::nullopt;
    return value;
}

void append_shortest(std::string& out, double x) {
    // One spelling for every NaN, whatever its sign or payload.
    if (std::isnan(x)) {
        out += "nan";
        return;
    }
    // The longest shortest form takes 24 characters, so ec needs no check.
    char buffer[64];
    const auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, x);
    out.append(buffer, ptr);
}

std::string shortest(double x) {
    std::string out;
    append_shortest(out, x);
    return out;
}

void append_json_number(std::string& out, double x) {
    if (std::isnan(x)) out += "\"NaN\"";
    else if (std::isinf(x)) out += x > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    else append_shortest(out, x);
}

void append_json_string(std::string& out, std::string_view s) {
    out += '"';
    for (const char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            // The cast keeps bytes from 0x80 up, negative where char is signed, out of this
            // branch; UTF-8 passes unchanged.
            if (static_cast<unsigned char>(c) < 0x20) {
                char esc[8];
                std::snprintf(esc, sizeof esc, "\\u%04x", static_cast<unsigned>(c));
                out += esc;
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

}  // namespace kelmora::probe
