// The General page's checks and questions against the simulated kernel, as tables of
// cases: each check's message and that nothing is sent, each alias question by where the
// node is and whether it is online, and the name carried to the additional IDs once, also
// when an Apply that failed on another page is repeated.
#include "NodePagesFixture.h"
#include "TestNodePage.h"

#include "kernel/link/ServerMsg.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "pages/node/NodePages.h"
#include "res/StringTable.h"
#include "res/dialogs/GeneralPageIds.h"

#include <set>

namespace {

using namespace sheettest;
using G = GeneralPageIds;
using H = tables::H323;

class GeneralPageTest : public NodePagesTest {
protected:
    // The node's H.323 alias becomes an H.323 ID, as its device would have registered it.
    void GiveH323Id(const std::string& number, const std::string& alias)
    {
        ASSERT_TRUE(PushRow(H::kId, number, DB_UPDATE, [&](uint8_t* row) {
            simrow::PutText(row, H::Alias, alias);
            simrow::PutInt(row, H::AliasType, 1);
        }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* h = w.Server()->FindRecord(number.c_str(), H::kId);
            return h && simrow::GetText(h, H::Alias) == alias;
        }));
    }
    // A node out of its zone, straight under the system.
    void MoveOutOfZones(const std::string& number)
    {
        ASSERT_TRUE(PushNode(number, DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::ParentUniqueID, 0); }));
        ASSERT_TRUE(w.Pump([&] {
            const uint8_t* n = w.Server()->FindRecord(number.c_str(), N::kId);
            return n && simrow::GetInt(n, N::ParentUniqueID) == 0;
        }));
    }
};

TEST_F(GeneralPageTest, EachCheckSaysWhatIsMissingAndNothingIsSent)
{
    GiveH323Id("10005", "zephra-six");
    const struct {
        const char* what;
        const char* number;
        uint64_t kind;
        std::function<void(DialogUser&)> edit;
        uint32_t message;
    } cases[] = {
        {"an emptied number", "10001", NODE_KIND_DESKTOP, [](DialogUser& u) { u.Retype(G::IDC_NUMBER, ""); }, 1018},
        {"an emptied description", "10001", NODE_KIND_DESKTOP, [](DialogUser& u) { u.Retype(G::IDC_DESCRIPTION, ""); },
         1036},
        // Leaving E.164 empties the alias, which is then the user's to type.
        {"no H.323 ID typed", "10000", NODE_KIND_H323_END_POINT, [](DialogUser& u) { u.Select(G::IDC_ALIAS_TYPE, 1); },
         1515},
        {"a Zephra's H.323 ID starting with a digit", "10005", NODE_KIND_ZEPHRA,
         [](DialogUser& u) { u.Retype(G::IDC_ALIAS, "6zephra"); }, 1189},
        // A zone without an address takes one typed into the empty mask; half of one is refused.
        {"a zone's address that is no address", "9001", NODE_KIND_ZONE,
         [](DialogUser& u) { u.Type(G::IDC_ADDRESS, "10.1"); }, 25500},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {c.number}, c.kind);
        ASSERT_NE(page, nullptr);
        const size_t sent = w.kernel.ReceivedCount(MSG_DB);
        DialogUser user(*page);
        c.edit(user);
        EXPECT_FALSE(w.Sheet()->Apply());
        EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(c.message)});
        EXPECT_EQ(w.kernel.ReceivedCount(MSG_DB), sent);
        w.doc.DestroyPropertySheet();
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(GeneralPageTest, AnAliasChangeAsksByWhereTheNodeIsAndWhetherItIsOnline)
{
    MoveOutOfZones("10001");
    GiveH323Id("10001", "desk-two");
    GiveH323Id("10009", "desk-ten");
    const std::string offline = LoadResString(1615), other = LoadResString(1614);
    const struct {
        const char* what;
        const char* number;
        uint64_t kind;
        bool online;
        std::function<void(DialogUser&)> edit;
        const char* alias;
        std::vector<std::string> asked;
        int32_t answer;
        bool sent;
    } cases[] = {
        // 4002 is the demo's H.323 end point outside any zone.
        {"an end point outside the zones, Cancel", "4002", NODE_KIND_H323_END_POINT, false,
         [](DialogUser& u) { u.Select(G::IDC_ALIAS_TYPE, 1), u.Type(G::IDC_ALIAS, "visitor"); }, "visitor", {other},
         IDCANCEL, false},
        {"an end point outside the zones, OK", "4002", NODE_KIND_H323_END_POINT, false,
         [](DialogUser& u) { u.Select(G::IDC_ALIAS_TYPE, 1), u.Type(G::IDC_ALIAS, "visitor"); }, "visitor", {other},
         IDOK, true},
        {"an offline desktop outside the zones", "10001", NODE_KIND_DESKTOP, false,
         [](DialogUser& u) { u.Retype(G::IDC_ALIAS, "desk-2b"); }, "desk-2b", {offline}, IDOK, true},
        {"an online desktop outside the zones", "10001", NODE_KIND_DESKTOP, true,
         [](DialogUser& u) { u.Retype(G::IDC_ALIAS, "desk-2c"); }, "desk-2c", {}, 0, true},
        {"a desktop in a zone", "10009", NODE_KIND_DESKTOP, false,
         [](DialogUser& u) { u.Retype(G::IDC_ALIAS, "desk-10b"); }, "desk-10b", {}, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.online) {
            auto status = std::make_shared<CNodeStatus>();
            status->SetState(0, TEL_NODE_CONNECT_STATE | TEL_DATA_CONNECT_STATE);
            w.Server()->SetNodeStatusEntry(c.number, status);
        }
        auto* page = Open<CGeneralPage>(CGeneralPage::kClass, {c.number}, c.kind);
        ASSERT_NE(page, nullptr);
        const std::string before = KernelText(c.number, H::Alias);
        DialogUser user(*page);
        c.edit(user);
        if (c.answer)
            boxes.Answer(c.answer);
        EXPECT_EQ(bool(w.Sheet()->Apply()), c.sent);
        EXPECT_EQ(Boxes(), c.asked);
        EXPECT_EQ(KernelText(c.number, H::Alias), c.sent ? std::string(c.alias) : before);
        w.doc.DestroyPropertySheet();
    }
    EXPECT_EQ(boxes.unexpected, 0);
}

