/*
 * Backs the page on which nodes get their forwarding destinations, and supplies the destination
 * list and number checks that other forwarding pages can inherit. On load the combos are filled
 * from one cached, sorted list, the stored key is picked or typed in, and the boxes decide which
 * rows are enabled. On save each touched destination is checked in a fixed order, and the first
 * refusal fails the exchange. The unconditional check also walks the stored forwards on the server
 * to refuse loops. Entries carry number and name in one text, so whatever reads them back has to
 * cut the number out first.
 */
#include "pages/node/CallRedirectionPage.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "res/dialogs/CallRedirectionPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"
#include "ui/ListControls.h"

#include <algorithm>
#include <strings.h>

namespace {

using Ids = CallRedirectionPageIds;
using N = tables::NodeBase;

// The kinds a node may forward to; a typed destination may also be a zone's number.
constexpr uint32_t kDestinationLow = 0x11033750, kDestinationHigh = 0x88863;
// The low words differ only in bit 0x04 and the high words are equal, so each kind offered in the
// list is also allowed by the mask of the typed check.
constexpr uint32_t kDialableLow = 0x11033754, kDialableHigh = 0x88863;
// Nodes whose users' names stand for them: DeskTop, Halvo, Kivo, Corsa; KivoHD.
constexpr uint32_t kPersonalLow = 0x3600, kPersonalHigh = 0x80000;
// A whole 64-bit type mask: testing it with & asks whether a short dial is among the selected
// types, testing it with == whether the selection holds nothing else.
constexpr uint64_t kShortDial = MakeMask(0x10, 0);
constexpr const char* kAnyNumber = "*";
// Joins number and name when an entry is built and splits them in NumberOf, so both sides have to
// use the same text.
constexpr const char* kSeparator = " - ";

// A box and its combo share one touched bit, so changing either has CheckForward examine the pair.
// The order matters, because kRingTime refers to its entry by index.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_UNCONDITIONAL_BOX, N::FONEnabled).Touched(CCallRedirectionPage::T_UNCONDITIONAL),
    binding::KeyCombo(Ids::IDC_UNCONDITIONAL, N::FollowOnNumber).Touched(CCallRedirectionPage::T_UNCONDITIONAL),
    binding::Check(Ids::IDC_BUSY_BOX, N::FOBEnabled).Touched(CCallRedirectionPage::T_BUSY),
    binding::KeyCombo(Ids::IDC_BUSY, N::ForwardOnBusyNumber).Touched(CCallRedirectionPage::T_BUSY),
    binding::Check(Ids::IDC_NO_ANSWER_BOX, N::FONAEnabled).Touched(CCallRedirectionPage::T_NO_ANSWER),
    binding::KeyCombo(Ids::IDC_NO_ANSWER, N::ForwardOnNoAnswerNumber).Touched(CCallRedirectionPage::T_NO_ANSWER),
    binding::Int(Ids::IDC_RING_TIME, N::NoAnswerTimeout).Range(1, 500).Touched(CCallRedirectionPage::T_RING_TIME),
};
// The ring time is the last entry; a binding inserted before it shifts this index.
const binding::Binding& kRingTime = kBindings[6];

// The number an entry or a typed text stands for: the part before " - ".
std::string NumberOf(const std::string& text)
{
    // Cuts at the first separator: "200 - Sales - East" gives "200". Text without one, such as
    // "200" or "200-1", comes back whole.
    const size_t at = text.find(kSeparator);
    return at == std::string::npos ? text : text.substr(0, at);
}

// Returns 0 for a control that is no destination combo, which OnPageNotify uses as its membership
// test.
uint32_t TouchedBitOf(int32_t combo)
{
    switch (combo) {
    case Ids::IDC_NO_ANSWER: return CCallRedirectionPage::T_NO_ANSWER;
    case Ids::IDC_UNCONDITIONAL: return CCallRedirectionPage::T_UNCONDITIONAL;
    case Ids::IDC_BUSY: return CCallRedirectionPage::T_BUSY;
    default: return 0;
    }
}

// A missing page or box counts as unchecked. A box over differing nodes may also be in a third
// state, so callers must not take "not checked" to mean "unchecked".
int32_t CheckOf(CWnd* page, int32_t id)
{
    auto* box = page ? dynamic_cast<CButton*>(page->GetDlgItem(id)) : nullptr;
    return box ? box->GetCheck() : BST_UNCHECKED;
}

} // namespace

// ---------------------------------------------------------------- the base

