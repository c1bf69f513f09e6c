// The layering of the tree: the one table of layers is sound and covers every source
// folder, every #include of the tree keeps to it, and includes that break it are caught.
#include "LayerCheck.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iostream>

using namespace layering;

namespace {

// Tests that use this path read the real source tree while they run, so their result follows the
// files on disk; the tests with a TempDir plant their own files and take only the layer table from
// here.
const std::filesystem::path kRoot = CORVANE_SOURCE_DIR;

// Parses the table anew on each call. Errors are reported with EXPECT, so the calling test goes on
// with whatever layers could be read. The small planted trees are judged by this table too, so
// renaming a layer such as kernel or ui in cmake/layers.txt changes the fault texts those tests
// expect.
LayerTable TreeTable()
{
    std::vector<std::string> errors;
    LayerTable table = LayerTable::Parse(ReadFile(kRoot / "cmake/layers.txt"), errors);
    EXPECT_TRUE(errors.empty()) << testing::PrintToString(errors);
    return table;
}

std::string Lines(const std::vector<std::string>& lines)
{
    std::string out;
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

// A file of a small tree, with its folders.
void Write(const std::filesystem::path& root, const std::string& path, const std::string& text)
{
    // An ofstream creates a file but not its folders, so these come first; folders that already
    // exist are no error.
    std::filesystem::create_directories((root / path).parent_path());
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before a check reads it.
    std::ofstream(root / path) << text;
}

// Complements the tree check, which walks only the folders the table names: a new top folder that
// no layer lists would go unread there, and is caught here by walking the root itself.
TEST(Layering, TheTableCoversEverySourceFolder)
{
    const LayerTable table = TreeTable();
    // ReadFile gives an empty string for a file it cannot open, and empty text parses to no layers
    // and no errors. This lower bound makes that case fail.
    EXPECT_GE(table.Layers().size(), 8u);
    // Folders outside the layers, which may use any layer.
    const std::set<std::string> outside{"tests", "bench", "fuzz", "cmake", "tools", "build"};
    for (const auto& entry : std::filesystem::directory_iterator(kRoot)) {
        const std::string name = entry.path().filename().string();
        // Names are compared whole and only at the top level: a folder named build is skipped, but
        // one named build2 is walked and its sources need a layer. Files lying directly in the
        // root are passed over as well.
        if (!entry.is_directory() || name[0] == '.' || outside.count(name))
            continue;
        for (const auto& file : std::filesystem::recursive_directory_iterator(entry.path())) {
            if (!IsSourceFile(file.path()))
                continue;
            const std::string path = file.path().lexically_relative(kRoot).generic_string();
            // A source under a wx/ folder counts as covered only when a layer whose name ends in
            // .wx holds a folder above that wx/; the plain layer of the same folder does not match
            // it.
            EXPECT_NE(table.LayerOf(path), nullptr) << path << " belongs to no layer";
        }
    }
}

TEST(Layering, EveryIncludeOfTheTreeKeepsToTheTable)
{
    const std::vector<std::string> faults = TreeTable().CheckTree(kRoot);
    EXPECT_TRUE(faults.empty()) << Lines(faults);
}

// Pins the direction of the layers with pairs of paths. Only the folders matter to the verdict, so
// the files named need not exist.
TEST(Layering, IncludesAgainstTheTableAreRefused)
{
    const LayerTable table = TreeTable();
    struct Case {
        const char* file;
        const char* include;
        bool angled;
        bool allowed;
    } cases[] = {
        {"kernel/data/KernelData.cpp", "ui/AdminMessageBox.h", false, false}, // upwards
        {"kernel/data/KernelData.cpp", "kernel/KernelPrompt.h", false, true},
        {"kernel/data/KernelData.cpp", "platform/ByteIO.h", false, true},    // below, through infra
        {"infra/Trace.cpp", "kernel/tables/DataSet.h", false, false},
        {"res/StringTable.cpp", "infra/Trace.h", false, false},
        {"platform/Registry.cpp", "res/StringTable.h", false, false},
        {"ui/Dialog.cpp", "kernel/KernelPrompt.h", false, true},
        {"ui/Dialog.cpp", "ui/wx/WxText.h", false, false},                   // a mirror is above its layer
        {"ui/Dialog.cpp", "shell/KernelLoginDlg.h", false, false},
        {"ui/wx/WxText.cpp", "ui/Dialog.h", false, true},
        {"ui/wx/WxText.cpp", "shell/KernelLoginDlg.h", false, false},        // the mirror of a lower layer
        {"shell/wx/LoginFrame.cpp", "ui/wx/WxText.h", false, true},
        {"pages/nodes/wx/NodePage.cpp", "pages/nodes/NodePage.h", false, true},
        {"pages/nodes/NodePage.cpp", "pages/nodes/wx/NodePage.h", false, false},
        {"shell/KernelLoginDlg.cpp", "verbosa/VerbosaApp.h", false, false},
        {"simkernel/SimKernel.cpp", "kernel/tables/DataSet.h", false, true},
        {"simkernel/SimKernel.cpp", "ui/Dialog.h", false, false},
        {"verbosa/VerbosaApp.cpp", "simkernel/SimKernel.h", false, false},
        {"kernel/data/KernelData.cpp", "tests/support/TestEnv.h", false, false}, // outside every layer
        {"kernel/data/KernelData.cpp", "wx/string.h", true, false},
        {"ui/wx/WxText.cpp", "wx/string.h", true, true},
        {"kernel/data/KernelData.cpp", "vector", true, true},
        {"tests/kernel/LookupTest.cpp", "ui/Dialog.h", false, true},            // outside: not checked
    };
    for (const Case& c : cases) {
        // Without a root nothing is looked up on disk: a quoted target is taken from the root of
        // the tree, not from beside the file, and no symlink is followed.
        auto fault = table.CheckInclude(c.file, c.include, c.angled);
        EXPECT_EQ(!fault, c.allowed) << c.file << " includes " << c.include << ": " << fault.value_or("allowed");
    }
}

// A tree with one wrong include fails the check at that line; includes beside the file
// are found there.
TEST(Layering, AWrongIncludeInATreeFailsTheCheck)
{
    corvane::test::TempDir dir;
    const std::filesystem::path root = dir.path();
    Write(root, "kernel/data/Near.h", "#pragma once\n");
    // Near.h is named once from the root and once from beside the file, and both resolve to
    // kernel/data/Near.h. Missing.h exists in neither place, so it stays a bare name without a
    // folder, which no layer can hold.
    Write(root, "kernel/data/Rules.cpp", "#include \"kernel/data/Near.h\"\n#include \"Near.h\"\n#include <vector>\n"
                                          "  #  include \"ui/AdminMessageBox.h\"\n#include \"Missing.h\"\n");
    // An include downwards from ui to kernel, which must add nothing to the list of faults.
    Write(root, "ui/Box.cpp", "#include \"kernel/data/Near.h\"\n");
    const std::vector<std::string> faults = TreeTable().CheckTree(root);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "kernel/data/Rules.cpp:4: kernel may not use ui (\"ui/AdminMessageBox.h\")",
                          "kernel/data/Rules.cpp:5: \"Missing.h\" belongs to no layer",
                      }));
}

