// The names of node kinds and of tree items.
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "sheet/NodeNames.h"
#include "simkernel/RowImage.h"
#include "simkernel/SimDatabase.h"
#include "tests/shell/DocTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Marks a kind as the folder that holds its nodes. The bit alone changes the answer:
// NODE_KIND_SYSTEM_ITEMS has a type name only with it, NODE_KIND_SERVER only without it.
constexpr uint64_t F(uint64_t kind)
{
    return kind | NODE_KIND_FOLDER;
}

TEST(NodeNames, TypeNamesOfKindsAndFolders)
{
    struct Case {
        uint64_t kind;
        const char* name; // null: none, the text stays
    } cases[] = {
        {NODE_KIND_SERVER, "OVX"},
        {NODE_KIND_DESKTOP, "Desktop"},
        {NODE_KIND_KIVO_PALO, "Palo"},
        {NODE_KIND_ZRB_B_SERVICE, "ZRB Service"},
        {F(NODE_KIND_DESKTOP), "Desktop"},
        {F(NODE_KIND_BRISA), "Brisa Systems"},
        {F(NODE_KIND_LDAP_PROXY), "System Servers"},
        {F(NODE_KIND_PERNIX), "Linkara"},
        {F(NODE_KIND_SYSTEM_ITEMS), "System Items"},
        {F(NODE_KIND_CORSA), "Corsa Systems"},
        {NODE_KIND_SYSTEM_ITEMS, nullptr}, // only ever a folder
        {F(NODE_KIND_MCU_SERVICE), nullptr},
        {F(NODE_KIND_SERVER), nullptr},
        {NODE_KIND_DESKTOP | NODE_KIND_MCU, nullptr},
        {0, nullptr},
    };
    for (const Case& c : cases) {
        // The preset text is what exposes a refused kind that still writes its output. A false
        // return must leave "unchanged" in place, not an empty string.
        std::string name = "unchanged";
        EXPECT_EQ(GetNodeTypeNameForMask(MaskLow(c.kind), MaskHigh(c.kind), &name, nullptr), c.name != nullptr);
        EXPECT_EQ(name, c.name ? c.name : "unchanged") << std::hex << c.kind;
    }
}

TEST(NodeNames, DisplayNamesOfItems)
{
    using N = tables::NodeBase;
    CSimDatabase db;
    db.BuildDemo(8);
    // Only 10002 gets a user row, so the Kivo shows "Ann Lee" after its bracketed name while 10003
    // falls back to "Corsa 4". The lengths count the terminating null, as in 6 for "10002".
    db.Tables().GetTable(tables::RPXDeskTopUserData::kId)->AddRow();
    CBaseData* users = db.Tables().GetTable(tables::RPXDeskTopUserData::kId);
    users->SetField("Number", "10002", 6);
    users->SetField("FirstName", "Ann", 4);
    users->SetField("LastName", "Lee", 4);
    users->SaveKeys(true);
    CKernelData server;
    // The load comes after the user row is saved, so the server's data includes it.
    corvane::test::LoadDatabase(server, db, "admin");
    // The table's keys are turned into records here; a null key skips the lookup and passes a null
    // record.
    auto record = [&](const char* number) { return server.FindRecord(number, N::kId); };

    struct Case {
        uint64_t kind;
        const char* key;
        std::string text;
    } cases[] = {
        {NODE_KIND_SERVER, nullptr, "Not connected"},
        {F(NODE_KIND_DESKTOP), nullptr, "Personal Systems"},
        {F(NODE_KIND_LOGIN_REQUEST), nullptr, "Login Requests"},
        {F(NODE_KIND_KIVO_PALO), nullptr, "Palo Systems"},
        {F(NODE_KIND_MCU_SERVICE), nullptr, ""},
        {NODE_KIND_DESKTOP, "10001", "Desktop 2"},
        {NODE_KIND_KIVO, "10002", "[Kivo 3] Ann Lee"},
        {NODE_KIND_CORSA, "10003", "Corsa 4"}, // no user record
        {NODE_KIND_TEMPLATE, "DeskTop", "Desktop"},
        {NODE_KIND_LOGIN_REQUEST, nullptr, ""},
        {NODE_KIND_SYSTEM_ITEMS, nullptr, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetNodeDisplayName(MaskLow(c.kind), MaskHigh(c.kind), &server, c.key ? record(c.key) : nullptr), c.text)
            << std::hex << c.kind;
    // The record is looked up by key when not given; without a server the root is "OVX".
    EXPECT_EQ(GetNodeDisplayName(MaskLow(NODE_KIND_DESKTOP), 0, &server, nullptr, "10001"), "Desktop 2");
    // No server at all differs from a server without a connection, which the table above expects
    // as "Not connected".
    EXPECT_EQ(GetNodeDisplayName(MaskLow(NODE_KIND_SERVER), 0, nullptr, nullptr), "OVX");
    // The last argument asks for the root's longer form, which starts with the server's own name
    // and ends in a separator.
    EXPECT_EQ(GetNodeDisplayName(MaskLow(NODE_KIND_SERVER), 0, &server, nullptr, nullptr, true), "Demo OVX - ");
}

} // namespace
