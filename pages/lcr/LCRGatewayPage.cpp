/*
 * Lets the user choose the routing location of the selected gateways and shows that location's
 * country and area code. The list is filled from the server's cached location table, and
 * m_selected remembers the entry last handled, so that a real change can be told from a repeated
 * notice. Location sheets, creation and deletion go through the lcr functions. Their results come
 * back by way of the cache: OnKernelUpdate reloads the page, while in a wizard the page dispatches
 * the pending answers and reloads itself. m_keepChoice carries an unsaved choice across such a
 * reload.
 */
#include "pages/lcr/LcrNodePages.h"

#include "document/AdminDoc.h"
#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/tables/RecordFields.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "res/Icons.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrNodePagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "sheet/RoutingLocations.h"

#include <algorithm>
#include <cstdlib>

namespace {

using Ids = LcrGatewayPageIds;
using GW = tables::H323Gateway;
using L = tables::RoutingLocations;

// The page fills the entries: one per routing location, its id as item data.
const binding::Binding kBindings[] = {
    binding::Combo(Ids::IDC_LOCATION, GW::LocationUniqueId).Touched(CLCRGatewayPage::T_LOCATION),
};

// A location a gateway can stand at: not "N/A", not "none", and not 0, which gateways
// hold when they have none.
bool IsLocation(int64_t id)
{
    return id != MERGE_MIXED && id != MERGE_UNSET && id != 0;
}

} // namespace

// The name is the key FindPageClass looks up. Statics of one source file are initialised in order,
// so kClass must stay above the registration that uses it.
const PageClass CLCRGatewayPage::kClass = MakePageClass<CLCRGatewayPage>("CLCRGatewayPage");
const PageRegistration registered(CLCRGatewayPage::kClass);

CLCRGatewayPage::CLCRGatewayPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

CLCRGatewayPage::~CLCRGatewayPage() = default;

BOOL CLCRGatewayPage::OnInitDialog()
{
    m_editLocation.SubclassDlgItem(Ids::IDC_EDIT_LOCATION, this);
    m_showRules.SubclassDlgItem(Ids::IDC_SHOW_RULES, this);
    m_editRules.SubclassDlgItem(Ids::IDC_EDIT_RULES, this);
    m_newLocation.AutoLoad(Ids::IDC_NEW_LOCATION, this, IDI_NEW_ITEM, LoadResString(IDS_LCR_NEW_LOCATION_TIP));
    m_deleteLocation.AutoLoad(Ids::IDC_DELETE_LOCATION, this, IDI_DELETE_ITEM,
                              LoadResString(IDS_LCR_DELETE_LOCATION_TIP));
    return CNodePropertyPage::OnInitDialog();
}

// A page without a sheet counts as not being in a wizard.
bool CLCRGatewayPage::IsWizard() const
{
    return m_pSheet && m_pSheet->IsWizardSheet();
}

void CLCRGatewayPage::FillLocations()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LOCATION);
    if (!combo)
        return;
    combo->ResetContent();
    const CBaseData* locations = GetCachedTable(L::kId);
    const RecordField id(locations, L::RoutingLocationUniqueID);
    const RecordField name(locations, L::Name);
    // id.ok() is tested before locations is used, since the cached table can be null; the list
    // then stays empty.
    for (uint32_t r = 0; id.ok() && r < locations->GetRowCount(); ++r) {
        const uint8_t* row = locations->GetRow(r);
        // The id is attached at the index AddString returns, so it stays with its name even if the
        // list sorts itself. Widening through int64_t extends the sign of a negative id, and
        // OnNewLocation searches with the same conversion.
        combo->SetItemData(combo->AddString(name.Get(row)), uint64_t(int64_t(id.Get(row))));
    }
}

void CLCRGatewayPage::LoadData()
{
    // A location sheet came back while the user had chosen a location: that choice stays.
    const bool keep = m_keepChoice;
    // Must be read before FillLocations, which empties the combo and with it the choice.
    m_keptLocation = keep ? GetChosenLocation() : int32_t(MERGE_UNSET);
    FillLocations();
    CNodePropertyPage::LoadData();
    // Cleared only after the base class has loaded, because OnLoad reads the flag to select the
    // kept location again.
    m_keepChoice = false;
    // The kept choice is still not applied, so its group is marked as changed again after the
    // reload.
    if (keep)
        Touch(T_LOCATION);
}

