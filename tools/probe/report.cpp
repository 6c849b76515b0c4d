/*
 * Turns one table model into aligned text, CSV or JSON through three writers behind one interface.
 * Callers wrap values in cells, and a writer renders each cell by its kind when the row arrives,
 * so the same cell can come out differently per format. A writer expects begin once, then the
 * rows, then end; begin records which columns the format shows and where their cells sit in a row.
 * Each writer builds its output line in a reused buffer and hands it to the sink at once, so no
 * earlier row can be revised.
 */
#include "report.hpp"

#include <algorithm>

#include "numbers.hpp"

namespace kelmora::probe {

namespace {

Cell of_kind(Cell::Kind kind) {
    Cell c;
    c.kind = kind;
    return c;
}

Cell with_text(Cell::Kind kind, std::string s) {
    Cell c = of_kind(kind);
    c.text = std::move(s);
    return c;
}

}  // namespace

Cell Cell::of_text(std::string s) { return with_text(Kind::Text, std::move(s)); }
// Both integer factories turn the number into decimal digits here, so signed and unsigned 64-bit
// values share one kind without losing range: the largest unsigned value stays
// 18446744073709551615.
Cell Cell::integer(std::int64_t x) { return with_text(Kind::Integer, std::to_string(x)); }
Cell Cell::count(std::uint64_t x) { return with_text(Kind::Integer, std::to_string(x)); }

// Built as a list of one and then relabelled, so that writers show a bare value: JSON gives 5,
// where a list of one gives [5].
Cell Cell::real(double x) {
    Cell c = of_reals(&x, 1);
    c.kind = Kind::Real;
    return c;
}

Cell Cell::boolean(bool b) {
    Cell c = of_kind(Kind::Boolean);
    c.flag = b;
    return c;
}

// Values beyond kMaxOutputs are dropped, because the cell's array has that fixed size. The pointer
// must lead to at least as many doubles as are kept; with a count of 0 nothing is read.
Cell Cell::of_reals(const double* v, std::size_t n) {
    Cell c = of_kind(Kind::Reals);
    c.n = std::min<std::size_t>(n, kMaxOutputs);
    for (std::size_t k = 0; k < c.n; ++k) c.reals[k] = v[k];
    return c;
}

// The number of names decides how many doubles are read from v. The names are cut to the same
// length as the values, so names[k] and reals[k] stay paired when the cap applies.
Cell Cell::named(const std::vector<std::string>& names, const double* v) {
    Cell c = of_reals(v, names.size());
    c.kind = Kind::Named;
    c.names.assign(names.begin(), names.begin() + std::ptrdiff_t(c.n));
    return c;
}

Cell Cell::of_state(const State& s) {
    Cell c = of_kind(Kind::State);
    c.state = s;
    return c;
}

std::string text_fractions(const State& s) {
    std::string out;
    for (std::size_t j = 0; j < s.fractions; ++j) {
        if (j) out += ',';
        append_shortest(out, s.y[j]);
    }
    return out;
}

std::string text_state(const State& s) {
    return "T = " + shortest(s.T) + " K, P = " + shortest(s.P) + ", y = " + text_fractions(s) +
           ", count = " + std::to_string(s.count);
}

namespace {

// --- text ---------------------------------------------------------------

void append_text(std::string& out, const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Empty: out += '-'; break;
    case Cell::Kind::Text:
    case Cell::Kind::Integer: out += c.text; break;
    case Cell::Kind::Boolean: out += c.flag ? "yes" : "no"; break;
    case Cell::Kind::Real:
        // The test comes before formatting because the mark for an output that was not written is
        // itself held in the double, and would otherwise print as a number.
        if (unwritten(c.reals[0])) out += "(not written)";
        else append_shortest(out, c.reals[0]);
        break;
    case Cell::Kind::Reals:
        // An empty list shows the same dash as an empty cell, so its place in the row stays
        // visible.
        if (c.n == 0) out += '-';
        for (std::size_t k = 0; k < c.n; ++k) {
            if (k) out += "  ";
            if (unwritten(c.reals[k])) out += "(not written)";
            else append_shortest(out, c.reals[k]);
        }
        break;
    case Cell::Kind::State: out += text_state(c.state); break;
    case Cell::Kind::Named:
        for (std::size_t k = 0; k < c.n; ++k) {
            if (k) out += ", ";
            out += c.names[k] + ' ';
            append_shortest(out, c.reals[k]);
        }
        break;
    }
}

class TextWriter : public Writer {
public:
    explicit TextWriter(Sink& sink) : sink_(sink) {}

