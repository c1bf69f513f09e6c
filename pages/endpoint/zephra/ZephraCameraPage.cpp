// "Camera" of the Zephra room system: far-end camera control and the types of its
// pan-tilt-zoom cameras. The unit restarts when a camera type changes.
#include "pages/endpoint/zephra/ZephraPages.h"

#include "pages/endpoint/zephra/ZephraPagesIds.h"
#include "res/StringIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/Controls.h"

namespace {

using C = HDCameraPageIds;
using HD = tables::HDProperties;

constexpr binding::ComboItem kCameraTypes[] = {
    {IDS_HD_CAMERA_NONE, 2},
    {IDS_HD_CAMERA_CANON, 0},
    {IDS_HD_CAMERA_SONY, 1},
};

const binding::Binding kBindings[] = {
    binding::Check(C::IDC_FAR_END_CONTROL, tables::BrisaUser::CameraCtrl).Touched(CHDCameraPage::T_FAR_END),
    binding::Combo(C::IDC_MAIN_CAMERA, HD::MainPTZCameraType).Items(kCameraTypes).Touched(CHDCameraPage::T_MAIN),
    binding::Combo(C::IDC_CAMERA_1, HD::Cam1PTZCameraType).Items(kCameraTypes).Touched(CHDCameraPage::T_CAMERA_1),
};

// Each camera's list and the flag that lets it be configured.
struct Camera {
    int32_t combo;
    AnyField type, configurable;
};
const Camera kCameras[] = {
    {C::IDC_MAIN_CAMERA, HD::MainPTZCameraType, HD::EnableMainPTZCameraConfig},
    {C::IDC_CAMERA_1, HD::Cam1PTZCameraType, HD::EnableCam1PTZCameraConfig},
};

} // namespace

const PageClass CHDCameraPage::kClass = MakePageClass<CHDCameraPage>("CHDCameraPage");
const PageRegistration registeredCamera(CHDCameraPage::kClass);

CHDCameraPage::CHDCameraPage() : CBaseBrisaPage(C::IDD, C::kHelpId, kBindings)
{
}

void CHDCameraPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    std::vector<uint8_t*> records;
    GetBoundRecords(HD::kId, records);
    const CBaseData* table = GetCachedTable(HD::kId);
    for (const Camera& camera : kCameras) {
        int32_t configurable = MERGE_UNSET;
        for (const uint8_t* r : records) {
            int64_t v = 0;
            if (table && CBindingEngine::ReadInt(*table, r, camera.configurable, v))
                MergeIntValue(&configurable, int32_t(v));
        }
        // Only when every selected unit lets that camera be configured.
        if (configurable <= 0)
            EnableControl(camera.combo, FALSE);
    }
}

bool CHDCameraPage::ChangesCameraType()
{
    std::vector<uint8_t*> records;
    GetBoundRecords(HD::kId, records);
    const CBaseData* table = GetCachedTable(HD::kId);
    for (const Camera& camera : kCameras) {
        const binding::Binding* b = Bindings().Find(camera.combo);
        auto* combo = GetDlgItemAs<CComboBox>(camera.combo);
        if (!b || !combo || !(m_nModifiedGroups & b->touched))
            continue;
        const int64_t chosen = GetComboItemData(combo);
        if (chosen == MERGE_UNSET || chosen == MERGE_MIXED)
            continue;
        for (const uint8_t* r : records) {
            int64_t stored = 0;
            if (table && CBindingEngine::ReadInt(*table, r, camera.type, stored) && stored != chosen)
                return true;
        }
    }
    return false;
}

void CHDCameraPage::OnOK()
{
    // Asked before the write: what differs from the units' records is what is sent.
    const bool restart = ChangesCameraType();
    CBaseBrisaPage::OnOK();
    // A page that changes no camera type leaves another page's warning as it is.
    if (restart && m_pSheet)
        m_pSheet->SetApplyWarning(WARN_HD_RESTART, 1);
}
