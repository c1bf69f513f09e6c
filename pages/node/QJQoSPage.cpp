/*
 * Connects the common QoS page to the GKRelay record by naming the fields for its stream
 * priorities and its priority type.
 */
#include "pages/node/NodePages.h"

#include "kernel/data/KernelData.h"

const PageClass CQJQoSPage::kClass = MakePageClass<CQJQoSPage>("CQJQoSPage");
const PageRegistration registered(CQJQoSPage::kClass);

CQJQoSPage::CQJQoSPage() : CBaseQOSPage(kHelpId) {}

AnyField CQJQoSPage::GetPriorityField(Stream stream) const
{
    using G = tables::GKRelay;
    switch (stream) {
    case VIDEO:
        return G::QoSVideoPriorityVal;
    case AUDIO:
        return G::QoSAudioPriorityVal;
    // Any stream other than video or audio uses the RTCP priority.
    default:
        return G::QoSRTCPPriorityVal;
    }
}

void CQJQoSPage::MergePriorityType(int32_t* merged, const uint8_t* record)
{
    MergeTypeCode(merged, tables::GKRelay::QoSPriorityType, record);
}

// Writes the same field that MergePriorityType reads.
bool CQJQoSPage::SavePriorityType(CBaseData& table, uint8_t* copy)
{
    return SaveTypeCode(table, copy, tables::GKRelay::QoSPriorityType);
}