    void begin(const Table& table) override {
        // Untitled columns are left out, so a shown column's position differs from its place in
        // the row. With titles "T", "" and "P" the kept indices are 0 and 2, and row() uses them
        // to pick its cells.
        columns_.clear();
        for (std::size_t k = 0; k < table.columns.size(); ++k)
            if (!table.columns[k].title.empty()) columns_.push_back({k, table.columns[k].width});
        std::string head;
        for (const Field& f : table.head) append_field(head, f);
        // Adds a blank line between head and table, but only when some head field was shown.
        if (!head.empty()) head += '\n';
        sink_.write(head);
        line_.clear();
        bool units = false;
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::size_t start = line_.size();
            line_ += table.columns[columns_[i].index].title;
            units = units || !table.columns[columns_[i].index].unit.empty();
            pad(start, i);
        }
        finish_line();
        // The second header line appears only if a shown column has a unit; columns without one
        // are then padded as blanks to keep the units aligned.
        if (!units) return;
        line_.clear();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::size_t start = line_.size();
            line_ += table.columns[columns_[i].index].unit;
            pad(start, i);
        }
        finish_line();
    }

    void row(const std::vector<Cell>& cells) override {
        line_.clear();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::size_t start = line_.size();
            append_text(line_, cells[columns_[i].index]);
            pad(start, i);
        }
        finish_line();
    }

    void end(const std::vector<Field>& foot) override {
        std::string text;
        for (const Field& f : foot) append_field(text, f);
        // The blank line before the foot depends on there being foot text, so a report without it
        // ends at its last row.
        if (!text.empty()) sink_.write("\n" + text);
    }

private:
    struct Shown {
        std::size_t index, width;
    };

    static void append_field(std::string& out, const Field& f) {
        if (!f.in_text) return;
        if (!f.text.empty()) out += f.text + ": ";
        append_text(out, f.value);
        out += '\n';
    }

    // Pads the cell just written to its column's width and separates it
    // from the next one; the last column is not padded.
    void pad(std::size_t start, std::size_t i) {
        if (i + 1 == columns_.size()) return;
        // With width 8, a cell "300" uses 3, gets 5 blanks and then the 2 that separate columns. A
        // cell wider than its column is not cut: it shifts the rest of that line to the right.
        const std::size_t used = line_.size() - start;
        if (used < columns_[i].width) line_.append(columns_[i].width - used, ' ');
        line_ += "  ";
    }

    // No line ends in blanks.
    void finish_line() {
        while (!line_.empty() && line_.back() == ' ') line_.pop_back();
        line_ += '\n';
        sink_.write(line_);
    }

    Sink& sink_;
    std::vector<Shown> columns_;
    std::string line_;
};

// --- CSV ----------------------------------------------------------------

