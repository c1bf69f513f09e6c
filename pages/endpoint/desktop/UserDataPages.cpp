// "Intra" and "QoS" of the desktop models' Advanced category, and the user data pages:
// "General" and "Location" of the desktops, "User Info" of the Kivo, Corsa and Kivo HD.
#include "pages/endpoint/desktop/CallPages.h"

#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "pages/endpoint/desktop/CallPagesIds.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/TablePage.h"

#include <climits>

namespace {

using G = UserDataGeneralPageIds;
using L = UserDataLocationPageIds;
using K = UserInfoKivoPageIds;
using U = tables::DeskTopUserData;
using RU = tables::RPXDeskTopUserData;

// The extra intra frame's interval, in seconds; the byte reads unsigned.
const binding::Binding kIntraBindings[] = {
    binding::Int(MultipleIntrasPageIds::IDC_INTERVAL, tables::RPXDeskTopVideo::MultipleIntrasSend)
        .Range(0, 60)
        .Unsigned()
        .Touched(0x1),
};
const PageClass kIntraPage = MakeTablePage<CBaseDesktopPage>(
    "CCommunicationMultipleIntrasPage", MultipleIntrasPageIds::IDD, MultipleIntrasPageIds::kHelpId, kIntraBindings);
// Registered from the table alone: the page needs no class of its own, as the range and sign rules
// are in the binding.
const PageRegistration registeredIntra(kIntraPage);

// Names and places merge without regard to case where the directory compares them so;
// numbers, notes and a few address lines exactly.
const binding::Binding kGeneralBindings[] = {
    binding::Text(G::IDC_NICKNAME, U::NickName).NoCase().Touched(0x1),
    binding::Text(G::IDC_LAST_NAME, RU::LastName).NoCase().Touched(0x2),
    binding::Text(G::IDC_FIRST_NAME, RU::FirstName).NoCase().Touched(0x4),
    binding::Text(G::IDC_COMPANY, RU::Company).NoCase().Touched(0x8),
    binding::Text(G::IDC_POSITION, U::Position).NoCase().Touched(0x10),
    binding::Text(G::IDC_DEPARTMENT, U::Department).NoCase().Touched(0x20),
    binding::Text(G::IDC_NOTES, U::Notes).Touched(0x40),
    binding::Text(G::IDC_PICTURE, U::PicturePath).ReadOnly(),
};
// The bindings draw on two table descriptions, U and RU, so a field has to be taken from the one
// that declares it. The picture path is read only and is the one row without a touched bit.
const PageClass kGeneralPage =
    MakeTablePage<CBaseDesktopPage>("CUserDataGeneralPage", G::IDD, G::kHelpId, kGeneralBindings);
const PageRegistration registeredGeneral(kGeneralPage);

// The seventeen rows use the bits 0x1 to 0x10000 once each, but not in row order, so a new row
// needs 0x20000 or higher. Case handling is set per row and differs between the two addresses:
// City ignores case while MailingCity compares exactly.
const binding::Binding kLocationBindings[] = {
    binding::Text(L::IDC_VOICE1, U::Voice1).NoCase().Touched(0x8),
    binding::Text(L::IDC_VOICE2, U::Voice2).NoCase().Touched(0x10),
    binding::Text(L::IDC_MOBILE, U::Mobile).Touched(0x100),
    binding::Text(L::IDC_FAX, U::Fax).Touched(0x200),
    binding::Text(L::IDC_PAGER, U::Pager).Touched(0x80),
    binding::Text(L::IDC_EMAIL, RU::Email).NoCase().Touched(0x400),
    binding::Text(L::IDC_WWW, U::WWW).NoCase().Touched(0x4),
    binding::Text(L::IDC_ADDRESS, U::Address).Touched(0x8000),
    binding::Text(L::IDC_CITY, U::City).NoCase().Touched(0x2000),
    binding::Text(L::IDC_STATE, U::State).Touched(0x20),
    binding::Text(L::IDC_ZIP, U::Zip).Touched(0x1),
    binding::Text(L::IDC_COUNTRY, U::Country).NoCase().Touched(0x800),
    binding::Text(L::IDC_MAILING_ADDRESS, U::MailingAddress).NoCase().Touched(0x10000),
    binding::Text(L::IDC_MAILING_CITY, U::MailingCity).Touched(0x4000),
    binding::Text(L::IDC_MAILING_STATE, U::MailingState).NoCase().Touched(0x40),
    binding::Text(L::IDC_MAILING_ZIP, U::MailingZip).Touched(0x2),
    binding::Text(L::IDC_MAILING_COUNTRY, U::MailingCountry).NoCase().Touched(0x1000),
};
const PageClass kLocationPage =
    MakeTablePage<CBaseDesktopPage>("CUserDataLocationPage", L::IDD, L::kHelpId, kLocationBindings);
const PageRegistration registeredLocation(kLocationPage);

// Bits have meaning only within their own page: FirstName is 0x1 here but 0x4 on the general page,
// although both edit the same field.
const binding::Binding kKivoBindings[] = {
    binding::Text(K::IDC_FIRST_NAME, RU::FirstName).NoCase().Touched(0x1),
    binding::Text(K::IDC_LAST_NAME, RU::LastName).NoCase().Touched(0x2),
    binding::Text(K::IDC_COMPANY, RU::Company).NoCase().Touched(0x4),
    binding::Text(K::IDC_EMAIL, RU::Email).NoCase().Touched(0x8),
};

} // namespace

