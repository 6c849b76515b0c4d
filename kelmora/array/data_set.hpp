// The object behind kelmora_data_set: the numbers the routines read and the
// names, either the built-in data set's (constants of the library) or those
// of a file read at run time (owned by the object).
#pragma once

#include <kelmora_array.h>

#include <memory>

#include "../dataset/reader.hpp"
#include "../props/components.hpp"

struct kelmora_data_set {
    kelmora::data::DataSet values;
    const char* name;
    const char* const* components;
    // The component names of a data set read at run time (components
    // points here).
    const char* names[kelmora::data::kMaxComponents];
    // What a data set read at run time holds besides its numbers.
    std::unique_ptr<kelmora::dataset::Contents> owned;
};

namespace kelmora::array {

// The data set a property function works with: NULL is the built-in one.
const data::DataSet& values_of(const kelmora_data_set* ds);

}  // namespace kelmora::array
