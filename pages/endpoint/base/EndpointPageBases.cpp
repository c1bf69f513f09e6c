/*
 * Decides whether an endpoint page applies to the selected nodes, loads it, and disables the
 * controls that the units' hardware cannot support. IsApplicable runs the version gate and the
 * login check and keeps the answer in a map shared by all page classes. A load shows the bindings
 * first and applies the control kinds afterwards, because the kinds only ever disable. Kernel
 * updates take two steps: when data is received it is compared with the still unchanged cache, and
 * the reload waits until the data has been applied. Most hardware tests compare the number of
 * records found with the number of units selected, so a unit without a record makes them fail.
 */
#include "pages/endpoint/base/EndpointPageBases.h"

#include "document/DocHint.h"
#include "kernel/data/KernelData.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/status/TelState.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "sheet/MultiPropertySheet.h"

#include <climits>
#include <cstring>
#include <typeindex>
#include <utility>

namespace {

using N = tables::NodeBase;
using HW = tables::RPXHWGeneral;

// The answer holds only while SelectionInfo::ConstructionCount() still equals selections.
struct CachedAnswer {
    uint64_t selections = 0;
    BOOL result = FALSE;
};

// One answer per page class: pages with different gates never share one. Table pages
// over one base share a C++ type, so their page class tells them apart.
using CacheKey = std::pair<std::type_index, const PageClass*>;
std::map<CacheKey, CachedAnswer>& ApplicabilityCache()
{
    // Built on the first call, so a page asked during static initialization still finds a
    // constructed map.
    static std::map<CacheKey, CachedAnswer> cache;
    return cache;
}

std::vector<std::string> KeysOf(const SelectionInfo* selection)
{
    std::vector<std::string> keys;
    if (selection)
        for (const SelectionInfo::Item& item : selection->GetItems())
            keys.push_back(item.key);
    return keys;
}

// The first item's server stands for the whole selection; a null or empty selection gives null.
CKernelData* FirstServer(const SelectionInfo* selection)
{
    return selection && !selection->IsEmpty() ? selection->GetItem(0).server : nullptr;
}

// The records of a table keyed by Number or by hardware id, for a selection's keys.
std::vector<uint8_t*> RecordsOf(CKernelData* server, const SelectionInfo* selection, int16_t tableId, bool hardware)
{
    // The list can be shorter than the selection, since a unit may have no record. Callers compare
    // the two sizes to notice that, and a null server gives an empty list.
    std::vector<uint8_t*> out;
    if (!server)
        return out;
    if (hardware)
        server->GetHardwareRecords(KeysOf(selection), out, tableId);
    else
        server->GetRecords(KeysOf(selection), tableId, out);
    return out;
}

int64_t ReadField(CKernelData* server, const AnyField& field, const uint8_t* record)
{
    // Without a server or table the result is 0, which a caller cannot tell from a stored 0. Tests
    // for "== 1" therefore treat an unreadable flag as not set.
    int64_t value = 0;
    const CBaseData* table = server ? server->GetTable(field.table) : nullptr;
    if (table)
        CBindingEngine::ReadInt(*table, record, field, value);
    return value;
}

bool IsTemplateKey(const std::string& key)
{
    for (const char* t : {"DeskTop", "Kivo", "Corsa", "KivoHD"})
        if (key == t)
            return true;
    return false;
}

// Joins the type bits of all selected nodes: masks 0x200 and 0x10000 give 0x10200. Each item is
// looked up on its own server, and one without a server or node record adds nothing. The selection
// must not be null.
uint64_t KernelTypesOf(const SelectionInfo* selection)
{
    uint64_t types = 0;
    for (const SelectionInfo::Item& item : selection->GetItems())
        if (item.server)
            if (const uint8_t* node = item.server->FindRecord(item.key.c_str(), N::kId))
                types |= uint64_t(RecordField(item.server->GetTable(N::kId), N::NodeTypeMask).Get(node));
    return types;
}

} // namespace

// ---- CBrisaControlApplicability

