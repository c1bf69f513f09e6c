// "Streaming", "General" and "Security" of the Zephra room system.
#include "pages/endpoint/zephra/ZephraSystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "pages/endpoint/base/ChangeCopies.h"
#include "pages/endpoint/base/HDPageSupport.h"
#include "pages/endpoint/zephra/ZephraSystemPagesIds.h"
#include "res/StringIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/Controls.h"
#include "ui/ListControls.h"

#include <string>

namespace {

using S = HDStreamingIds;
using O = HDOptionsPageIds;
using Sec = ZephraSecurityPageIds;
using HD = tables::HDProperties;
using U = tables::BrisaUser;

// True as soon as one template is in the selection, even beside ordinary units, because the kind
// mask covers the whole selection. A page without a sheet counts as having none.
bool SelectionHasTemplate(const CItemPropertyPage& page)
{
    return page.m_pSheet && (page.m_pSheet->GetSelection().GetKindMask() & NODE_KIND_TEMPLATE) != 0;
}

// ---- Streaming

// The radios in id order: QCIF, CIF.
constexpr int32_t kResolutions[] = {2, 3};

// Each row ties a control to a field and to the touched bit an edit of it raises; the rows with
// EnabledBy depend on the IDC_ENABLE box. The bandwidth row names no items because OnInitDialog
// fills that list. Its unit of 1000 bridges list and field: the entry 384 stands for a stored
// 384000.
const binding::Binding kStreamingBindings[] = {
    binding::Check(S::IDC_ENABLE, HD::AllowStreaming).Touched(CHDStreaming::T_ENABLE),
    binding::IPv4(S::IDC_ADDRESS, HD::StreamingMulticastIPAddress)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_ADDRESS),
    binding::Int(S::IDC_TTL, HD::TimeToLive)
        .Spin(S::IDC_TTL_SPIN)
        .Range(0, 255)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_TTL),
    binding::Int(S::IDC_AUDIO_PORT, HD::AudioPort)
        .Range(1024, 65535)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_AUDIO_PORT),
    binding::Int(S::IDC_VIDEO_PORT, HD::VideoPort)
        .Range(1024, 65535)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_VIDEO_PORT),
    binding::Radio(S::IDC_QCIF, S::IDC_CIF, HD::VideoResolution, kResolutions)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_RESOLUTION),
    binding::Combo(S::IDC_BANDWIDTH, HD::StreamingVideoBitrate)
        .Unit(1000)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_BANDWIDTH),
    binding::Check(S::IDC_ANNOUNCE, HD::EnableAnnouncement).EnabledBy(S::IDC_ENABLE).Touched(CHDStreaming::T_ANNOUNCE),
    binding::Text(S::IDC_PASSWORD, HD::StreamingPassword)
        .Limit(64)
        .EnabledBy(S::IDC_ENABLE)
        .Touched(CHDStreaming::T_PASSWORD),
};

// ---- General

constexpr binding::ComboItem kEthernetSpeeds[] = {
    {IDS_HD_ETHERNET_AUTO, 0},       {IDS_HD_ETHERNET_10_HALF, 10},   {IDS_HD_ETHERNET_10_FULL, 11},
    {IDS_HD_ETHERNET_100_HALF, 100}, {IDS_HD_ETHERNET_100_FULL, 101},
};

// The language combo has no row here: its entries depend on the selected units' records, so OnLoad
// fills it, OnPageNotify marks it touched and OnOK writes it. A new fixed setting needs only a row
// and a free touched bit.
const binding::Binding kOptionsBindings[] = {
    binding::Combo(O::IDC_ETHERNET, HD::EthernetSpeed).Items(kEthernetSpeeds).Touched(CHDOptionsPage::T_ETHERNET),
    binding::Int(O::IDC_SLEEP, HD::SleepModeTimeout)
        .Spin(O::IDC_SLEEP_SPIN)
        .Range(1, 256)
        .Accel(2)
        .Touched(CHDOptionsPage::T_SLEEP),
    binding::Int(O::IDC_TRANSPARENCY, HD::GUITransparency)
        .Spin(O::IDC_TRANSPARENCY_SPIN)
        .Range(0, 60)
        .Accel(5)
        .Touched(CHDOptionsPage::T_TRANSPARENCY),
    binding::Check(O::IDC_PHONEBOOK, HD::AutoGeneratePhonebookEntries).Touched(CHDOptionsPage::T_PHONEBOOK),
};

