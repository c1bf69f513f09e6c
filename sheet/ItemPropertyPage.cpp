/*
 * Carries a dialog page through its life in a property sheet: it fills controls from records,
 * follows server updates and writes edits into the sheet's change sets. LoadData fills through the
 * binding engine and OnLoad, Touch marks groups of controls as edited, and OnApply writes through
 * OnOK and WriteBoundRecords. The snapshot m_shown lets HearKernelUpdate tell edits from loaded
 * values and put them back after a reload. Access level 3 is needed to edit; below it LoadData
 * disables the controls and OnApply writes nothing.
 */
#include "sheet/ItemPropertyPage.h"

#include "document/DocHint.h"
#include "document/SelectionInfo.h"
#include "document/WorkspaceValues.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/NodeKind.h"
#include "sheet/MergedControls.h"
#include "sheet/MultiPropertySheet.h"
#include "sheet/PageCommandScope.h"
#include "ui/DataExchange.h"
#include "ui/KQIPEdit.h"
#include "ui/PageHelpers.h"

#include <cstring>

namespace {

// One pointer shared by every page; null until SetWorkspaceValues is called, and not deleted here.
CWorkspaceValues* g_workspace = nullptr;

// Used as bit masks on an item's kind, not compared for equality.
constexpr uint64_t kRebootKinds[] = {NODE_KIND_BRISA, NODE_KIND_ZEPHRA};

} // namespace

std::unique_ptr<CItemPropertyPage> PageClass::Create() const
{
    // The factory receives its own entry, so it can read from it what to build.
    return create(*this);
}

CItemPropertyPage::CItemPropertyPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CPropertyPage(templateId), m_engine(*this, *this, bindings)
{
    SetHelpID(helpId);
}

CItemPropertyPage::CItemPropertyPage(const DialogTemplate* tmpl, uint32_t helpId,
                                     std::span<const binding::Binding> bindings)
    : CPropertyPage(tmpl), m_engine(*this, *this, bindings)
{
    SetHelpID(helpId);
}

CItemPropertyPage::~CItemPropertyPage() = default;

// ---------------------------------------------------------------- binding and access

CKernelData* CItemPropertyPage::GetKernelData(int item) const
{
    // A server set on the page itself wins, and the item index is then ignored. Otherwise the
    // item's own server is used, or null when there is no sheet or the index is out of range.
    if (m_pKernelData)
        return m_pKernelData;
    if (!m_pSheet || item < 0 || size_t(item) >= m_pSheet->GetSelection().GetCount())
        return nullptr;
    return m_pSheet->GetSelection().GetItem(size_t(item)).server;
}

BOOL CItemPropertyPage::IsApplicable(const SelectionInfo*)
{
    // Full access by default, whatever is selected; a page that depends on the user's rights can
    // take its level from CheckSelectionAccess.
    m_nAccessLevel = 3;
    return TRUE;
}

BOOL CItemPropertyPage::CheckSelectionAccess(const SelectionInfo* selection)
{
    if (!selection || selection->IsEmpty())
        return FALSE;
    CKernelData* first = selection->GetItem(0).server;
    // The level comes from the first item's server. An item of a different server sets it to 0, so
    // a selection across servers is refused.
    m_nAccessLevel = first ? first->GetAdminLevel() : 0;
    for (const SelectionInfo::Item& item : selection->GetItems())
        if (item.server != first)
            m_nAccessLevel = 0;
    // Level 2 passes here, yet LoadData disables the controls below 3: such a page is shown for
    // reading only.
    return m_nAccessLevel > 1;
}

bool CItemPropertyPage::IsSelectedConnection(const void* connection) const
{
    if (!m_pSheet || !connection)
        return false;
    // Only addresses are compared; the connection given is not dereferenced.
    for (const SelectionInfo::Item& item : m_pSheet->GetSelection().GetItems())
        if (item.server && item.server->GetConnection() == connection)
            return true;
    return false;
}

BOOL CItemPropertyPage::GetPageTitle(std::string* title)
{
    if (title) {
        // The page's own template comes first, then the one found by id; with neither, the title
        // is empty. The result is FALSE in either case, so callers must look at the string.
        const DialogTemplate* t = GetTemplate() ? GetTemplate() : FindDialogTemplate(GetTemplateId());
        *title = t ? t->caption : std::string();
    }
    return FALSE;
}