bool NoSelectedUnitInCall(CItemPropertyPage* page)
{
    auto* node = dynamic_cast<CNodePropertyPage*>(page);
    CKernelData* server = page ? page->GetKernelData(0) : nullptr;
    // A null page, a page that is not a node page, or one without a server has no units to look
    // at, so it counts as not in a call and the default rule alone decides.
    if (!node || !server)
        return true;
    std::vector<uint8_t*> units;
    node->GetDeviceRecords(units, tables::BrisaGeneral::kId);
    RecordField inCall(server->GetTable(tables::BrisaGeneral::kId), tables::BrisaGeneral::InConversation);
    for (const uint8_t* unit : units)
        if (inCall.Get(unit))
            return false;
    return true;
}

BOOL CBrisaControlApplicability::EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable)
{
    // The call test can only turn an enable into a disable. It runs only when enable is set, so
    // disabling a control reads no records.
    return CDefaultControlApplicability::EnableControl(page, control, enable && NoSelectedUnitInCall(page));
}

void CBrisaControlApplicability::OnKernelUpdate(CItemPropertyPage* page, int hint, CKernelData* server)
{
    // While a reload is pending, every hint except HINT_DB_APPLIED is dropped. Loading earlier
    // would show the cached rows from before the update.
    if (m_reloadPending) {
        if (hint == HINT_DB_APPLIED) {
            m_reloadPending = false;
            page->LoadData();
        }
        return;
    }
    auto* node = dynamic_cast<CNodePropertyPage*>(page);
    if (hint != HINT_DB_RECEIVED || !node || !page->m_pSheet || !page->m_pSheet->IsSelectedServer(server))
        return;
    const CDataSet& incoming = server->GetReceivedSet();
    const CBaseData* rows = incoming.GetTable(tables::BrisaGeneral::kId);
    CBaseData* cached = server->GetTable(tables::BrisaGeneral::kId);
    // Only an update that touches a selected unit matters; added or deleted rows do not start a
    // reload.
    if (!rows || !cached || incoming.GetAction() != DB_UPDATE || !node->HasSelectedRecordIn(rows))
        return;
    RecordField now(rows, tables::BrisaGeneral::InConversation);
    RecordField before(cached, tables::BrisaGeneral::InConversation);
    // The index is tested before it is decremented, so the unsigned counter stops correctly: 3
    // rows are visited as 2, 1, 0, and an empty table is skipped.
    for (uint32_t r = rows->GetRowCount(); r-- > 0;) {
        const uint8_t* twin = cached->FindRowByKey(rows->GetKeyRow(r));
        // The cache still holds the old row here, so the two can be compared. Both values are
        // reduced to zero or nonzero, so a change from 1 to 2 is no change, and a row without a
        // cached twin is ignored.
        if (twin && bool(now.Get(rows->GetRow(r))) != bool(before.Get(twin))) {
            m_reloadPending = true;
            return;
        }
    }
}

// ---- CBaseTARNSystemsPage

CBaseTARNSystemsPage::CBaseTARNSystemsPage(int32_t templateId, uint32_t helpId,
                                           std::span<const binding::Binding> bindings)
    : CNodePropertyPage(templateId, helpId, bindings)
{
    // Must follow the base constructor, which receives the bindings that TakeBindings reads back
    // through Bindings().
    TakeBindings();
}

CBaseTARNSystemsPage::CBaseTARNSystemsPage(const DialogTemplate* tmpl, uint32_t helpId,
                                           std::span<const binding::Binding> bindings)
    : CNodePropertyPage(tmpl, helpId, bindings)
{
    TakeBindings();
}

void CBaseTARNSystemsPage::TakeBindings()
{
    for (int16_t tableId : Bindings().BoundTables())
        if (IsHardwareKeyedTable(tableId))
            WatchDeviceTable(tableId);
    for (const binding::Binding& b : Bindings().GetBindings()) {
        if (b.kind == binding::kNoKind)
            continue;
        // One binding can drive several controls, but a control holds one kind: if two bindings
        // name the same control, the later one wins.
        for (int32_t control : Bindings().ControlsOf(b))
            SetControlKind(control, b.kind);
    }
}