// Completes a load in a fixed order: the kept choice is selected first, m_selected is taken from
// the result, and the details and links are then drawn from it.
void CLCRGatewayPage::OnLoad()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LOCATION);
    if (combo && m_keepChoice)
        SelectComboItemByData(combo, m_keptLocation);
    std::vector<uint8_t*> gateways;
    GetBoundRecords(GW::kId, gateways);
    // Without a bound gateway record or a location table there is nothing to choose, so the list
    // is emptied and the controls are disabled.
    const bool usable = !gateways.empty() && GetCachedTable(L::kId) != nullptr;
    if (!usable && combo)
        combo->ResetContent();
    m_selected = combo ? combo->GetCurSel() : -1;
    ShowLocationDetails();
    // EnableAll works on the whole page, so the exceptions follow it: the country and area code
    // only display the location and stay disabled, and UpdateLinks sets the links by its own
    // rules.
    EnableAll(usable);
    EnableControl(Ids::IDC_COUNTRY, FALSE);
    EnableControl(Ids::IDC_AREA_CODE, FALSE);
    UpdateLinks();
}

// The result may be one of the values that name no location, so callers pass it through IsLocation
// before they look it up or open it.
int32_t CLCRGatewayPage::GetChosenLocation()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LOCATION);
    return combo ? int32_t(GetComboItemData(combo)) : int32_t(MERGE_UNSET);
}

// Both texts start empty and are written in any case, so the details of an earlier location
// disappear when none is chosen or the server does not have it.
void CLCRGatewayPage::ShowLocationDetails()
{
    CKernelData* server = GetKernelData(0);
    const int32_t chosen = GetChosenLocation();
    const uint8_t* location = server && IsLocation(chosen) ? server->GetRoutingLocation(chosen) : nullptr;
    std::string country, area;
    if (location) {
        const CBaseData* locations = GetCachedTable(L::kId);
        const std::string code = RecordField(locations, L::CountryDialCode).Get(location);
        // The dial code is stored as text: "44" is looked up as the number 44 and shown as that
        // country's name followed by " (44)".
        country = GetCountryName(int32_t(std::atol(code.c_str()))) + " (" + code + ")";
        area = RecordField(locations, L::AreaDialCode).Get(location);
    }
    SetDlgItemText(Ids::IDC_COUNTRY, country);
    SetDlgItemText(Ids::IDC_AREA_CODE, area);
}

// Relies on m_selected being current, so callers set it first. Showing the rules needs only a
// chosen location; editing also needs an access level above 2.
void CLCRGatewayPage::UpdateLinks()
{
    // Links react to clicks whatever the rights, so the page enables them itself.
    const bool chosen = m_selected != -1 && IsLocation(GetChosenLocation());
    const bool edit = chosen && m_nAccessLevel > 2;
    for (int32_t id : {int32_t(Ids::IDC_EDIT_LOCATION), int32_t(Ids::IDC_EDIT_RULES)})
        if (CWnd* link = GetDlgItem(id))
            link->EnableWindow(edit);
    if (CWnd* link = GetDlgItem(Ids::IDC_SHOW_RULES))
        link->EnableWindow(chosen);
    // A gateway being created may add and edit locations, never delete one.
    EnableControl(Ids::IDC_DELETE_LOCATION, edit && !IsWizard());
}

// One choice can send both CBN_SELCHANGE and CBN_SELENDOK. The comparison with m_selected lets the
// first do the work and makes the second do nothing.
void CLCRGatewayPage::OnSelectLocation()
{
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LOCATION);
    if (!combo || combo->GetCurSel() == m_selected)
        return;
    Touch(T_LOCATION);
    RemoveNAComboItem(combo);
    // Read again after RemoveNAComboItem, because removing an entry can shift the index of the
    // chosen one.
    m_selected = combo->GetCurSel();
    UpdateLinks();
    ShowLocationDetails();
}

BOOL CLCRGatewayPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id == Ids::IDC_LOCATION && (code == CBN_SELENDOK || code == CBN_SELCHANGE)) {
        OnSelectLocation();
        return TRUE;
    }
    // The links report STN_CLICKED and the buttons BN_CLICKED, so both codes lead to the same
    // switch. A handled id returns TRUE even when its handler found nothing to do.
    if (code == STN_CLICKED || code == BN_CLICKED) {
        switch (id) {
        case Ids::IDC_EDIT_LOCATION: OnEditLocationProperties(); return TRUE;
        case Ids::IDC_EDIT_RULES: OnEditDialingRules(); return TRUE;
        case Ids::IDC_SHOW_RULES: OnShowDialingRules(); return TRUE;
        case Ids::IDC_NEW_LOCATION: OnNewLocation(); return TRUE;
        case Ids::IDC_DELETE_LOCATION: OnDeleteLocation(); return TRUE;
        default: break;
        }
    }
    return FALSE;
}