// What SelectedLanguage holds.
constexpr size_t kLanguageChars = 32;

// ---- Security

constexpr binding::ComboItem kEncryptionModes[] = {
    {IDS_ENCRYPTION_NONE, 0},
    {IDS_ENCRYPTION_AES, 1},
    {IDS_ENCRYPTION_AUTO, 2},
};

// The rows write to three tables: the password to BrisaUser, the three call and interface locks to
// TARN, the rest to HDProperties. IDC_PASSWORD and IDC_LOCK are also driven by hand in
// ApplyLockRule, so a change to either row has to be checked against that method.
const binding::Binding kSecurityBindings[] = {
    binding::Text(Sec::IDC_PASSWORD, U::UIPassword).Limit(16).Touched(CZephraSecurityPage::T_PASSWORD),
    binding::Check(Sec::IDC_LOCK, tables::TARN::SystemLocked).Touched(CZephraSecurityPage::T_LOCK),
    binding::Check(Sec::IDC_NO_OUTGOING, tables::TARN::BanOutgoingCalls).Touched(CZephraSecurityPage::T_NO_OUTGOING),
    binding::Check(Sec::IDC_PROTECT, tables::TARN::ProtectConfig).Touched(CZephraSecurityPage::T_PROTECT),
    binding::Check(Sec::IDC_WEB, HD::EnableWebServer).Touched(CZephraSecurityPage::T_WEB),
    binding::Check(Sec::IDC_TELNET, HD::EnableTelnetServer).Touched(CZephraSecurityPage::T_TELNET),
    binding::Check(Sec::IDC_FTP_SERVER, HD::EnableFTPServer).Touched(CZephraSecurityPage::T_FTP),
    binding::Combo(Sec::IDC_ENCRYPTION, HD::EncryptionMode)
        .Items(kEncryptionModes)
        .Touched(CZephraSecurityPage::T_ENCRYPTION),
    binding::Check(Sec::IDC_REMOTE_UPGRADE, HD::EnableRemoteSWUpgrade).Touched(CZephraSecurityPage::T_REMOTE_UPGRADE),
};

} // namespace

// ---------------------------------------------------------------- Streaming

const PageClass CHDStreaming::kClass = MakePageClass<CHDStreaming>("CHDStreaming");
// Has to stay below kClass: dynamic initialisation within one source file runs in order of
// definition, and the registration is handed that object. The same holds for the two registrations
// further down.
const PageRegistration registeredStreaming(CHDStreaming::kClass);

CHDStreaming::CHDStreaming() : CBaseBrisaPage(S::IDD, S::kHelpId, kStreamingBindings)
{
}

// The count test keeps a list that already has entries from being filled twice. Text and item data
// are the same number, "384" with 384.
BOOL CHDStreaming::OnInitDialog()
{
    // Filled before the bindings attach: the entries carry kbit/s, the field bit/s.
    if (auto* combo = GetDlgItemAs<CComboBox>(S::IDC_BANDWIDTH); combo && combo->GetCount() == 0)
        for (int32_t kbps : kBandwidths)
            combo->SetItemData(combo->AddString(std::to_string(kbps)), uint64_t(kbps));
    return CBaseBrisaPage::OnInitDialog();
}

// Any request to enable the address that comes through here is turned into a disable while a
// template is selected, whoever makes it. Other controls, and a null one, reach the base
// unchanged.
BOOL CHDStreaming::EnableControl(CWnd* control, BOOL enable)
{
    if (control && control == GetDlgItem(S::IDC_ADDRESS) && SelectionHasTemplate(*this))
        enable = FALSE;
    return CBaseBrisaPage::EnableControl(control, enable);
}

void CHDStreaming::OnValidate(CDataExchange* pDX)
{
    // Both bits are handed over because the address matters only together with the box that turns
    // it on.
    CheckAddressOfTouchedBox(*this, pDX, T_ENABLE, T_ADDRESS, S::IDC_ADDRESS);
}

// ---------------------------------------------------------------- General

const PageClass CHDOptionsPage::kClass = MakePageClass<CHDOptionsPage>("CHDOptionsPage");
const PageRegistration registeredOptions(CHDOptionsPage::kClass);

CHDOptionsPage::CHDOptionsPage() : CBaseBrisaPage(O::IDD, O::kHelpId, kOptionsBindings)
{
    // The bindings name HDProperties only, so the table that holds the language has to be named
    // separately.
    WatchTable(U::kId);
}