// Every way of writing an upward include that a line-by-line reading let through: each
// planted alone in a small tree beside a header of ui/, and each refused at its line.
TEST(Layering, SlipsThatHideAnIncludeAreRefused)
{
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* fault; // the one fault of the tree
    } cases[] = {
        {"an angled include of a tree folder", "kernel/data/Rules.cpp", "#include <vector>\n#include <ui/Grid.h>\n",
         "kernel/data/Rules.cpp:2: kernel may not use ui (<ui/Grid.h>)"},
        {"a path that climbs out of its layer", "kernel/data/Rules.cpp", "#include \"kernel/../ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: \"kernel/../ui/Grid.h\" climbs with \"..\"; name the file from the root of the tree"},
        {"a macro include", "kernel/data/Rules.cpp", "#define GRID \"ui/Grid.h\"\n#include GRID\n",
         "kernel/data/Rules.cpp:2: #include GRID names no header the check can follow; name the file"},
        {"a comment inside the directive", "kernel/data/Rules.cpp", "#include /* the grid */ \"ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (\"ui/Grid.h\")"},
        {"a comment over lines inside the directive", "kernel/data/Rules.cpp", "\n# /* the\n grid */ include <ui/Grid.h>\n",
         "kernel/data/Rules.cpp:2: kernel may not use ui (<ui/Grid.h>)"},
        {"a continued line", "kernel/data/Rules.cpp", "int a;\n#include \\\n  \"ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:2: kernel may not use ui (\"ui/Grid.h\")"},
        {"a continued keyword", "kernel/data/Rules.cpp", "#inc\\\nlude \"ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (\"ui/Grid.h\")"},
        {"a .hpp header", "kernel/data/Rules.hpp", "#pragma once\n#include \"ui/Grid.h\"\n",
         "kernel/data/Rules.hpp:2: kernel may not use ui (\"ui/Grid.h\")"},
        {"a .cc source", "kernel/data/Rules.cc", "#include \"ui/Grid.h\"\n",
         "kernel/data/Rules.cc:1: kernel may not use ui (\"ui/Grid.h\")"},
        {"a symlinked folder", "kernel/data/Rules.cpp", "#include \"kernel/view/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (\"kernel/view/Grid.h\")"},
        {"a symlinked folder beside the file", "kernel/Rules.cpp", "#include \"view/Grid.h\"\n",
         "kernel/Rules.cpp:1: kernel may not use ui (\"view/Grid.h\")"},
        {"an unnormalised path", "kernel/data/Rules.cpp", "#include \"./ui//Grid.h\"\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (\"./ui//Grid.h\")"},
        {"include_next", "kernel/data/Rules.cpp", "#include_next <ui/Grid.h>\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (<ui/Grid.h>)"},
        {"a digraph", "kernel/data/Rules.cpp", "%:include \"ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: kernel may not use ui (\"ui/Grid.h\")"},
        {"an absolute path", "kernel/data/Rules.cpp", "#include \"/usr/include/ui/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: \"/usr/include/ui/Grid.h\" is not a path from the root of the tree"},
        {"a symlink out of the tree", "kernel/data/Rules.cpp", "#include \"kernel/outside/Grid.h\"\n",
         "kernel/data/Rules.cpp:1: \"kernel/outside/Grid.h\" leads out of the tree"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        corvane::test::TempDir dir;
        // The root is one level below the temporary folder, so that elsewhere can stand beside the
        // tree and outside it.
        const std::filesystem::path root = std::filesystem::path(dir.path()) / "tree";
        Write(root, "ui/Grid.h", "#pragma once\n#include \"kernel/KernelPrompt.h\"\n");
        Write(root, "kernel/KernelPrompt.h", "#pragma once\n");
        // A relative link is resolved from the folder that holds it: from kernel, ../ui is the
        // tree's ui. The kernel folder must exist by now, which writing KernelPrompt.h has seen
        // to. An include of kernel/view/Grid.h therefore ends at ui/Grid.h, while the fault still
        // shows it as written.
        std::filesystem::create_directory_symlink("../ui", root / "kernel/view");
        std::filesystem::create_directories(std::filesystem::path(dir.path()) / "elsewhere");
        std::ofstream(std::filesystem::path(dir.path()) / "elsewhere/Grid.h") << "#pragma once\n";
        // Two steps up from tree/kernel is the temporary folder, so the link reaches elsewhere.
        // Seen from the root, the real path of its Grid.h begins with "..", which is how the check
        // knows that it left the tree.
        std::filesystem::create_directory_symlink("../../elsewhere", root / "kernel/outside");
        Write(root, c.file, c.text);
        // Comparing the whole list also proves that the links and the header in ui add no fault of
        // their own.
        EXPECT_EQ(TreeTable().CheckTree(root), (std::vector<std::string>{c.fault}));
    }
}

