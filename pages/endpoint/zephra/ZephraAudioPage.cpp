// "Audio" of the Zephra room system. MixOption holds two choices, each shown as a group of
// radios: 3 x the audio input (table-top microphone, line level) + the VCR mix (none,
// record, playback).
#include "pages/endpoint/zephra/ZephraPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"

namespace {

using A = HDAudioIds;
using BA = tables::BrisaAudio;

const binding::Binding kBindings[] = {
    binding::Check(A::IDC_AEC, BA::AEC).Touched(CHDAudio::T_AEC),
    binding::Radio(A::IDC_GAIN_LOW, A::IDC_GAIN_HIGH, BA::MicGain).Touched(CHDAudio::T_GAIN),
};

constexpr int32_t kFirstInput = A::IDC_TABLE_TOP_MIC, kLastInput = A::IDC_LINE_LEVEL;
constexpr int32_t kFirstMix = A::IDC_NO_MIX, kLastMix = A::IDC_VCR_PLAYBACK;

bool IsTemplateNode(CKernelData* server, const std::string& key)
{
    const uint8_t* node = server ? server->FindRecord(key.c_str(), tables::NodeBase::kId) : nullptr;
    std::string description;
    return node &&
           CBindingEngine::ReadText(*server->GetTable(tables::NodeBase::kId), node, tables::NodeBase::Description,
                                    description) &&
           description == "Template";
}

} // namespace

const PageClass CHDAudio::kClass = MakePageClass<CHDAudio>("CHDAudio");
const PageRegistration registeredAudio(CHDAudio::kClass);

CHDAudio::CHDAudio() : CBaseBrisaPage(A::IDD, A::kHelpId, kBindings)
{
}

void CHDAudio::OnLoad()
{
    std::vector<uint8_t*> records;
    GetBoundRecords(BA::kId, records);
    const CBaseData* table = GetCachedTable(BA::kId);
    int32_t mix = MERGE_UNSET;
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, BA::MixOption, v))
            MergeIntValue(&mix, int32_t(v));
    }
    // Unset, mixed or a value no pair of choices makes: neither group shows a choice.
    const bool shown = mix >= 0 && mix < kInputs * kMixes;
    CheckRadioButton(kFirstInput, kLastInput, shown ? kFirstInput + mix / kMixes : 0);
    CheckRadioButton(kFirstMix, kLastMix, shown ? kFirstMix + mix % kMixes : 0);
}

void CHDAudio::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    std::vector<uint8_t*> records;
    GetBoundRecords(BA::kId, records);
    for (int32_t id = kFirstInput; id <= kLastMix; ++id)
        EnableControl(id, !records.empty());
    CKernelData* server = GetKernelData(0);
    for (const std::string& key : GetSelectionKeys())
        if (IsTemplateNode(server, key)) {
            for (int32_t id = A::IDC_GAIN_LOW; id <= A::IDC_GAIN_HIGH; ++id)
                EnableControl(id, FALSE);
            break;
        }
}

BOOL CHDAudio::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading() || code != BN_CLICKED || id < kFirstInput || id > kLastMix)
        return FALSE;
    if (auto* radio = GetDlgItemAs<CButton>(id); radio && radio->GetCheck() == BST_CHECKED)
        Touch(T_MIX);
    return TRUE;
}

bool CHDAudio::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    if (tableId != BA::kId || !(m_nModifiedGroups & T_MIX))
        return false;
    const int32_t input = GetCheckedRadioButton(kFirstInput, kLastInput);
    const int32_t mix = GetCheckedRadioButton(kFirstMix, kLastMix);
    // A choice in one group over units whose other choice differs makes no value.
    if (input == 0 || mix == 0)
        return false;
    const int64_t value = int64_t(input - kFirstInput) * kMixes + (mix - kFirstMix);
    int64_t old = 0;
    if (!CBindingEngine::ReadInt(changeTable, copy, BA::MixOption, old) || old == value)
        return false;
    return CBindingEngine::WriteInt(changeTable, copy, BA::MixOption, value);
}