TEST_F(GeneralPageTest, ARenamedGroupCarriesItsNameToItsAdditionalIdOnceAlsoWhenTheApplyIsRepeated)
{
    using S = tables::SecondaryAliases;
    ASSERT_TRUE(PushRow(S::kId, "", DB_ADDNEW, [](uint8_t* row) {
        simrow::PutText(row, S::Number, "500");
        simrow::PutText(row, S::Alias, "Help desk");
        simrow::PutInt(row, S::AliasType, 1);
    }));
    ASSERT_TRUE(w.Pump([&] {
        const CBaseData* t = w.Server()->GetTable(S::kId);
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
            if (simrow::GetText(t->GetRow(r), S::Number) == "500")
                return true;
        return false;
    }));
    // The General page and a page whose first write fails, as a page that could not store
    // its values would.
    CMultiPropertySheet* sheet =
        OpenPages({&CGeneralPage::kClass, &CTestNodePage::kClass}, {"500"}, NODE_KIND_HUNTING_GROUP);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(1));
    ASSERT_TRUE(sheet->SetActivePage(0));
    auto* page = dynamic_cast<CGeneralPage*>(sheet->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    w.kernel.KeepReceived(64, 1 << 20);
    ASSERT_TRUE(DialogUser(*page).Retype(G::IDC_DESCRIPTION, "Service desk"));
    CTestNodePage::failedWrites = 1;
    boxes.Answer(IDYES);
    EXPECT_FALSE(sheet->Apply());
    EXPECT_TRUE(sheet->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(1613)}) << "asked once";
    // What went to the kernel: the renamed group, the additional ID of its old name deleted
    // and the one of its new name added, once each.
    std::vector<std::string> added, deleted;
    for (const SimRecord& r : w.kernel.Received(MSG_DB)) {
        CDataSet set;
        ASSERT_TRUE(set.ParseMessage(r.bytes.data(), r.bytes.size()));
        if (const CBaseData* t = set.GetTable(S::kId))
            for (uint32_t i = 0; i < t->GetRowCount(); ++i)
                (set.GetAction() == DB_DELETE ? deleted : added).push_back(simrow::GetText(t->GetRow(i), S::Alias));
    }
    EXPECT_EQ(added, std::vector<std::string>{"Service desk"});
    EXPECT_EQ(deleted, std::vector<std::string>{"Help desk"});
    EXPECT_EQ(KernelText("500", N::Description), "Service desk");
    EXPECT_EQ(KernelText("500", S::Alias), "Service desk") << "the group's one additional ID";
    EXPECT_EQ(boxes.unexpected, 0);
}

// The kernel adds what it is sent and refuses a row it holds: a group with more than one
// additional ID gets its new name without its other IDs sent again, with the Additional
// IDs page open beside it or not.
TEST_F(GeneralPageTest, ARenamedGroupWithSeveralAdditionalIdsKeepsTheOthers)
{
    using S = tables::SecondaryAliases;
    for (const auto& [alias, type] : {std::pair<const char*, int>{"Help desk", 1}, {"helpdesk@demo.test", 4}})
        ASSERT_TRUE(PushRow(S::kId, "", DB_ADDNEW, [&](uint8_t* row) {
            simrow::PutText(row, S::Number, "500");
            simrow::PutText(row, S::Alias, alias);
            simrow::PutInt(row, S::AliasType, type);
        }));
    const auto kernelRows = [&] {
        std::set<std::pair<std::string, int>> rows;
        w.kernel.WithDatabase([&](CSimDatabase& db) {
            CBaseData* t = db.Tables().GetTable(S::kId);
            for (uint32_t r = 0; r < t->GetRowCount(); ++r)
                if (simrow::GetText(t->GetRow(r), S::Number) == "500")
                    rows.emplace(simrow::GetText(t->GetRow(r), S::Alias),
                                 int(simrow::GetInt(t->GetRow(r), S::AliasType)));
        });
        return rows;
    };
    ASSERT_TRUE(w.Pump([&] {
        size_t n = 0;
        const CBaseData* t = w.Server()->GetTable(S::kId);
        for (uint32_t r = 0; t && r < t->GetRowCount(); ++r)
            n += simrow::GetText(t->GetRow(r), S::Number) == "500" ? 1 : 0;
        return n == 2;
    }));
    CMultiPropertySheet* sheet =
        OpenPages({&CGeneralPage::kClass, &CAdditionalIDsPage::kClass}, {"500"}, NODE_KIND_HUNTING_GROUP);
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(sheet->SetActivePage(1));
    ASSERT_TRUE(sheet->SetActivePage(0));
    auto* page = dynamic_cast<CGeneralPage*>(sheet->GetItemPage(0));
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(DialogUser(*page).Retype(G::IDC_DESCRIPTION, "Service desk"));
    boxes.Answer(IDYES);
    EXPECT_TRUE(sheet->Apply());
    EXPECT_EQ(Boxes(), std::vector<std::string>{LoadResString(1613)});
    EXPECT_EQ(kernelRows(), (std::set<std::pair<std::string, int>>{{"Service desk", 1}, {"helpdesk@demo.test", 4}}));
    EXPECT_EQ(boxes.unexpected, 0);
}

} // namespace
