/*
 * Defines two data pages for desktop endpoints from binding tables that pair each control with a
 * table field. One page is made wholly from its table, while CConversationDataPage is a class
 * because its OnLoad also watches two tables and gives two controls a kind.
 */
#include "pages/endpoint/EndpointPages.h"

#include "res/dialogs/ConversationPagesIds.h"
#include "sheet/TablePage.h"

namespace {

using D = ConversationDataPageIds;
using K = ConversationDataKivoPageIds;

// Each editable control has a touched bit of its own; the folder is read-only and has none.
const binding::Binding kDataBindings[] = {
    binding::Radio(D::IDC_ROUNDEL, D::IDC_NETMEETING, tables::DeskTopData::DataApplications).Touched(0x1),
    binding::Text(D::IDC_DEFAULT_DIR, tables::TARNHWGeneral::FileTransferDefaultDir).NoCase().ReadOnly(),
    binding::Check(D::IDC_AUTO_COLLABORATE, tables::DeskTopData::AutoCollaborate).Touched(0x10),
    binding::Check(D::IDC_FULL_BANDWIDTH, tables::RPXDeskTopData::EnableFullBW).Touched(0x2),
    binding::Check(D::IDC_MULTICAST_DATA, tables::DeskTopData::UseDataInMultiCastSessions).Touched(0x4),
};

// "Data" of the Kivo software client: whether data starts with the application.
const binding::Binding kKivoBindings[] = {
    binding::Check(K::IDC_AUTO_START, tables::DeskTopData::AutoStartData).Touched(0x1),
};
// Defined after its bindings and before its registration, since globals in one file are
// initialised in order.
const PageClass kKivoPage =
    MakeTablePage<CBaseDesktopPage>("CConversationDataKivoPage", K::IDD, K::kHelpId, kKivoBindings);
const PageRegistration registeredKivo(kKivoPage);

} // namespace

const PageClass CConversationDataPage::kClass = MakePageClass<CConversationDataPage>("CConversationDataPage");
const PageRegistration registered(CConversationDataPage::kClass);

CConversationDataPage::CConversationDataPage() : CBaseDesktopPage(D::IDD, D::kHelpId, kDataBindings) {}

void CConversationDataPage::OnLoad()
{
    // The read-only folder's table and the lines' table, beside the tables it writes.
    WatchDeviceTable(tables::TARNHWGeneral::kId);
    WatchDeviceTable(tables::RPXHWISDNGeneral::kId);
    SetControlKind(D::IDC_MULTICAST_DATA, KIND_MULTICAST);
    SetControlKind(D::IDC_FULL_BANDWIDTH, KIND_TELEPHONY_LINES);
}
