// The argument checks of the array interface, made before anything is
// written, so that a refused call leaves every output as it was.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "../props/components.hpp"

namespace kelmora::array {

// KELMORA_OK, or the code of the first check that fails: the count (1 to
// the data set's, whatever n is), then, for n > 0, the inputs and value
// outputs that must be given.
inline int check(const data::DataSet& ds, std::size_t n, std::int64_t count,
                 std::initializer_list<const void*> required) {
    if (count < 1 || count > ds.count) return KELMORA_ERROR_COUNT;
    if (n > 0)
        for (const void* p : required)
            if (p == nullptr) return KELMORA_ERROR_NULL;
    return KELMORA_OK;
}

using data::with_count;

}  // namespace kelmora::array
