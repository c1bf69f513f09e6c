// "Monitor" of the Zephra room system: the layout of its monitors, kept in two fields of
// two tables (2 x UseVGA of HDProperties + DualMonitor of BrisaVideo), and the VGA mode,
// kept as its text and chosen among the modes every selected unit reports. The unit
// restarts when its use of VGA changes.
#include "pages/endpoint/zephra/ZephraPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/Controls.h"

#include <algorithm>
#include <strings.h>

namespace {

using Mo = HDMonitorIds;
using HD = tables::HDProperties;
using BV = tables::BrisaVideo;

// The layout radios in dialog order: TV1, TV1 + TV2, VGA, VGA + TV1 (layout = their index).
constexpr int32_t kLayouts[] = {Mo::IDC_TV1, Mo::IDC_TV1_TV2, Mo::IDC_VGA, Mo::IDC_VGA_TV1};
constexpr int32_t kLayoutCount = int32_t(std::size(kLayouts));

// Cuts the list at each ';' and keeps empty pieces: "A;B;" gives "A", "B" and "", and an empty
// list gives one empty entry.
std::vector<std::string> SplitModes(const std::string& list)
{
    std::vector<std::string> modes;
    size_t start = 0;
    while (start <= list.size()) {
        // With no further ';' the end is clipped to the list's size; start then becomes size + 1,
        // which ends the loop.
        const size_t end = std::min(list.find(';', start), list.size());
        modes.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return modes;
}

// MERGE_UNSET comes back when there is no table, no record or no readable value. Callers test the
// result with > 0 instead of comparing it with the merge markers.
int32_t MergedInt(const CBaseData* table, const std::vector<uint8_t*>& records, const AnyField& field)
{
    int32_t merged = MERGE_UNSET;
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, field, v))
            MergeIntValue(&merged, int32_t(v));
    }
    return merged;
}

// Writes a value into the copies of the records where it differs, dropping copies this
// pass made and left unchanged; true when some copy changed.
bool WriteWhereDiffers(CItemPropertyPage& page, CBaseData* changes, const std::vector<uint8_t*>& records,
                       const AnyField& field, int64_t value)
{
    bool changed = false;
    for (const uint8_t* record : records) {
        uint8_t created = 0;
        uint8_t* copy = changes ? page.GetChangeRecord(changes, record, &created) : nullptr;
        int64_t old = 0;
        if (!copy || !CBindingEngine::ReadInt(*changes, copy, field, old))
            continue;
        // A failed write also reaches the drop below. A copy that was there before this pass is
        // kept even when the value is equal, since it may carry other changes.
        if (old != value && CBindingEngine::WriteInt(*changes, copy, field, value))
            changed = true;
        else if (created)
            page.DropChangeRecord(changes, copy);
    }
    return changed;
}

} // namespace

const PageClass CHDMonitor::kClass = MakePageClass<CHDMonitor>("CHDMonitor");
const PageRegistration registeredMonitor(CHDMonitor::kClass);

CHDMonitor::CHDMonitor() : CBaseBrisaPage(Mo::IDD, Mo::kHelpId)
{
    // The constructor hands no bindings to the base class, so both tables are named here.
    // BrisaVideo is watched as a device table, in line with GetDeviceRecords, which fetches its
    // records; those of HDProperties are found by the selection keys.
    WatchTable(HD::kId);
    WatchDeviceTable(BV::kId);
}

std::vector<std::string> CHDMonitor::CommonModes(const std::vector<std::string>& lists)
{
    std::vector<std::string> common;
    if (lists.empty())
        return common;
    // A mode whose name VGAMode cannot hold whole would be written cut: it is not offered.
    for (const std::string& mode : SplitModes(lists.front()))
        if (mode.size() <= kModeChars)
            common.push_back(mode);
    // Entries are blanked, not erased, to keep the size: "A;B" against "B;C" gives "" and "B",
    // still two entries. Names are compared with case here.
    for (size_t i = 1; i < lists.size(); ++i) {
        const std::vector<std::string> own = SplitModes(lists[i]);
        for (std::string& mode : common)
            if (std::find(own.begin(), own.end(), mode) == own.end())
                mode.clear();
    }
    return common;
}

