// svg-summary FILE: parses an SVG picture as XML (expat) and prints what a
// test checks of it: each text element's text, and each plot group of
// gnuplot (one per curve or series) with its title and the number of move
// and line commands of its paths, and of the points (point symbols placed
// with <use>) it draws. Exit 1, with the parser's message, if the
// file is not well-formed XML with an <svg> root.
#include <expat.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct Group {
    std::string title;
    std::size_t moves = 0, lines = 0, points = 0;
};

struct Summary {
    int depth = 0;
    bool root_is_svg = false;
    int text_depth = -1;  // inside <text> at that depth
    std::string text;
    std::vector<std::string> texts;
    int group_depth = -1;  // inside a plot group at that depth
    bool in_title = false;
    std::vector<Group> groups;
};

const char* attribute(const XML_Char** atts, const char* name) {
    for (int i = 0; atts[i]; i += 2)
        if (std::string(atts[i]) == name) return atts[i + 1];
    return nullptr;
}

void XMLCALL start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto& s = *static_cast<Summary*>(data);
    const std::string element = name;
    if (s.depth == 0) s.root_is_svg = element == "svg";
    ++s.depth;
    if (element == "text" && s.text_depth < 0) {
        s.text_depth = s.depth;
        s.text.clear();
    }
    if (element == "g" && s.group_depth < 0) {
        const char* id = attribute(atts, "id");
        if (id && std::string(id).rfind("gnuplot_plot_", 0) == 0) {
            s.group_depth = s.depth;
            s.groups.emplace_back();
        }
    }
    if (s.group_depth >= 0 && element == "title") s.in_title = true;
    if (s.group_depth >= 0 && element == "use") ++s.groups.back().points;
    if (s.group_depth >= 0 && element == "path") {
        if (const char* d = attribute(atts, "d")) {
            for (const char* p = d; *p; ++p) {
                if (*p == 'M') ++s.groups.back().moves;
                if (*p == 'L') ++s.groups.back().lines;
            }
        }
    }
}

void XMLCALL end(void* data, const XML_Char* name) {
    auto& s = *static_cast<Summary*>(data);
    if (s.text_depth == s.depth) {
        s.texts.push_back(s.text);
        s.text_depth = -1;
    }
    if (s.group_depth == s.depth) s.group_depth = -1;
    if (std::string(name) == "title") s.in_title = false;
    --s.depth;
}

void XMLCALL characters(void* data, const XML_Char* chars, int n) {
    auto& s = *static_cast<Summary*>(data);
    if (s.text_depth >= 0) s.text.append(chars, static_cast<std::size_t>(n));
    if (s.in_title && s.group_depth >= 0) s.groups.back().title.append(chars, static_cast<std::size_t>(n));
}

std::string trimmed(const std::string& t) {
    const auto a = t.find_first_not_of(" \t\n");
    if (a == std::string::npos) return "";
    return t.substr(a, t.find_last_not_of(" \t\n") - a + 1);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: svg-summary FILE\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string xml = buffer.str();
    if (!in) {
        std::fprintf(stderr, "svg-summary: %s: cannot be read\n", argv[1]);
        return 1;
    }
    Summary s;
    XML_Parser parser = XML_ParserCreate(nullptr);
    XML_SetUserData(parser, &s);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, characters);
    const bool ok = XML_Parse(parser, xml.data(), static_cast<int>(xml.size()), 1) == XML_STATUS_OK;
    if (!ok) {
        std::fprintf(stderr, "svg-summary: %s: line %lu: %s\n", argv[1],
                     static_cast<unsigned long>(XML_GetCurrentLineNumber(parser)),
                     XML_ErrorString(XML_GetErrorCode(parser)));
        XML_ParserFree(parser);
        return 1;
    }
    XML_ParserFree(parser);
    if (!s.root_is_svg) {
        std::fprintf(stderr, "svg-summary: %s: the root element is not <svg>\n", argv[1]);
        return 1;
    }
    for (const auto& t : s.texts) std::cout << "text: " << trimmed(t) << '\n';
    for (const auto& g : s.groups)
        std::cout << "curve: " << trimmed(g.title) << '|' << g.moves << '|' << g.lines << '\n';
    for (const auto& g : s.groups) std::cout << "points: " << trimmed(g.title) << '|' << g.points << '\n';
    return 0;
}