BOOL CBaseTARNSystemsPage::CheckVersion(const SelectionInfo* selection)
{
    const PageClass* cls = GetPageClass();
    // The page class's own gate wins. DefaultGate, which the derived bases override, is used when
    // there is no page class or its rule is OfBase.
    const VersionGate gate = cls && cls->gate.rule != VersionGate::Rule::OfBase ? cls->gate : DefaultGate();
    switch (gate.rule) {
    case VersionGate::Rule::Range: return IsVersionInRange(selection, gate.minimum, gate.maximum);
    case VersionGate::Rule::MinimumBuild: return IsVersionAtLeast(selection, gate.minimum);
    default: return TRUE;
    }
}

// Needed when something other than the selection changes an answer. Login state, for instance, is
// part of the answer but does not alter the construction count.
void CBaseTARNSystemsPage::ClearApplicabilityCache()
{
    ApplicabilityCache().clear();
}

BOOL CBaseTARNSystemsPage::IsApplicable(const SelectionInfo* selection)
{
    CKernelData* server = FirstServer(selection);
    // The node page's own test runs on every call, ahead of the cache, so its refusal is never
    // stored.
    if (!CNodePropertyPage::IsApplicable(selection) || !server)
        return FALSE;
    // The first question for a page class creates an entry here with count 0 and FALSE.
    // typeid(*this) gives the derived class, so pages of different C++ types get separate entries.
    CachedAnswer& cached = ApplicabilityCache()[CacheKey(std::type_index(typeid(*this)), GetPageClass())];
    const uint64_t now = SelectionInfo::ConstructionCount();
    // The selection itself is not compared, only the count: an answer stored at count 7 is
    // recomputed once another SelectionInfo has raised it to 8.
    if (cached.selections == now && !AlwaysRecheck())
        return cached.result;
    BOOL result = CheckVersion(selection);
    if (result)
        for (const SelectionInfo::Item& item : selection->GetItems()) {
            const CNodeStatus* status = server->GetNodeStatus(item.key);
            // A node without a status reads as 0, so it counts as not logged in and passes. One
            // node that is logged in without its data link refuses the whole selection.
            const uint32_t high = status ? status->GetStateHigh() : 0;
            // Logged in, but its status link is down: it cannot be configured now.
            if ((high & TEL_NODE_CONNECT_STATE) && !(high & TEL_DATA_CONNECT_STATE)) {
                result = FALSE;
                break;
            }
        }
    if (!AlwaysRecheck())
        cached = {now, result};
    return result;
}

