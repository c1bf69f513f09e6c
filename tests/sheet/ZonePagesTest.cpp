// A zone's settings and advanced pages against the simulated kernel: the boxes over two
// zones (an indeterminate one keeps each zone's bit, a click sets or clears it in both),
// the location never stored as "N/A", the hierarchy's codes, the ALG proxy by its
// UniqueID with "(None)" as -1, and a non-registered device shown only its proxy.
#include "NodePagesFixture.h"

#include "pages/node/ZonePages.h"
#include "res/dialogs/ZonePagesIds.h"
#include "ui/ListControls.h"
#include "ui/UserInput.h"

namespace {

using namespace sheettest;
using S = ZoneSettingsPageIds;
using A = ZoneAdvancedIds;
using Z = tables::NeighboringGatekeepers;

class ZonePagesTest : public NodePagesTest {
protected:
    // The demo's zone records, put back as another administrator would.
    void RestoreZones()
    {
        const struct {
            const char* number;
            int32_t type, enabled;
            const char* location;
        } demo[] = {{"9001", 1, 0x03, "North building"}, {"9002", 3, 0x01, "South building"}};
        for (const auto& z : demo) {
            ASSERT_TRUE(PushRow(Z::kId, z.number, DB_UPDATE, [&](uint8_t* row) {
                simrow::PutInt(row, Z::NGKTypeMask, z.type);
                simrow::PutInt(row, Z::EnabledMask, z.enabled);
                simrow::PutText(row, Z::Location, z.location);
            }));
        }
        ASSERT_TRUE(w.Pump([&] {
            for (const auto& z : demo) {
                const uint8_t* r = w.Server()->FindRecord(z.number, Z::kId);
                if (!r || simrow::GetInt(r, Z::EnabledMask) != z.enabled ||
                    simrow::GetText(r, Z::Location) != z.location)
                    return false;
            }
            return true;
        }));
    }
    static int32_t Check(CDialog& page, int32_t id)
    {
        auto* box = page.GetDlgItemAs<CButton>(id);
        return box ? box->GetCheck() : -1;
    }
    static std::string Chosen(CDialog& page)
    {
        auto* combo = page.GetDlgItemAs<CComboBox>(A::IDC_ALG_PROXY);
        return combo && combo->GetCurSel() >= 0 ? combo->GetItemText(combo->GetCurSel()) : std::string();
    }
    static bool Choose(CDialog& page, const std::string& text)
    {
        auto* combo = page.GetDlgItemAs<CComboBox>(A::IDC_ALG_PROXY);
        const int32_t index = combo ? combo->FindStringExact(-1, text) : -1;
        return index >= 0 && DialogUser(page).Select(A::IDC_ALG_PROXY, index);
    }
    int64_t UniqueIdOf(const std::string& number) { return KernelInt(number, N::UniqueID); }
};

// The North zone takes calls both ways, the South none to it: "Allow making Calls" is
// indeterminate over both, and its bit 0x02 of EnabledMask follows the clicks alone.
TEST_F(ZonePagesTest, ZoneBoxesOverTwoZonesKeepOrSetTheirBits)
{
    struct Case {
        const char* name;
        int clicks;           // on "Allow making Calls to this Zone"
        const char* location; // typed, or null
        int32_t shown;        // the box after the clicks
        int64_t north, south; // EnabledMask stored
        const char* northLocation;
    } cases[] = {
        {"left indeterminate, a location typed", 0, "Lobby", BST_INDETERMINATE, 0x03, 0x01, "Lobby"},
        {"one click", 1, nullptr, BST_UNCHECKED, 0x01, 0x01, "North building"},
        {"two clicks", 2, nullptr, BST_CHECKED, 0x03, 0x03, "North building"},
        {"the mixed marker typed", 2, "N/A", BST_CHECKED, 0x03, 0x03, "North building"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RestoreZones();
        auto* page = Open<CZoneSettingsPage>(CZoneSettingsPage::kClass, {"9001", "9002"}, NODE_KIND_ZONE);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(Check(*page, S::IDC_ALLOW_TO), BST_INDETERMINATE);
        EXPECT_EQ(Check(*page, S::IDC_ALLOW_FROM), BST_CHECKED);
        EXPECT_EQ(Check(*page, S::IDC_PREFIX_IN_DIAL), BST_INDETERMINATE);
        EXPECT_EQ(page->GetDlgItemText(S::IDC_LOCATION), "N/A");
        EXPECT_TRUE(Enabled(*page, S::IDC_ALLOW_TO));
        EXPECT_TRUE(Enabled(*page, S::IDC_LOCATION));
        for (int i = 0; i < c.clicks; ++i) {
            ASSERT_TRUE(DialogUser(*page).Click(S::IDC_ALLOW_TO));
        }
        if (c.location) {
            ASSERT_TRUE(DialogUser(*page).Retype(S::IDC_LOCATION, c.location));
        }
        EXPECT_EQ(Check(*page, S::IDC_ALLOW_TO), c.shown);
        EXPECT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(Boxes(), std::vector<std::string>{});
        EXPECT_EQ(KernelInt("9001", Z::EnabledMask), c.north);
        EXPECT_EQ(KernelInt("9002", Z::EnabledMask), c.south);
        EXPECT_EQ(KernelText("9001", Z::Location), c.northLocation);
        // The other boxes, left as they showed, changed nothing.
        EXPECT_EQ(KernelInt("9001", Z::GenerateCDR), 0x02);
        EXPECT_EQ(KernelInt("9002", Z::GenerateCDR), 0x03);
        EXPECT_EQ(KernelInt("9001", tables::H323::DialUsingOriginalDialString), 1);
        EXPECT_EQ(KernelInt("9002", tables::H323::DialUsingOriginalDialString), 0);
        w.doc.DestroyPropertySheet();
    }
    RestoreZones();
    EXPECT_EQ(boxes.unexpected, 0);
}

// A zone without its H323 record is shown, not edited.
TEST_F(ZonePagesTest, AZoneWithoutItsH323RecordIsOnlyShown)
{
    CDataSet gone;
    w.kernel.WithDatabase([&](CSimDatabase& db) {
        CBaseData* t = db.Tables().GetTable(tables::H323::kId);
        CBaseData* copy = gone.AddTableSchema(*t);
        for (uint32_t r = 0; r < t->GetRowCount(); ++r)
            if (SavedKeyText(*t, r) == "9002")
                copy->AddRow(t->GetRow(r), t->GetKeyRow(r));
    });
    ASSERT_TRUE(w.kernel.ApplyChange(gone, DB_DELETE));
    ASSERT_TRUE(w.Pump([&] { return !w.Server()->FindRecord("9002", tables::H323::kId); }));
    auto* page = Open<CZoneSettingsPage>(CZoneSettingsPage::kClass, {"9002"}, NODE_KIND_ZONE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Check(*page, S::IDC_ALLOW_FROM), BST_CHECKED);
    EXPECT_EQ(Check(*page, S::IDC_PREFIX_IN_DIAL), BST_UNCHECKED);
    EXPECT_EQ(page->GetDlgItemText(S::IDC_LOCATION), "South building");
    for (int32_t id : {S::IDC_ALLOW_FROM, S::IDC_ALLOW_TO, S::IDC_PREFIX_IN_DIAL, S::IDC_LOCATION})
        EXPECT_FALSE(Enabled(*page, id)) << id;
}

// The hierarchy is stored as the radio's index + 1; the proxy by the UniqueID of the node
// chosen, "(None)" as -1, and a proxy left alone keeps each node's own.
TEST_F(ZonePagesTest, HierarchyCodesAndTheProxyById)
{
    auto* page = Open<CZoneAdvanced>(CZoneAdvanced::kClass, {"9002"}, NODE_KIND_ZONE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetCheckedRadioButton(A::IDC_NEIGHBOR, A::IDC_CHILD), A::IDC_CHILD);
    EXPECT_EQ(page->GetDlgItemText(A::IDC_CHILD), "&Child gatekeeper");
    EXPECT_EQ(Chosen(*page), "(None)");
    EXPECT_TRUE(page->AreZoneControlsShown());
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_NEIGHBOR));
    ASSERT_TRUE(Choose(*page, "ALG Proxy 2"));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("9002", Z::NGKTypeMask), 1);
    EXPECT_EQ(KernelInt("9002", N::ALGProxyUniqueID), UniqueIdOf("901"));
    w.doc.DestroyPropertySheet();

    // Over both zones the proxies differ ("N/A"); a click on the OVX box leaves them.
    page = Open<CZoneAdvanced>(CZoneAdvanced::kClass, {"9001", "9002"}, NODE_KIND_ZONE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page), "N/A");
    EXPECT_EQ(page->GetCheckedRadioButton(A::IDC_NEIGHBOR, A::IDC_CHILD), A::IDC_NEIGHBOR);
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_OVX));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("9001", Z::IsOVX), 1);
    EXPECT_EQ(KernelInt("9002", Z::IsOVX), 1);
    EXPECT_EQ(KernelInt("9001", N::ALGProxyUniqueID), UniqueIdOf("900"));
    EXPECT_EQ(KernelInt("9002", N::ALGProxyUniqueID), UniqueIdOf("901"));
    // "(None)" chosen for both.
    ASSERT_TRUE(Choose(*page, "(None)"));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("9001", N::ALGProxyUniqueID), -1);
    EXPECT_EQ(KernelInt("9002", N::ALGProxyUniqueID), -1);
    w.doc.DestroyPropertySheet();

    // An id that names no node shows "N/A" and, untouched, stays.
    ASSERT_TRUE(PushNode("9001", DB_UPDATE, [](uint8_t* row) { simrow::PutInt(row, N::ALGProxyUniqueID, 777777); }));
    ASSERT_TRUE(w.Pump([&] {
        const uint8_t* r = w.Server()->FindRecord("9001", N::kId);
        return r && simrow::GetInt(r, N::ALGProxyUniqueID) == 777777;
    }));
    page = Open<CZoneAdvanced>(CZoneAdvanced::kClass, {"9001"}, NODE_KIND_ZONE);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Chosen(*page), "N/A");
    ASSERT_TRUE(DialogUser(*page).Click(A::IDC_LRQ_WITHOUT_ID));
    EXPECT_TRUE(w.Sheet()->Apply());
    EXPECT_EQ(KernelInt("9001", Z::IsMCM), 1);
    EXPECT_EQ(KernelInt("9001", N::ALGProxyUniqueID), 777777);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
    EXPECT_EQ(boxes.unexpected, 0);
}

