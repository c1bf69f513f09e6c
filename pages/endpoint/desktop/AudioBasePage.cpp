/*
 * Runs the speaker and microphone block and fixes when a page's own rules are applied. A click
 * enters through OnPageNotify, goes to the derived page's OnAudioNotify and ends in ApplyRules;
 * ApplyControlKinds ends there too. Records and Merged let the derived pages read the same bound
 * records as the base.
 */
#include "pages/endpoint/desktop/AudioPages.h"

#include "document/SelectionInfo.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/CommonControls.h"

using B = AudioBlockIds;
using HW = tables::RPXHWGeneral;

CConversationAudioBasePage::CConversationAudioBasePage(int32_t templateId, uint32_t helpId,
                                                       std::span<const binding::Binding> bindings,
                                                       int32_t hardwareGroup)
    : CBaseDesktopPage(templateId, helpId, bindings), m_hardwareGroup(hardwareGroup)
{
    // The board decides which audio page applies: a new board reloads, and the sheet asks
    // again.
    WatchDeviceTable(HW::kId);
}

BOOL CConversationAudioBasePage::IsApplicable(const SelectionInfo* selection)
{
    return CBaseDesktopPage::IsApplicable(selection) && GetSelectionHardwareGroup(selection) == m_hardwareGroup;
}

BOOL CConversationAudioBasePage::OnInitDialog()
{
    // The shared bindings cover the volume slider but not the gain slider, so its range of 0 to 8
    // is set here.
    if (auto* gain = GetDlgItemAs<CSliderCtrl>(B::IDC_MIC_GAIN))
        gain->SetRange(0, kMicGainMax);
    return CBaseDesktopPage::OnInitDialog();
}

void CConversationAudioBasePage::ApplyControlKinds()
{
    // The base goes first, so that the page's rules have the last word on what is enabled.
    CBaseDesktopPage::ApplyControlKinds();
    ApplyRules();
}

// The first board whose flag is 0 or cannot be read settles the answer as false.
bool CConversationAudioBasePage::IsMainAudioDetected()
{
    for (const uint8_t* board : Records(HW::kId)) {
        int64_t detected = 0;
        const CBaseData* table = GetCachedTable(HW::kId);
        if (!table || !CBindingEngine::ReadInt(*table, board, HW::MainAudioDetected, detected) || detected == 0)
            return false;
    }
    return true;
}

BOOL CConversationAudioBasePage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    // The handler runs before the rules, which then see what it changed. The rules follow even
    // when it returns FALSE.
    const BOOL handled = OnAudioNotify(id, code);
    if (code == BN_CLICKED)
        ApplyRules();
    return handled;
}

void CConversationAudioBasePage::ApplyRules()
{
    // A missing slider counts as disabled, and its labels are disabled with it.
    const auto follow = [this](int32_t slider, std::initializer_list<int32_t> labels) {
        CWnd* s = GetDlgItem(slider);
        const bool on = s && s->IsWindowEnabled();
        for (int32_t label : labels)
            EnableControl(label, on);
    };
    follow(B::IDC_VOLUME, {B::IDC_VOLUME_LOW, B::IDC_VOLUME_HIGH});
    follow(B::IDC_MIC_GAIN, {B::IDC_MIC_GAIN_LOW, B::IDC_MIC_GAIN_HIGH});
}

bool CConversationAudioBasePage::IsChecked(int32_t id)
{
    auto* button = GetDlgItemAs<CButton>(id);
    return button && button->GetCheck() == BST_CHECKED;
}

std::vector<uint8_t*> CConversationAudioBasePage::Records(int16_t tableId)
{
    std::vector<uint8_t*> records;
    GetBoundRecords(tableId, records);
    return records;
}

int32_t CConversationAudioBasePage::Merged(const AnyField& field)
{
    return MergedInt(*this, Records(field.table), field);
}

bool CConversationAudioBasePage::IsDesktopsOnly() const
{
    // The mask must be exactly this kind, so a mixed selection gives false.
    return m_pSheet && m_pSheet->GetSelection().GetKindMask() == NODE_KIND_DESKTOP;
}
