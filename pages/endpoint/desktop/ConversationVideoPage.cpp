#include "pages/endpoint/desktop/EndpointPages.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/desktop/ConversationPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"

namespace {

using V = ConversationVideoPageIds;
using DV = tables::DeskTopVideo;
using RV = tables::RPXDeskTopVideo;
using HW = tables::RPXHWGeneral;

const binding::Binding kBindings[] = {
    binding::Check(V::IDC_ALWAYS_ON_TOP, DV::AlwaysOnTop).Touched(CConversationVideoPage::T_ON_TOP),
    binding::Radio(V::IDC_CIF, V::IDC_QCIF, RV::VideoFormat).Touched(CConversationVideoPage::T_FORMAT),
    binding::Slider(V::IDC_QUANTIZATION, HW::VideoQuantization, V::IDC_QUANTIZATION_LABEL)
        .Range(CConversationVideoPage::kQualityMin, CConversationVideoPage::kQualityMax)
        .Ticks(CConversationVideoPage::kQualityTicks)
        .Unsigned()
        .Touched(CConversationVideoPage::T_QUALITY),
};

// The display modes: VGAMode and DisplayMode of each choice (253: the byte of -3). Its own
// controls' kinds are set as it loads; its bindings' kinds are in its table.
struct DisplayMode {
    int32_t radio;
    int64_t vga, mode;
};
constexpr DisplayMode kModes[] = {{V::IDC_SINGLE, 1, 253}, {V::IDC_DUAL, 0, 1}, {V::IDC_TRIPLE, 0, 2}};
// H261ForISDN: 0 and 1 read as set; the page writes 0 for set, 3 for cleared.
constexpr int64_t kH261Set = 0, kH261Cleared = 3;
constexpr int32_t kNewWindowVersion = 50000;

int32_t Merged(CItemPropertyPage& page, const std::vector<uint8_t*>& records, const AnyField& field)
{
    int32_t merged = MERGE_UNSET;
    const CBaseData* table = page.GetCachedTable(field.table);
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, field, v))
            MergeIntValue(&merged, int32_t(v & 0xFF));
    }
    return merged;
}

} // namespace

const PageClass CConversationVideoPage::kClass = MakePageClass<CConversationVideoPage>("CConversationVideoPage");
const PageRegistration registered(CConversationVideoPage::kClass);

CConversationVideoPage::CConversationVideoPage() : CBaseDesktopPage(V::IDD, V::kHelpOther, kBindings) {}

BOOL CConversationVideoPage::OnInitDialog()
{
    RememberControlPositions();
    return CNodePropertyPage::OnInitDialog();
}

void CConversationVideoPage::OnLoad()
{
    SetControlKind(V::IDC_H261_ISDN, KIND_TELEPHONY_LINES);
    for (const DisplayMode& m : kModes)
        SetControlKind(m.radio, KIND_GROUP2);

    std::vector<uint8_t*> video, rpx;
    GetRecordsByKeys(GetSelectionKeys(), DV::kId, video);
    GetRecordsByKeys(GetSelectionKeys(), RV::kId, rpx);

    const int32_t vga = Merged(*this, rpx, RV::VGAMode), mode = Merged(*this, video, DV::DisplayMode);
    for (const DisplayMode& m : kModes)
        if (auto* b = GetDlgItemAs<CButton>(m.radio))
            b->SetCheck(BST_UNCHECKED);
    for (const DisplayMode& m : kModes)
        if (vga == m.vga && (m.vga == 1 || mode == m.mode))
            if (auto* b = GetDlgItemAs<CButton>(m.radio))
                b->SetCheck(BST_CHECKED);
    const int32_t h261 = Merged(*this, rpx, RV::H261ForISDN);
    ShowCheck(GetDlgItemAs<CButton>(V::IDC_H261_ISDN), h261 < 0 ? h261 : h261 <= 1 ? 1 : 0);

    EnableControl(V::IDC_SINGLE, !rpx.empty());
    for (int32_t id : {V::IDC_DUAL, V::IDC_TRIPLE})
        EnableControl(id, !video.empty());
    EnableControl(V::IDC_H261_ISDN, !rpx.empty());

    int32_t lowest = 0, highest = 0;
    GetSelectionVersionRange(&lowest, &highest);
    ShowControlGroup(V::IDC_WINDOW_GROUP, V::IDC_DISPLAY_GROUP, highest < kNewWindowVersion, &m_windowGroup);
    const bool softwareOnly = m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_SOFTWARE_ONLY);
    ShowControlGroup(V::IDC_DISPLAY_GROUP, V::IDC_FORMAT_GROUP, !softwareOnly, &m_displayGroup);
    SetHelpID(m_pSheet && m_pSheet->GetSelection().GetKindMask() == NODE_KIND_DESKTOP ? V::kHelpDesktop : V::kHelpOther);
}

