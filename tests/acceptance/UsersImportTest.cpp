// Importing a users file as a person does it: OVX > Import Users File, the file chosen in
// the toolkit's file chooser by typing its path. Each line becomes a node made on the
// kernel and then given its password, scrambled; the users are shown in their kind's
// folder, or in the zone that was selected. Nothing to import while disconnected.
#include "acceptance/harness/Harness.h"

#include <fstream>

namespace {

using namespace acc;

class UsersImport : public DemoDocumentTest {
protected:
    std::string WriteUsers(const std::string& name, const std::string& text)
    {
        const std::string path = profile.File(name);
        std::ofstream(path) << text;
        return path;
    }

    // OVX > Import Users File, the file typed into the chooser.
    void Import(const std::string& path)
    {
        console.MenuClick({"OVX", "Import Users File"});
        const Fields chooser = console.WaitForWindow(
            [](const Fields& w) { return w.Flag("shown") && w.Get("kind") == "gtk" && Contains(w.Get("class"), "FileChooser"); },
            "a file chooser");
        ASSERT_FALSE(chooser.Get("id").empty());
        EXPECT_EQ(chooser.Get("title"), "Choose Users accounts file");
        console.TypeIntoFileChooser(chooser, path);
        ASSERT_TRUE(WaitFor([&] { return !console.FindWindow([&](const Fields& w) {
                                    return w.Get("id") == chooser.Get("id") && w.Flag("shown");
                                }); }))
            << "the file chooser stayed open";
    }

    // Waits for the row whose first column is text below prefix, opening the tree on the
    // way with Expand All on the row at prefix; nullopt when it never shows.
    std::optional<Fields> ImportedRow(const std::string& prefix, const std::string& text)
    {
        std::optional<Fields> found;
        console.SelectRow(prefix);
        WaitFor([&] {
            console.input.Key("asterisk");
            for (const Fields& row : console.TreeRows())
                if (row.Get("c1") == text && row.Get("path").rfind(prefix + ";", 0) == 0)
                    found = row;
            return found.has_value();
        });
        return found;
    }

    // The user's node made with its password scrambled, then updated; the password never
    // goes plain.
    void ExpectMadeWithScrambledPassword(size_t mark, const std::string& number, const std::string& login,
                                         const std::string& password)
    {
        std::string made;
        ASSERT_TRUE(kernel.Journal().WaitFor({"action 5 create-new", "LoginName=\"" + login + "\"", "=> accepted"}, mark,
                                             kWait, &made));
        EXPECT_TRUE(Contains(made, "LoginPassword=\"")) << made;
        ASSERT_TRUE(kernel.Journal().WaitFor({"action 2 update NodeBase[Number=\"" + number + "\"]", "=> accepted"}, mark));
        for (const std::string& line : kernel.Journal().Since(mark))
            EXPECT_FALSE(Contains(line, password)) << "the password went plain: " << line;
    }

};

TEST_F(UsersImport, EachLineBecomesAUserInItsKindsFolderOrTheZone)
{
    const std::string users = WriteUsers("users.txt", "KV;jdoe;s3cret;John;Doe;jdoe@x.com;5101\n"
                                                      "kvhd; asmith ;pw2;Ann;Smith;ann@x.com;5102\n");
    size_t mark = kernel.Journal().Mark();
    console.SelectRow(root);
    ASSERT_NO_FATAL_FAILURE(Import(users));
    ASSERT_NO_FATAL_FAILURE(ExpectMadeWithScrambledPassword(mark, "5101", "jdoe", "s3cret"));
    ASSERT_NO_FATAL_FAILURE(ExpectMadeWithScrambledPassword(mark, "5102", "asmith", "pw2"));
    // No message at the end.
    EXPECT_FALSE(console.FindWindow([](const Fields& w) { return w.Flag("shown") && w.Flag("modal"); }));

    const std::string systems = Path("System Items;Quorvel-TARN Systems");
    // The folder the import made has its expand arrow: its users can be reached.
    EXPECT_TRUE(WaitFor([&] {
        const std::optional<Fields> folder = console.TreeRowAt(systems);
        return !folder || folder->Flag("children");
    })) << Describe(console.TreeRows());
    const struct {
        const char* text;
        const char* number;
    } shown[] = {{"[jdoe] John Doe", "5101 (0.0.0.0)"}, {"[asmith] Ann Smith", "5102 (0.0.0.0)"}};
    for (const auto& user : shown) {
        SCOPED_TRACE(user.text);
        const std::optional<Fields> row = ImportedRow(Path("System Items"), user.text);
        ASSERT_TRUE(row) << Describe(console.TreeRows());
        EXPECT_TRUE(Contains(row->Get("path"), ";Quorvel-TARN Systems;Kivo")) << row->Line();
        EXPECT_EQ(row->Get("c2"), user.number);
        EXPECT_EQ(row->Get("c3"), "Not Logged In");
    }

    // With a zone selected the users go into the zone.
    const std::string zone = Path("Zones;South Zone");
    const std::string more = WriteUsers("more.txt", "KV;bkent;pw3;Bea;Kent;bea@x.com;5103\n");
    mark = kernel.Journal().Mark();
    console.SelectRow(zone);
    ASSERT_NO_FATAL_FAILURE(Import(more));
    ASSERT_NO_FATAL_FAILURE(ExpectMadeWithScrambledPassword(mark, "5103", "bkent", "pw3"));
    const std::optional<Fields> inZone = ImportedRow(zone, "[bkent] Bea Kent");
    ASSERT_TRUE(inZone) << Describe(console.TreeRows());
    EXPECT_EQ(inZone->Get("c2"), "5103 (0.0.0.0)");

    // Disconnected, there is nothing to import into.
    console.SelectRow(root);
    console.MenuClick({"OVX", "Disconnect"});
    ASSERT_TRUE(WaitFor([&] {
        const std::optional<Fields> item = console.MenuItem({"OVX", "Import Users File"});
        return item && !item->Flag("enabled");
    })) << "Import Users File is offered while disconnected";
}

} // namespace
