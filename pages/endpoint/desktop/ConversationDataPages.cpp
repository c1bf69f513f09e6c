// "Data" of the desktop models and of the Kivo client: both only their tables.
#include "pages/endpoint/desktop/EndpointPages.h"

#include "pages/endpoint/desktop/ConversationPagesIds.h"
#include "sheet/TablePage.h"

namespace {

using D = ConversationDataPageIds;
using K = ConversationDataKivoPageIds;
using B = CBaseDesktopPage;

// The data applications, the default transfer folder (the machine's, shown only) and the
// collaboration settings.
const binding::Binding kDataBindings[] = {
    binding::Radio(D::IDC_ROUNDEL, D::IDC_NETMEETING, tables::DeskTopData::DataApplications).Touched(0x1),
    binding::Text(D::IDC_DEFAULT_DIR, tables::TARNHWGeneral::FileTransferDefaultDir).NoCase().ReadOnly(),
    binding::Check(D::IDC_AUTO_COLLABORATE, tables::DeskTopData::AutoCollaborate).Touched(0x10),
    binding::Check(D::IDC_FULL_BANDWIDTH, tables::RPXDeskTopData::EnableFullBW)
        .Kind(B::KIND_TELEPHONY_LINES)
        .Touched(0x2),
    binding::Check(D::IDC_MULTICAST_DATA, tables::DeskTopData::UseDataInMultiCastSessions)
        .Kind(B::KIND_MULTICAST)
        .Touched(0x4),
};
const PageClass kDataPage = MakeTablePage<CBaseDesktopPage>("CConversationDataPage", D::IDD, D::kHelpId, kDataBindings);
const PageRegistration registered(kDataPage);

// "Data" of the Kivo software client: whether data starts with the application.
const binding::Binding kKivoBindings[] = {
    binding::Check(K::IDC_AUTO_START, tables::DeskTopData::AutoStartData).Touched(0x1),
};
const PageClass kKivoPage =
    MakeTablePage<CBaseDesktopPage>("CConversationDataKivoPage", K::IDD, K::kHelpId, kKivoBindings);
const PageRegistration registeredKivo(kKivoPage);

} // namespace