// ---------------------------------------------------------------- enabling

BOOL CItemPropertyPage::EnableControl(CWnd* control, BOOL enable)
{
    if (!control)
        return FALSE;
    auto it = m_mapApplicability.find(control->GetDlgCtrlID());
    // A control without a policy, or with a null one in the map, falls through to the default
    // policy below.
    if (it != m_mapApplicability.end() && it->second)
        return it->second->EnableControl(this, control, enable);
    CDefaultControlApplicability policy;
    return policy.EnableControl(this, control, enable);
}

// The global helper calls back into EnableControl, so a control's own policy also decides when the
// whole page is switched.
void CItemPropertyPage::EnableAll(BOOL enable)
{
    ::EnableAll(this, enable != FALSE, [this](CWnd* w, bool on) { EnableControl(w, on); });
}

void CItemPropertyPage::EnableRangeOf(CWnd* first, CWnd* last, BOOL enable)
{
    if (first && last)
        EnableRange(first->GetDlgCtrlID(), last->GetDlgCtrlID(), enable);
}

void CItemPropertyPage::EnableRange(int32_t firstId, int32_t lastId, BOOL enable, int32_t* state)
{
    ::EnableRange(this, firstId, lastId, enable != FALSE, state, [this](CWnd* w, bool on) { EnableControl(w, on); });
}

void CItemPropertyPage::EnableByCheck(CWnd* control, CButton* box, CWnd* second)
{
    // A missing or indeterminate box counts as off and disables the controls.
    const BOOL on = box && box->GetCheck() == BST_CHECKED;
    EnableControl(control, on);
    if (second)
        EnableControl(second, on);
}

void CItemPropertyPage::SetApplicabilityForAllControls(CControlApplicability* applicability)
{
    // emplace leaves an id already in the map alone, so a policy set earlier for a single control
    // survives this call.
    for (const auto& s : Controls())
        m_mapApplicability.emplace(s->id, applicability);
}

// ---------------------------------------------------------------- life in the sheet

BOOL CItemPropertyPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Attach must come before LoadData, which fills and enables the controls through the engine.
    m_engine.Attach();
    LoadData();
    return TRUE;
}

void CItemPropertyPage::LoadData()
{
    {
        // The scope covers the filling alone and ends before the modified state is reset.
        LoadingScope loading(*this);
        if (m_nAccessLevel < 3)
            EnableAll(FALSE);
        m_engine.Load();
        OnLoad();
        m_engine.ApplyEnables();
    }
    // Reset after the fill, so that changes reported while filling do not count as the user's
    // edits.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
    // Taken last, so the snapshot includes what OnLoad put into the controls.
    NoteShownValues();
}

void CItemPropertyPage::NoteShownValues()
{
    m_shown.Take(*this);
    // HearKernelUpdate compares this counter before and after an update to see whether the page
    // was filled again.
    ++m_loads;
}

// Wraps OnKernelUpdate so that a reload does not lose unsaved edits: it collects the values that
// differ from the snapshot, lets the update run, and restores them if the page was filled again.
void CItemPropertyPage::HearKernelUpdate(const DocHint& hint)
{
    // Saved before the update, because LoadData sets the member to 0.
    const uint32_t touched = m_nModifiedGroups;
    // Without a snapshot there is nothing to compare with, so nothing can be restored.
    const bool pending = (touched != 0 || IsModified()) && !m_shown.IsEmpty();
    CShownValues::Changes typed = pending ? m_shown.ChangedIn(*this) : CShownValues::Changes{};
    // A bound control whose group the user did not touch changed as a consequence (a
    // rule applied), and a value shown in a unit the page switches follows the unit
    // put back: the reload shows the kernel's value there.
    std::erase_if(typed, [&](const auto& change) {
        const binding::Binding* b = m_engine.Find(Controls()[change.first]->id);
        // With touched groups 0x2, a control bound to group mask 0x4 is dropped, as 0x4 & 0x2 is
        // 0. A control with no binding, or with an empty mask and no switched unit, is kept.
        return b && ((b->touched != 0 && !(b->touched & touched)) || b->shownUnit);
    });
    const unsigned loads = m_loads;
    OnKernelUpdate(hint);
    // Nothing was filled again: the controls still hold the edits, and the old snapshot must stay
    // to tell them apart next time.
    if (m_loads == loads)
        return;
    // What the whole reload shows, overrides' own filling included.
    m_shown.Take(*this);
    // Edits are given up when the page became invalid or the user lost change rights. Touched
    // groups alone are enough to go on, so their marks are kept even if no value differs.
    if (!pending || m_bInvalid || m_nAccessLevel < 3 || (typed.empty() && touched == 0))
        return;
    // The page filled itself again: the user's values go back as the user gave them, so
    // the handlers enable what they enabled then, and the groups touched stay touched.
    CShownValues::Restore(*this, typed);
    // Added to the present mask, since handlers run by the restore may have marked groups of their
    // own.
    m_nModifiedGroups |= touched;
    SetModified(TRUE);
}