bool CConversationVideoPage::CallRuleHolds()
{
    std::vector<uint8_t*> rpx;
    GetRecordsByKeys(GetSelectionKeys(), RV::kId, rpx);
    CKernelData* server = GetKernelData(0);
    if (rpx.empty() || !IsEditable() || !server)
        return false;
    for (const std::string& key : GetSelectionKeys()) {
        const CNodeStatus* status = server->GetNodeStatus(key);
        if (!status || (status->GetPbxCalls().empty() && status->GetEndpointCalls().empty()))
            return false;
    }
    return true;
}

void CConversationVideoPage::ApplyCallRule()
{
    const bool holds = CallRuleHolds();
    for (int32_t id : {V::IDC_CIF, V::IDC_QCIF})
        EnableControl(id, holds);
}

void CConversationVideoPage::ApplyControlKinds()
{
    CBaseDesktopPage::ApplyControlKinds();
    if (!CallRuleHolds())
        for (int32_t id : {V::IDC_CIF, V::IDC_QCIF})
            EnableControl(id, FALSE);
    CWnd* h261 = GetDlgItem(V::IDC_H261_ISDN);
    const bool shown = h261 && h261->IsWindowEnabled() && !(h261->GetSafeHwnd()->readOnly);
    ShowControlGroup(V::IDC_ATTRIBUTES_GROUP, 0, shown, &m_attributesGroup);
}

void CConversationVideoPage::OnKernelUpdate(const DocHint& hint)
{
    CBaseDesktopPage::OnKernelUpdate(hint);
    if (!m_bInvalid && hint.code == HINT_NODE_STATUS && m_pSheet && m_pSheet->IsSelectedServer(hint.server))
        ApplyCallRule();
}

BOOL CConversationVideoPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (code != BN_CLICKED)
        return FALSE;
    if (id == V::IDC_H261_ISDN) {
        GetCheck(GetDlgItemAs<CButton>(id));
        Touch(T_H261);
        return TRUE;
    }
    for (const DisplayMode& m : kModes)
        if (id == m.radio) {
            if (auto* b = GetDlgItemAs<CButton>(id); b && b->GetCheck() == BST_CHECKED)
                Touch(T_DISPLAY | T_VGA);
            return TRUE;
        }
    return FALSE;
}

void CConversationVideoPage::OnOK()
{
    CBaseDesktopPage::OnOK();
    if (!m_pSheet)
        return;
    const DisplayMode* chosen = nullptr;
    for (const DisplayMode& m : kModes)
        if (auto* b = GetDlgItemAs<CButton>(m.radio); b && b->GetCheck() == BST_CHECKED)
            chosen = &m;
    auto* h261Box = GetDlgItemAs<CButton>(V::IDC_H261_ISDN);
    // Writes one field into the copies of a table's records where it differs.
    auto write = [&](int16_t tableId, const std::vector<uint8_t*>& records, const AnyField& field,
                     int64_t value) {
        CBaseData* changes = records.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), tableId);
        for (const uint8_t* record : records) {
            uint8_t created = 0;
            uint8_t* copy = changes ? GetChangeRecord(changes, record, &created) : nullptr;
            int64_t now = 0;
            if (!copy || !CBindingEngine::ReadInt(*changes, copy, field, now))
                continue;
            if ((now & 0xFF) != (value & 0xFF))
                CBindingEngine::WriteInt(*changes, copy, field, value);
            else if (created)
                DropChangeRecord(changes, copy);
        }
    };
    std::vector<uint8_t*> video, rpx;
    GetRecordsByKeys(GetSelectionKeys(), DV::kId, video);
    GetRecordsByKeys(GetSelectionKeys(), RV::kId, rpx);
    if (chosen && (m_nModifiedGroups & T_VGA))
        write(RV::kId, rpx, RV::VGAMode, chosen->vga);
    if (chosen && (m_nModifiedGroups & T_DISPLAY))
        write(DV::kId, video, DV::DisplayMode, chosen->mode);
    if ((m_nModifiedGroups & T_H261) && h261Box && h261Box->GetCheck() != BST_INDETERMINATE)
        write(RV::kId, rpx, RV::H261ForISDN, h261Box->GetCheck() == BST_CHECKED ? kH261Set : kH261Cleared);
}
