// "Audio" of the Zephra room system. MixOption holds two choices, each shown as a group of
// radios: 3 x the audio input (table-top microphone, line level) + the VCR mix (none,
// record, playback).
#include "pages/endpoint/zephra/ZephraPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/base/MixOptionRadios.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"

namespace {

using A = HDAudioIds;
using BA = tables::BrisaAudio;

const binding::Binding kBindings[] = {
    binding::Check(A::IDC_AEC, BA::AEC).Touched(CHDAudio::T_AEC),
    binding::Radio(A::IDC_GAIN_LOW, A::IDC_GAIN_HIGH, BA::MicGain).Touched(CHDAudio::T_GAIN),
};

// The last argument is the count of combined values, 2 x 3 = 6, so MixOption runs from 0 to 5:
// line level (1) with VCR record (1) is 3 x 1 + 1 = 4.
constexpr CMixOptionRadios kMix(A::IDC_TABLE_TOP_MIC, A::IDC_LINE_LEVEL, A::IDC_NO_MIX, A::IDC_VCR_PLAYBACK,
                                CHDAudio::kInputs* CHDAudio::kMixes);

// False as well when there is no server, no node record or no readable description; the text must
// match exactly, case included.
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
    // MixOption has no entry in kBindings, so its two radio groups are filled here.
    kMix.Show(*this);
}

void CHDAudio::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    kMix.Enable(*this);
    CKernelData* server = GetKernelData(0);
    // One template node in the selection is enough to lock the gain radios for all of it, so the
    // search stops at the first.
    for (const std::string& key : GetSelectionKeys())
        if (IsTemplateNode(server, key)) {
            for (int32_t id = A::IDC_GAIN_LOW; id <= A::IDC_GAIN_HIGH; ++id)
                EnableControl(id, FALSE);
            break;
        }
}

BOOL CHDAudio::OnPageNotify(int32_t id, int32_t code)
{
    return kMix.OnClick(*this, id, code, T_MIX) ? TRUE : FALSE;
}

bool CHDAudio::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    // Without T_MIX the field is left alone, so an edit of echo cancellation or gain does not
    // rewrite MixOption.
    return tableId == BA::kId && (m_nModifiedGroups & T_MIX) && kMix.Write(changeTable, copy, *this);
}