void CItemPropertyPage::OnKernelUpdate(const DocHint& hint)
{
    // The policies hear every hint, before the test below narrows it to applied changes of a
    // selected server.
    for (auto& [id, applicability] : m_mapApplicability)
        if (applicability)
            applicability->OnKernelUpdate(this, hint.code, hint.server);
    // The order matters: the hint's server is dereferenced only after it was found among the
    // selected ones.
    if (hint.code != HINT_DB_APPLIED || !m_pSheet || !m_pSheet->IsSelectedServer(hint.server) ||
        !hint.server->GetLoginAdminRecord())
        return;
    // The administrator's own rights may have changed.
    if (!IsApplicable(&m_pSheet->GetSelection()))
        m_bInvalid = true;
    else if (m_nAccessLevel == 2)
        EnableAll(FALSE);
}

void CItemPropertyPage::AfterApply()
{
    if (m_pSheet)
        m_pSheet->ShowApplyWarnings();
    // With the mask empty, the Read helpers skip a group until it is touched again.
    m_nModifiedGroups = 0;
    // What the page shows is sent: the kernel's echo is no longer the user's to keep.
    m_shown.Take(*this);
}

BOOL CItemPropertyPage::CreateNodesOnServer(CDataSet* newItem)
{
    CKernelData* server = GetKernelData(0);
    // FALSE without a server or records, as well as when the server reports failure.
    return server && newItem && server->CreateNodes(*newItem);
}

void CItemPropertyPage::Touch(uint32_t groups)
{
    // Group n is bit n: Touch(0x5) marks groups 0 and 2, and ReadText for group 2 then tests 1 <<
    // 2, which is 4.
    m_nModifiedGroups |= groups;
    SetModified(TRUE);
}

// ---------------------------------------------------------------- the apply

BOOL CItemPropertyPage::OnApply()
{
    // A user without change rights has nothing to write.
    if (m_nAccessLevel < 3)
        return TRUE;
    // OnOK returns nothing, so a failed write is reported through this flag, which must be cleared
    // before the call.
    m_writeFailed = false;
    OnOK();
    // What the page shows is being sent: the kernel's echo of it is no edit to keep.
    if (!m_writeFailed)
        m_shown.Take(*this);
    return m_writeFailed ? FALSE : TRUE;
}

void CItemPropertyPage::OnOK()
{
    WriteBoundRecords();
}

void CItemPropertyPage::WriteBoundRecords()
{
    if (!m_pSheet)
        return;
    // Each table the bindings write is handled on its own: its records are fetched, copied into
    // the sheet's updates, and changed there. The records themselves are only read.
    for (int16_t tableId : m_engine.WrittenTables()) {
        std::vector<uint8_t*> records;
        GetBoundRecords(tableId, records);
        // The change table is requested only when there are records, so a page without any adds no
        // empty table to the updates.
        CBaseData* change = records.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), tableId);
        if (!change)
            continue;
        for (const uint8_t* record : records) {
            // Stays 0 when the record already has a copy in the updates. Such a copy is kept even
            // if this pass changes nothing, as it may carry earlier edits.
            uint8_t created = 0;
            uint8_t* copy = GetChangeRecord(change, record, &created);
            if (!copy)
                continue;
            bool changed = m_engine.WriteRecord(tableId, *change, copy);
            // OnWriteRecord stands on the left of the ||, so it runs even when the engine already
            // changed the copy. Swapping the operands would skip the page's own fields.
            changed = OnWriteRecord(tableId, *change, copy) || changed;
            // A copy made now and left as it was is not sent.
            if (created && !changed)
                DropChangeRecord(change, copy);
        }
    }
}

