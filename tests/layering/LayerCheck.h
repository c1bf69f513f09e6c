// The layering check: reads the layer table (cmake/layers.txt), finds the layer of a
// path of the tree, and checks every #include of the files of the layers against it.
// Includes are read strictly, as the compiler would, so that no spelling slips past:
// a check that a slip can pass is worse than none, as it is trusted.
#pragma once

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layering {

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// Whether a file holds C or C++ the compiler may read: sources, headers of any spelling
// and the fragments other files include.
inline bool IsSourceFile(const std::filesystem::path& path)
{
    static const std::set<std::string> extensions{".c",   ".cc",  ".cpp", ".cxx", ".c++", ".h",   ".hh",
                                                  ".hpp", ".hxx", ".h++", ".inc", ".inl", ".ipp", ".tpp",
                                                  ".tcc", ".ixx", ".cppm", ".def"};
    std::string ext = path.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return extensions.count(ext) > 0;
}

// One #include of a file.
struct Include {
    int line = 0;          // where its directive starts
    std::string target;    // the header it names, or the words of a computed include
    bool angled = false;   // <...>
    bool computed = false; // names a macro or anything but one header
};

// Whether a line (comments gone) is an include directive; rest is what follows the
// keyword, blanks trimmed.
inline bool IsIncludeDirective(const std::string& line, std::string& rest)
{
    const char* blanks = " \t";
    size_t at = line.find_first_not_of(blanks);
    if (at == std::string::npos)
        return false;
    if (line[at] == '#')
        at += 1;
    else if (line.compare(at, 2, "%:") == 0)
        at += 2;
    else
        return false;
    at = line.find_first_not_of(blanks, at);
    if (at == std::string::npos)
        return false;
    size_t end = at;
    while (end < line.size() && (std::isalnum(static_cast<unsigned char>(line[end])) || line[end] == '_'))
        ++end;
    const std::string keyword = line.substr(at, end - at);
    if (keyword != "include" && keyword != "include_next" && keyword != "import")
        return false;
    const size_t first = line.find_first_not_of(blanks, end);
    const size_t last = line.find_last_not_of(blanks);
    rest = first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
    return true;
}

// The #include directives of a source text, read as the compiler reads them: continued
// lines joined and comments gone before directives are looked for, so a comment or a
// backslash inside a directive hides nothing, and an include inside a comment or a
// string is none. #include_next and #import count as includes; "%:" as "#".
inline std::vector<Include> ScanIncludes(const std::string& source)
{
    // Continued lines joined; each kept character remembers its line.
    std::string text;
    std::vector<int> lineOf;
    int line = 1;
    for (size_t i = 0; i < source.size(); ++i) {
        const char c = source[i];
        if (c == '\r')
            continue;
        if (c == '\\') {
            size_t next = i + 1;
            while (next < source.size() && source[next] == '\r')
                ++next;
            if (next < source.size() && source[next] == '\n') {
                i = next;
                ++line;
                continue;
            }
        }
        text += c;
        lineOf.push_back(line);
        if (c == '\n')
            ++line;
    }

    // Comments replaced by one space (a comment over several lines does not end a
    // directive); literals and header names kept whole.
    std::string clean;
    std::vector<int> cleanLine;
    size_t lineStart = 0; // in clean
    auto keep = [&](size_t i) {
        clean += text[i];
        cleanLine.push_back(lineOf[i]);
        if (text[i] == '\n')
            lineStart = clean.size();
    };
    auto isWord = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    std::string rest;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        const char next = i + 1 < text.size() ? text[i + 1] : '\0';
        if (c == '/' && next == '/') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            clean += ' ';
            cleanLine.push_back(lineOf[i - 1]);
            continue;
        }
        if (c == '/' && next == '*') {
            const size_t end = text.find("*/", i + 2);
            const size_t at = i;
            i = end == std::string::npos ? text.size() : end + 2;
            clean += ' ';
            cleanLine.push_back(lineOf[at]);
            continue;
        }
        if (c == '<' && IsIncludeDirective(clean.substr(lineStart), rest) && rest.empty()) {
            while (i < text.size() && text[i] != '>' && text[i] != '\n')
                keep(i++);
            continue;
        }
        if (c == '"' && i > 0 && text[i - 1] == 'R') {
            // A raw string: nothing inside it is a comment or an escape.
            const size_t open = text.find('(', i);
            if (open != std::string::npos) {
                const std::string close = ")" + text.substr(i + 1, open - i - 1) + "\"";
                const size_t end = text.find(close, open);
                const size_t stop = end == std::string::npos ? text.size() : end + close.size();
                for (; i < stop; ++i) {
                    // Its lines are not lines of the program: only their count is kept.
                    clean += text[i] == '\n' ? '\n' : ' ';
                    cleanLine.push_back(lineOf[i]);
                    if (text[i] == '\n')
                        lineStart = clean.size();
                }
                continue;
            }
        }
        const bool digitSeparator = c == '\'' && i > 0 && isWord(text[i - 1]) && isWord(next);
        if ((c == '"' || c == '\'') && !digitSeparator) {
            keep(i++);
            while (i < text.size() && text[i] != c && text[i] != '\n') {
                if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] != '\n')
                    keep(i++);
                keep(i++);
            }
            if (i < text.size() && text[i] == c)
                keep(i++);
            continue;
        }
        keep(i++);
    }

    std::vector<Include> includes;
    size_t begin = 0;
    while (begin < clean.size()) {
        size_t end = clean.find('\n', begin);
        if (end == std::string::npos)
            end = clean.size();
        if (IsIncludeDirective(clean.substr(begin, end - begin), rest)) {
            Include include;
            include.line = cleanLine[begin];
            const char open = rest.empty() ? '\0' : rest[0];
            const size_t close = open == '"' ? rest.find('"', 1) : open == '<' ? rest.find('>', 1) : std::string::npos;
            if (close != std::string::npos) {
                include.target = rest.substr(1, close - 1);
                include.angled = open == '<';
            } else {
                include.target = rest;
                include.computed = true;
            }
            includes.push_back(include);
        }
        begin = end + 1;
    }
    return includes;
}