void append_csv_text(std::string& out, const std::string& s) {
    // Quotes are added only where a comma, quote or line break would split the field. Quotes
    // inside are doubled: a,"b" becomes "a,""b""".
    if (s.find_first_of(",\"\r\n") == std::string::npos) {
        out += s;
        return;
    }
    out += '"';
    for (const char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
}

// A value that was not written leaves its field empty, so a numeric column holds no words.
void append_csv_real(std::string& out, double x) {
    if (!unwritten(x)) append_shortest(out, x);
}

class CsvWriter : public Writer {
public:
    explicit CsvWriter(Sink& sink) : sink_(sink) {}

    void begin(const Table& table) override {
        // Keeps all columns, including those without CSV headers, so that position k in row()
        // matches both the column and its cell. The header count of a column is also the number of
        // fields its cells must fill.
        columns_ = table.columns;
        line_.clear();
        bool first = true;
        for (const Column& c : columns_)
            for (const std::string& name : c.csv) {
                if (!first) line_ += ',';
                first = false;
                append_csv_text(line_, name);
            }
        line_ += '\n';
        sink_.write(line_);
    }

    void row(const std::vector<Cell>& cells) override {
        line_.clear();
        bool first = true;
        for (std::size_t k = 0; k < columns_.size(); ++k) {
            const std::size_t fields = columns_[k].csv.size();
            // Skipped before the separator is written, so a hidden column leaves no stray comma.
            if (fields == 0) continue;
            if (!first) line_ += ',';
            first = false;
            append_cell(cells[k], fields);
        }
        line_ += '\n';
        sink_.write(line_);
    }

    void end(const std::vector<Field>&) override {}

private:
    // A cell fills `fields` CSV fields: a pair one per value, a state five,
    // anything else the first, the rest left empty.
    void append_cell(const Cell& c, std::size_t fields) {
        // Starts at 1 because a cell that writes nothing still stands for one empty field.
        std::size_t used = 1;
        switch (c.kind) {
        case Cell::Kind::Empty: break;
        case Cell::Kind::Text:
        case Cell::Kind::Integer: append_csv_text(line_, c.text); break;
        case Cell::Kind::Boolean: line_ += c.flag ? "true" : "false"; break;
        case Cell::Kind::Real: append_csv_real(line_, c.reals[0]); break;
        case Cell::Kind::Reals:
        case Cell::Kind::Named:  // the values alone: the header names the columns
            for (std::size_t k = 0; k < c.n && k < fields; ++k) {
                if (k) line_ += ',';
                append_csv_real(line_, c.reals[k]);
            }
            // An empty list also counts as one field, for the same reason.
            used = std::max<std::size_t>(c.n, 1);
            break;
        case Cell::Kind::State:
            append_shortest(line_, c.state.T);
            line_ += ',';
            append_shortest(line_, c.state.P);
            line_ += ',';
            for (std::size_t j = 0; j < c.state.fractions; ++j) {
                append_shortest(line_, c.state.y[j]);
                line_ += ',';
            }
            line_ += std::to_string(c.state.count);
            // Temperature, pressure and count make three, plus the fractions: two fractions give
            // the five fields of a state column.
            used = 3 + c.state.fractions;
            break;
        }
        // Fills the row up to the header's field count. An empty cell in a five-field column has
        // used 1, so four commas follow and make five empty fields.
        for (; used < fields; ++used) line_ += ',';
    }

    Sink& sink_;
    std::vector<Column> columns_;
    std::string line_;
};

// --- JSON ---------------------------------------------------------------

void append_json_real(std::string& out, double x) {
    if (unwritten(x)) out += "null";
    else append_json_number(out, x);
}

void append_json(std::string& out, const Cell& c) {
    switch (c.kind) {
    case Cell::Kind::Empty: out += "null"; break;
    case Cell::Kind::Text: append_json_string(out, c.text); break;
    // The digits go in unquoted, which makes them a JSON number.
    case Cell::Kind::Integer: out += c.text; break;
    case Cell::Kind::Boolean: out += c.flag ? "true" : "false"; break;
    case Cell::Kind::Real: append_json_real(out, c.reals[0]); break;
    case Cell::Kind::Reals:
        out += '[';
        for (std::size_t k = 0; k < c.n; ++k) {
            if (k) out += ", ";
            append_json_real(out, c.reals[k]);
        }
        out += ']';
        break;
    case Cell::Kind::State:
        out += "{\"temperature\": ";
        append_json_number(out, c.state.T);
        out += ", \"pressure\": ";
        append_json_number(out, c.state.P);
        out += ", \"composition\": [";
        for (std::size_t j = 0; j < c.state.fractions; ++j) {
            if (j) out += ", ";
            append_json_number(out, c.state.y[j]);
        }
        out += "], \"count\": " + std::to_string(c.state.count) + "}";
        break;
    case Cell::Kind::Named:
        out += '{';
        for (std::size_t k = 0; k < c.n; ++k) {
            if (k) out += ", ";
            append_json_string(out, c.names[k]);
            out += ": ";
            append_json_real(out, c.reals[k]);
        }
        out += '}';
        break;
    }
}

// The object opened by begin stays open while rows stream, so the output is valid JSON only once
// end has run. Two counters carry the comma state between calls: one for members of the outer
// object, one for rows.
class JsonWriter : public Writer {
public:
    explicit JsonWriter(Sink& sink) : sink_(sink) {}

    void begin(const Table& table) override {
        // Kept because row and end must match the bracket that begin opens.
        layout_ = table.json_rows;
        columns_.clear();
        for (std::size_t k = 0; k < table.columns.size(); ++k)
            if (!table.columns[k].json.empty()) columns_.push_back({k, table.columns[k].json});
        std::string text = "{";
        members_ = 0;
        for (const Field& f : table.head) append_member(text, f);
        if (layout_ == JsonRows::Arrays) {
            // The counter's old value tells whether a member came before, and the same step counts
            // this one. The rows member is always counted, so foot fields written later always
            // start with a comma.
            text += members_++ ? ", " : "";
            text += "\"columns\": [";
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (i) text += ", ";
                append_json_string(text, columns_[i].name);
            }
            text += ']';
        }
        text += members_++ ? ", " : "";
        append_json_string(text, table.rows_key);
        text += layout_ == JsonRows::Keyed ? ": {" : ": [";
        rows_ = 0;
        sink_.write(text);
    }

    void row(const std::vector<Cell>& cells) override {
        // The separator goes in front of a row, not after it, since a streaming writer cannot know
        // which row is the last.
        line_ = rows_++ ? ",\n  " : "\n  ";
        switch (layout_) {
        case JsonRows::Arrays:
            line_ += '[';
            for (std::size_t i = 0; i < columns_.size(); ++i) {
                if (i) line_ += ", ";
                append_json(line_, cells[columns_[i].index]);
            }
            line_ += ']';
            break;
        case JsonRows::Keyed: {
            // The first JSON column supplies the key and needs a Text cell, as other kinds yield
            // an empty key. at() throws if the table has no JSON column.
            const Cell& key = cells[columns_.at(0).index];
            append_json_string(line_, key.kind == Cell::Kind::Text ? key.text : std::string());
            line_ += ": ";
            // With one column besides the key, its value stands alone, as in "a": 5. With more,
            // they form an object that starts after the key column, as in "a": {"x": 5, "y": 6}.
            if (columns_.size() == 2) append_json(line_, cells[columns_[1].index]);
            else append_object(cells, 1);
            break;
        }
        case JsonRows::Objects: append_object(cells, 0); break;
        }
        sink_.write(line_);
    }

    void end(const std::vector<Field>& foot) override {
        // Without rows the closing bracket follows the opening one directly.
        std::string text = rows_ ? "\n" : "";
        text += layout_ == JsonRows::Keyed ? '}' : ']';
        for (const Field& f : foot) append_member(text, f);
        text += "}\n";
        sink_.write(text);
    }

private:
    struct Shown {
        std::size_t index;
        std::string name;
    };

    void append_member(std::string& out, const Field& f) {
        // Returns before the counter changes, so a text-only field causes no comma.
        if (f.json.empty()) return;
        if (members_++) out += ", ";
        append_json_string(out, f.json);
        out += ": ";
        append_json(out, f.value);
    }

    // Separators are judged against the starting index, not 0, so an object that skips the key
    // column does not open with a comma.
    void append_object(const std::vector<Cell>& cells, std::size_t from) {
        line_ += '{';
        for (std::size_t i = from; i < columns_.size(); ++i) {
            if (i > from) line_ += ", ";
            append_json_string(line_, columns_[i].name);
            line_ += ": ";
            append_json(line_, cells[columns_[i].index]);
        }
        line_ += '}';
    }

    Sink& sink_;
    JsonRows layout_ = JsonRows::Arrays;
    std::vector<Shown> columns_;
    std::size_t members_ = 0;
    std::size_t rows_ = 0;
    std::string line_;
};

}  // namespace

// The writer keeps a reference to the sink, which must outlive it. Any format other than CSV and
// JSON falls through to text.
std::unique_ptr<Writer> make_writer(Format format, Sink& sink) {
    switch (format) {
    case Format::Csv: return std::make_unique<CsvWriter>(sink);
    case Format::Json: return std::make_unique<JsonWriter>(sink);
    case Format::Text: break;
    }
    return std::make_unique<TextWriter>(sink);
}

// Begins the table itself, so callers go straight to filling rows. The row has a cell for every
// column, hidden ones included, and starts out empty. Writing does not clear it: a cell that is
// not set again repeats its last value in the next row.
TableOutput begin_table(Format format, Sink& sink, const Table& table) {
    TableOutput t{make_writer(format, sink), std::vector<Cell>(table.columns.size())};
    t.writer->begin(table);
    return t;
}

}  // namespace kelmora::probe