void CBaseTARNSystemsPage::LoadDeviceData(int16_t tableId)
{
    CNodePropertyPage::LoadData();
    std::vector<uint8_t*> devices;
    GetDeviceRecords(devices, tableId);
    // Only the value 2 starts this check. It is reset to 0 before the test, so later loads leave
    // the warnings alone until something sets 2 again.
    if (m_pSheet && m_pSheet->GetApplyWarning(WARN_NO_HARDWARE) == 2) {
        m_pSheet->SetApplyWarning(WARN_NO_HARDWARE, 0);
        const std::vector<std::string> keys = GetSelectionKeys();
        CKernelData* server = GetKernelData(0);
        if (keys.size() == 1) {
            const uint8_t* node = server ? server->FindRecord(keys[0].c_str(), N::kId) : nullptr;
            // A single node described as "Template" is expected to have no hardware, so it raises
            // no warning.
            const bool isTemplate =
                node && RecordField(server->GetTable(N::kId), N::Description).Get(node) == "Template";
            if (node && !isTemplate && devices.empty())
                m_pSheet->SetApplyWarning(WARN_NO_HARDWARE, 1);
        } else if (devices.size() < keys.size()) {
            // With 3 keys and 2 devices the gap is 1, and no warning is raised if "DeskTop" is
            // among the keys. With 3 keys and 1 device the warning is raised either way.
            const bool onlyTemplateMissing = keys.size() - devices.size() == 1 && FindStringInArray(keys, "DeskTop") >= 0;
            if (!onlyTemplateMissing)
                m_pSheet->SetApplyWarning(WARN_SOME_NO_HARDWARE, 1);
        }
    }
    // Has to come after the node load, which shows the bindings; an enable done later would undo
    // what the kinds disabled.
    ApplyControlKinds();
    // Reset last, so that nothing done while loading counts as a change by the user.
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

void CBaseTARNSystemsPage::OnKernelUpdate(const DocHint& hint)
{
    CNodePropertyPage::OnKernelUpdate(hint);
    if (m_bInvalid || !m_pSheet)
        return;
    const bool selected = m_pSheet->IsSelectedServer(hint.server);
    if (hint.code == HINT_DB_RECEIVED && selected) {
        const CDataSet& incoming = hint.server->GetReceivedSet();
        const CBaseData* nodes = incoming.GetTable(N::kId);
        if (!nodes || (incoming.GetAction() != DB_ADDNEW && incoming.GetAction() != DB_UPDATE))
            return;
        // Each accessor is tied to the table it was built from: number and mac read incoming rows,
        // cachedMac reads the server's cached rows.
        RecordField number(nodes, N::Number);
        RecordField mac(nodes, N::MACAddress);
        RecordField cachedMac(hint.server->GetTable(N::kId), N::MACAddress);
        for (const std::string& key : GetSelectionKeys())
            for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
                if (number.Get(nodes->GetRow(r)) != key)
                    continue;
                const uint8_t* cached = hint.server->FindRecord(key.c_str(), N::kId);
                // Only the first 64 characters count, so a difference at position 70 is ignored;
                // shorter texts are compared whole. A node not yet in the cache is no hardware
                // change.
                if (cached && mac.Get(nodes->GetRow(r)).substr(0, 64) != cachedMac.Get(cached).substr(0, 64)) {
                    // Only noted here, because the cache still holds the old hardware id;
                    // OnHardwareChanged runs when the data has been applied.
                    m_hardwareChanged = true;
                    return;
                }
            }
        return;
    }
    if (hint.code != HINT_DB_APPLIED)
        return;
    if (m_hardwareChanged) {
        // Cleared before the call, so one change is handled once even if the handler leads to
        // another update.
        m_hardwareChanged = false;
        OnHardwareChanged();
    }
    if (!selected)
        return;
    const CDataSet& applied = hint.server->GetReceivedSet();
    for (int16_t id : m_deviceTables) {
        const CBaseData* table = applied.GetTable(id);
        if (table && applied.GetAction() == DB_UPDATE && HasSelectedRecordIn(table)) {
            // LoadData refreshes the whole page, so the first matching table is enough and the
            // remaining ones are not examined.
            LoadData();
            return;
        }
    }
}

BOOL CBaseTARNSystemsPage::IsVersionInRange(const SelectionInfo* selection, int32_t minimum, uint32_t maximum)
{
    // A page created only to be asked has no server of its own, so the selection's first server is
    // used instead. A null selection fails.
    CKernelData* server = GetKernelData(0);
    return selection && CheckVersionRange(server ? server : FirstServer(selection), *selection, minimum, maximum);
}

BOOL CBaseTARNSystemsPage::IsVersionAtLeast(const SelectionInfo* selection, int32_t minimum, bool* noneReached)
{
    CKernelData* server = GetKernelData(0);
    return selection && CheckMinimumVersion(server ? server : FirstServer(selection), *selection, minimum, noneReached);
}

void CBaseTARNSystemsPage::GetSelectionVersionRange(int32_t* lowest, int32_t* highest)
{
    *lowest = INT32_MAX;
    *highest = 0;
    // The loop only narrows the starting values, so without records lowest stays above highest,
    // and a caller can recognise the empty case by that.
    CKernelData* server = GetKernelData(0);
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), tables::TARN::kId, records);
    for (const uint8_t* r : records) {
        const int32_t v = int32_t(ReadField(server, tables::TARN::AppVersion, r));
        *lowest = std::min(*lowest, v);
        *highest = std::max(*highest, v);
    }
}

void CBaseTARNSystemsPage::WatchDeviceTable(int16_t tableId)
{
    if (std::find(m_deviceTables.begin(), m_deviceTables.end(), tableId) == m_deviceTables.end())
        m_deviceTables.push_back(tableId);
}

