#include "pages/bridge/ZRBServiceBasePage.h"
#include "res/StringTable.h"
#include "res/dialogs/ZRBServicePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"

namespace {

using Ids = ZRBParametersIds;
using Z = tables::ZRBridgeService;
using N = tables::NodeBase;

const binding::ComboItem kEncryption[] = {{IDS_ENCRYPTION_NONE, 0}, {IDS_ENCRYPTION_AUTO, 1}, {IDS_ENCRYPTION_AES, 2}};

// The participant limit is the service node's own (-1: none).
const binding::Binding kBindings[] = {
    binding::Limited(Ids::IDC_LIMIT, Ids::IDC_LIMIT_VALUE, N::MaxNumberOfCalls, -1)
        .Spin(Ids::IDC_LIMIT_SPIN)
        .Range(2, 64)
        .Touched(0x1),
    binding::Check(Ids::IDC_RESERVE_PORTS, Z::ReservePorts).Touched(0x2),
    binding::Int(Ids::IDC_MIN_RATE, Z::MinOutgoingVideoBitRate).Range(0, 4096).Touched(0x4),
    binding::Combo(Ids::IDC_ENCRYPTION, Z::EncryptionMode).Items(kEncryption).Touched(0x8),
};

// The smallest limit a switched-on limit proposes.
constexpr const char* kFirstLimit = "2";

// "Parameters": the participant limit, port reservation, encryption and the minimum
// live-video rate of the selected services. A change to a service in a call ends its
// session, which the user is asked about before the apply.
class CZRBParameters : public CZRBServiceBasePage {
public:
    static const PageClass kClass;
    CZRBParameters() : CZRBServiceBasePage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    void OnOK() override
    {
        const std::vector<uint8_t> before = SnapshotUpdates({Z::kId, N::kId});
        CZRBServiceBasePage::OnOK();
        SetServiceCallWarning(SnapshotUpdates({Z::kId, N::kId}) != before, WARN_ZRB_SESSION);
    }

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override
    {
        if (id != Ids::IDC_LIMIT || code != BN_CLICKED || IsLoading())
            return FALSE;
        auto* box = GetDlgItemAs<CButton>(Ids::IDC_LIMIT);
        if (box && box->GetCheck() == BST_CHECKED) {
            SetDlgItemText(Ids::IDC_LIMIT_VALUE, kFirstLimit);
            if (auto* spin = GetDlgItemAs<CSpinButtonCtrl>(Ids::IDC_LIMIT_SPIN))
                spin->SetPos32(2);
        }
        return TRUE;
    }
};

const PageClass CZRBParameters::kClass = MakePageClass<CZRBParameters>("CZRBParameters");
const PageRegistration registered(CZRBParameters::kClass);

} // namespace