struct Layer {
    std::string name;
    std::vector<std::string> dirs;
    std::vector<std::string> uses;
    bool wx = false; // holds the wx/ folders beneath dirs
};

class LayerTable {
public:
    // Reads the table's text; problems (a line that cannot be read, a use of a layer not
    // on an earlier line) go to errors.
    static LayerTable Parse(const std::string& text, std::vector<std::string>& errors)
    {
        LayerTable table;
        std::istringstream in(text);
        std::string line;
        for (int number = 1; std::getline(in, line); ++number) {
            line = line.substr(0, line.find('#'));
            const size_t colon = line.find(':');
            std::vector<std::string> left = Words(line.substr(0, colon));
            if (left.empty() && colon == std::string::npos)
                continue;
            if (colon == std::string::npos || left.size() < 2) {
                errors.push_back("line " + std::to_string(number) + ": cannot be read");
                continue;
            }
            Layer layer;
            layer.name = left[0];
            layer.wx = layer.name.size() > 3 && layer.name.compare(layer.name.size() - 3, 3, ".wx") == 0;
            layer.dirs.assign(left.begin() + 1, left.end());
            layer.uses = Words(line.substr(colon + 1));
            for (const std::string& use : layer.uses)
                if (!table.Find(use))
                    errors.push_back(layer.name + " uses " + use + ", which is not on an earlier line");
            if (table.Find(layer.name))
                errors.push_back(layer.name + " is declared twice");
            table.m_layers.push_back(std::move(layer));
        }
        return table;
    }

    const std::vector<Layer>& Layers() const { return m_layers; }

    const Layer* Find(const std::string& name) const
    {
        for (const Layer& l : m_layers)
            if (l.name == name)
                return &l;
        return nullptr;
    }