void CBaseTARNSystemsPage::ApplyKinds(bool (*meets)(CBaseTARNSystemsPage& page, uint16_t kind))
{
    // The iterator is advanced inside the body because erase already returns the next element; a
    // ++ in the loop header would skip one.
    for (auto it = m_controlKinds.begin(); it != m_controlKinds.end();) {
        CWnd* control = GetDlgItem(it->first);
        if (!control) {
            // The kind is forgotten for good when the dialog lacks the control. This must
            // therefore not run before the dialog's controls exist, or their kinds would be lost.
            it = m_controlKinds.erase(it);
            continue;
        }
        if (!meets(*this, it->second))
            EnableControl(control, FALSE);
        if (!IsEditable())
            EnableControl(control, FALSE);
        ++it;
    }
}

// ---- CBaseDesktopPage

namespace {

// The hardware tables a desktop kind reads, beyond the board's own.
void WatchKindTables(CBaseTARNSystemsPage& page)
{
    for (const binding::Binding& b : page.Bindings().GetBindings()) {
        if (b.kind == binding::kNoKind)
            continue;
        // All four kinds read the board record, so any kind needs this table. Repeated calls are
        // harmless, since WatchDeviceTable skips a table it already has.
        page.WatchDeviceTable(HW::kId);
        if (b.kind == CBaseDesktopPage::KIND_TELEPHONY_LINES)
            page.WatchDeviceTable(tables::RPXHWISDNGeneral::kId);
    }
}

} // namespace

CBaseDesktopPage::CBaseDesktopPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CBaseTARNSystemsPage(templateId, helpId, bindings)
{
    WatchKindTables(*this);
}

CBaseDesktopPage::CBaseDesktopPage(const DialogTemplate* tmpl, uint32_t helpId,
                                   std::span<const binding::Binding> bindings)
    : CBaseTARNSystemsPage(tmpl, helpId, bindings)
{
    WatchKindTables(*this);
}

void CBaseDesktopPage::ApplyControlKinds()
{
    // The lambda captures nothing, because ApplyKinds takes a plain function pointer; the page
    // comes in as a parameter. The cast holds because ApplyKinds passes the very page it was
    // called on.
    ApplyKinds([](CBaseTARNSystemsPage& base, uint16_t kind) {
        auto& page = static_cast<CBaseDesktopPage&>(base);
        switch (kind) {
        case KIND_TELEPHONY:
            return page.HasTelephonyHardware();
        case KIND_TELEPHONY_LINES:
            return page.HasTelephonyHardwareAndLines();
        case KIND_MULTICAST:
            return page.m_pSheet && IsHardwareCapableSelection(&page.m_pSheet->GetSelection());
        case KIND_GROUP2:
            return page.m_pSheet &&
                   page.GetSelectionHardwareGroup(&page.m_pSheet->GetSelection()) == HARDWARE_GROUP_BOARDS_5_8;
        default:
            return true;
        }
    });
}

bool CBaseDesktopPage::HasTelephonyHardware()
{
    std::vector<uint8_t*> boards;
    GetDeviceRecords(boards, HW::kId);
    // One unit without a board record is enough to fail, and so is an empty selection.
    if (boards.empty() || boards.size() < GetSelectionKeys().size())
        return false;
    CKernelData* server = GetKernelData(0);
    for (const uint8_t* b : boards)
        if (!HasIsdnInterface(int32_t(ReadField(server, HW::BoardType, b))))
            return false;
    return true;
}

bool CBaseDesktopPage::HasTelephonyHardwareAndLines()
{
    if (!HasTelephonyHardware())
        return false;
    std::vector<uint8_t*> lines;
    GetDeviceRecords(lines, tables::RPXHWISDNGeneral::kId);
    // Each unit needs a line record as well as a suitable board; then every line found must have
    // ISDNEnabled at exactly 1.
    if (lines.size() < GetSelectionKeys().size())
        return false;
    CKernelData* server = GetKernelData(0);
    for (const uint8_t* l : lines)
        if (ReadField(server, tables::RPXHWISDNGeneral::ISDNEnabled, l) != 1)
            return false;
    return true;
}

