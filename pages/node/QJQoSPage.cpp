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
    default:
        return G::QoSRTCPPriorityVal;
    }
}

void CQJQoSPage::MergePriorityType(int32_t* merged, const uint8_t* record)
{
    // Stored: 0 precedence, 1 DiffServ, anything else none.
    const int64_t stored = ReadByte(tables::GKRelay::QoSPriorityType, record);
    MergeIntValue(merged, stored == 0 ? TYPE_PRECEDENCE : stored == 1 ? TYPE_DIFFSERV : TYPE_NONE);
}

bool CQJQoSPage::SavePriorityType(CBaseData& table, uint8_t* copy)
{
    if (!(m_nModifiedGroups & TOUCHED_TYPE))
        return false;
    const int32_t checked = GetCheckedType();
    const int64_t stored = checked == TYPE_PRECEDENCE ? 0 : checked == TYPE_DIFFSERV ? 1 : 2;
    int64_t current = 0;
    if (!CBindingEngine::ReadInt(table, copy, tables::GKRelay::QoSPriorityType, current) || current == stored)
        return false;
    return CBindingEngine::WriteInt(table, copy, tables::GKRelay::QoSPriorityType, stored);
}
