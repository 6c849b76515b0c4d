// SHA-256 (FIPS 180-4) of a byte string, as 64 lower-case hexadecimal
// digits: the fingerprint of the data set file a library is built from.
#pragma once

#include <string>
#include <string_view>

namespace kelmora::datagen {

std::string sha256_hex(std::string_view bytes);

}  // namespace kelmora::datagen