    // The layer a path of the tree (relative to its root, '/'-separated) belongs to: the
    // one of the longest folder that holds it and agrees with it on being under a wx/
    // folder. Null for a path outside every layer.
    const Layer* LayerOf(const std::string& path) const
    {
        const Layer* best = nullptr;
        size_t bestLength = 0;
        for (const Layer& l : m_layers)
            for (const std::string& dir : l.dirs) {
                if (path.size() <= dir.size() || path.compare(0, dir.size(), dir) != 0 || path[dir.size()] != '/')
                    continue;
                const std::string rest = path.substr(dir.size());
                const bool underWx = rest.find("/wx/") != std::string::npos;
                if (underWx == l.wx && dir.size() >= bestLength) {
                    best = &l;
                    bestLength = dir.size();
                }
            }
        return best;
    }

    // Whether files of layer from may include files of layer to.
    bool MayUse(const Layer& from, const Layer& to) const
    {
        std::set<std::string> seen;
        std::vector<std::string> open{from.name};
        while (!open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            if (name == to.name)
                return true;
            if (!seen.insert(name).second)
                continue;
            if (const Layer* l = Find(name))
                open.insert(open.end(), l->uses.begin(), l->uses.end());
        }
        return false;
    }

    // The fault of one include of a file, or nothing when it is allowed. target is what
    // the include names. A quoted one is found beside the file first, then from the root;
    // an angled one from the root when it starts with a folder of the tree, otherwise it
    // is a system header, and of those only the wx headers belong to a layer: the wx
    // mirrors'. With root given, a target that exists there is followed through symlinks
    // to the file it really is.
    std::optional<std::string> CheckInclude(const std::string& file, const Include& include,
                                            const std::filesystem::path& root = {}) const
    {
        const Layer* from = LayerOf(file);
        if (!from)
            return std::nullopt;
        const std::string& target = include.target;
        if (include.computed)
            return "#include " + target + " names no header the check can follow; name the file";
        if (include.angled) {
            if (target.compare(0, 3, "wx/") == 0 && !from->wx)
                return from->name + " is headless and may not include <" + target + ">";
            if (!IsTreeFolder(target.substr(0, target.find('/'))))
                return std::nullopt;
        }
        const std::string shown = include.angled ? "<" + target + ">" : "\"" + target + "\"";
        if (target.empty() || target[0] == '/' || target.find('\\') != std::string::npos)
            return shown + " is not a path from the root of the tree";
        for (const auto& part : std::filesystem::path(target))
            if (part == "..")
                return shown + " climbs with \"..\"; name the file from the root of the tree";
        std::string path = target;
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        if (!include.angled && !root.empty() && std::filesystem::exists(root / (folder + target)))
            path = folder + target;
        path = std::filesystem::path(path).lexically_normal().generic_string();
        if (!root.empty() && std::filesystem::exists(root / path)) {
            std::error_code error;
            const auto real = std::filesystem::canonical(root / path, error)
                                  .lexically_relative(std::filesystem::canonical(root, error));
            if (error || real.empty() || *real.begin() == "..")
                return shown + " leads out of the tree";
            path = real.generic_string();
        }
        const Layer* to = LayerOf(path);
        if (!to)
            return shown + " belongs to no layer";
        if (!MayUse(*from, *to))
            return from->name + " may not use " + to->name + " (" + shown + ")";
        return std::nullopt;
    }

    std::optional<std::string> CheckInclude(const std::string& file, const std::string& target, bool angled,
                                            const std::filesystem::path& root = {}) const
    {
        return CheckInclude(file, Include{0, target, angled, false}, root);
    }

    // Every fault of the files of the layers under root, as "path:line: fault". Every
    // source file is read, whatever its extension; symlinked folders are not walked (the
    // build does not compile through them either), but an include through one is
    // followed to the file it reaches.
    std::vector<std::string> CheckTree(const std::filesystem::path& root) const
    {
        std::vector<std::string> faults;
        std::set<std::string> dirs;
        for (const Layer& l : m_layers)
            dirs.insert(l.dirs.begin(), l.dirs.end());
        for (const std::string& dir : dirs) {
            if (!std::filesystem::is_directory(root / dir))
                continue;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root / dir)) {
                if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
                    continue;
                const std::string file = entry.path().lexically_relative(root).generic_string();
                for (const Include& include : ScanIncludes(ReadFile(entry.path())))
                    if (auto fault = CheckInclude(file, include, root))
                        faults.push_back(file + ":" + std::to_string(include.line) + ": " + *fault);
            }
        }
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        return faults;
    }

