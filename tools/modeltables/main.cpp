// kelmora-model-tables [FILE]: computes the tables of docs/model.md that
// quote the library (through its entry points) and writes them: with FILE,
// into FILE between their markers (the rest of FILE as it was); without,
// each table with its markers on standard output.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "model_tables.hpp"

namespace {

int fail(const std::string& what) {
    std::fprintf(stderr, "kelmora-model-tables: %s\n", what.c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace kelmora::model_tables;
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) return fail("usage: kelmora-model-tables [FILE]");
    if (argc == 1) {
        std::string out;
        for (const Table& t : tables())
            out += "<!-- generated: " + t.name + " -->\n" + t.text + "<!-- end: " + t.name + " -->\n\n";
        if (std::fwrite(out.data(), 1, out.size(), stdout) != out.size() || std::fflush(stdout) != 0)
            return fail(std::string("standard output: ") + std::strerror(errno));
        return 0;
    }
    const std::string file = argv[1];
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in) return fail(file + ": cannot be read");
    std::string why;
    const auto updated = rewrite(text.str(), why);
    if (!updated) return fail(file + ": " + why);
    // Written beside the file, then put in its place.
    const std::string partial = file + ".partial";
    std::FILE* f = std::fopen(partial.c_str(), "wb");
    if (!f) return fail(partial + ": " + std::strerror(errno));
    const bool written = std::fwrite(updated->data(), 1, updated->size(), f) == updated->size();
    if (std::fclose(f) != 0 || !written) {
        std::remove(partial.c_str());
        return fail(partial + ": cannot be written");
    }
    if (std::rename(partial.c_str(), file.c_str()) != 0) {
        std::remove(partial.c_str());
        return fail(file + ": " + std::strerror(errno));
    }
    return 0;
}
