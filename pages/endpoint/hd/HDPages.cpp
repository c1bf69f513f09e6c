// "General Options" and "Vaultis" of the HD clients.
#include "pages/endpoint/hd/HDPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/HDPageSupport.h"
#include "pages/endpoint/hd/HDPagesIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/ListControls.h"

namespace {

using G = HDGeneralOptionsIds;
using V = HDVaultisPageIds;
using C = tables::CorsaProperties;

// The language list has no row here because its entries depend on the selected clients. OnLoad
// fills it, OnPageNotify marks it touched and OnWriteRecord stores it, so a change to it has to
// follow all three.
const binding::Binding kGeneralBindings[] = {
    binding::Check(G::IDC_FULL_SCREEN, C::SwitchFullScreenOnIncomingCall).Touched(CHDGeneralOptions::T_FULL_SCREEN),
    binding::Check(G::IDC_TOOL_TIPS, C::ShowToolTips).Touched(CHDGeneralOptions::T_TOOL_TIPS),
    binding::Check(G::IDC_PROTECT_TABS, C::ProtectAdvancedTabs).Touched(CHDGeneralOptions::T_PROTECT_TABS),
    binding::Text(G::IDC_TABS_PASSWORD, C::AdvancedTabsPassword)
        .Limit(32)
        .EnabledBy(G::IDC_PROTECT_TABS)
        .Touched(CHDGeneralOptions::T_TABS_PASSWORD),
    binding::Check(G::IDC_HTTP_SERVER, C::WebServerEnabled).Touched(CHDGeneralOptions::T_HTTP_SERVER),
    binding::Text(G::IDC_HTTP_PASSWORD, C::WebServerPassword)
        .Limit(32)
        .EnabledBy(G::IDC_HTTP_SERVER)
        .Touched(CHDGeneralOptions::T_HTTP_PASSWORD),
    binding::Int(G::IDC_MAX_LDAP_ENTRIES, C::MaxNumberOfLDAPEntriesToRetrieve)
        .Touched(CHDGeneralOptions::T_MAX_ENTRIES),
    binding::Int(G::IDC_MIN_LDAP_CHARS, C::MinNumberOfCharsBeforeLDAPSearch).Touched(CHDGeneralOptions::T_MIN_CHARS),
};

// What SelectedLanguage holds.
constexpr size_t kLanguageChars = 32;

// Every field but the box itself is enabled by the box, so the server and the account can be
// edited only while the mount is in use.
const binding::Binding kVaultisBindings[] = {
    binding::Check(V::IDC_USE, C::UseNetMount).Touched(CHDVaultisPage::T_USE),
    binding::IPv4(V::IDC_SERVER, C::NetMountServerIP).EnabledBy(V::IDC_USE).Touched(CHDVaultisPage::T_SERVER),
    binding::Text(V::IDC_USER, C::NetMountUserName).Limit(32).EnabledBy(V::IDC_USE).Touched(CHDVaultisPage::T_USER),
    binding::Text(V::IDC_PASSWORD, C::NetMountPassword)
        .Limit(32)
        .EnabledBy(V::IDC_USE)
        .Touched(CHDVaultisPage::T_PASSWORD),
    binding::Text(V::IDC_WORKGROUP, C::NetMountgroup)
        .Limit(32)
        .EnabledBy(V::IDC_USE)
        .Touched(CHDVaultisPage::T_WORKGROUP),
};

// The kinds of the selection, a template item counted as the kind of its record.
uint64_t ResolvedKinds(const CItemPropertyPage& page)
{
    uint64_t kinds = 0;
    if (page.m_pSheet)
        for (const SelectionInfo::Item& item : page.m_pSheet->GetSelection().GetItems()) {
            uint64_t kind = item.kind;
            // A template's own kind says nothing about the client it describes, so the kind is
            // looked up by key. A template for a Kivo HD thus counts as NODE_KIND_KIVO_HD; without
            // a server or its cache it stays NODE_KIND_TEMPLATE.
            if (kind == NODE_KIND_TEMPLATE && item.server && item.server->GetCache())
                kind = GetNodeKindMaskByKey(item.server->GetCache(), item.key.c_str());
            kinds |= kind;
        }
    return kinds;
}

// Logged in to the gatekeeper while its status link is down: it cannot be configured now.
bool IsUnreachable(CKernelData* server, const std::string& key)
{
    const CNodeStatus* status = server->GetNodeStatus(key);
    const uint32_t high = status ? status->GetStateHigh() : 0;
    // Only the first bit set with the second clear counts. With both set the unit is reachable,
    // and with no status at all the state is 0, which also gives false.
    return (high & TEL_NODE_CONNECT_STATE) && !(high & TEL_DATA_CONNECT_STATE);
}

} // namespace

// ---------------------------------------------------------------- General Options

const PageClass CHDGeneralOptions::kClass = MakePageClass<CHDGeneralOptions>("CHDGeneralOptions");
const PageRegistration registeredGeneral(CHDGeneralOptions::kClass);

CHDGeneralOptions::CHDGeneralOptions() : CBaseBrisaPage(G::IDD, G::kHelpId, kGeneralBindings)
{
}

