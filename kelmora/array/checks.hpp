// The argument checks of the array interface, made before anything is
// written, so that a refused call leaves every output as it was.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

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

// Calls body(C) with the count: a compile-time constant for one and two
// components (the loops then unroll as they did for the two-component gas),
// the count itself for any other.
template <class Body>
inline void with_count(std::int64_t count, Body body) {
    if (count == 1)
        body(std::integral_constant<std::int64_t, 1>{});
    else if (count == 2)
        body(std::integral_constant<std::int64_t, 2>{});
    else
        body(count);
}

}  // namespace kelmora::array
