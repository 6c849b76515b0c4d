// The reader of data set files (data/*.toml, explained in data/template.toml):
// the one reader of the build's generator (tools/datagen) and of the array
// library at run time, so that both take the same numbers from a file.
//
// Decimal text is converted exactly: a float to the double nearest to it, a
// { single = NUMBER } to the single-precision number nearest to it, widened,
// correctly rounded whatever the caller's rounding mode and locale (the
// conversion is std::from_chars, under round-to-nearest set for the read and
// restored after it). A malformed file is refused with one line that names
// the file, the line and the key; nothing is ever defaulted.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "kelmora/props/components.hpp"

namespace kelmora::dataset {

// The largest file read: a data set of 16 components with comments takes a
// few kilobytes.
inline constexpr std::size_t kMaxBytes = std::size_t{1} << 20;

// The most bytes of a component name.
inline constexpr std::size_t kMaxNameBytes = 32;

// What a file holds besides the numbers.
struct Contents {
    data::DataSet values{};
    std::string name, description, source;
    std::vector<std::string> components;
    // The units the model leaves open, as the file states them; empty when
    // the file does not state them.
    std::string unit_pressure, unit_loading, unit_mass_transfer;
};

// The keys of a component, in the order of the file format, with their
// tables; and the shared constants as the data set holds them.
struct ComponentKey {
    const char* key;
    data::Table data::DataSet::*table;
};
extern const ComponentKey kComponentKeys[12];
struct ConstantKey {
    const char* key;
    double data::DataSet::*value;
};
extern const ConstantKey kConstantKeys[4];

// Parses a data set from `text`. On failure returns false and sets
// `message` to "LABEL: WHAT (line N)", LABEL naming the file.
bool parse(std::string_view text, const std::string& label, Contents& out, std::string& message);

// Reads and parses the file at `path` (its text in `text` when given).
bool read(const std::string& path, Contents& out, std::string& message, std::string* text = nullptr);

}  // namespace kelmora::dataset
