// Loading the module model from a temp registry: the tree's edge cases, missing values,
// "MonLevel" parsing, the settings, and single-value writes.
#include "support/VerbosaTestSupport.h"
#include "verbosa/DbgLevelModel.h"

#include <gtest/gtest.h>

using namespace corvane::test;

namespace {

// Seeds a registry, builds a CDbgLevelModel on it and checks what the model lists, parses and
// writes back. Loading happens in the constructor, so a test must seed its keys before it creates
// the model. Later changes to the registry do not show in the records already loaded.
class DbgModelTest : public IsolatedTest {};

// Keeps the order of the model's own list, so a comparison against it checks load order as well as
// content.
std::vector<std::string> Names(const CDbgLevelModel& model, int32_t mode)
{
    std::vector<std::string> out;
    for (CDbgModuleInfo* m : model.Modules(mode))
        out.push_back(m->GetContainer() + "/" + m->GetModuleName());
    return out;
}

// Joins the pair as "class|window", so one vector comparison covers both names and the order of
// the entries.
std::vector<std::string> Windows(const CDbgLevelModel& model)
{
    std::vector<std::string> out;
    for (const DbgWindowEntry& w : model.GetWindowList())
        out.push_back(w.className + "|" + w.windowName);
    return out;
}

} // namespace

TEST_F(DbgModelTest, NoTreeGivesEmptyModesBuiltInWindowsAndDefaultSettings)
{
    CDbgLevelModel model;
    EXPECT_EQ(model.GetModuleCount(DBG_MODE_KERNEL), 0);
    EXPECT_EQ(model.GetModuleCount(DBG_MODE_USER), 0);
    EXPECT_EQ(model.GetCurrentModule(DBG_MODE_USER), nullptr);
    // Without a config of its own the model still has one built-in window pair, even when the
    // registry gives none.
    EXPECT_EQ(Windows(model), std::vector<std::string>{"CorvaneMainWnd|NONE"});
    EXPECT_EQ(model.GetPageSet(), 1);
    EXPECT_EQ(model.GetTechSupportLevel(), 0);
    // A mode with neither bit has no data.
    EXPECT_EQ(model.GetModuleList(4), nullptr);
    EXPECT_FALSE(model.SetCurrentModule(0, nullptr));
    EXPECT_EQ(model.FindByDisplayText(DBG_MODE_USER, ""), nullptr);
}

TEST_F(DbgModelTest, ContainersModulesAndWindowPairsLoadInOrder)
{
    SeedContainer("krnl", "KDrv", "KClass", "KWin");
    SeedModule("krnl", "KDrv", "Core", {6, 3, "1 2 3 4"});
    // Adds a window pair to the list but nothing to the module list. App and Tsp below are the
    // reverse: they are seeded without a container entry and give modules but no pair.
    SeedContainer("user", "Empty", "EClass", "NONE"); // a container without modules
    SeedModule("user", "App", "Main", {1, 5, "0 1 5 8"});
    SeedModule("user", "App", "Net", {2, 2, {}});
    SeedModule("user", "Tsp", "Line", {5, 1, {}});

    VerbosaConfig config;
    // Replaces the default built-in pair, so CorvaneMainWnd is absent from the list expected
    // below.
    config.builtInWindows = {{"Built", "In"}};
    CDbgLevelModel model(config);
    EXPECT_EQ(Names(model, DBG_MODE_KERNEL), std::vector<std::string>{"KDrv/Core"});
    // The user tree holds three modules and the kernel tree one, so the count of 1 for both bits
    // together can come from the kernel list alone.
    EXPECT_EQ(Names(model, DBG_MODE_USER), (std::vector<std::string>{"App/Main", "App/Net", "Tsp/Line"}));
    // Bit 1 wins over bit 2.
    EXPECT_EQ(model.GetModuleCount(DBG_MODE_KERNEL | DBG_MODE_USER), 1);
    // Pairs come in the order kernel containers, built-in windows, user containers.
    EXPECT_EQ(Windows(model), (std::vector<std::string>{"KClass|KWin", "Built|In", "EClass|NONE"}));

    CDbgModuleInfo* main = model.FindModule(DBG_MODE_USER, "Main", "App");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->GetKeyPath(), "SOFTWARE\\ZWQ\\debug\\user\\App\\Main");
    EXPECT_EQ(main->GetDisplayText(), "EXE: App - Main");
    EXPECT_EQ(main->GetLevel(), 5);
    EXPECT_EQ(main->GetMonLevel(3), 8);
    EXPECT_EQ(model.FindModule(DBG_MODE_USER, "main", "App"), nullptr) << "names compare with case";
    // Compares pointers: the lookup must give the very record that the list holds, not an equal
    // copy.
    EXPECT_EQ(model.FindByDisplayText(DBG_MODE_KERNEL, "DRV: KDrv - Core"), model.Modules(DBG_MODE_KERNEL)[0]);
    EXPECT_EQ(model.FindByDisplayText(DBG_MODE_USER, "TSP: Tsp - Line")->GetType(), 5);
}