// Merges the records of all selected units into the members that ApplyControlKinds reads
// (m_hasRecords, m_modeCount, m_dualConfig, m_layout), then checks the layout radio and fills the
// mode list.
void CHDMonitor::OnLoad()
{
    std::vector<uint8_t*> units, video;
    GetRecordsByKeys(GetSelectionKeys(), HD::kId, units);
    GetDeviceRecords(video, BV::kId);
    const CBaseData* table = GetCachedTable(HD::kId);
    m_hasRecords = !units.empty() && table;

    std::vector<std::string> lists;
    std::string mode = MERGE_TEXT_UNSET;
    // Without records or a cached table the loop runs over an empty vector, so the table is not
    // dereferenced when null.
    for (const uint8_t* r : m_hasRecords ? units : std::vector<uint8_t*>{}) {
        std::string text;
        if (CBindingEngine::ReadText(*table, r, HD::VGAPossibleModes, text))
            lists.push_back(text);
        if (CBindingEngine::ReadText(*table, r, HD::VGAMode, text))
            MergeStringValue(&mode, text, true, false);
    }
    const std::vector<std::string> modes = CommonModes(lists);
    m_modeCount = modes.size();
    m_dualConfig = MergedInt(table, units, HD::EnableDualVideoConfig);
    const int32_t useVga = MergedInt(table, units, HD::UseVGA);
    const int32_t dual = MergedInt(GetCachedTable(BV::kId), video, BV::DualMonitor);
    // Only a merged value above 0 adds its part: UseVGA 1 with DualMonitor 0 gives 2, the VGA
    // radio, and 1 with 1 gives 3, VGA + TV1. Without unit records the layout is -1.
    m_layout = m_hasRecords ? (useVga > 0 ? 2 : 0) + (dual > 0 ? 1 : 0) : -1;
    // Id 0 is none of the four radios, so a layout of -1 checks none, and the array is not indexed
    // with it.
    CheckRadioButton(kLayouts[0], kLayouts[kLayoutCount - 1], m_layout >= 0 ? kLayouts[m_layout] : 0);

    auto* combo = GetDlgItemAs<CComboBox>(Mo::IDC_VGA_MODES);
    if (!combo)
        return;
    combo->ResetContent();
    int32_t selected = -1;
    for (const std::string& m : modes) {
        if (m.empty())
            continue;
        const int32_t index = combo->AddString(m);
        // The stored mode is matched without regard to case, and the first match wins. The unset
        // and mixed markers are kept from being taken for mode names.
        if (selected < 0 && mode != MERGE_TEXT_UNSET && mode != MERGE_TEXT_MIXED &&
            strcasecmp(m.c_str(), mode.c_str()) == 0)
            selected = index;
    }
    // The stored mode is unset, differs between units or is not offered: a placeholder goes on
    // top, marked MERGE_MIXED so that OnOK can tell it from a mode and does not write it.
    if (selected < 0) {
        combo->InsertString(0, MERGE_TEXT_MIXED);
        combo->SetItemData(0, uint64_t(int64_t(MERGE_MIXED)));
        selected = 0;
    }
    combo->SetCurSel(selected);
}

void CHDMonitor::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    // Blanked entries count too: "A;B" against "B;C" offers only "B", yet m_modeCount is 2 and the
    // VGA layouts stay available.
    const bool several = m_modeCount > 1;
    const bool dual = m_dualConfig > 0;
    // In the order of kLayouts: TV1 needs nothing more, TV1 + TV2 needs the dual-video flag, VGA
    // more than one mode, and VGA + TV1 both.
    const bool enabled[] = {true, dual, several, dual && several};
    for (int32_t i = 0; i < kLayoutCount; ++i)
        EnableControl(kLayouts[i], m_hasRecords && enabled[i]);
    EnableControl(Mo::IDC_VGA_MODES, m_hasRecords && several && m_layout >= 2);
}