CBaseCallRedirectionPage::CBaseCallRedirectionPage(int32_t templateId, uint32_t helpId,
                                                   std::span<const binding::Binding> bindings)
    : CNodeBasePropertyPage(templateId, helpId, bindings)
{
}

// The cached destinations are dropped before the base loads, so that a combo filled during the
// load is built from the current tables and not from the previous list.
void CBaseCallRedirectionPage::LoadData()
{
    m_destinations.reset();
    CNodeBasePropertyPage::LoadData();
}

void CBaseCallRedirectionPage::OnKernelUpdate(const DocHint& hint)
{
    // The node page's own handling; the reload of NodeBase changes below covers the one
    // the NodeBase page base would make.
    CNodePropertyPage::OnKernelUpdate(hint);
    // Only an applied change on a server of the selection matters; other hints end here after the
    // node page's own handling.
    if (m_bInvalid || !m_pSheet || hint.code != HINT_DB_APPLIED || !m_pSheet->IsSelectedServer(hint.server))
        return;
    // A session load replaces data wholesale, so it reloads the page even when the received set
    // holds no NodeBase table.
    if (hint.server->GetReceivedSet().GetTable(N::kId) || hint.server->WasSessionLoad())
        LoadData();
}

// Builds the list on the first call after a load and then returns the cached one. The reference
// points into m_destinations, so it must not be kept across LoadData, which resets it.
const std::vector<std::string>& CBaseCallRedirectionPage::GetForwardDestinations()
{
    if (m_destinations)
        return *m_destinations;
    // The empty list is stored before the lookups, so with no server or no node table the empty
    // result is cached too, until the next load.
    m_destinations.emplace();
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    if (!nodes)
        return *m_destinations;
    std::vector<uint8_t*> dialable;
    server->GetDialableNodes(GetSelectionKeys(), dialable, kDestinationLow, kDestinationHigh);
    RecordField number(nodes, N::Number), description(nodes, N::Description);
    RecordField type(nodes, N::NodeTypeMask);
    const CBaseData* users = server->GetTable(tables::RPXDeskTopUserData::kId);
    RecordField first(users, tables::RPXDeskTopUserData::FirstName), last(users, tables::RPXDeskTopUserData::LastName);
    std::vector<std::string>& texts = *m_destinations;
    texts.reserve(dialable.size());
    for (const uint8_t* node : dialable) {
        const std::string key = number.Get(node);
        std::string name = description.Get(node);
        const uint64_t mask = uint64_t(type.Get(node));
        // For a personal node the user's first and last name replace the description. The
        // description stays when there is no user table, no user record under the node's number,
        // or both names are empty.
        if ((MaskLow(mask) & kPersonalLow) || (MaskHigh(mask) & kPersonalHigh))
            if (const uint8_t* user =
                    users ? server->FindRecord(key.c_str(), tables::RPXDeskTopUserData::kId) : nullptr) {
                const std::string f = first.Get(user), l = last.Get(user);
                if (!f.empty() || !l.empty())
                    name = f + " " + l;
            }
        // An empty name still leaves the separator, as in "200 - ", so NumberOf gets "200" back.
        texts.push_back(key + kSeparator + name);
    }
    // In the combos' own order, so that each entry goes in at the end of its sorted list.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) < 0; });
    return texts;
}

// Appends without clearing, so a caller that refills a combo has to reset it first, as
// FillKeyCombo does. Null combos are skipped.
void CBaseCallRedirectionPage::FillForwardCombos(std::span<CComboBox* const> combos)
{
    const std::vector<std::string>& texts = GetForwardDestinations();
    for (CComboBox* combo : combos)
        if (combo)
            for (const std::string& text : texts)
                combo->AddString(text);
}

// Compares both the number as given and its normalised form with the selection's keys; without a
// server only the number as given is compared.
bool CBaseCallRedirectionPage::IsSelectedNumber(const std::string& number)
{
    std::string normalised = number;
    if (CKernelData* server = GetKernelData(0))
        server->NormalizeDialString(normalised);
    for (const std::string& key : GetSelectionKeys())
        if (key == number || key == normalised)
            return true;
    return false;
}