int32_t CBaseDesktopPage::GetSelectionHardwareGroup(const SelectionInfo* selection)
{
    // A page made only to be asked has no sheet: the selection names the server.
    CKernelData* server = GetKernelData(0);
    if (!server)
        server = FirstServer(selection);
    const std::vector<uint8_t*> boards = RecordsOf(server, selection, HW::kId, true);
    if (!selection || boards.size() < selection->GetCount())
        return MERGE_UNSET;
    int32_t merged = MERGE_UNSET;
    // Board types are turned into groups before merging, so different boards of one group still
    // give that group. Boards of different groups give MERGE_MIXED, which fails the KIND_GROUP2
    // test.
    for (const uint8_t* b : boards)
        MergeIntValue(&merged, GetHardwareGroup(int32_t(ReadField(server, HW::BoardType, b))));
    return merged;
}

void CBaseDesktopPage::FillVideoCodecCombo(CComboBox* combo)
{
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), tables::TARN::kId, records);
    // One version common to all records is passed on as it is; differing versions arrive in
    // FillVideoCodecList as MERGE_MIXED, and no records as MERGE_UNSET.
    int32_t version = MERGE_UNSET;
    for (const uint8_t* r : records)
        MergeIntValue(&version, int32_t(ReadField(GetKernelData(0), tables::TARN::RPXVersion, r)));
    FillVideoCodecList(combo, version);
}

void CBaseDesktopPage::FillAudioCodecCombo(CComboBox* combo)
{
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), tables::TARN::kId, records);
    int32_t version = MERGE_UNSET;
    for (const uint8_t* r : records)
        MergeIntValue(&version, int32_t(ReadField(GetKernelData(0), tables::TARN::RPXVersion, r)));
    FillAudioCodecList(combo, version);
}

// ---- CBaseBrisaPage

CBaseBrisaPage::CBaseBrisaPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CBaseTARNSystemsPage(templateId, helpId, bindings)
{
}

CBaseBrisaPage::CBaseBrisaPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings)
    : CBaseTARNSystemsPage(tmpl, helpId, bindings)
{
}

BOOL CBaseBrisaPage::OnInitDialog()
{
    // Set before the dialog is initialized, so that enabling done during that step already goes
    // through the call rule. The object is a member because its pending flag belongs to this one
    // page.
    SetApplicabilityForAllControls(&m_applicability);
    CNodePropertyPage::OnInitDialog();
    return TRUE;
}

void CBaseBrisaPage::ApplyControlKinds()
{
    // Kind numbers have meaning only within one page family: 0 is KIND_BRI_NUMBERS here but
    // KIND_TELEPHONY on a desktop page.
    ApplyKinds([](CBaseTARNSystemsPage& base, uint16_t kind) {
        auto& page = static_cast<CBaseBrisaPage&>(base);
        if (kind == KIND_BRI_NUMBERS)
            return page.IsFlagSetForSelection(tables::BrisaISDN::BRINumbers);
        if (kind == KIND_ISDN)
            return page.IsFlagSetForSelection(tables::BrisaISDN::ISDNsupport);
        return true;
    });
}

bool CBaseBrisaPage::IsFlagSetForSelection(const AnyField& flag, const SelectionInfo* selection)
{
    if (!selection && m_pSheet)
        selection = &m_pSheet->GetSelection();
    if (!selection || selection->IsEmpty())
        return false;
    CKernelData* server = GetKernelData(0);
    const std::vector<uint8_t*> records = RecordsOf(server, selection, flag.table, true);
    // A page without a server gets no records and ends here with false, as does a selection in
    // which some unit lacks the record.
    if (records.size() < selection->GetCount())
        return false;
    int32_t merged = MERGE_UNSET;
    for (const uint8_t* r : records)
        MergeIntValue(&merged, int32_t(ReadField(server, flag, r)));
    // Only a value of 1 in all records passes: 1 and 1 merge to 1, while 1 and 0 merge to
    // MERGE_MIXED.
    return merged == 1;
}