BOOL CHDGeneralOptions::OnInitDialog()
{
    // Before the base: the hidden group's gap closes from the template's places.
    RememberControlPositions();
    return CBaseBrisaPage::OnInitDialog();
}

void CHDGeneralOptions::OnLoad()
{
    // Resolved kinds are used so that a template hides or shows the same controls as the client it
    // stands for. One Kivo HD in the mask hides the group for the whole selection.
    const uint64_t kinds = ResolvedKinds(*this);
    // A Kivo HD client has neither these boxes nor the passwords.
    ShowControlGroup(G::IDC_FULL_SCREEN, G::IDC_LANGUAGE_LABEL, (kinds & NODE_KIND_KIVO_HD) == 0, &m_clientGroupShown);
    // The topic changes only for a selection of a single kind; a mixed one matches neither test
    // and keeps the current topic.
    if (kinds == NODE_KIND_CORSA)
        SetHelpID(G::kHelpId);
    else if (kinds == NODE_KIND_KIVO_HD)
        SetHelpID(G::kHelpKivoHd);

    std::vector<uint8_t*> clients;
    GetBoundRecords(C::kId, clients);
    // Kept for ApplyControlKinds, which disables the language list and its label when no client
    // record is there to supply or take a language.
    m_hasRecords = !clients.empty();
    std::vector<std::string> lists;
    const CBaseData* table = GetCachedTable(C::kId);
    for (const uint8_t* r : clients) {
        std::string text;
        // A record whose list cannot be read adds nothing, so the choices are worked out from the
        // remaining clients.
        if (table && CBindingEngine::ReadText(*table, r, C::LanguageList, text))
            lists.push_back(text);
    }
    // The size of SelectedLanguage is passed along with the lists because the chosen entry has to
    // fit that field. The clients' merged current language is given as the selection.
    FillLanguageCombo(GetDlgItemAs<CComboBox>(G::IDC_LANGUAGE), CommonLanguages(lists, kLanguageChars),
                      MergedText(*this, clients, C::SelectedLanguage));
}

void CHDGeneralOptions::ApplyControlKinds()
{
    // The language controls have no binding, so they are set here by hand once the base has dealt
    // with the bound ones.
    CBaseBrisaPage::ApplyControlKinds();
    // The list also needs an editable page, the label only a record, so a read-only page greys the
    // list and leaves its label normal.
    EnableControl(G::IDC_LANGUAGE, m_hasRecords && IsEditable());
    EnableControl(G::IDC_LANGUAGE_LABEL, m_hasRecords);
}

BOOL CHDGeneralOptions::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the list during a load must not count as a user's change, or an untouched language
    // would be written back on OK.
    if (id != G::IDC_LANGUAGE || code != CBN_SELCHANGE || IsLoading())
        return FALSE;
    Touch(T_LANGUAGE);
    return TRUE;
}

bool CHDGeneralOptions::OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    std::string language;
    // False leaves the copy as it is. It is returned for records of other tables, for an untouched
    // language and when the list has no language chosen, so clients with differing languages keep
    // their own.
    if (tableId != C::kId || !(m_nModifiedGroups & T_LANGUAGE) ||
        !ChosenLanguage(GetDlgItemAs<CComboBox>(G::IDC_LANGUAGE), &language))
        return false;
    return SetTextWhereDiffers(changeTable, copy, C::SelectedLanguage, language);
}

// ---------------------------------------------------------------- Vaultis

const PageClass CHDVaultisPage::kClass = MakePageClass<CHDVaultisPage>("CHDVaultisPage");
const PageRegistration registeredVaultis(CHDVaultisPage::kClass);

CHDVaultisPage::CHDVaultisPage() : CNodePropertyPage(V::IDD, V::kHelpId, kVaultisBindings)
{
}

BOOL CHDVaultisPage::IsApplicable(const SelectionInfo* selection)
{
    // The first item's server is used to look up every item below. An empty or null selection
    // gives no server, and the page is refused.
    CKernelData* server = selection && !selection->IsEmpty() ? selection->GetItem(0).server : nullptr;
    if (!CNodePropertyPage::IsApplicable(selection) || !server)
        return FALSE;
    const CBaseData* table = server->GetTable(C::kId);
    for (const SelectionInfo::Item& item : selection->GetItems()) {
        // A client without the component has no server to connect to; one whose record
        // has not come yet is not known to lack it.
        const uint8_t* record = server->FindRecord(item.key.c_str(), C::kId);
        // Starting at 1 makes a missing record, a missing table or an unreadable field count as
        // installed; only a value read as 0 refuses the page.
        int64_t installed = 1;
        if (record && table && CBindingEngine::ReadInt(*table, record, C::NetMountInstalled, installed) &&
            installed == 0)
            return FALSE;
        // A single unreachable client withdraws the page from the whole selection, since the
        // settings are applied to all of it together.
        if (IsUnreachable(server, item.key))
            return FALSE;
    }
    return TRUE;
}

void CHDVaultisPage::OnValidate(CDataExchange* pDX)
{
    // The bits of both the box and the address are passed, because switching the mount on matters
    // to the address even when the address itself was not touched.
    CheckAddressOfTouchedBox(*this, pDX, T_USE, T_SERVER, V::IDC_SERVER);
}