BOOL CBaseCallRedirectionPage::ValidateForwardNumber(const std::string& text, CComboBox* combo, int32_t checkState)
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return FALSE;
    // Only a plainly unchecked box skips the checks; a box in the mixed state is checked like a
    // checked one.
    if (checkState == BST_UNCHECKED)
        return TRUE;
    if (text.empty()) {
        AfxMessageBox(IDS_TYPE_VALID_NUMBER);
        return FALSE;
    }
    if (text == MERGE_TEXT_MIXED || text == kAnyNumber)
        return TRUE;
    // Either the whole entry or just its number matches, and a match passes without asking the
    // server. The selected nodes are left out of the destinations, so their own numbers normally
    // fall through to the self check below.
    for (int32_t i = 0; combo && i < combo->GetCount(); ++i) {
        const std::string entry = combo->GetItemText(i);
        if (entry == text || NumberOf(entry) == text)
            return TRUE;
    }
    if (IsSelectedNumber(text)) {
        AfxMessageBox(IDS_FORWARD_TO_SELF);
        return FALSE;
    }
    return server->IsDialableNumber(text, nullptr, 0, 0, kDialableLow, kDialableHigh, false) ? TRUE : FALSE;
}

// Expects the selected keys first, then the visited chain, with the repeated node last. With 100
// and 101 selected and the chain 200, 300, 400, 500, 600, 101, the result is
// "100;101->200->300->400->...->600->101". An empty path gives an empty text.
std::string BuildForwardLoopPath(std::vector<std::string> path, size_t selected)
{
    if (path.empty())
        return {};
    const std::string repeated = path.back();
    path.pop_back();
    // The upper bound is raised to at least 1 because std::clamp needs its low bound not to exceed
    // its high one, and the path may be empty once the repeated node is taken off.
    const size_t k = std::clamp<size_t>(selected, 1, std::max<size_t>(path.size(), 1));
    std::string text;
    for (size_t i = 0; i + 1 < k && i < path.size(); ++i)
        text += path[i] + ";";
    if (k - 1 < path.size())
        text += path[k - 1] + "->";
    // At most three steps of the chain, then "..." for the rest, then its last node.
    size_t next = k;
    // The test on next + 1 holds back the last node, which is added after the dots. In the example
    // above this loop stops at 500, and since 600 still follows, 500 is what "..." stands for.
    for (size_t shown = 0; shown < 3 && next + 1 < path.size(); ++shown, ++next)
        text += path[next] + "->";
    if (next + 1 < path.size())
        text += "...->";
    if (path.size() > k)
        text += path.back() + "->";
    return text + repeated;
}

// ---------------------------------------------------------------- the Call Forwarding page

const PageClass CCallRedirectionPage::kClass = MakePageClass<CCallRedirectionPage>("CCallRedirectionPage");
// Has to stay below kClass: statics of one source file are initialised in the order of their
// definitions.
const PageRegistration registered(CCallRedirectionPage::kClass);

CCallRedirectionPage::CCallRedirectionPage() : CBaseCallRedirectionPage(Ids::IDD, Ids::kHelpId, kBindings)
{
}

// Rebuilds the combo from nothing, then shows the key in one of three ways: as the added mixed
// entry, as the listed entry whose number equals it, or as plain text. A key of "*" finds the
// first kind of entry because NumberOf leaves it whole.
void CBaseCallRedirectionPage::FillKeyCombo(const binding::Binding& binding, CComboBox* combo, const std::string& key)
{
    (void)binding;
    if (!combo)
        return;
    combo->ResetContent();
    combo->SetWindowText(std::string());
    combo->AddString(kAnyNumber);
    CComboBox* const combos[] = {combo};
    FillForwardCombos(combos);
    if (key == MERGE_TEXT_MIXED) {
        const int32_t na = combo->AddString(MERGE_TEXT_MIXED);
        combo->SetItemData(na, uint64_t(int64_t(MERGE_MIXED)));
        combo->SetCurSel(na);
        return;
    }
    // An empty key skips the search and ends with no selection and an empty edit.
    for (int32_t i = 0; !key.empty() && i < combo->GetCount(); ++i)
        if (NumberOf(combo->GetItemText(i)) == key) {
            combo->SetCurSel(i);
            return;
        }
    // A destination that is no listed node (an external or inter-zone number) as typed.
    combo->SetCurSel(-1);
    combo->SetWindowText(key);
}

// Returning false means there is no key to take from the combo. An empty edit with nothing
// selected is different: it returns true with an empty key.
bool CBaseCallRedirectionPage::GetComboKey(const binding::Binding& binding, CComboBox* combo, std::string* key)
{
    (void)binding;
    if (!combo || !key)
        return false;
    std::string text = combo->GetWindowText();
    // The edit text takes precedence; the selected entry is read only when the edit is empty.
    if (text.empty() && combo->GetCurSel() >= 0)
        text = combo->GetItemText(combo->GetCurSel());
    if (text == MERGE_TEXT_MIXED)
        return false; // left mixed: each node keeps its own
    *key = NumberOf(text);
    return true;
}