private:
    bool IsTreeFolder(const std::string& name) const
    {
        for (const Layer& l : m_layers)
            for (const std::string& dir : l.dirs)
                if (dir.substr(0, dir.find('/')) == name)
                    return true;
        return false;
    }

    static std::vector<std::string> Words(const std::string& text)
    {
        std::istringstream in(text);
        std::vector<std::string> words;
        for (std::string w; in >> w;)
            words.push_back(w);
        return words;
    }

    std::vector<Layer> m_layers;
};

// The include graph between the folders of a part of the tree: a folder is a top
// folder's file or first subfolder (shell/frame), and a wx/ folder beneath that one is a
// folder of its own (views/tables/wx), as it is a layer of its own.
using FolderGraph = std::map<std::string, std::map<std::string, int>>; // from -> to -> includes

inline std::string FolderOf(const std::string& path)
{
    std::vector<std::string> parts;
    for (const auto& part : std::filesystem::path(path))
        parts.push_back(part.generic_string());
    std::string folder = parts[0];
    if (parts.size() > 2)
        folder += "/" + parts[1];
    if (parts.size() > 3 && parts[2] == "wx")
        folder += "/wx";
    return folder;
}

// The graph of the files under tops: each include of one of them that names a file of
// another of their folders (from the root or beside the file) is an edge.
inline FolderGraph ReadFolderGraph(const std::filesystem::path& root, const std::vector<std::string>& tops)
{
    FolderGraph graph;
    const auto inTops = [&](const std::string& path) {
        return std::any_of(tops.begin(), tops.end(), [&](const std::string& top) {
            return path.size() > top.size() && path.compare(0, top.size(), top) == 0 && path[top.size()] == '/';
        });
    };
    for (const std::string& top : tops) {
        if (!std::filesystem::is_directory(root / top))
            continue;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root / top)) {
            if (!entry.is_regular_file() || !IsSourceFile(entry.path()))
                continue;
            const std::string file = entry.path().lexically_relative(root).generic_string();
            const std::string from = FolderOf(file);
            graph[from];
            for (const Include& include : ScanIncludes(ReadFile(entry.path()))) {
                std::string target = include.target;
                const std::string beside = file.substr(0, file.rfind('/') + 1) + target;
                if (!include.angled && std::filesystem::exists(root / beside))
                    target = beside;
                target = std::filesystem::path(target).lexically_normal().generic_string();
                if (include.computed || !inTops(target) || !std::filesystem::exists(root / target))
                    continue;
                const std::string to = FolderOf(target);
                if (to != from)
                    ++graph[from][to];
            }
        }
    }
    return graph;
}

// The circles of a graph: each set of two or more folders that all reach each other,
// as their names in order, one space apart.
inline std::vector<std::string> Circles(const FolderGraph& graph)
{
    std::map<std::string, std::set<std::string>> reach;
    for (const auto& [from, edges] : graph) {
        std::set<std::string>& seen = reach[from];
        std::vector<std::string> open;
        for (const auto& edge : edges)
            open.push_back(edge.first);
        while (!open.empty()) {
            const std::string name = open.back();
            open.pop_back();
            if (!seen.insert(name).second)
                continue;
            if (auto it = graph.find(name); it != graph.end())
                for (const auto& edge : it->second)
                    open.push_back(edge.first);
        }
    }
    std::vector<std::string> circles;
    std::set<std::string> placed;
    for (const auto& [from, reached] : reach) {
        if (placed.count(from) || !reached.count(from))
            continue;
        std::string circle = from;
        for (const std::string& other : reached)
            if (other != from && reach[other].count(from)) {
                circle += " " + other;
                placed.insert(other);
            }
        placed.insert(from);
        circles.push_back(circle);
    }
    return circles;
}

} // namespace layering
