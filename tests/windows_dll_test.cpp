// kelmora.dll as the Windows loader and a PE reader see it: the export
// directory (module name, the eight names under ordinals 1 to 8), the
// machine type, the imports (system DLLs only) and the version resource.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "loader.hpp"

namespace host = kelmora::host;

namespace {

// The order serves two checks: index k pairs with ordinal k + 1, and the names ascend in byte
// order, as an export name table is sorted, so the array compares with the file's table element by
// element.
const char* const kNames[8] = {
    "QUORAX_PUAVMOLW", "QUORAX_PUGDH",  "QUORAX_PUGENTHM", "QUORAX_PUGHCAPMCV",
    "QUORAX_PUGISOPP", "QUORAX_PUGMTC", "QUORAX_PUGVISC",  "QUORAX_PUMOLWTS",
};

// Goes through the loader's own search with a bare file name, whereas the tests below open the
// file beside the program by its path.
TEST(WindowsDll, LoadedByFileNameResolvesByNameAndByOrdinal) {
    HMODULE module = LoadLibraryA("kelmora.dll");
    ASSERT_NE(module, nullptr) << "LoadLibrary failed: " << GetLastError();
    for (unsigned k = 1; k <= 8; ++k) {
        SCOPED_TRACE(kNames[k - 1]);
        const FARPROC by_name = GetProcAddress(module, kNames[k - 1]);
        // MAKEINTRESOURCEA passes the number in the low word of the name pointer, which makes
        // GetProcAddress look up by ordinal. Both lookups must give one address, so a renumbered
        // export fails here.
        const FARPROC by_ordinal = GetProcAddress(module, MAKEINTRESOURCEA(k));
        ASSERT_NE(by_name, nullptr);
        EXPECT_EQ(by_name, by_ordinal) << "ordinal " << k;
    }
    EXPECT_EQ(GetProcAddress(module, MAKEINTRESOURCEA(9)), nullptr);
    FreeLibrary(module);
}

// A minimal reader of the PE headers of a 64-bit DLL.
class PeFile {
public:
    // Returns at the first header that does not match. valid is set last, once the section table
    // has been read, so a caller must check it before using exports() or imports().
    explicit PeFile(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        bytes_.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        if (bytes_.size() < 0x40 || u16(0) != 0x5a4d) return;  // "MZ"
        // The DOS header holds the file offset of the PE signature at 0x3c. Four signature bytes
        // and a 20-byte file header follow, which puts the optional header at pe_ + 24.
        pe_ = u32(0x3c);
        if (u32(pe_) != 0x00004550) return;  // "PE\0\0"
        machine = u16(pe_ + 4);
        const std::uint16_t sections = u16(pe_ + 6);
        const std::uint16_t optional_size = u16(pe_ + 20);
        const std::size_t optional = pe_ + 24;
        magic = u16(optional);
        if (magic != 0x20b) return;  // PE32+
        // The PE32+ data directories start at byte 112, each an RVA and a size of 4 bytes: exports
        // at 112, imports at 120. PE32 places them elsewhere, hence the magic check first.
        export_rva_ = u32(optional + 112);
        import_rva_ = u32(optional + 120);
        // The 40-byte section headers begin where the optional header ends, and its length is read
        // from the file header.
        for (std::size_t s = 0, at = optional + optional_size; s < sections; ++s, at += 40)
            sections_.push_back({u32(at + 12), u32(at + 8), u32(at + 20)});
        valid = true;
    }

    bool valid = false;
    std::uint16_t machine = 0, magic = 0;

    struct Exports {
        std::string module;
        std::uint32_t base = 0, functions = 0;
        std::vector<std::pair<std::string, std::uint32_t>> names;  // name, ordinal
    };

    Exports exports() const {
        Exports e;
        const std::size_t dir = offset(export_rva_);
        e.module = text(u32(dir + 12));
        e.base = u32(dir + 16);
        e.functions = u32(dir + 20);
        const std::uint32_t count = u32(dir + 24);
        const std::size_t names = offset(u32(dir + 32));
        const std::size_t ordinals = offset(u32(dir + 36));
        // The ordinal table runs in step with the name table and holds indexes from zero, so with
        // base 1 the stored index 0 is ordinal 1.
        for (std::uint32_t i = 0; i < count; ++i)
            e.names.emplace_back(text(u32(names + 4 * i)), e.base + u16(ordinals + 2 * i));
        return e;
    }

