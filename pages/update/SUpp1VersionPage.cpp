/*
 * Lets the user choose the software version that the selected nodes' upgrade records should
 * require. FillControls checks that the nodes can be updated together, shows what they run and
 * lists the versions that fit. OnVersionChosen puts the chosen version, and on request a template
 * upgrade with default values, into m_state. It then sends HINT_SU_REFILL so that the sheet's
 * other pages refill from that state, which therefore has to be complete before the hint goes out.
 * WriteRecord takes the version id from the combo, not from m_state.
 */
#include "kernel/data/KernelData.h"
#include "kernel/data/UpgradeRecords.h"
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/StringIds.h"
#include "res/StringTable.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/ListControls.h"

#include <algorithm>

namespace {

using Ids = SUpp1VersionPageIds;
using U = tables::AppUpgrade;
using V = tables::ApplicationVersions;
using N = tables::NodeBase;

// The version's bit among the page's marks.
constexpr int kVersionBit = 0;

} // namespace

const PageClass SUpp1VersionPage::kClass = MakePageClass<SUpp1VersionPage>("SUpp1VersionPage");
const PageRegistration registered(SUpp1VersionPage::kClass);

SUpp1VersionPage::SUpp1VersionPage() : SUppBasePage(Ids::IDD, Ids::kHelpId)
{
}

// A refill here would run FillControls, which clears m_state and would drop the version and
// template just chosen.
void SUpp1VersionPage::OnKernelUpdate(const DocHint& hint)
{
    // The page's own choice: the others refill, this one already shows it.
    if (hint.code != HINT_SU_REFILL)
        CNodePropertyPage::OnKernelUpdate(hint);
}

// Returns false so that FillControls can pass it straight on. By then the list is already empty
// and disabled.
bool SUpp1VersionPage::ShowRefusal(uint32_t stringId)
{
    SetDlgItemText(Ids::IDC_CURRENT, LoadResString(stringId));
    return false;
}

// Returns true if there is a version to choose. The list is disabled near the start and enabled
// just before the final return, so a refusal on the way leaves it unusable.
bool SUpp1VersionPage::FillControls()
{
    m_state.Clear();
    m_current.clear();
    SetDlgItemText(Ids::IDC_CURRENT, "");
    auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_REQUIRED);
    if (!list)
        return false;
    list->ResetContent();
    EnableControl(list, FALSE);

    std::vector<uint8_t*> upgrades;
    GetUpgradeRecords(upgrades, true);
    if (upgrades.empty())
        return ShowRefusal(IDS_SU_NO_UPDATES);
    std::vector<uint8_t*> nodes;
    GetRecordsByKeys(GetSelectionKeys(), N::kId, nodes);
    // The selection must have as many upgrade records as nodes. Equal counts also mean that nodes
    // is not empty, which nodes[0] below relies on.
    if (nodes.size() != upgrades.size())
        return ShowRefusal(IDS_SU_DATABASE_PROBLEM);
    const CBaseData* nodeTable = GetCachedTable(N::kId);
    const CBaseData* upgradeTable = GetCachedTable(U::kId);
    const CBaseData* versions = GetCachedTable(V::kId);
    if (!nodeTable || !upgradeTable || !versions)
        return ShowRefusal(IDS_SU_DATABASE_PROBLEM);
    const RecordField typeOf(nodeTable, N::NodeTypeMask);
    // The first node's type stands for the whole selection and later filters the versions by
    // AppID, so one node of another type is enough to refuse.
    const uint64_t type = uint64_t(typeOf.Get(nodes[0]));
    for (const uint8_t* node : nodes)
        if (uint64_t(typeOf.Get(node)) != type)
            return ShowRefusal(IDS_SU_MIXED_TYPES);

    // The versions the nodes run, by id: unknown until an updatable version names them.
    const RecordField number(upgradeTable, U::Number);
    const RecordField current(upgradeTable, U::CurrentVersionID);
    const RecordField build(nodeTable, N::BuildNumber);
    const RecordField appVersion(nodeTable, N::AppVersion);
    CKernelData* server = GetKernelData(0);
    // Nodes that run the same version share one entry, described by the first of them.
    for (const uint8_t* upgrade : upgrades) {
        const int32_t id = current.Get(upgrade);
        if (m_current.count(id))
            continue;
        const uint8_t* node = server ? server->FindRecord(number.Get(upgrade).c_str(), N::kId) : nullptr;
        // The counts of -1 stay if no updatable row matches the id, and then do not raise the
        // highest values computed below.
        SUVersion v{id, -1, -1, {}};
        v.text =
            FormatInOrder(LoadResString(IDS_SU_UNKNOWN_VERSION), {node ? std::string(build.View(node)) : std::string(),
                                                                  std::to_string(node ? appVersion.Get(node) : 0)});
        m_current.emplace(id, v);
    }
    const RecordField vid(versions, V::VersionID);
    const RecordField updatable(versions, V::Updatable);
    const RecordField rpx(versions, V::RPXVer);
    const RecordField app(versions, V::AppVer);
    const RecordField description(versions, V::Description);
    const RecordField install(versions, V::InstallFile);
    const RecordField appId(versions, V::AppID);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        auto it = m_current.find(vid.Get(row));
        // A version that is not updatable is skipped even if a node runs it, so its entry keeps
        // the unknown-version text.
        if (!updatable.Get(row) || it == m_current.end())
            continue;
        it->second.rpx = rpx.Get(row);
        it->second.app = app.Get(row);
        it->second.text = std::string(description.View(row));
    }

    std::string text;
    // The two maxima are taken separately and may come from different versions. With nodes at rpx
    // 6, app 200 and rpx 7, app 100 the floor is 7 and 200, so a version with rpx 7, app 150 is
    // not offered.
    int32_t highestRpx = -1, highestApp = -1;
    for (const auto& [id, v] : m_current) {
        text += v.text + "\r\n";
        highestRpx = std::max(highestRpx, v.rpx);
        highestApp = std::max(highestApp, v.app);
    }
    SetDlgItemText(Ids::IDC_CURRENT, text);

    // Only versions of the nodes' type that upgrade every node, on both counts.
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r) {
        const uint8_t* row = versions->GetRow(r);
        // Equal counts pass, so a version that the nodes already run can be listed too.
        if (!updatable.Get(row) || install.View(row).empty() || uint64_t(appId.Get(row)) != type ||
            app.Get(row) < highestApp || rpx.Get(row) < highestRpx)
            continue;
        const int32_t index = list->AddString(std::string(description.View(row)));
        list->SetItemData(index, uint64_t(int64_t(vid.Get(row))));
    }
    // The current versions stay on show, but the list remains disabled because nothing fits.
    if (list->GetCount() == 0)
        return false;

    const RecordField required(upgradeTable, U::RequiredVersionID);
    const int32_t first = required.Get(upgrades[0]);
    const bool same =
        std::all_of(upgrades.begin(), upgrades.end(), [&](const uint8_t* u) { return required.Get(u) == first; });
    // Records that all hold 0 are shown like records that differ. m_state then has no version, so
    // the first choice raises no downgrade question.
    if (same && first != 0) {
        const uint8_t* version = FindVersionRow(first);
        if (!version)
            return false;
        m_state.SetVersion(version, versions->GetRowLength());
        SelectComboItemByData(list, first);
    } else {
        SelectComboItemByData(list, MERGE_MIXED);
    }
    EnableControl(list, TRUE);
    return true;
}

