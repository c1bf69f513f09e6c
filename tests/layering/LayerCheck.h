// The layering check: reads the layer table (cmake/layers.txt), finds the layer of a
// path of the tree, and checks every #include of the files of the layers against it.
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace layering {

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
    // the include names: a path of the tree for a quoted include (found beside the file
    // first), a system header for an angled one; only the wx headers of the angled ones
    // belong to a layer: the wx mirrors'.
    std::optional<std::string> CheckInclude(const std::string& file, const std::string& target, bool angled,
                                            const std::filesystem::path& root = {}) const
    {
        const Layer* from = LayerOf(file);
        if (!from)
            return std::nullopt;
        if (angled) {
            if (target.compare(0, 3, "wx/") == 0 && !from->wx)
                return from->name + " is headless and may not include <" + target + ">";
            return std::nullopt;
        }
        std::string path = target;
        const std::string folder = file.substr(0, file.rfind('/') + 1);
        if (!root.empty() && std::filesystem::exists(root / (folder + target)))
            path = std::filesystem::path(folder + target).lexically_normal().generic_string();
        const Layer* to = LayerOf(path);
        if (!to)
            return "\"" + target + "\" belongs to no layer";
        if (!MayUse(*from, *to))
            return from->name + " may not use " + to->name + " (\"" + target + "\")";
        return std::nullopt;
    }

    // Every fault of the files of the layers under root, as "path:line: fault".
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
                const std::string ext = entry.path().extension().string();
                if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp" && ext != ".inc"))
                    continue;
                const std::string file = entry.path().lexically_relative(root).generic_string();
                std::ifstream in(entry.path());
                std::string line;
                for (int number = 1; std::getline(in, line); ++number) {
                    std::string target;
                    bool angled = false;
                    if (!ParseInclude(line, target, angled))
                        continue;
                    if (auto fault = CheckInclude(file, target, angled, root))
                        faults.push_back(file + ":" + std::to_string(number) + ": " + *fault);
                }
            }
        }
        std::sort(faults.begin(), faults.end());
        faults.erase(std::unique(faults.begin(), faults.end()), faults.end());
        return faults;
    }

    // The target of an #include line, quoted or angled.
    static bool ParseInclude(const std::string& line, std::string& target, bool& angled)
    {
        size_t at = line.find_first_not_of(" \t");
        if (at == std::string::npos || line[at] != '#')
            return false;
        at = line.find_first_not_of(" \t", at + 1);
        if (at == std::string::npos || line.compare(at, 7, "include") != 0)
            return false;
        at = line.find_first_not_of(" \t", at + 7);
        if (at == std::string::npos || (line[at] != '"' && line[at] != '<'))
            return false;
        angled = line[at] == '<';
        const size_t end = line.find(angled ? '>' : '"', at + 1);
        if (end == std::string::npos)
            return false;
        target = line.substr(at + 1, end - at - 1);
        return true;
    }

private:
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

inline std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

} // namespace layering