BOOL CItemPropertyPage::ApplyPage()
{
    if (!m_pSheet)
        return FALSE;
    // Full copies of the three change sets, taken before anything is written, so a refused apply
    // can be undone.
    const CDataSet updates = m_pSheet->GetUpdates();
    const CDataSet inserts = m_pSheet->GetInserts();
    const CDataSet deletes = m_pSheet->GetDeletes();
    // ConfirmApply comes second and can judge the changes already written. If either call fails,
    // the sets are put back below.
    if (OnApply() && ConfirmApply())
        return TRUE;
    m_pSheet->GetUpdates() = updates;
    m_pSheet->GetInserts() = inserts;
    m_pSheet->GetDeletes() = deletes;
    return FALSE;
}

BOOL CItemPropertyPage::SaveChanges()
{
    // The changes go to the server of the first item, unless the page has a server of its own.
    return m_pSheet && m_pSheet->SaveChanges(GetKernelData(0));
}

BOOL CItemPropertyPage::OnSetActive()
{
    CPropertyPage::OnSetActive();
    if (m_pSheet && m_pSheet->IsWizard()) {
        const int32_t index = m_pSheet->GetPageIndex(this);
        const int32_t count = m_pSheet->GetPageCount();
        // With three pages, index 0 gets Next, index 1 Next and Back, index 2 Finish and Back. A
        // single page gets only Finish.
        uint32_t flags = index == count - 1 ? PSWIZB_FINISH : PSWIZB_NEXT;
        if (count > 1 && index > 0)
            flags |= PSWIZB_BACK;
        m_pSheet->SetWizardButtons(flags);
    }
    return TRUE;
}

BOOL CItemPropertyPage::OnKillActive()
{
    // A page being taken out of the sheet must not be held back by its checks or write its values.
    if (m_bRemoving)
        return TRUE;
    if (!CPropertyPage::OnKillActive())
        return FALSE;
    // A wizard page goes into the change sets as it is left (the layer asks only when
    // the user goes forward or finishes).
    if (m_pSheet && m_pSheet->IsWizard())
        return ApplyPage();
    return TRUE;
}

BOOL CItemPropertyPage::OnWizardFinish()
{
    // The page was checked and applied into the change sets as it was left.
    if (!SaveChanges())
        return FALSE;
    // Reached only after a successful save; on failure the queued messages are left alone.
    CAdminKernelConnection::ReplayQueuedMessages();
    return TRUE;
}

BOOL CItemPropertyPage::OnCmdMsg(int32_t id, int32_t code)
{
    // Lives until this method returns. CDocumentSheets::ShowProperties sees it through Running and
    // posts its work, so that the sheet does not drop this page while its handler runs.
    const PageCommandScope running;
    // The engine goes first, so the page's own handler finds the bound controls already dealt
    // with.
    m_engine.OnNotify(id, code);
    const BOOL handled = OnPageNotify(id, code);
    // The user replaced a mixed value: its "N/A" entry goes.
    if (code == CBN_SELCHANGE)
        if (auto* combo = GetDlgItemAs<CComboBox>(id)) {
            const int32_t na = combo->FindItemData(uint64_t(int64_t(MERGE_MIXED)));
            // Choosing the "N/A" entry itself leaves it in place; it is deleted only once another
            // entry is current.
            if (na >= 0 && na != combo->GetCurSel())
                combo->DeleteString(na);
        }
    // The base class is asked only when the page did not handle the notification.
    return handled ? TRUE : CPropertyPage::OnCmdMsg(id, code);
}

void CItemPropertyPage::DoDataExchange(CDataExchange* pDX)
{
    CPropertyPage::DoDataExchange(pDX);
    // Checks belong to the saving direction only; filling the controls goes through LoadData.
    if (!pDX->m_bSaveAndValidate)
        return;
    m_engine.Validate(pDX);
    // The page's own checks run only once the bound ones have passed, so they can build on those
    // and no second failure is added.
    if (!pDX->Failed())
        OnValidate(pDX);
}

