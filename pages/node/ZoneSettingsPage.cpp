/*
 * Edits the settings of one or several zones, with the check boxes handled by the binding table
 * and the location text by hand. OnLoad merges the locations into one text, OnPageNotify marks the
 * location touched when the user edits it, and OnWriteRecord then stores it in each zone record it
 * is given. The mixed marker travels through the edit box itself, so the write has to recognise it
 * again.
 */
#include "pages/node/ZonePages.h"

#include "kernel/tables/RecordFields.h"
#include "res/dialogs/ZonePagesIds.h"
#include "sheet/PageRegistry.h"
#include "ui/Controls.h"

namespace {

using Ids = ZoneSettingsPageIds;
using Z = tables::NeighboringGatekeepers;
using H = tables::H323;

constexpr uint32_t kLocationChars = 255;

// Two boxes share one mask field, a bit each: an EnabledMask of 0x02 means calls to the zone are
// allowed and calls from it are not. The last row alone belongs to the H323 record.
const binding::Binding kBindings[] = {
    binding::Bit(Ids::IDC_ALLOW_FROM, Z::EnabledMask, 0x01).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Bit(Ids::IDC_ALLOW_TO, Z::EnabledMask, 0x02).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Bit(Ids::IDC_CDR_FROM, Z::GenerateCDR, 0x01).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Bit(Ids::IDC_CDR_TO, Z::GenerateCDR, 0x02).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Check(Ids::IDC_PREFIX_IN_SEARCH, Z::SendNGKNumberInLRQ).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Check(Ids::IDC_FULL_E164, Z::SendNGKNumberInSetup).Touched(CZoneSettingsPage::T_ZONE_BOXES),
    binding::Check(Ids::IDC_PREFIX_IN_DIAL, H::DialUsingOriginalDialString).Touched(CZoneSettingsPage::T_DIAL_PREFIX),
};

} // namespace

const PageClass CZoneSettingsPage::kClass = MakePageClass<CZoneSettingsPage>("CZoneSettingsPage");
const PageRegistration registered(CZoneSettingsPage::kClass);

CZoneSettingsPage::CZoneSettingsPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

BOOL CZoneSettingsPage::OnInitDialog()
{
    if (auto* location = GetDlgItemAs<CEdit>(Ids::IDC_LOCATION))
        location->LimitText(kLocationChars);
    return CNodePropertyPage::OnInitDialog();
}

void CZoneSettingsPage::LoadData()
{
    CNodePropertyPage::LoadData();
    // A zone without its H323 record is shown, not edited.
    std::vector<uint8_t*> h323;
    GetBoundRecords(H::kId, h323);
    EnableAll(!h323.empty());
}

void CZoneSettingsPage::OnLoad()
{
    std::vector<uint8_t*> zones;
    GetBoundRecords(Z::kId, zones);
    const CBaseData* table = GetCachedTable(Z::kId);
    std::string location;
    // "Oslo", "Oslo" gives "Oslo"; adding "Rome" gives the mixed marker. Without zones or a cached
    // table the box is left empty.
    for (size_t i = 0; table && i < zones.size(); ++i) {
        std::string text;
        CBindingEngine::ReadText(*table, zones[i], Z::Location, text);
        if (i == 0)
            location = text;
        else if (text != location)
            location = MERGE_TEXT_MIXED;
    }
    SetDlgItemText(Ids::IDC_LOCATION, location);
}

bool CZoneSettingsPage::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    if (tableId != Z::kId || !(m_nModifiedGroups & T_LOCATION))
        return false;
    std::string text = GetDlgItemText(Ids::IDC_LOCATION);
    // The mixed marker is no location: the zones keep their own.
    if (text == MERGE_TEXT_MIXED)
        return false;
    text.resize(std::min<size_t>(text.size(), kLocationChars));
    std::string old;
    // An unchanged location counts as nothing written. An emptied box is a real value and clears
    // the location.
    if (!CBindingEngine::ReadText(changeTable, copy, Z::Location, old) || old == text)
        return false;
    return CBindingEngine::WriteText(changeTable, copy, Z::Location, text);
}

BOOL CZoneSettingsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != Ids::IDC_LOCATION || code != EN_CHANGE)
        return FALSE;
    // Filling the box raises EN_CHANGE too; touching it then would mark a location the user never
    // edited.
    if (!IsLoading())
        Touch(T_LOCATION);
    return TRUE;
}