int32_t CHDMonitor::CheckedLayout()
{
    const int32_t checked = GetCheckedRadioButton(kLayouts[0], kLayouts[kLayoutCount - 1]);
    for (int32_t i = 0; i < kLayoutCount; ++i)
        if (kLayouts[i] == checked)
            return i;
    return -1;
}

BOOL CHDMonitor::OnPageNotify(int32_t id, int32_t code)
{
    // Changes made while the page loads are not the user's edits and must not mark a group as
    // touched.
    if (IsLoading())
        return FALSE;
    if (id == Mo::IDC_VGA_MODES) {
        if (code != CBN_SELCHANGE)
            return FALSE;
        // A mode chosen over differing ones: "N/A" is no mode to go back to.
        RemoveNAComboItem(GetDlgItemAs<CComboBox>(id));
        Touch(T_MODE);
        return TRUE;
    }
    if (code != BN_CLICKED || std::find(std::begin(kLayouts), std::end(kLayouts), id) == std::end(kLayouts))
        return FALSE;
    const int32_t layout = CheckedLayout();
    // With no radio checked there is no layout to store, so the click is taken but T_LAYOUT is not
    // touched.
    if (layout < 0)
        return TRUE;
    // Layouts 2 and 3 are the ones with VGA; the mode list follows the click at once.
    EnableControl(Mo::IDC_VGA_MODES, layout >= 2);
    Touch(T_LAYOUT);
    return TRUE;
}

void CHDMonitor::OnOK()
{
    CBaseBrisaPage::OnOK();
    if (!m_pSheet)
        return;
    std::vector<uint8_t*> units, video;
    GetRecordsByKeys(GetSelectionKeys(), HD::kId, units);
    GetDeviceRecords(video, BV::kId);
    // A table without records gets no change table; the null pointer then makes the writes below
    // skip it.
    CBaseData* unitChanges = units.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), HD::kId);
    CBaseData* videoChanges = video.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), BV::kId);
    const int32_t layout = CheckedLayout();
    bool restart = false;
    if ((m_nModifiedGroups & T_LAYOUT) && layout >= 0) {
        // The layout is split back into its two fields: 3 gives UseVGA 1 and DualMonitor 1, while
        // 1 gives 0 and 1. Only the UseVGA result is kept, as a change of DualMonitor alone asks
        // for no restart.
        restart = WriteWhereDiffers(*this, unitChanges, units, HD::UseVGA, layout >= 2 ? 1 : 0);
        WriteWhereDiffers(*this, videoChanges, video, BV::DualMonitor, layout % 2);
    }
    auto* combo = GetDlgItemAs<CComboBox>(Mo::IDC_VGA_MODES);
    const int32_t index = combo ? combo->GetCurSel() : -1;
    // An index of 0 or more implies that the combo exists, so this test must come before
    // GetItemData.
    if ((m_nModifiedGroups & T_MODE) && unitChanges && index >= 0 &&
        int64_t(combo->GetItemData(index)) != MERGE_MIXED) {
        const std::string chosen = combo->GetItemText(index);
        for (const uint8_t* record : units) {
            uint8_t created = 0;
            uint8_t* copy = GetChangeRecord(unitChanges, record, &created);
            std::string old;
            if (!copy || !CBindingEngine::ReadText(*unitChanges, copy, HD::VGAMode, old))
                continue;
            // Compared with case, unlike the match in OnLoad, so a choice that differs from the
            // stored text only in case is written.
            if (old != chosen)
                CBindingEngine::WriteText(*unitChanges, copy, HD::VGAMode, chosen);
            else if (created)
                DropChangeRecord(unitChanges, copy);
        }
    }
    // Set only when a UseVGA value was really changed; otherwise a warning already set on the
    // sheet is left as it is.
    if (restart)
        m_pSheet->SetApplyWarning(WARN_HD_RESTART, 1);
}
