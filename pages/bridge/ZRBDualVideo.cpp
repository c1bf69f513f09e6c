/*
 * Describes a dialog page that ties two check boxes and a combo to fields of the bridge service
 * record. The bindings name the control, field and touched bit, and the page itself only fills the
 * combo before handing over to its base class.
 */
#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/PageRegistry.h"
#include "ui/ListControls.h"

namespace {

using Ids = ZRBDualVideoIds;
using Z = tables::ZRBridgeService;

const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_LEGACY, Z::DualModeSendDataToLegacyDevices).Touched(0x2),
    binding::Check(Ids::IDC_STREAMING, Z::MulticastDualModeSendData).Touched(0x1),
    binding::Combo(Ids::IDC_METHOD, Z::DualVideoMode).Touched(0x10),
};

// The methods of the second video channel (DualVideoMode).
const std::pair<const char*, int32_t> kMethods[] = {{"None", 0}, {"H.239", 1}};

// "Dual-Video": the second video channel of a service's parties; locked while calls
// are in progress.
class CZRBDualVideo : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBDualVideo() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override
    {
        // The count check keeps a combo that already has entries from getting them twice. Each
        // code is stored at the index AddString returns, so it stays with its text even if the
        // combo sorts.
        if (auto* methods = GetDlgItemAs<CComboBox>(Ids::IDC_METHOD); methods && methods->GetCount() == 0)
            for (const auto& [text, code] : kMethods)
                methods->SetItemData(methods->AddString(text), uint64_t(int64_t(code)));
        return CZRBServiceBasePage::OnInitDialog();
    }
};

const PageClass CZRBDualVideo::kClass = MakePageClass<CZRBDualVideo>("CZRBDualVideo");
// Objects in one file are initialised in order, so kClass must stay defined above this line.
const PageRegistration registered(CZRBDualVideo::kClass);

} // namespace