BOOL SUpp1VersionPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_REQUIRED || code != CBN_SELCHANGE)
        return FALSE;
    // A selection change during loading is reported as handled but not acted on, as it is not the
    // user's choice.
    if (!IsLoading())
        OnVersionChosen();
    return TRUE;
}

void SUpp1VersionPage::OnVersionChosen()
{
    auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_REQUIRED);
    const CBaseData* versions = GetCachedTable(V::kId);
    if (!list || !versions)
        return;
    const int32_t chosen = int32_t(GetComboItemData(list));
    const RecordField vid(versions, V::VersionID);
    const RecordField rpx(versions, V::RPXVer);
    const RecordField app(versions, V::AppVer);
    const RecordField appId(versions, V::AppID);
    const uint8_t* previous = m_state.Version();
    // Choosing the same version again asks nothing and keeps the template.
    if (previous && vid.Get(previous) == chosen)
        return;
    const uint8_t* version = FindVersionRow(chosen);
    if (!version)
        return;
    if (previous) {
        // The comparison is with the version held in m_state, not with what the nodes run. The rpx
        // count decides and app breaks a tie: after rpx 6, app 200, the pair 7 and 100 is not
        // lower, but 6 and 150 is.
        const bool lower = rpx.Get(version) < rpx.Get(previous) ||
                           (rpx.Get(version) == rpx.Get(previous) && app.Get(version) < app.Get(previous));
        if (lower && AfxMessageBox(IDS_SU_DOWNGRADE, MB_OKCANCEL | MB_ICONQUESTION) == IDCANCEL) {
            // m_state still holds the earlier version, so the combo is put back to agree with it.
            SelectComboItemByData(list, vid.Get(previous));
            return;
        }
    }
    m_state.SetVersion(version, versions->GetRowLength());
    if (AfxMessageBox(IDS_SU_DEFAULT_PARAMETERS, MB_YESNO | MB_ICONQUESTION) == IDYES) {
        std::vector<uint8_t> upgrade;
        if (!FindTemplateUpgrade(GetKernelData(0), upgrade, uint64_t(appId.Get(version)))) {
            // Nothing to take the defaults from: the choice is dropped.
            m_state.SetVersion(nullptr, 0);
            return;
        }
        m_state.SetTemplate(upgrade.data(), uint32_t(upgrade.size()));
    } else {
        // Drops a template left by an earlier choice; otherwise the other pages would fill in its
        // values for this version.
        m_state.SetTemplate(nullptr, 0);
    }
    if (m_pSheet)
        m_pSheet->OnUpdate(DocHint::Plain(HINT_SU_REFILL));
    MarkTouched(kVersionBit);
}

void SUpp1VersionPage::WriteRecord(CBaseData& table, uint8_t* copy, bool& changed)
{
    if (!IsTouched(kVersionBit))
        return;
    auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_REQUIRED);
    const int64_t chosen = list ? GetComboItemData(list) : MERGE_UNSET;
    // "N/A" (or nothing) chosen after a version: no version to require.
    if (chosen <= 0)
        return;
    int64_t old = 0;
    // An equal id is not written again. The changed flag is only raised here, not cleared, so a
    // true value passed in stands.
    if (CBindingEngine::ReadInt(table, copy, U::RequiredVersionID, old) && old == chosen)
        return;
    if (CBindingEngine::WriteInt(table, copy, U::RequiredVersionID, chosen))
        changed = true;
}