// What only looks like an include is none, and the same spellings downwards are allowed.
TEST(Layering, OnlyRealIncludesAreRead)
{
    corvane::test::TempDir dir;
    const std::filesystem::path root = dir.path();
    Write(root, "kernel/KernelPrompt.h", "#pragma once\n");
    Write(root, "kernel/data/Quiet.cpp", "// #include \"ui/Grid.h\"\n"
                                          "/* an old way:\n#include \"ui/Grid.h\"\n*/\n"
                                          "const char* text = \"#include \\\"ui/Grid.h\\\" /*\";\n"
                                          "const char* raw = R\"x(\n#include \"ui/Grid.h\"\n)x\";\n"
                                          "int n = 1'000'000; // ' not a character\n"
                                          "#include \"kernel/KernelPrompt.h\" // the prompt\n");
    Write(root, "ui/Grid.h", "#  include /* the prompt */ <kernel/KernelPrompt.h>\n#include \\\n\"KernelPrompt.h\"\n");
    EXPECT_EQ(TreeTable().CheckTree(root), (std::vector<std::string>{
                                               "ui/Grid.h:2: \"KernelPrompt.h\" belongs to no layer",
                                           }));

    const std::vector<Include> includes = ScanIncludes(ReadFile(root / "kernel/data/Quiet.cpp"));
    ASSERT_EQ(includes.size(), 1u);
    EXPECT_EQ(includes[0].line, 10);
    EXPECT_EQ(includes[0].target, "kernel/KernelPrompt.h");
}

