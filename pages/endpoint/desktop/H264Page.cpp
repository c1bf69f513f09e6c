// "H.264" of the Corsa and Kivo HD models: the highest H.264 rate and the picture formats.
#include "pages/endpoint/desktop/SystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/desktop/SystemPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"
#include "ui/SpinSteps.h"

#include <cstdlib>

namespace {

using H = H264PageIds;
using AV = tables::RPXDeskTopAdvancedVideo;

const binding::Binding kBindings[] = {
    // 512 suits both models' limits and the rate's steps.
    binding::Limited(H::IDC_H264, H::IDC_RATE, AV::TransH264MaxBitrate, 0)
        .Range(0, CH264Page::kRateLimit)
        .OnValue(CH264Page::kKivoHdRateLimit)
        .Touched(0x1),
    binding::Check(H::IDC_XGA, AV::TransH264XGACapability).Touched(0x2),
    binding::Check(H::IDC_VGA, AV::TransH264VGACapability).Touched(0x4),
    binding::Check(H::IDC_SVGA, AV::TransH264SVGACapability).Touched(0x8),
    binding::Check(H::IDC_STANDARD_4SIF, AV::TransH264Standard4SIFCapability).Touched(0x10),
    binding::Check(H::IDC_STANDARD_4CIF, AV::TransH264Standard4CIFCapability).Touched(0x20),
    binding::Check(H::IDC_SQCIF, AV::TransH264SQCIFCapability).Touched(0x40),
    binding::Check(H::IDC_SIF, AV::TransH264SIFCapability).Touched(0x80),
    binding::Check(H::IDC_QVGA, AV::TransH264QVGACapability).Touched(0x100),
    binding::Check(H::IDC_QCIF, AV::TransH264QCIFCapability).Touched(0x200),
    binding::Check(H::IDC_HALF_4SIF, AV::TransH264Half4SIFCapability).Touched(0x400),
    binding::Check(H::IDC_HALF_4CIF, AV::TransH264Half4CIFCapability).Touched(0x800),
    binding::Check(H::IDC_CIF, AV::TransH264CIFCapability).Touched(0x1000),
    binding::Check(H::IDC_4SIF, AV::TransH2644SIFCapability).Touched(0x2000),
    binding::Check(H::IDC_4CIF, AV::TransH2644CIFCapability).Touched(0x4000),
};
constexpr uint32_t kAllTouched = 0x7FFF;

} // namespace

const PageClass CH264Page::kClass = MakePageClass<CH264Page>("CH264Page");
const PageRegistration registered(CH264Page::kClass);

CH264Page::CH264Page() : CBaseDesktopPage(H::IDD, H::kHelpId, kBindings)
{
}

void CH264Page::LoadData()
{
    // A Kivo HD client sends H.264 at a lower rate than a Corsa.
    m_limit = kRateLimit;
    if (m_pSheet)
        for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems()) {
            uint64_t kind = item.kind;
            if (kind == NODE_KIND_TEMPLATE && item.server && item.server->GetCache())
                kind = GetNodeKindMaskByKey(item.server->GetCache(), item.key.c_str());
            if (kind & NODE_KIND_KIVO_HD)
                m_limit = kKivoHdRateLimit;
        }
    CBaseDesktopPage::LoadData();
}

binding::UnitScale CH264Page::UnitOf(const binding::Binding& binding) const
{
    binding::UnitScale unit = binding::UnitScale::Of(binding);
    if (binding.id == H::IDC_RATE)
        unit.max = m_limit;
    return unit;
}

void CH264Page::OnLoad()
{
    if (!m_pSheet)
        return;
    const uint64_t kinds = m_pSheet->GetSelection().GetKindMask();
    if (kinds == NODE_KIND_CORSA)
        SetHelpID(H::kHelpCorsa);
    else if (kinds == NODE_KIND_KIVO_HD)
        SetHelpID(H::kHelpKivoHd);
}

void CH264Page::OnValidate(CDataExchange* pDX)
{
    auto* box = GetDlgItemAs<CButton>(H::IDC_H264);
    if (!(m_nModifiedGroups & 0x1) || !box || box->GetCheck() != BST_CHECKED)
        return;
    // The rates go in steps of 64; 96 is the one rate off the steps.
    const std::string text = GetDlgItemText(H::IDC_RATE);
    const long rate = std::strtol(text.c_str(), nullptr, 10);
    if (rate == kLowestRate || rate % kRateStep == 0)
        return;
    ShowUnitStepMessage(kRateStep);
    pDX->PrepareEditCtrl(H::IDC_RATE);
    pDX->Fail();
}

BOOL CH264Page::OnPageNotify(int32_t id, int32_t code)
{
    if (id != H::IDC_RESTORE || code != BN_CLICKED || IsLoading())
        return FALSE;
    if (auto* box = GetDlgItemAs<CButton>(H::IDC_H264))
        box->SetCheck(BST_CHECKED);
    SetDlgItemText(H::IDC_RATE, std::to_string(m_limit));
    for (const binding::Binding& b : kBindings)
        if (b.conv == binding::Conv::Check)
            if (auto* box = GetDlgItemAs<CButton>(b.id))
                box->SetCheck(BST_CHECKED);
    Bindings().ApplyEnables();
    Touch(kAllTouched);
    return TRUE;
}
