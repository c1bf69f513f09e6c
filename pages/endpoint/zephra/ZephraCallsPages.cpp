// "Calls" and "MCU Calls" of the Zephra room system: how the unit answers calls.
#include "pages/endpoint/zephra/ZephraPages.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "res/StringIds.h"

namespace {

using C = HDCallsPageIds;
using M = HDMcuCallsIds;
using HD = tables::HDProperties;

// The answer modes of the radios in dialog order: auto reject, manual answer, auto
// answer and, point-to-point only, auto answer with the microphone muted.
constexpr int32_t kAnswerModes[] = {2, 0, 1, 3};
constexpr int32_t kMultipointAnswerModes[] = {2, 0, 1};

constexpr binding::ComboItem kDualVideoMethods[] = {
    {IDS_NONE, 0},
    {IDS_HD_DUAL_VIDEO_DUOVIDEO, 2},
    {IDS_HD_DUAL_VIDEO_H239, 3},
};

const binding::Binding kCallsBindings[] = {
    binding::Radio(C::IDC_AUTO_REJECT, C::IDC_AUTO_ANSWER_MUTED, HD::PointToPointAnswerMode, kAnswerModes)
        .Touched(CHDCallsPage::T_ANSWER),
    binding::Check(C::IDC_MULTICAST_FLOOR, tables::TARN::AcceptMulticastFloorAnytime).Touched(CHDCallsPage::T_FLOOR),
    binding::Combo(C::IDC_DUAL_VIDEO, HD::DualVideoMode).Items(kDualVideoMethods).Touched(CHDCallsPage::T_DUAL_VIDEO),
    binding::Check(C::IDC_CALL_LOGGING, HD::EnableCallLogger).Touched(CHDCallsPage::T_LOGGING),
};

const binding::Binding kMcuBindings[] = {
    binding::Radio(M::IDC_AUTO_REJECT, M::IDC_AUTO_ANSWER, HD::MultiPointAnswerMode, kMultipointAnswerModes)
        .Touched(CHDMcuCalls::T_ANSWER),
    binding::Check(M::IDC_CHAIR_CONTROL, HD::EnableMCUChairControl).Touched(CHDMcuCalls::T_CHAIR),
    binding::Check(M::IDC_GRANT_FLOOR, HD::GrantFloorAutomatically).Touched(CHDMcuCalls::T_FLOOR),
};

} // namespace

const PageClass CHDCallsPage::kClass = MakePageClass<CHDCallsPage>("CHDCallsPage");
const PageRegistration registeredCalls(CHDCallsPage::kClass);
const PageClass CHDMcuCalls::kClass = MakePageClass<CHDMcuCalls>("CHDMcuCalls");
const PageRegistration registeredMcuCalls(CHDMcuCalls::kClass);

CHDCallsPage::CHDCallsPage() : CBaseBrisaPage(C::IDD, C::kHelpId, kCallsBindings)
{
}

void CHDCallsPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return;
    for (const std::string& key : GetSelectionKeys())
        if (!server->FindRecord(key.c_str(), HD::kId) || !server->FindRecord(key.c_str(), tables::TARN::kId))
            return;
    CBaseBrisaPage::GetBoundRecords(tableId, out);
}

CHDMcuCalls::CHDMcuCalls() : CBaseBrisaPage(M::IDD, M::kHelpId, kMcuBindings)
{
}

void CHDMcuCalls::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    std::vector<uint8_t*> records;
    GetBoundRecords(HD::kId, records);
    const CBaseData* table = GetCachedTable(HD::kId);
    int32_t calls = MERGE_UNSET;
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, HD::MaxPossibleNumberOfCalls, v))
            MergeIntValue(&calls, int32_t(v));
    }
    // A unit that holds one call at a time (or units that differ) has no multipoint
    // calls to answer.
    if (calls <= 1)
        EnableAll(FALSE);
}
