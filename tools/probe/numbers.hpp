// Numbers in and out of the probe: parsing of command-line values, and
// doubles printed in their shortest form that reads back to the same bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelmora::probe {

struct ParsedDouble {
    enum class Status {
        Ok,
        NotANumber,
        Overflow,   // a finite decimal that would become an infinity
        Underflow,  // a decimal other than zero that would become zero
    };
    Status status = Status::NotANumber;
    double value = 0.0;
};

// A double written in full: a finite decimal or hexadecimal number, or
// "inf", "-inf", "infinity", "nan" in any case. A number too large for a
// double, or too small to be told from zero, is not taken as an infinity or
// a zero: it is reported as out of range. Subnormal values are numbers like
// any other.
ParsedDouble parse_double(std::string_view text);
// A whole number in decimal, signed or not; nothing for any other text.
// Where `out_of_range` is given it tells a whole number beyond the 64-bit
// range from text that is not a whole number at all.
std::optional<std::int64_t> parse_integer(std::string_view text, bool* out_of_range = nullptr);

// Shortest round-trip form: "8.503250122070312", "nan", "inf", "-inf".
std::string shortest(double x);
void append_shortest(std::string& out, double x);
// The same for JSON, where non-finite values are the strings "NaN",
// "Infinity" and "-Infinity".
void append_json_number(std::string& out, double x);
// A JSON string literal.
void append_json_string(std::string& out, std::string_view s);

}  // namespace kelmora::probe