    // Walks the 20-byte import descriptors until one has a zero name RVA, the table's terminator.
    // If the table lies in no section, the first read gives zero and the list is empty.
    std::vector<std::string> imports() const {
        std::vector<std::string> out;
        for (std::size_t d = offset(import_rva_); u32(d + 12) != 0; d += 20) out.push_back(text(u32(d + 12)));
        return out;
    }

private:
    struct Section {
        std::uint32_t rva, size, raw;
    };
    // A read past the end of the file gives zero, so a truncated header fails the signature checks
    // instead of overrunning the buffer. memcpy permits unaligned positions.
    std::uint16_t u16(std::size_t at) const {
        std::uint16_t v = 0;
        if (at + 2 <= bytes_.size()) std::memcpy(&v, &bytes_[at], 2);
        return v;
    }
    std::uint32_t u32(std::size_t at) const {
        std::uint32_t v = 0;
        if (at + 4 <= bytes_.size()) std::memcpy(&v, &bytes_[at], 4);
        return v;
    }
    // Turns an address in the loaded image into a file position: for a section at RVA 0x3000
    // stored at 0x1a00, RVA 0x3010 gives 0x1a10. An RVA in no section gives the file size, where
    // u16 and u32 read zero and text() is empty.
    std::size_t offset(std::uint32_t rva) const {
        for (const auto& s : sections_)
            if (rva >= s.rva && rva < s.rva + s.size) return rva - s.rva + s.raw;
        return bytes_.size();
    }
    std::string text(std::uint32_t rva) const {
        std::string s;
        for (std::size_t at = offset(rva); at < bytes_.size() && bytes_[at]; ++at) s += bytes_[at];
        return s;
    }
    std::vector<char> bytes_;
    std::size_t pe_ = 0;
    std::uint32_t export_rva_ = 0, import_rva_ = 0;
    std::vector<Section> sections_;
};

TEST(WindowsDll, ExportDirectoryNamesTheModuleAndTheEightOrdinals) {
    const PeFile pe(host::library_beside_program());
    ASSERT_TRUE(pe.valid);
    EXPECT_EQ(pe.machine, 0x8664) << "not x64";
    const auto e = pe.exports();
    EXPECT_EQ(e.module, "kelmora.dll");
    EXPECT_EQ(e.base, 1u);
    EXPECT_EQ(e.functions, 8u);
    ASSERT_EQ(e.names.size(), 8u);
    for (unsigned k = 0; k < 8; ++k) {
        EXPECT_EQ(e.names[k].first, kNames[k]);
        EXPECT_EQ(e.names[k].second, k + 1) << kNames[k];
    }
}

TEST(WindowsDll, ImportsOnlySystemDlls) {
    const PeFile pe(host::library_beside_program());
    ASSERT_TRUE(pe.valid);
    const auto imports = pe.imports();
    EXPECT_FALSE(imports.empty());
    for (std::string name : imports) {
        // Import names may be in either case, so the copy is lowered before comparing. The
        // unsigned char parameter keeps negative char values out of tolower.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return char(std::tolower(c)); });
        const bool system = name == "kernel32.dll" || name == "msvcrt.dll" ||
                            name == "ucrtbase.dll" || name.rfind("api-ms-win-", 0) == 0;
        EXPECT_TRUE(system) << name << " is not a system DLL";
    }
}

TEST(WindowsDll, VersionResourceCarriesTheProjectVersion) {
    const std::string path = host::library_beside_program();
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeA(path.c_str(), &ignored);
    ASSERT_GT(size, 0u);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoA(path.c_str(), 0, size, info.data()));
    char* product = nullptr;
    UINT length = 0;
    // The key 040904B0 is language 0409 (US English) with code page 04B0 (Unicode). The pointer
    // returned leads into info, which must stay alive while it is read.
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductName",
                               reinterpret_cast<void**>(&product), &length));
    EXPECT_STREQ(product, "kelmora");
    char* version = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\StringFileInfo\\040904B0\\ProductVersion",
                               reinterpret_cast<void**>(&version), &length));
    EXPECT_STREQ(version, KELMORA_VERSION);
    VS_FIXEDFILEINFO* fixed = nullptr;
    ASSERT_TRUE(VerQueryValueA(info.data(), "\\", reinterpret_cast<void**>(&fixed), &length));
    // The high word holds the major number and the low word the minor: 0x00020005 is 2.5, and
    // HIWORD gives 2.
    EXPECT_EQ(HIWORD(fixed->dwProductVersionMS), KELMORA_VERSION_MAJOR);
}

}  // namespace
