/*
 * Fits the shared QoS page to the set-top units by answering its questions about table, priority
 * fields, type code and minimum version with BrisaUser fields and the Brisa build.
 */
#include "pages/endpoint/brisa/BrisaPages.h"

#include "res/dialogs/BaseQOSPageIds.h"

const PageClass CBrisaQoSPage::kClass = MakePageClass<CBrisaQoSPage>("CBrisaQoSPage");
const PageRegistration registered(CBrisaQoSPage::kClass);

CBrisaQoSPage::CBrisaQoSPage() : CBaseQOSPage(BaseQOSPageIds::kHelpId)
{
}

BOOL CBrisaQoSPage::OnInitDialog()
{
    // Locked while a unit is in a call, as every set-top page is.
    SetApplicabilityForAllControls(&m_applicability);
    // The applicability object is a member and is handed over before the base sets up the dialog.
    return CBaseQOSPage::OnInitDialog();
}

BOOL CBrisaQoSPage::CheckVersion(const SelectionInfo* selection)
{
    return IsVersionAtLeast(selection, kBrisaMinimumBuild);
}

AnyField CBrisaQoSPage::GetPriorityField(Stream stream) const
{
    using U = tables::BrisaUser;
    switch (stream) {
    case VIDEO: return U::QoSVideoPriorityVal;
    case AUDIO: return U::QoSAudioPriorityVal;
    // RTCP has no case of its own: every stream other than video and audio ends here.
    default: return U::QoSRTCPPriorityVal;
    }
}

void CBrisaQoSPage::MergePriorityType(int32_t* merged, const uint8_t* record)
{
    MergeTypeCode(merged, tables::BrisaUser::QoSPriorityType, record);
}

bool CBrisaQoSPage::SavePriorityType(CBaseData& table, uint8_t* copy)
{
    return SaveTypeCode(table, copy, tables::BrisaUser::QoSPriorityType);
}