// ---------------------------------------------------------------- showing merged values

void CItemPropertyPage::ShowInt(CWnd* control, int32_t value)
{
    ::ShowInt(control, value);
}

void CItemPropertyPage::ShowText(CWnd* control, const std::string& text)
{
    if (control)
        control->SetWindowText(text);
}

void CItemPropertyPage::ShowCheck(CButton* box, int32_t value)
{
    ::ShowCheck(box, value);
}

void CItemPropertyPage::ShowCheckedValue(CWnd* valueControl, CButton* box, int32_t value, BOOL showWhenOff)
{
    // A value of 30 checks the box and shows 30. A value of 0 goes to ShowCheck, and the field is
    // emptied unless showWhenOff is set.
    if (value >= 1) {
        if (box)
            box->SetCheck(BST_CHECKED);
        ShowInt(valueControl, value);
    } else {
        ShowCheck(box, value);
        if (showWhenOff)
            ShowInt(valueControl, value);
        else
            ShowText(valueControl, std::string());
    }
    // Follows the box as it now stands, not the value; without a box the field is disabled.
    EnableControl(valueControl, box && box->GetCheck() == BST_CHECKED);
}

void CItemPropertyPage::ShowRadioChoice(int32_t firstId, int32_t lastId, int32_t value)
{
    ::ShowRadioChoice(this, firstId, lastId, value);
}

void CItemPropertyPage::SelectComboItemByData(CComboBox* combo, int32_t value)
{
    SelectItemByData(combo, value);
}

void CItemPropertyPage::SelectListItemByData(CListBox* list, int32_t value)
{
    SelectItemByData(list, value);
}

int64_t CItemPropertyPage::GetComboItemData(CComboBox* combo)
{
    return ::GetComboItemData(combo);
}

int32_t CItemPropertyPage::GetComboSelection(CComboBox* combo, int32_t* selection)
{
    if (!combo)
        return -1;
    const int32_t na = combo->FindItemData(uint64_t(int64_t(MERGE_MIXED)));
    // While the mixed entry is current, the caller's selection keeps its old value. The result is
    // the index of that mixed entry, not of the selected one.
    if (selection && combo->GetCurSel() != na)
        *selection = combo->GetCurSel();
    return na;
}

bool CItemPropertyPage::GetComboKey(const binding::Binding&, CComboBox* combo, std::string* key)
{
    const int32_t index = combo ? combo->GetCurSel() : -1;
    // A prefix test: an entry whose text begins with the mixed marker yields no key, just like an
    // empty selection.
    if (index < 0 || !key || combo->GetItemText(index).rfind(MERGE_TEXT_MIXED, 0) == 0)
        return false;
    *key = combo->GetItemText(index);
    return true;
}

void CItemPropertyPage::RemoveNAComboItem(CComboBox* combo)
{
    RemoveMixedComboItem(combo);
}

int32_t CItemPropertyPage::GetCheck(CButton* box)
{
    return ::GetCheck(box);
}

void CItemPropertyPage::ShowSliderPos(CSliderCtrl* slider, CWnd* label, int32_t value, int32_t ticksWhenUnset,
                                      int32_t ticks)
{
    ShowSliderValue(slider, label, value, ticksWhenUnset, ticks);
}

void CItemPropertyPage::OnSliderMoved(CSliderCtrl* slider, CWnd* label, int32_t ticksWhenUnset, int32_t ticks)
{
    // Uses the same call as ShowSliderPos, so dragged and loaded positions are labelled alike.
    if (slider)
        ShowSliderValue(slider, label, slider->GetPos(), ticksWhenUnset, ticks);
}

void CItemPropertyPage::PlaceSliderLabel(CSliderCtrl* slider, CWnd* label, int32_t value)
{
    ::PlaceSliderLabel(slider, label, value);
}

// ---------------------------------------------------------------- writing back