void CLCRGatewayPage::AfterLocationSheet()
{
    // Only a choice the user has made and not yet applied is kept; otherwise the reload shows the
    // location the gateway records hold.
    if (m_nModifiedGroups & T_LOCATION)
        m_keepChoice = true;
    if (!IsWizard())
        return; // the page reloads as the kernel's answer comes back
    // The gateway is being created, so the kernel's answers are held back: they are
    // delivered now, for the page to show the location as it is.
    if (CKernelData* server = GetKernelData(0); server && server->GetConnection())
        server->GetConnection()->DispatchPending();
    LoadData();
}

void CLCRGatewayPage::OnEditLocationProperties()
{
    ShowChosenLocation("CLCRLocationGeneralPage");
}

void CLCRGatewayPage::OnEditDialingRules()
{
    ShowChosenLocation("CLCRLocationDialingRulesPage");
}

// Shared by both edit links, which differ only in the page the sheet opens on. AfterLocationSheet
// runs only when ShowLocationProperties returns true.
void CLCRGatewayPage::ShowChosenLocation(const char* pageClass)
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    const int32_t chosen = GetChosenLocation();
    if (doc && server && IsLocation(chosen) &&
        lcr::ShowLocationProperties(*doc, *server, chosen, FindPageClass(pageClass)))
        AfterLocationSheet();
}

void CLCRGatewayPage::OnShowDialingRules()
{
    CWnd* anchor = GetDlgItem(Ids::IDC_SHOW_RULES);
    if (!anchor)
        return;
    // Assigning the new grid destroys the one from an earlier click, and its popup with it.
    m_rulesPopup = std::make_unique<CDialingRulesGrid>();
    // The popup has to exist before LoadRules can fill it. It stays open but empty when the chosen
    // location is no longer in the cache.
    if (!m_rulesPopup->ShowPopup(*anchor, TRUE))
        return;
    CKernelData* server = GetKernelData(0);
    const int32_t chosen = GetChosenLocation();
    if (server && IsLocation(chosen) && server->GetRoutingLocation(chosen))
        m_rulesPopup->LoadRules(server, chosen);
}

void CLCRGatewayPage::OnNewLocation()
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    if (!doc || !server)
        return;
    // -1 means that no location was created, and the page is left as it was.
    const int32_t created = lcr::NewRoutingLocation(*doc, *server);
    if (created == -1)
        return;
    // The kernel's echo of the new location reaches the cache (and, outside a wizard,
    // reloads the page) before it is chosen.
    if (server->GetConnection())
        server->GetConnection()->DispatchPending();
    auto* combo = GetDlgItemAs<CComboBox>(Ids::IDC_LOCATION);
    if (!combo)
        return;
    // In a wizard the page hears of no change: it reloads itself.
    if (IsWizard() || combo->FindItemData(uint64_t(int64_t(created))) < 0)
        LoadData();
    SelectComboItemByData(combo, created);
    // Compared after any reload, which sets m_selected anew through OnLoad. When the selection is
    // already the one recorded, nothing is marked as changed.
    if (combo->GetCurSel() == m_selected)
        return;
    Touch(T_LOCATION);
    RemoveNAComboItem(combo);
    m_selected = combo->GetCurSel();
    UpdateLinks();
    ShowLocationDetails();
}

// Does not change the list itself: OnKernelUpdate refills it once an applied change names the
// location table. The wizard is tested here as well as in UpdateLinks, so the rule does not depend
// on the button's state.
void CLCRGatewayPage::OnDeleteLocation()
{
    CAdminDoc* doc = m_pSheet ? m_pSheet->GetDocument() : nullptr;
    CKernelData* server = GetKernelData(0);
    const int32_t chosen = GetChosenLocation();
    if (doc && server && IsLocation(chosen) && !IsWizard())
        lcr::DeleteRoutingLocation(*doc, chosen, *server);
}

void CLCRGatewayPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    // Reloads only for changes already applied to the database of a server this sheet's selection
    // belongs to. The base class handles the hint first, and m_bInvalid is tested after it.
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // One reload serves the whole hint, and hints that do not name the location table leave the
    // list and the user's choice alone.
    if (std::find(hint.tables.begin(), hint.tables.end(), L::kId) != hint.tables.end())
        LoadData();
}
