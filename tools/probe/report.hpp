// The probe's reports: one table model, written by one writer per format.
// A report is a head (fields such as the library's path), a table of rows
// streamed one at a time, and a foot (a verdict). The writers format each
// value once and write each row as soon as it is given, so that a report
// of any length takes the memory of one row.
//
//   text  head lines "title: value", the table in columns of fixed width,
//         the foot lines
//   CSV   the table alone, one header line
//   JSON  one object: the head's members, the rows under one member, the
//         foot's members; one row per line
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli.hpp"
#include "entries.hpp"
#include "output.hpp"

namespace kelmora::probe {

// One value of a report.
struct Cell {
    enum class Kind { Empty, Text, Real, Integer, Boolean, Reals, State, Named };
    Kind kind = Kind::Empty;
    std::string text;        // Text; Integer as its decimal digits
    double reals[kMaxOutputs] = {};  // Real: reals[0]; Reals, Named: the first n
    std::size_t n = 0;
    bool flag = false;       // Boolean
    State state;             // State
    std::vector<std::string> names;  // Named: the name of each of the n reals

    static Cell empty() { return {}; }
    static Cell of_text(std::string s);
    static Cell real(double x);
    static Cell integer(std::int64_t x);
    static Cell count(std::uint64_t x);
    static Cell boolean(bool b);
    // Up to kMaxOutputs doubles, in that order.
    static Cell of_reals(const double* v, std::size_t n);
    // Doubles by name: text "name value, ...", JSON {"name": value, ...}.
    static Cell named(const std::vector<std::string>& names, const double* v);
    static Cell of_state(const State& s);
};

// A column of the table, and how each format shows it.
struct Column {
    std::string title;              // text header; the column is left out of text if empty
    std::size_t width = 0;          // text: padded to this width
    std::vector<std::string> csv;   // CSV headers (two for a pair, five for a state); none: left out
    std::string json;               // JSON member name; left out of JSON if empty
    std::string unit = {};          // text: a second header line of units, if any column has one
};

// A head or foot field.
struct Field {
    std::string json;  // JSON member name, or empty: text only
    std::string text;  // text: "text: value", or the value alone if empty
    Cell value;
    bool in_text = true;
};

enum class JsonRows {
    Arrays,   // "columns": [names], rows_key: [[cells], ...]
    Keyed,    // rows_key: {first cell: the other cell, or an object of the others, ...}
    Objects,  // rows_key: [{name: cell, ...}, ...]
};

struct Table {
    std::vector<Field> head;
    std::vector<Column> columns;
    std::string rows_key = "rows";
    JsonRows json_rows = JsonRows::Arrays;
};

class Writer {
public:
    virtual ~Writer() = default;
    virtual void begin(const Table& table) = 0;
    // One cell per column of the table.
    virtual void row(const std::vector<Cell>& cells) = 0;
    virtual void end(const std::vector<Field>& foot) = 0;
};

std::unique_ptr<Writer> make_writer(Format format, Sink& sink);

// A table being written: its writer, which has begun the table, and one row
// of cells (as many as the table has columns) to fill and write, row by row.
struct TableOutput {
    std::unique_ptr<Writer> writer;
    std::vector<Cell> row;

    void write_row() { writer->row(row); }
    void end(const std::vector<Field>& foot) { writer->end(foot); }
};

TableOutput begin_table(Format format, Sink& sink, const Table& table);

// "T = 300 K, P = 5, y = 0.75,0.25, count = 2"
std::string text_state(const State& s);
// "0.75,0.25": the state's mole fractions
std::string text_fractions(const State& s);

}  // namespace kelmora::probe
