#include "pages/endpoint/EndpointPages.h"

#include "res/dialogs/ConversationPagesIds.h"

namespace {

using D = ConversationDataPageIds;
using K = ConversationDataKivoPageIds;

const binding::Binding kDataBindings[] = {
    binding::Radio(D::IDC_ROUNDEL, D::IDC_NETMEETING, tables::DeskTopData::DataApplications).Touched(0x1),
    binding::Text(D::IDC_DEFAULT_DIR, tables::TARNHWGeneral::FileTransferDefaultDir).NoCase().ReadOnly(),
    binding::Check(D::IDC_AUTO_COLLABORATE, tables::DeskTopData::AutoCollaborate).Touched(0x10),
    binding::Check(D::IDC_FULL_BANDWIDTH, tables::RPXDeskTopData::EnableFullBW).Touched(0x2),
    binding::Check(D::IDC_MULTICAST_DATA, tables::DeskTopData::UseDataInMultiCastSessions).Touched(0x4),
};

const binding::Binding kKivoBindings[] = {
    binding::Check(K::IDC_AUTO_START, tables::DeskTopData::AutoStartData).Touched(0x1),
};

} // namespace

std::span<const PageClass* const> EndpointPageClasses()
{
    static const PageClass* const classes[] = {&CConversationDataPage::kClass, &CConversationDataKivoPage::kClass,
                                               &CConversationVideoPage::kClass};
    return classes;
}

const PageClass CConversationDataPage::kClass = MakePageClass<CConversationDataPage>("CConversationDataPage");

CConversationDataPage::CConversationDataPage() : CBaseDesktopPage(D::IDD, kDataBindings) {}

void CConversationDataPage::OnLoad()
{
    WatchTable(tables::DeskTopData::kId);
    WatchTable(tables::RPXDeskTopData::kId);
    WatchDeviceTable(tables::TARNHWGeneral::kId);
    WatchDeviceTable(tables::RPXHWISDNGeneral::kId);
    SetControlKind(D::IDC_MULTICAST_DATA, KIND_MULTICAST);
    SetControlKind(D::IDC_FULL_BANDWIDTH, KIND_TELEPHONY_LINES);
    SetHelpID(D::kHelpId);
}

const PageClass CConversationDataKivoPage::kClass =
    MakePageClass<CConversationDataKivoPage>("CConversationDataKivoPage");

CConversationDataKivoPage::CConversationDataKivoPage() : CBaseDesktopPage(K::IDD, kKivoBindings) {}

void CConversationDataKivoPage::OnLoad()
{
    WatchTable(tables::DeskTopData::kId);
    SetHelpID(K::kHelpId);
}