void CItemPropertyPage::ReadCheck(int group, CButton* box, uint8_t* field, uint8_t* changed)
{
    // An untouched group or an indeterminate box leaves the field alone, so records with differing
    // values keep their own.
    if (!box || !field || !(m_nModifiedGroups & (1u << group)) || box->GetCheck() == BST_INDETERMINATE)
        return;
    const uint8_t state = box->GetCheck() == BST_CHECKED ? 1 : 0;
    // Compared as on or off, so any nonzero field counts as checked. The flag is only ever set,
    // not cleared, so one flag can collect the results of several reads.
    if ((*field != 0) != (state != 0) && changed)
        *changed = 1;
    *field = state;
}

void CItemPropertyPage::ReadText(int group, CWnd* control, char* field, int fieldSize, uint8_t* changed)
{
    if (!control || !field || fieldSize <= 0 || !(m_nModifiedGroups & (1u << group)))
        return;
    // One byte stays free for the terminating zero: a 16-byte field takes at most 15 characters.
    const std::string text = control->GetWindowText().substr(0, size_t(fieldSize - 1));
    // strnlen bounds the read, so a field filled to its last byte without a zero is still compared
    // correctly.
    if (text == std::string(field, strnlen(field, size_t(fieldSize))))
        return;
    // The whole field is cleared first; writing "ab" over "abcdef" would otherwise leave "cdef"
    // behind.
    std::memset(field, 0, size_t(fieldSize));
    std::memcpy(field, text.data(), text.size());
    if (changed)
        *changed = 1;
}

void CItemPropertyPage::ReadIPAddress(int group, CKQIPEdit* edit, char* field, int fieldSize, uint8_t* changed)
{
    if (!edit || !field || fieldSize <= 0 || !(m_nModifiedGroups & (1u << group)))
        return;
    std::string address;
    edit->GetAddress(address);
    // Cut to the field's size before the comparison, so what is compared is exactly what would be
    // stored.
    address.resize(std::min(address.size(), size_t(fieldSize - 1)));
    if (address == std::string(field, strnlen(field, size_t(fieldSize))))
        return;
    std::memset(field, 0, size_t(fieldSize));
    std::memcpy(field, address.data(), address.size());
    if (changed)
        *changed = 1;
}

// ---------------------------------------------------------------- change sets

CBaseData* CItemPropertyPage::GetCachedTable(int16_t tableId) const
{
    CKernelData* server = GetKernelData(0);
    return server ? server->GetTable(tableId) : nullptr;
}

CBaseData* CItemPropertyPage::GetChangeTable(CDataSet* set, int16_t tableId)
{
    if (!set)
        return nullptr;
    // A table already in the set is reused, so the edits of several pages gather in one place.
    if (CBaseData* table = set->GetTable(tableId))
        return table;
    CKernelData* server = GetKernelData(0);
    // A new table takes its schema from the server's cache; without a server or cache the result
    // is null.
    return server && server->GetCache() ? set->AddTableSchemaById(server->GetCache(), tableId) : nullptr;
}

void CItemPropertyPage::DropChangeRecord(CBaseData* table, const uint8_t* copy)
{
    // The row index comes from the distance to the buffer's start: with rows of 40 bytes, a copy
    // 120 bytes in is row 3. The copy must therefore point into this table's own buffer, and a row
    // length of 0 must not reach the division.
    if (table && copy && table->GetRowLength())
        table->DeleteRow(uint32_t((copy - table->GetRowBuffer()) / table->GetRowLength()));
}