// A non-registered device, permanent or not, is shown only the proxy it is reached
// through.
TEST_F(ZonePagesTest, ANonRegisteredDeviceSeesOnlyItsProxy)
{
    const struct {
        const char* number;
        uint64_t kind;
    } cases[] = {{"4003", NODE_KIND_NON_REGISTERED_DEVICE}, {"4020", NODE_KIND_PERMANENT_NON_REGISTERED_DEVICE}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        auto* page = Open<CZoneAdvanced>(CZoneAdvanced::kClass, {c.number}, c.kind);
        ASSERT_NE(page, nullptr);
        EXPECT_FALSE(page->AreZoneControlsShown());
        for (int32_t id :
             {A::IDC_HIERARCHY, A::IDC_NEIGHBOR, A::IDC_PARENT, A::IDC_CHILD, A::IDC_OVX, A::IDC_LRQ_WITHOUT_ID})
            EXPECT_FALSE(Shown(*page, id)) << id;
        EXPECT_TRUE(Shown(*page, A::IDC_ALG_PROXY));
        EXPECT_TRUE(Enabled(*page, A::IDC_ALG_PROXY));
        ASSERT_TRUE(Choose(*page, "ALG Proxy"));
        EXPECT_TRUE(w.Sheet()->Apply());
        EXPECT_EQ(KernelInt(c.number, N::ALGProxyUniqueID), UniqueIdOf("900"));
        w.doc.DestroyPropertySheet();
    }
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
}

} // namespace
