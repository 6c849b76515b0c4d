// What the library records of the data set it is built from, readable in the
// library file without loading it (kelmora-probe info reads it): the data
// set's name, its component names and the SHA-256 of its file. An ELF note
// (readelf -n shows it); on Windows a read-only string beside the version
// resource's DataSet* values. Neither is an export.
#include <cstdint>

#include "kelmora/props/builtin.hpp"

namespace kelmora::props {
namespace {

#if defined(__ELF__)
struct Note {
    std::uint32_t namesz, descsz, type;
    char name[8];
    char desc[(sizeof(KELMORA_DATA_SET_RECORD) + 3) / 4 * 4];
};
[[gnu::section(".note.kelmora.data-set"), gnu::used, gnu::aligned(4)]] const Note kDataSetRecord = {
    8, sizeof(KELMORA_DATA_SET_RECORD), 1, "kelmora", KELMORA_DATA_SET_RECORD};
#else
[[gnu::used]] const char kDataSetRecord[] = KELMORA_DATA_SET_RECORD;
#endif

}  // namespace
}  // namespace kelmora::props
