// Numbers in and out of the probe: parsing of command-line values, and
// doubles printed in their shortest form that reads back to the same bits.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelmora::probe {

// A finite or non-finite double written in full ("1e-3", "nan", "-inf"), or
// nothing when the text is not a number.
std::optional<double> parse_double(std::string_view text);
std::optional<std::int64_t> parse_integer(std::string_view text);

// Shortest round-trip form: "8.503250122070312", "nan", "inf", "-inf".
std::string shortest(double x);
// The same for JSON, where non-finite values are the strings "NaN",
// "Infinity" and "-Infinity".
std::string json_number(double x);
// A JSON string literal.
std::string json_string(std::string_view s);

}  // namespace kelmora::probe