// Finds the copy of a record in a change table, or adds one. The key decides which row belongs to
// the record, so repeated calls return the same copy instead of adding duplicates.
uint8_t* CItemPropertyPage::GetChangeRecord(CBaseData* table, const uint8_t* record, uint8_t* created)
{
    if (!table || !record || table->GetRowLength() == 0)
        return nullptr;
    // The record's saved key: the cached table's when the record is one of its rows,
    // else the record's own key fields.
    std::vector<uint8_t> key(table->GetKeyRowLength(), 0);
    const CBaseData* cached = GetCachedTable(table->GetTypeId());
    const uint8_t* base = cached ? cached->GetRowBuffer() : nullptr;
    // The address range tells whether the record is a row of the cached table. The layouts must
    // match too, since the key bytes are copied over unchanged.
    if (base && cached->HasSameLayout(*table) && record >= base &&
        record < base + size_t(cached->GetRowCount()) * cached->GetRowLength()) {
        const uint32_t index = uint32_t((record - base) / cached->GetRowLength());
        std::memcpy(key.data(), cached->GetKeyRow(index), key.size());
    } else {
        // The key is put together field by field, because a field's offset in the key differs from
        // its offset in the record.
        for (int k = 0; k < table->GetKeyCount(); ++k) {
            const int field = table->GetKeyFieldIndex(k);
            std::memcpy(key.data() + table->GetKeyOffset(k), record + table->GetFieldOffset(field),
                        table->GetFieldSizeByIndex(field));
        }
    }
    // An existing copy is returned without writing to created, so the caller must set that to 0
    // beforehand, as WriteBoundRecords does.
    if (uint8_t* found = table->FindRowByKey(key.data()))
        return found;
    if (!table->AddRow(record, key.data()))
        return nullptr;
    if (created)
        *created = 1;
    return table->GetCurrentRow();
}

// ---------------------------------------------------------------- layout

void CItemPropertyPage::RememberControlPositions()
{
    for (const auto& s : Controls())
        if (CWnd* w = s->Handler())
            m_mapControlTop[s->id] = w->GetControlRect().y;
}

void CItemPropertyPage::ShowControlGroup(int32_t firstId, int32_t stopId, BOOL show, uint8_t* state, int32_t)
{
    // The layout closes the gap of hidden controls and opens it again.
    ::ShowControlGroup(this, firstId, stopId, show != FALSE, state);
}

// ---------------------------------------------------------------- workspace settings

void CItemPropertyPage::SetWorkspaceValues(CWorkspaceValues* values)
{
    // Replaces the pointer for all pages at once; null turns the settings off.
    g_workspace = values;
}

bool CItemPropertyPage::HasWorkspace(CWorkspaceValues** values)
{
    if (values)
        *values = g_workspace;
    return g_workspace != nullptr;
}

void CItemPropertyPage::WriteSettingInt(const std::string& key, int32_t value)
{
    // Without a workspace the value is dropped silently, and a later read gives its default.
    if (g_workspace)
        g_workspace->WriteInt(key, value);
}

void CItemPropertyPage::WriteSettingString(const std::string& key, const std::string& value)
{
    if (g_workspace)
        g_workspace->WriteString(key, value);
}

void CItemPropertyPage::ReadSettingInt(const std::string& key, int32_t* value, int32_t defaultValue)
{
    if (!value)
        return;
    // Without a workspace the caller still gets a defined value, its own default.
    if (!g_workspace)
        *value = defaultValue;
    else
        g_workspace->ReadInt(key, *value, defaultValue);
}

void CItemPropertyPage::ReadSettingString(const std::string& key, std::string* value, const char* defaultValue)
{
    if (!value)
        return;
    // A std::string must not be built from a null pointer, so a null default is replaced first.
    const std::string fallback = defaultValue ? defaultValue : "";
    if (!g_workspace)
        *value = fallback;
    else
        g_workspace->ReadString(key, *value, fallback);
}

// ---------------------------------------------------------------- warnings

void CItemPropertyPage::UpdateRebootWarning(BOOL check)
{
    // Once the warning is set it stays: a later call from another page cannot lower it back to 0.
    if (!check || !m_pSheet || m_pSheet->GetApplyWarning(WARN_REBOOT) == 1)
        return;
    bool online = false;
    const SelectionInfo& selection = m_pSheet->GetSelection();
    for (size_t i = selection.GetCount(); i-- > 0;) {
        const SelectionInfo::Item& item = selection.GetItem(i);
        bool rebooting = false;
        for (uint64_t kind : kRebootKinds)
            rebooting = rebooting || (item.kind & kind) != 0;
        // Items of other kinds, or without a server, have no say in the warning.
        if (!rebooting || !item.server)
            continue;
        const CNodeStatus* status = item.server->GetNodeStatus(item.key);
        // One connected node is enough. A node without a status counts as not connected.
        if (status && (status->GetStateHigh() & TEL_DATA_CONNECT_STATE))
            online = true;
    }
    // Also writes 0, when no selected node of these kinds is connected.
    m_pSheet->SetApplyWarning(WARN_REBOOT, online ? 1 : 0);
}