// ---- CCommunicationQOSPage

const PageClass CCommunicationQOSPage::kClass = MakePageClass<CCommunicationQOSPage>("CCommunicationQOSPage");
const PageRegistration registeredQos(CCommunicationQOSPage::kClass);

// Only the help topic is handed to the base; the table, the fields and the version rule reach it
// through the overrides below.
CCommunicationQOSPage::CCommunicationQOSPage() : CBaseQOSPage(BaseQOSPageIds::kHelpId)
{
}

BOOL CCommunicationQOSPage::CheckVersion(const SelectionInfo* selection)
{
    // UINT32_MAX leaves the range open at the top, so only the minimum desktop version limits the
    // page.
    return IsVersionInRange(selection, kDesktopMinimumVersion, UINT32_MAX);
}

int16_t CCommunicationQOSPage::GetQosTableId() const
{
    return tables::RPXDeskTopQOS::kId;
}

AnyField CCommunicationQOSPage::GetPriorityField(Stream stream) const
{
    using Q = tables::RPXDeskTopQOS;
    // RTCP is covered by the default branch, so a stream added to the enum would silently use the
    // RTCP field until it gets its own case.
    switch (stream) {
    case VIDEO: return Q::TOSForVideo;
    case AUDIO: return Q::TOSForAudio;
    default: return Q::TOSForRTCP;
    }
}

void CCommunicationQOSPage::MergePriorityType(int32_t* merged, const uint8_t* record)
{
    // Nothing stores the type here: the three marks say it.
    const auto mark = [&](Stream s) { return int32_t(ReadByte(GetPriorityField(s), record)); };
    // Each record is classified before merging. Two units whose marks differ but fall into the
    // same class still agree on the type, which merging the raw marks would not show.
    MergeIntValue(merged, ClassifyQosPriority(mark(VIDEO), mark(AUDIO), mark(RTCP)));
}

// ---- CUserInfoKivoPage

const PageClass CUserInfoKivoPage::kClass = MakePageClass<CUserInfoKivoPage>("CUserInfoKivoPage");
const PageRegistration registeredKivo(CUserInfoKivoPage::kClass);

CUserInfoKivoPage::CUserInfoKivoPage() : CBaseDesktopPage(K::IDD, K::kHelpId, kKivoBindings)
{
}

void CUserInfoKivoPage::ApplyControlKinds()
{
    // The base sets the controls' general state first; run after the loop below, it could enable
    // again what a template must keep disabled.
    CBaseDesktopPage::ApplyControlKinds();
    // This is a bit test, so a selection that merely includes a template loses these three edits
    // too. Names and e-mail belong to one person, while the company stays editable because many
    // units can share it.
    if (m_pSheet && (m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE))
        for (int32_t id : {K::IDC_FIRST_NAME, K::IDC_LAST_NAME, K::IDC_EMAIL})
            EnableControl(id, FALSE);
    // The help topics need an exact match, unlike the bit test above. A selection of Kivo and
    // Corsa together equals neither constant and keeps the topic already set, as does a page
    // without a sheet, whose mask is 0.
    const uint64_t mask = m_pSheet ? m_pSheet->GetSelection().GetKindMask() : 0;
    if (mask == NODE_KIND_KIVO)
        SetHelpID(K::kHelpId);
    else if (mask == NODE_KIND_CORSA)
        SetHelpID(K::kHelpCorsa);
    else if (mask == NODE_KIND_KIVO_HD)
        SetHelpID(K::kHelpKivoHd);
}