// All or nothing for both tables. With three units selected and one of them lacking a BrisaUser
// record, a request for HDProperties adds nothing to out either, so the page never edits part of
// the selection.
void CHDOptionsPage::GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out)
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return;
    for (const std::string& key : GetSelectionKeys())
        if (!server->FindRecord(key.c_str(), HD::kId) || !server->FindRecord(key.c_str(), U::kId))
            return;
    CBaseBrisaPage::GetBoundRecords(tableId, out);
}

// The language list is built from the units' own AvailableLanguages texts, one per readable
// record, and the shown value is merged from SelectedLanguage. This relies on GetBoundRecords
// above: an empty result means that some unit lacks a record or that nothing is bound.
void CHDOptionsPage::OnLoad()
{
    std::vector<uint8_t*> users;
    GetBoundRecords(U::kId, users);
    // Kept for ApplyControlKinds, which has to switch the unbound language controls itself.
    m_hasRecords = !users.empty();
    std::vector<std::string> lists;
    const CBaseData* table = GetCachedTable(U::kId);
    for (const uint8_t* r : users) {
        std::string text;
        if (table && CBindingEngine::ReadText(*table, r, U::AvailableLanguages, text))
            lists.push_back(text);
    }
    FillLanguageCombo(GetDlgItemAs<CComboBox>(O::IDC_LANGUAGE), CommonLanguages(lists, kLanguageChars),
                      MergedText(*this, users, U::SelectedLanguage));
}

// The base runs first so that the calls after it have the last word on these controls. The label
// follows the records alone, while the combo also needs an editable page.
void CHDOptionsPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    EnableControl(O::IDC_LANGUAGE, m_hasRecords && IsEditable());
    EnableControl(O::IDC_LANGUAGE_LABEL, m_hasRecords);
    // A template has no network card of its own.
    if (SelectionHasTemplate(*this))
        EnableControl(O::IDC_ETHERNET, FALSE);
}

// No binding raises T_LANGUAGE, so the choice is marked here. Changes during a load are passed
// over, or filling the combo could count as an edit.
BOOL CHDOptionsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id != O::IDC_LANGUAGE || code != CBN_SELCHANGE || IsLoading())
        return FALSE;
    Touch(T_LANGUAGE);
    return TRUE;
}

// Compares the chosen speed with each bound record; one that differs is enough. With 100 chosen
// and records holding 100 and 0, the second makes it true; with 100 in both it is false, although
// the combo was touched. An untouched combo, a merge marker or an unreadable record never asks for
// a restart.
bool CHDOptionsPage::ChangesEthernetSpeed()
{
    auto* combo = GetDlgItemAs<CComboBox>(O::IDC_ETHERNET);
    if (!combo || !(m_nModifiedGroups & T_ETHERNET))
        return false;
    const int64_t chosen = GetComboItemData(combo);
    if (chosen == MERGE_UNSET || chosen == MERGE_MIXED)
        return false;
    std::vector<uint8_t*> records;
    GetBoundRecords(HD::kId, records);
    const CBaseData* table = GetCachedTable(HD::kId);
    for (const uint8_t* r : records) {
        int64_t stored = 0;
        if (table && CBindingEngine::ReadInt(*table, r, HD::EthernetSpeed, stored) && stored != chosen)
            return true;
    }
    return false;
}

void CHDOptionsPage::OnOK()
{
    // Asked before the write: what differs from the units' records is what is sent.
    const bool restart = ChangesEthernetSpeed();
    // Writes the bound fields only; the language follows below by hand, into the same sheet's
    // updates.
    CBaseBrisaPage::OnOK();
    if (!m_pSheet)
        return;
    std::string language;
    // Without a touched bit and a real choice nothing is written, so units with different
    // languages keep their own.
    if ((m_nModifiedGroups & T_LANGUAGE) && ChosenLanguage(GetDlgItemAs<CComboBox>(O::IDC_LANGUAGE), &language)) {
        std::vector<uint8_t*> users;
        GetBoundRecords(U::kId, users);
        WriteCopies(*this, m_pSheet->GetUpdates(), U::kId, users, [&](CBaseData& table, uint8_t* copy) {
            return SetTextWhereDiffers(table, copy, U::SelectedLanguage, language);
        });
    }
    // A page that changes no speed leaves another page's warning as it is.
    if (restart)
        m_pSheet->SetApplyWarning(WARN_HD_RESTART, 1);
}

