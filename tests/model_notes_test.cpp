// docs/model.md quotes the library: every such value sits in a marked
// table, and each table must read exactly as the library computes it now
// (through its entry points, see tools/modeltables/model_tables.hpp). A value typed by
// hand, or one the library no longer gives, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "model_tables.hpp"

namespace kelmora::model_tables {
namespace {

std::string document() {
    std::ifstream in(KELMORA_MODEL_NOTES, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_TRUE(in) << KELMORA_MODEL_NOTES << " cannot be read";
    return text.str();
}

TEST(ModelNotes, EveryQuotedTableIsWhatTheLibraryComputes) {
    const Parsed p = parse(document());
    ASSERT_EQ(p.error, "");
    for (const Table& t : tables()) {
        std::size_t seen = 0;
        for (const Found& f : p.found) {
            if (f.name != t.name) continue;
            ++seen;
            EXPECT_EQ(f.text, t.text) << "table " << t.name
                                      << " differs from the library's values (kelmora-model-tables "
                                         "docs/model.md writes them)";
        }
        EXPECT_EQ(seen, 1u) << "table " << t.name << " appears " << seen << " times";
    }
}

TEST(ModelNotes, EveryMarkedTableIsComputed) {
    std::set<std::string> known;
    for (const Table& t : tables()) known.insert(t.name);
    const Parsed p = parse(document());
    ASSERT_EQ(p.error, "");
    for (const Found& f : p.found) EXPECT_TRUE(known.count(f.name)) << "no computation for table " << f.name;
}

// The reader of the markers, on markers that do not pair up.
TEST(ModelNotes, MarkersThatDoNotPairUpAreErrors) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"a\n<!-- generated: x -->\n| 1 |\n", "table x has no end marker"},
        {"<!-- end: x -->\n", "line 1: the end of x does not close an open table"},
        {"<!-- generated: x -->\n<!-- generated: y -->\n", "line 2: a table opens inside table x"},
        {"<!-- generated: x -->\n<!-- end: y -->\n", "line 2: the end of y does not close an open table"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.text).error, c.error) << c.text;
    const Parsed good = parse("t\n<!-- generated: x -->\n| 1 |\n| 2 |\n<!-- end: x -->\nu\n");
    ASSERT_EQ(good.error, "");
    ASSERT_EQ(good.found.size(), 1u);
    EXPECT_EQ(good.found[0].name, "x");
    EXPECT_EQ(good.found[0].text, "| 1 |\n| 2 |\n");
}

}  // namespace
}  // namespace kelmora::model_tables