bool CBaseBrisaPage::HasIsdn(const SelectionInfo* selection)
{
    return IsFlagSetForSelection(tables::BrisaISDN::ISDNsupport, selection);
}

bool CBaseBrisaPage::HasIsdnNumbers(const SelectionInfo* selection)
{
    // Resolved here as well as in IsFlagSetForSelection, because the selection is used directly
    // below. Once HasIsdn has passed, it is neither null nor empty.
    if (!selection && m_pSheet)
        selection = &m_pSheet->GetSelection();
    if (!HasIsdn(selection))
        return false;
    CKernelData* server = GetKernelData(0);
    // The TARN table is looked up by node number, not by hardware id, hence the false.
    const std::vector<uint8_t*> records = RecordsOf(server, selection, tables::TARN::kId, false);
    if (records.size() < selection->GetCount())
        return false;
    for (const uint8_t* r : records) {
        const int64_t mode = ReadField(server, tables::TARN::SecurityMode, r);
        // One unit with a mode other than 0 or 1 rules out the whole selection.
        if (mode != 0 && mode != 1)
            return false;
    }
    return true;
}

// ---- free functions

bool IsHardwareCapableSelection(const SelectionInfo* selection)
{
    CKernelData* server = FirstServer(selection);
    const std::vector<uint8_t*> boards = RecordsOf(server, selection, HW::kId, true);
    // A null selection counts as 0 items, so it skips the missing-record test and passes with no
    // boards to check.
    const size_t items = selection ? selection->GetCount() : 0;
    if (boards.size() < items) {
        // With 3 items and 1 board, two are missing and the answer is false. With 2 boards the
        // single gap is accepted if any selected key is a template, without checking that the
        // template is the one missing.
        if (items - boards.size() > 1)
            return false;
        bool templateSelected = false;
        for (const SelectionInfo::Item& item : selection->GetItems())
            templateSelected = templateSelected || IsTemplateKey(item.key);
        if (!templateSelected)
            return false;
    }
    for (const uint8_t* b : boards)
        if (ReadField(server, HW::MultiCastInstalled, b) != 1)
            return false;
    return true;
}

int16_t GetSelectionMaxBandwidth(SelectionInfo* selection)
{
    // -1 stands for no limit yet, so the first board's value replaces it and later boards can only
    // lower it.
    int32_t limit = -1;
    CKernelData* server = FirstServer(selection);
    for (const uint8_t* b : RecordsOf(server, selection, HW::kId, true)) {
        const int32_t v = int32_t(ReadField(server, HW::MaxSetupBandwidth, b));
        if (limit == -1 || v < limit)
            limit = v;
    }
    // Lowers the limit to most, or sets it when none is known: cap(768) turns 2000 and -1 into 768
    // but leaves 384 alone.
    const auto cap = [&limit](int32_t most) {
        if (limit == -1 || limit > most)
            limit = most;
    };
    const uint64_t types = selection ? KernelTypesOf(selection) : 0;
    const uint32_t low = MaskLow(types), high = MaskHigh(types);
    const bool maker = (low & (0x200 | 0x400 | 0x1000 | 0x2000 | 0x10000)) || (high & (0x1 | 0x80000));
    // The order decides for mixed selections: the high bit 0x1 is tested before the low bit
    // 0x10000, so a selection with both gets 768. A null selection has no type bits and ends at
    // 4096.
    if (!maker)
        cap(4096);
    else if (high & 0x1)
        cap(768);
    else if (low & 0x10000) {
        for (const uint8_t* p : RecordsOf(server, selection, tables::HDProperties::kId, false)) {
            // Dividing by 1000 brings the value to the unit of limit: 1920000 becomes 1920. This
            // branch applies no fixed cap, so without board or HDProperties records the result
            // stays -1.
            const int32_t v = int32_t(ReadField(server, tables::HDProperties::MaxPossibleBandwidth, p) / 1000);
            if (limit == -1 || v < limit)
                limit = v;
        }
    } else
        cap(4096);
    return int16_t(limit);
}
