// The tables of docs/model.md that quote the library: every value in them is
// computed here, by calling the exported entry points with packed arrays as
// a host does (the data set's constants are read from the library's data
// set, the reference data from the probe's table). The writer,
// kelmora-model-tables, puts them into the document; the test
// kelmora-test-model-notes recomputes them and compares them, character for
// character, with what the document holds.
//
// In the document a table sits between two marker lines:
//   <!-- generated: NAME -->
//   ...
//   <!-- end: NAME -->
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kelmora::model_tables {

struct Table {
    std::string name;
    std::string text;  // markdown lines, each ending in '\n'
};

// Every table of the document, in the order it holds them.
std::vector<Table> tables();

// A table as the document holds it: the lines between its markers.
struct Found {
    std::string name;
    std::string text;
};

// The marked tables of `document`, in order. A marker without its end, an
// end without its marker, or a marker inside a table is an error: the
// message says which line.
struct Parsed {
    std::vector<Found> found;
    std::string error;  // empty when the markers pair up
};
Parsed parse(const std::string& document);

// `document` with the text of every table replaced by its computed text;
// nothing when a table of tables() has no markers there, or the markers do
// not pair up (`why` says which).
std::optional<std::string> rewrite(const std::string& document, std::string& why);

}  // namespace kelmora::model_tables