// TRUE lets the apply go on. Only the value 1, set by OnOK, leads to the question; then the user's
// answer is the result.
BOOL CHDOptionsPage::ConfirmApply()
{
    if (!m_pSheet || m_pSheet->GetApplyWarning(WARN_HD_RESTART) != 1)
        return TRUE;
    return m_pSheet->ShowApplyWarning(WARN_HD_RESTART);
}

// ---------------------------------------------------------------- Security

const PageClass CZephraSecurityPage::kClass = MakePageClass<CZephraSecurityPage>("CZephraSecurityPage");
const PageRegistration registeredSecurity(CZephraSecurityPage::kClass);

CZephraSecurityPage::CZephraSecurityPage() : CBaseBrisaPage(Sec::IDD, Sec::kHelpId, kSecurityBindings)
{
}

// Reads the control and not the record, so the answer follows the user's typing. The two merge
// markers are display texts and count as no password, as does a missing control.
bool CZephraSecurityPage::HasPassword()
{
    CWnd* edit = GetDlgItem(Sec::IDC_PASSWORD);
    const std::string text = edit ? edit->GetWindowText() : std::string();
    return !text.empty() && text != MERGE_TEXT_UNSET && text != MERGE_TEXT_MIXED;
}

// The order matters. The marker text goes first and m_lockState is read from the records next,
// because ApplyLockRule sets the box from that state and then compares the two.
void CZephraSecurityPage::OnLoad()
{
    // Units whose passwords differ show none: "N/A" is no password to keep.
    if (CWnd* edit = GetDlgItem(Sec::IDC_PASSWORD); edit && !HasPassword())
        edit->SetWindowText(std::string());
    std::vector<uint8_t*> units;
    GetBoundRecords(tables::TARN::kId, units);
    m_lockState = MergedInt(*this, units, tables::TARN::SystemLocked);
    ApplyLockRule();
}

// Only ever switches the lock off, after the base has had its turn; switching it on is left to the
// base and to ApplyLockRule.
void CZephraSecurityPage::ApplyControlKinds()
{
    CBaseBrisaPage::ApplyControlKinds();
    if (!HasPassword())
        EnableControl(Sec::IDC_LOCK, FALSE);
}

// Brings the lock box in line with the password field and m_lockState in line with the box. Say
// the state is 1 and the user wipes the password: the box is cleared, the state becomes 0 and
// T_LOCK is touched. Typing a password again enables the box but leaves it unchecked, since the
// earlier 1 is gone.
void CZephraSecurityPage::ApplyLockRule()
{
    auto* box = GetDlgItemAs<CButton>(Sec::IDC_LOCK);
    if (!box)
        return;
    const bool password = HasPassword();
    if (!password) {
        EnableControl(box, FALSE);
        box->SetCheck(BST_UNCHECKED);
    } else {
        std::vector<uint8_t*> units;
        GetBoundRecords(tables::TARN::kId, units);
        EnableControl(box, !units.empty() && IsEditable());
        box->SetCheck(m_lockState == MERGE_MIXED ? BST_INDETERMINATE : m_lockState == 1 ? BST_CHECKED : BST_UNCHECKED);
    }
    // A mixed state maps back to MERGE_MIXED, so units that differ stay as they are and nothing is
    // touched.
    const int32_t state = box->GetCheck() == BST_INDETERMINATE ? MERGE_MIXED : box->GetCheck() == BST_CHECKED;
    if (state != m_lockState) {
        m_lockState = state;
        if (!IsLoading())
            Touch(T_LOCK);
    }
}

BOOL CZephraSecurityPage::OnPageNotify(int32_t id, int32_t code)
{
    // While loading, OnLoad runs the rule itself once the records are read.
    if (IsLoading())
        return FALSE;
    if (id == Sec::IDC_PASSWORD && code == EN_CHANGE) {
        ApplyLockRule();
        return TRUE;
    }
    if (id == Sec::IDC_LOCK && code == BN_CLICKED) {
        auto* box = GetDlgItemAs<CButton>(Sec::IDC_LOCK);
        // Remembers the user's choice, so that the next password edit sets the box from it and not
        // from the loaded value. A box left indeterminate would count as 0.
        m_lockState = box && box->GetCheck() == BST_CHECKED ? 1 : 0;
        return TRUE;
    }
    return FALSE;
}