void CCallRedirectionPage::FillControls(const std::vector<uint8_t*>& records)
{
    CKernelData* server = GetKernelData(0);
    const CBaseData* nodes = server ? server->GetTable(N::kId) : nullptr;
    RecordField type(nodes, N::NodeTypeMask);
    uint64_t types = 0;
    for (const uint8_t* node : records)
        types |= uint64_t(type.Get(node));
    // One short dial in the selection is enough to hide the busy and no-answer rows, because the
    // types of all records are merged with OR.
    m_shortDial = (types & kShortDial) != 0;
    // A ring time of 0 is none: the edit stays empty.
    if (Bindings().MergedInt(kRingTime) == 0)
        SetDlgItemText(Ids::IDC_RING_TIME, std::string());
    UpdateControlStates(m_shortDial, int32_t(records.size()));
    // The short dial help needs every selected node to be a short dial; a mixed selection hides
    // the rows but keeps the general help.
    SetHelpID(types == kShortDial ? Ids::kHelpShortDial : Ids::kHelpId);
}

void CCallRedirectionPage::UpdateControlStates(bool shortDial, int32_t count)
{
    // A short dial only ever forwards unconditionally.
    for (int32_t id : {Ids::IDC_BUSY, Ids::IDC_NO_ANSWER, Ids::IDC_RING_TIME, Ids::IDC_BUSY_BOX, Ids::IDC_NO_ANSWER_BOX,
                       Ids::IDC_RING_LABEL, Ids::IDC_SECONDS_LABEL, Ids::IDC_NO_ANSWER_GROUP, Ids::IDC_BUSY_GROUP})
        if (CWnd* c = GetDlgItem(id))
            c->ShowWindow(shortDial ? SW_HIDE : SW_SHOW);
    // A negative count asks for the sheet's current selection, which lets a box click refresh the
    // rows without the records at hand.
    if (count < 0)
        count = m_pSheet ? int32_t(m_pSheet->GetSelection().GetCount()) : 0;
    const bool any = count > 0;
    const int32_t u = CheckOf(this, Ids::IDC_UNCONDITIONAL_BOX);
    // Two flags instead of one, because a mixed box makes both false. Then the unconditional combo
    // and the busy and no-answer controls are all disabled until the user settles the box.
    const bool forwarded = u == BST_CHECKED, notForwarded = u == BST_UNCHECKED;
    EnableControl(Ids::IDC_NO_ANSWER, any && CheckOf(this, Ids::IDC_NO_ANSWER_BOX) == BST_CHECKED && notForwarded);
    EnableControl(Ids::IDC_UNCONDITIONAL, any && forwarded);
    EnableControl(Ids::IDC_BUSY, any && CheckOf(this, Ids::IDC_BUSY_BOX) == BST_CHECKED && notForwarded);
    // The ring time and the two boxes depend on the unconditional box alone, while the busy and
    // no-answer combos above also need their own box checked.
    for (int32_t id : {Ids::IDC_RING_TIME, Ids::IDC_BUSY_BOX, Ids::IDC_NO_ANSWER_BOX})
        EnableControl(id, any && notForwarded);
    EnableControl(Ids::IDC_UNCONDITIONAL_BOX, any);
    // The labels only read, so they follow the box even on a read-only page.
    for (int32_t id : {Ids::IDC_RING_LABEL, Ids::IDC_SECONDS_LABEL})
        if (CWnd* label = GetDlgItem(id))
            label->EnableWindow(notForwarded);
}