TEST_F(DbgModelTest, MissingValuesKeepDefaultsAndTheModuleIsListed)
{
    // The three seeded fields are type, level and MonLevel. An empty one leaves that value out of
    // the module's key.
    SeedModule("user", "App", "TypeOnly", {4, {}, {}});
    SeedModule("user", "App", "NoValues", {});
    SeedModule("user", "App", "NoMon", {3, 7, {}});
    SeedModule("user", "App", "Odd", {99, 1, "5 5 5 5"});
    CDbgLevelModel model;
    // A fatal check, because the lookups below are dereferenced without a test for null.
    ASSERT_EQ(model.GetModuleCount(DBG_MODE_USER), 4);

    const CDbgModuleInfo* typeOnly = model.FindModule(DBG_MODE_USER, "TypeOnly", "App");
    EXPECT_EQ(typeOnly->GetDisplayText(), "DRV: App - TypeOnly");
    EXPECT_EQ(typeOnly->GetLevel(), 0);
    const CDbgModuleInfo* none = model.FindModule(DBG_MODE_USER, "NoValues", "App");
    EXPECT_EQ(none->GetType(), 0);
    // The display text is built from the type, so a module without a stored type has an empty text
    // although its names and key path are filled in.
    EXPECT_EQ(none->GetDisplayText(), "");
    EXPECT_EQ(none->GetKeyPath(), "SOFTWARE\\ZWQ\\debug\\user\\App\\NoValues");
    const CDbgModuleInfo* noMon = model.FindModule(DBG_MODE_USER, "NoMon", "App");
    EXPECT_EQ(noMon->GetLevel(), 7);
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(noMon->GetMonLevel(c), 0);
    EXPECT_EQ(model.FindModule(DBG_MODE_USER, "Odd", "App")->GetDisplayText(), "App - Odd") << "unknown type: no prefix";
}

// Fields are split at each single space and the first character of a field is its value. "12 3 4
// 5" gives 1 for the first column, and "x 1  2" gives 0, 1, 0, 2 because x is no digit and the
// double space encloses an empty field. Missing fields count as 0, and a fifth field does not
// disturb the first four.
TEST(DbgMonLevel, ParsesOneDigitPerColumn)
{
    struct Case {
        const char* text;
        int32_t values[4];
    } cases[] = {
        {"2 4", {2, 4, 0, 0}},      {"", {0, 0, 0, 0}},         {"12 3 4 5", {1, 3, 4, 5}},
        {"1 2 3 4", {1, 2, 3, 4}},  {"x 1  2", {0, 1, 0, 2}},   {"8 8 8 8 8", {8, 8, 8, 8}},
    };
    for (const Case& c : cases)
        for (int32_t col = 0; col < 4; ++col)
            EXPECT_EQ(ParseMonLevel(c.text, col), c.values[col]) << '"' << c.text << "\" column " << col;
    // A column past the last field gives 0, the same as a missing value.
    EXPECT_EQ(ParseMonLevel("1 2 3 4", 7), 0);
}