// The console's folders include each other in one direction. The graph is printed, so
// a new edge shows in the log.
TEST(Layering, NoIncludeCircleRunsThroughTheConsole)
{
    const FolderGraph graph =
        ReadFolderGraph(kRoot, {"document", "shell", "mainview", "views", "sheet", "pages", "swupdate"});
    std::string shown;
    for (const auto& [from, edges] : graph)
        for (const auto& [to, count] : edges)
            shown += from + " -> " + to + " (" + std::to_string(count) + ")\n";
    std::cout << shown;
    // A top folder that does not exist is skipped silently, and an empty graph has no circles, so
    // the test would pass having read nothing. These two keys arise only from source files
    // directly in document and sheet, not from their subfolders.
    ASSERT_TRUE(graph.count("document") && graph.count("sheet")) << "the console's folders were not read";
    EXPECT_TRUE(Circles(graph).empty()) << shown;
}

// Circles are found through any number of folders, each once, and a chain is none.
TEST(Layering, CirclesOfAGraphAreFound)
{
    FolderGraph graph;
    graph["a"]["b"] = 1;
    graph["b"]["c"] = 2;
    graph["c"]["a"] = 1; // a -> b -> c -> a
    graph["c"]["d"] = 1;
    graph["d"]["e"] = 1; // a chain out of the circle
    graph["e"]["f"] = 1;
    graph["f"]["e"] = 1; // e <-> f
    graph["g"]["a"] = 1; // into the circle, not on it
    // Each circle starts with its first name in order. From a, the folders d, e and f are reached
    // too, but none leads back to a, so they stay out of "a b c"; g reaches the circle but not
    // itself.
    EXPECT_EQ(Circles(graph), (std::vector<std::string>{"a b c", "e f"}));
    // Breaks both circles: what is left is the chain from g through a, b, c and d to e.
    graph.erase("f");
    graph["e"].clear();
    graph["c"].erase("a");
    EXPECT_TRUE(Circles(graph).empty());
}

// Files of a small tree: a folder is a top folder's first subfolder, with its wx mirror apart.
TEST(Layering, TheFolderGraphCountsIncludesBetweenFolders)
{
    corvane::test::TempDir dir;
    const std::filesystem::path root = dir.path();
    Write(root, "views/grid/Grid.h", "#pragma once\n#include \"sheet/Page.h\"\n");
    // Both spellings reach views/grid/Grid.h, since the graph normalises the path beside the file,
    // so the edge counts 2. The layer check would refuse the one with "..".
    Write(root, "views/grid/wx/GridWx.cpp", "#include \"views/grid/Grid.h\"\n#include \"../Grid.h\"\n");
    Write(root, "views/tables/Table.cpp", "#include \"views/grid/Grid.h\"\n#include \"Table.h\"\n#include <vector>\n");
    Write(root, "views/tables/Table.h", "#pragma once\n#include \"kernel/Elsewhere.h\"\n");
    // Were the commented include read, it would close a circle from sheet through views/tables and
    // views/grid back to sheet.
    Write(root, "sheet/Page.h", "#pragma once\n// #include \"views/tables/Table.h\"\n");
    const FolderGraph graph = ReadFolderGraph(root, {"views", "sheet"});
    // A folder with no counted include still has an entry, as sheet shows. Table.h beside its own
    // source, the vector header and the kernel header outside the two top folders give no edge.
    EXPECT_EQ(graph, (FolderGraph{{"sheet", {}},
                                  {"views/grid", {{"sheet", 1}}},
                                  {"views/grid/wx", {{"views/grid", 2}}},
                                  {"views/tables", {{"views/grid", 1}}}}));
    EXPECT_TRUE(Circles(graph).empty());
}

// Errors come in the order of the lines, and parsing goes on after each. A use must name a layer
// from an earlier line, so mid may use high but not later, although later is declared on the next
// line; this order also keeps layers from using each other in a circle.
TEST(Layering, AnUnsoundTableIsReported)
{
    std::vector<std::string> errors;
    LayerTable::Parse("low a :\nhigh b : low\nmid c : high later\nlater d :\nno colon here\nlow e :\n", errors);
    EXPECT_EQ(errors, (std::vector<std::string>{"mid uses later, which is not on an earlier line",
                                                "line 5: cannot be read", "low is declared twice"}));
}

} // namespace