// Unlike ValidateForwardNumber, this has no shortcut for listed entries: a real number goes to the
// server and then through the loop search. It expects the bare number, which CheckForward cuts out
// beforehand.
BOOL CCallRedirectionPage::ValidateUnconditionalForward(const std::string& number, int32_t checkState)
{
    CKernelData* server = GetKernelData(0);
    if (!server)
        return FALSE;
    if (checkState == BST_UNCHECKED)
        return TRUE;
    if (number.empty()) {
        AfxMessageBox(IDS_TYPE_VALID_NUMBER);
        return FALSE;
    }
    if (number == MERGE_TEXT_MIXED || number == kAnyNumber)
        return TRUE;
    if (IsSelectedNumber(number)) {
        AfxMessageBox(IDS_FORWARD_TO_SELF);
        return FALSE;
    }
    if (!server->IsDialableNumber(number, nullptr, 0, 0, kDialableLow, kDialableHigh, false))
        return FALSE;
    // Follow the unconditional forwards from the destination; meeting any node twice is a loop.
    const CBaseData* nodes = server->GetTable(N::kId);
    RecordField key(nodes, N::Number), next(nodes, N::FollowOnNumber);
    RecordField enabled(nodes, N::FONEnabled);
    // Starting the path with the selected keys lets one search catch both a return to the
    // selection and a loop further along. It also bounds the walk, since each round either adds a
    // new node or stops.
    std::vector<std::string> path = GetSelectionKeys();
    const size_t selected = path.size();
    std::string current = number;
    server->NormalizeDialString(current);
    // A number without a node record, such as an external one, ends the chain without a loop. With
    // 100 selected and stored forwards 200 to 300 and 300 to 100, the path grows to 100, 200, 300,
    // 100 and is refused.
    for (const uint8_t* node = server->FindRecord(current.c_str(), N::kId); node;) {
        const std::string at = key.Get(node);
        // Looked up before the node is appended, as otherwise it would find itself. It is appended
        // even when seen, because BuildForwardLoopPath takes the last element as the repeated
        // node.
        const bool seen = std::find(path.begin(), path.end(), at) != path.end();
        path.push_back(at);
        if (seen) {
            AfxMessageBox(FormatResString(IDS_FORWARD_LOOP, {BuildForwardLoopPath(path, selected)}));
            return FALSE;
        }
        // A stored number counts only while its forward is enabled, so a leftover number behind a
        // disabled one does not extend the chain.
        if (!enabled.Get(node))
            break;
        current = next.Get(node);
        server->NormalizeDialString(current);
        node = server->FindRecord(current.c_str(), N::kId);
    }
    return TRUE;
}

bool CCallRedirectionPage::CheckForward(CDataExchange* pDX, uint32_t bit)
{
    // An untouched destination is not examined, so a stored number that would no longer pass does
    // not block saving other changes. After an earlier failure nothing more is checked and no
    // second message appears.
    if (pDX->Failed() || !(m_nModifiedGroups & bit))
        return !pDX->Failed();
    const bool unconditional = bit == T_UNCONDITIONAL;
    const int32_t comboId = unconditional ? Ids::IDC_UNCONDITIONAL : bit == T_BUSY ? Ids::IDC_BUSY : Ids::IDC_NO_ANSWER;
    const int32_t boxId = unconditional   ? Ids::IDC_UNCONDITIONAL_BOX
                          : bit == T_BUSY ? Ids::IDC_BUSY_BOX
                                          : Ids::IDC_NO_ANSWER_BOX;
    auto* combo = GetDlgItemAs<CComboBox>(comboId);
    const std::string text = combo ? combo->GetWindowText() : std::string();
    const int32_t state = CheckOf(this, boxId);
    // The unconditional check gets the number alone, while the other one gets the full text and
    // compares it with the entries itself.
    const BOOL ok =
        unconditional ? ValidateUnconditionalForward(NumberOf(text), state) : ValidateForwardNumber(text, combo, state);
    // Failing the exchange on the combo also makes any later CheckForward on the same exchange
    // return false at once.
    if (!ok)
        pDX->FailOn(comboId);
    return ok;
}

void CCallRedirectionPage::DoDataExchange(CDataExchange* pDX)
{
    // The no-answer destination comes before the ring time the bindings check; the busy
    // and unconditional ones after it.
    if (pDX->m_bSaveAndValidate && !CheckForward(pDX, T_NO_ANSWER))
        return;
    CBaseCallRedirectionPage::DoDataExchange(pDX);
}

void CCallRedirectionPage::OnValidate(CDataExchange* pDX)
{
    // The unconditional destination is checked only once the busy one has passed, so the user sees
    // one refusal at a time.
    if (CheckForward(pDX, T_BUSY))
        CheckForward(pDX, T_UNCONDITIONAL);
}

BOOL CCallRedirectionPage::OnPageNotify(int32_t id, int32_t code)
{
    // Filling the controls can raise the same notifications as the user; ignoring them while
    // loading keeps the groups from being marked as touched.
    if (IsLoading())
        return FALSE;
    // Typing in a destination combo marks its group here, which is what makes CheckForward look at
    // it on save.
    if (code == CBN_EDITCHANGE && TouchedBitOf(id)) {
        Touch(TouchedBitOf(id));
        return TRUE;
    }
    if (code == BN_CLICKED &&
        (id == Ids::IDC_UNCONDITIONAL_BOX || id == Ids::IDC_BUSY_BOX || id == Ids::IDC_NO_ANSWER_BOX)) {
        // Reuses the short dial flag kept by FillControls, since a click changes the boxes but not
        // the selected types.
        UpdateControlStates(m_shortDial, -1);
        return TRUE;
    }
    return FALSE;
}
