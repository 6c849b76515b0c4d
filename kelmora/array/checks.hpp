// The argument checks of the array interface, made before anything is
// written, so that a refused call leaves every output as it was.
#pragma once

#include <kelmora_array.h>

#include <cstddef>
#include <cstdint>
#include <initializer_list>

namespace kelmora::array {

// KELMORA_OK, or the code of the first check that fails: the count (whatever
// n is), then, for n > 0, the inputs and value outputs that must be given.
inline int check(std::size_t n, std::int64_t count, std::initializer_list<const void*> required) {
    if (count != 1 && count != 2) return KELMORA_ERROR_COUNT;
    if (n > 0)
        for (const void* p : required)
            if (p == nullptr) return KELMORA_ERROR_NULL;
    return KELMORA_OK;
}

}  // namespace kelmora::array