TEST_F(DbgModelTest, MonLevelFromTheRegistryFillsTheColumns)
{
    SeedModule("user", "App", "A", {1, 0, "2 4"});
    // An empty MonLevel that is present must load like a missing one, as four zeros.
    SeedModule("user", "App", "B", {1, 0, ""});
    SeedModule("user", "App", "C", {1, 0, "12 3 4 5"});
    CDbgLevelModel model;
    auto columns = [&](const char* name) {
        const CDbgModuleInfo* m = model.FindModule(DBG_MODE_USER, name, "App");
        return std::vector<int32_t>{m->GetMonLevel(0), m->GetMonLevel(1), m->GetMonLevel(2), m->GetMonLevel(3)};
    };
    EXPECT_EQ(columns("A"), (std::vector<int32_t>{2, 4, 0, 0}));
    EXPECT_EQ(columns("B"), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(columns("C"), (std::vector<int32_t>{1, 3, 4, 5}));
}

// The limit lies between 29 and 30 characters and holds for containers and modules alike. A long
// container name drops its whole branch, while a long module name drops just that module, so
// Last/Kept still loads.
TEST_F(DbgModelTest, OverLongKeyNameIsSkippedAndTheRestStillLoads)
{
    SeedModule("user", "First", "M", {1, 1, {}});
    SeedModule("user", std::string(30, 'C'), "M", {1, 1, {}});
    SeedModule("user", "Last", std::string(30, 'm'), {1, 1, {}});
    SeedModule("user", "Last", "Kept", {1, 1, {}});
    // Seeded last and listed last, although D sorts before F and L: the list is not put in name
    // order.
    SeedModule("user", std::string(29, 'D'), "M", {1, 1, {}});
    CDbgLevelModel model;
    EXPECT_EQ(Names(model, DBG_MODE_USER),
              (std::vector<std::string>{"First/M", "Last/Kept", std::string(29, 'D') + "/M"}));
}

TEST_F(DbgModelTest, SettingsAreRead)
{
    WriteDword(kVerbosaKey, "param_pages", 6);
    // The level is stored as text and read as a number, unlike the page set, which is a DWORD.
    WriteString(kVerbosaTechKey, "Last", "3");
    CDbgLevelModel model;
    EXPECT_EQ(model.GetPageSet(), 6);
    EXPECT_EQ(model.GetTechSupportLevel(), 3);
}

TEST_F(DbgModelTest, SingleValueWritesNeedTheModuleKey)
{
    SeedModule("user", "App", "Main", {1, 0, "0 0 0 0"});
    SeedModule("user", "App", "Gone", {1, 0, {}});
    CDbgLevelModel model;
    CDbgModuleInfo* main = model.FindModule(DBG_MODE_USER, "Main", "App");
    // These calls change the record in memory. The registry gets the four columns, joined by
    // spaces, when WriteMonLevel is called.
    main->SetMonLevel(0, 1);
    main->SetMonLevel(1, 2);
    main->SetMonLevel(2, 3);
    main->SetMonLevel(3, 8);
    EXPECT_TRUE(model.WriteMonLevel(main));
    EXPECT_EQ(ReadString(main->GetKeyPath(), "MonLevel"), "1 2 3 8");
    EXPECT_TRUE(model.WriteDebugLevel(main, 6));
    EXPECT_EQ(ReadDword(main->GetKeyPath(), "DebugLevel"), 6u);
    EXPECT_EQ(main->GetLevel(), 0) << "a write leaves the record alone";

    // The record is fetched before its key is deleted. The model keeps it, so the writes below
    // reach a module whose key no longer exists and must report failure.
    CDbgModuleInfo* gone = model.FindModule(DBG_MODE_USER, "Gone", "App");
    platform::RegistryKey app;
    ASSERT_EQ(platform::RegistryKey::Open(platform::Hive::LocalMachine, "SOFTWARE\\ZWQ\\debug\\user\\App",
                                          platform::RegAccess::ReadWrite, app),
              platform::REG_OK);
    ASSERT_EQ(app.DeleteSubKeyTree("Gone"), platform::REG_OK);
    EXPECT_FALSE(model.WriteDebugLevel(gone, 3));
    EXPECT_FALSE(model.WriteMonLevel(gone));
    EXPECT_FALSE(ReadDword(gone->GetKeyPath(), "DebugLevel").has_value()) << "the key is not created";
}
