// The library as a host sees it: opened at run time by file name, its eight
// entry points resolved by name, and nothing else exported.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "loader.hpp"
#include "support/bits.hpp"
#include "support/entry_points.hpp"

#if !defined(_WIN32)
#include <elf.h>
#endif

namespace kt = kelmora::test;
namespace host = kelmora::host;

namespace {

// Full exported spellings, prefix included. The symbol table test compares whole sets, so adding
// or dropping an entry point means changing this list too.
const std::set<std::string> kNames = {
    "QUORAX_PUAVMOLW", "QUORAX_PUGDH",  "QUORAX_PUGENTHM", "QUORAX_PUGHCAPMCV",
    "QUORAX_PUGISOPP", "QUORAX_PUGMTC", "QUORAX_PUGVISC",  "QUORAX_PUMOLWTS",
};

TEST(Loading, OpenedByFileNameEveryNameResolvesAndComputes) {
    host::Library lib;
    ASSERT_TRUE(lib.open(host::library_beside_program())) << lib.error();
    const kelmora::reference::State s{310.0, 3.0, {0.4, 0.6}, 2};
    const kt::Packed packed(s);
    for (const auto& e : kt::kEntryPoints) {
        SCOPED_TRACE(e.name);
        kelmora_entry_fn* fn = lib.entry(e.name);
        ASSERT_NE(fn, nullptr);
        double by_name[6], linked[6];
        // Both buffers start from the same sentinel, so comparing all six places below also shows
        // a place that only one of the two calls wrote.
        std::fill(std::begin(by_name), std::end(by_name), kt::kSentinel);
        std::fill(std::begin(linked), std::end(linked), kt::kSentinel);
        packed.call(e, by_name, fn);
        packed.call(e, linked);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(kt::bits_of(by_name[i]), kt::bits_of(linked[i]));
        const auto expected = e.expected(s);
        // The results start at index 2 of the buffer, so value i is read from place 2 + i.
        for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_SAME_BITS(by_name[2 + i], expected[i]);
    }
    // Lookup is by exact name: neither a missing prefix nor a change of case may resolve.
    EXPECT_EQ(lib.entry("PUAVMOLW"), nullptr);
    EXPECT_EQ(lib.entry("quorax_puavmolw"), nullptr);
}

TEST(Loading, MissingLibraryReportsTheLoadersMessage) {
    host::Library lib;
    EXPECT_FALSE(lib.open(host::program_directory() + "no-such-kelmora-build"));
    EXPECT_FALSE(lib.error().empty());
}

// A file that cannot be opened gives an empty vector, which the caller has to check for.
std::vector<char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#if !defined(_WIN32)

// The defined global symbols of the ELF dynamic symbol table.
std::vector<std::pair<std::string, unsigned>> exported_symbols(const std::vector<char>& f) {
    std::vector<std::pair<std::string, unsigned>> out;
    Elf64_Ehdr eh;
    if (f.size() < sizeof eh) return out;
    std::memcpy(&eh, f.data(), sizeof eh);
    // Anything but a 64-bit ELF file gives an empty list, which cannot equal the eight names and
    // so fails the test.
    if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64) return out;
    std::vector<Elf64_Shdr> sections(eh.e_shnum);
    std::memcpy(sections.data(), f.data() + eh.e_shoff, eh.e_shnum * sizeof(Elf64_Shdr));
    for (const auto& sh : sections) {
        if (sh.sh_type != SHT_DYNSYM) continue;
        // For a symbol table section, sh_link is the index of the string table holding its names.
        const auto& strtab = sections.at(sh.sh_link);
        // Only whole entries are read: at 24 bytes each, a 72-byte section gives offsets 0, 24 and
        // 48, then stops.
        for (std::size_t off = sh.sh_offset; off + sizeof(Elf64_Sym) <= sh.sh_offset + sh.sh_size;
             off += sizeof(Elf64_Sym)) {
            Elf64_Sym sym;
            std::memcpy(&sym, f.data() + off, sizeof sym);
            const unsigned bind = ELF64_ST_BIND(sym.st_info);
            // Undefined symbols are imports. Weak definitions count as exports because other
            // modules can bind to them as well.
            if (sym.st_shndx == SHN_UNDEF || (bind != STB_GLOBAL && bind != STB_WEAK)) continue;
            // st_name is a byte offset into the string table, and the name ends at its NUL.
            out.emplace_back(std::string(f.data() + strtab.sh_offset + sym.st_name),
                             ELF64_ST_TYPE(sym.st_info));
        }
    }
    return out;
}

TEST(Loading, DynamicSymbolTableExportsExactlyTheEightEntryPoints) {
    const auto file = read_file(host::library_beside_program());
    ASSERT_FALSE(file.empty());
    std::set<std::string> names;
    for (const auto& [name, type] : exported_symbols(file)) {
        EXPECT_EQ(type, unsigned(STT_FUNC)) << name;
        names.insert(name);
    }
    // Set equality fails on a missing name as well as on an extra one.
    EXPECT_EQ(names, kNames);
}

#endif

}  // namespace
