/*
 * Shows and saves the H.323 settings of the selected units through one binding table. The
 * buffering box depends on the lip synchronisation box in two places: when the control states are
 * applied and again on each click. On OK the update set is copied before the base class writes to
 * it, and the two states are compared to decide on the reboot warning.
 */
#include "pages/endpoint/brisa/BrisaPages.h"

#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/brisa/BrisaPagesIds.h"
#include "sheet/MultiPropertySheet.h"

namespace {

using Ids = BrisaH323PageIds;
using P = CBrisaH323Page;

const binding::Binding kBindings[] = {
    binding::IPv4(Ids::IDC_GATEKEEPER, tables::TARN::GateKeeperIP).AllowEmpty().Touched(P::T_GATEKEEPER),
    binding::Check(Ids::IDC_LIP_SYNC, tables::BrisaUser::EnableLipSync).Touched(P::T_LIP_SYNC),
    // Follows the lip synchronisation box, but is written also while that box is clear
    // (cleared with it), so it is not a binding enabled by that box.
    binding::Check(Ids::IDC_BUFFERING, tables::BrisaUser::BufferingCtrl).Touched(P::T_BUFFERING),
    binding::IPv4(Ids::IDC_NAT_ADDRESS, tables::BrisaLAN::NATAddress).AllowEmpty().Touched(P::T_NAT),
    binding::Check(Ids::IDC_ADAPTIVE_BANDWIDTH, tables::BrisaLAN::BAEnable).Touched(P::T_ADAPTIVE),
};

bool IsChecked(CWnd* w)
{
    // A missing window or one that is not a button counts as unchecked, and so does a box in the
    // indeterminate state.
    auto* box = dynamic_cast<CButton*>(w);
    return box && box->GetCheck() == BST_CHECKED;
}

} // namespace

const PageClass CBrisaH323Page::kClass = MakePageClass<CBrisaH323Page>("CBrisaH323Page");
// Must stay below kClass: objects of one file are initialised in the order they are defined.
const PageRegistration registered(CBrisaH323Page::kClass);

CBrisaH323Page::CBrisaH323Page() : CBaseBrisaPage(Ids::IDD, Ids::kHelpBrisa, kBindings)
{
}

void CBrisaH323Page::OnLoad()
{
    const bool zephra = m_pSheet && m_pSheet->GetSelection().GetKindMask() == NODE_KIND_ZEPHRA;
    SetHelpID(zephra ? Ids::kHelpZephra : Ids::kHelpBrisa);
}

void CBrisaH323Page::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    if (!IsChecked(GetDlgItem(Ids::IDC_LIP_SYNC)))
        EnableControl(Ids::IDC_BUFFERING, FALSE);
    // The NAT address is one unit's own.
    std::vector<uint8_t*> lan;
    GetDeviceRecords(lan, tables::BrisaLAN::kId);
    // No record at all locks the field just as two or more do.
    if (lan.size() != 1)
        EnableControl(Ids::IDC_NAT_ADDRESS, FALSE);
}

BOOL CBrisaH323Page::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_LIP_SYNC || code != BN_CLICKED || IsLoading())
        return FALSE;
    if (IsChecked(GetDlgItem(id))) {
        EnableControl(Ids::IDC_BUFFERING, TRUE);
    } else {
        EnableControl(Ids::IDC_BUFFERING, FALSE);
        if (auto* buffering = GetDlgItemAs<CButton>(Ids::IDC_BUFFERING))
            buffering->SetCheck(BST_UNCHECKED);
        // The box was cleared by code and not by a click, so its group is marked here.
        Touch(T_BUFFERING);
    }
    return FALSE;
}

void CBrisaH323Page::OnOK()
{
    if (!m_pSheet) {
        CBaseBrisaPage::OnOK();
        return;
    }
    const CDataSet before = m_pSheet->GetUpdates();
    CBaseBrisaPage::OnOK();
    // Of this page's fields only the gatekeeper lives in TARN, so a change to the others alone
    // raises no warning.
    UpdateRebootWarning(ChangedTables(before, m_pSheet->GetUpdates(), {tables::TARN::kId}));
}
