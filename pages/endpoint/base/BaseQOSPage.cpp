/*
 * Implements the shared page for the priority byte of the video, audio and RTCP streams. LoadData
 * merges the selected records into a type and one byte per stream, ShowControls rebuilds the
 * combos from those members, and OnPageNotify updates the members and marks what was touched. OnOK
 * takes the bytes from the combos, not from the members, and then sets the members from the
 * controls. The table, the stream fields and the storing of the type come through GetQosTableId,
 * GetPriorityField, MergePriorityType and SavePriorityType.
 */
#include "pages/endpoint/base/BaseQOSPage.h"

#include "kernel/data/KernelData.h"
#include "pages/endpoint/base/EndpointValueLists.h"
#include "res/StringTable.h"
#include "res/dialogs/BaseQOSPageIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/DataExchange.h"

namespace {

using Ids = BaseQOSPageIds;

// This array, kStreamBits and kPrecedenceDefaults are all indexed by Stream, so their order must
// agree.
constexpr int32_t kComboIds[3] = {Ids::IDC_VIDEO, Ids::IDC_AUDIO, Ids::IDC_RTCP};
constexpr uint32_t kStreamBits[3] = {0x1, 0x2, 0x4};
// Expedited Forwarding, and the precedence that goes with it.
constexpr int32_t kDiffServDefault = 184, kDiffServPrecedence = 160;
// Multiples of 32, because IP precedence sits in the top three bits: 160 is precedence 5.
constexpr int32_t kPrecedenceDefaults[3] = {128, 160, 192};

int32_t RoundToPrecedence(int32_t value)
{
    // 184 becomes 160. Negative markers pass through; integer division would turn -3 into 0, a
    // real value.
    return value < 0 ? value : value / 32 * 32;
}

} // namespace

CBaseQOSPage::CBaseQOSPage(uint32_t helpId) : CBaseTARNSystemsPage(Ids::IDD, helpId) {}

CComboBox* CBaseQOSPage::Combo(Stream s) const
{
    return GetDlgItemAs<CComboBox>(kComboIds[s]);
}

int64_t CBaseQOSPage::ReadByte(const AnyField& field, const uint8_t* record) const
{
    int64_t value = MERGE_UNSET;
    const CBaseData* table = GetCachedTable(field.table);
    if (!table || !CBindingEngine::ReadInt(*table, record, field, value))
        return MERGE_UNSET;
    // A byte read as signed comes back negative; the mask turns -72 into 184.
    return value & 0xFF;
}

void CBaseQOSPage::MergeTypeCode(int32_t* merged, const AnyField& field, const uint8_t* record)
{
    const int64_t stored = ReadByte(field, record);
    // A failed read is neither 0 nor 1 and so counts as no priority, like a stored 2.
    MergeIntValue(merged, stored == 0 ? TYPE_PRECEDENCE : stored == 1 ? TYPE_DIFFSERV : TYPE_NONE);
}

bool CBaseQOSPage::SaveTypeCode(CBaseData& table, uint8_t* copy, const AnyField& field)
{
    if (!(m_nModifiedGroups & TOUCHED_TYPE))
        return false;
    const int32_t checked = GetCheckedType();
    const int64_t stored = checked == TYPE_PRECEDENCE ? 0 : checked == TYPE_DIFFSERV ? 1 : 2;
    int64_t current = 0;
    if (!CBindingEngine::ReadInt(table, copy, field, current) || current == stored)
        return false;
    return CBindingEngine::WriteInt(table, copy, field, stored);
}

int32_t CBaseQOSPage::GetCheckedType()
{
    const int32_t checked = GetCheckedRadioButton(Ids::IDC_NO_PRIORITY, Ids::IDC_DIFFSERV);
    // Relies on the radio ids being consecutive in the order of the type values. With no button
    // checked the result is MERGE_MIXED.
    return checked >= Ids::IDC_NO_PRIORITY && checked <= Ids::IDC_DIFFSERV ? checked - Ids::IDC_NO_PRIORITY : MERGE_MIXED;
}

void CBaseQOSPage::LoadData()
{
    CNodePropertyPage::LoadData();
    // The table is the derived page's: known only once it is made.
    WatchTable(GetQosTableId());
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), GetQosTableId(), records);
    int32_t bytes[3] = {MERGE_UNSET, MERGE_UNSET, MERGE_UNSET};
    int32_t type = MERGE_UNSET;
    for (const uint8_t* record : records) {
        for (int s = 0; s < 3; ++s)
            MergeIntValue(&bytes[s], int32_t(ReadByte(GetPriorityField(Stream(s)), record)));
        MergePriorityType(&type, record);
    }
    // One differing stream is enough: with video at 128 and 160 in two records there is no single
    // setting to edit, so the type becomes mixed and ShowControls leaves the combos disabled.
    if (bytes[0] == MERGE_MIXED || bytes[1] == MERGE_MIXED || bytes[2] == MERGE_MIXED)
        type = MERGE_MIXED;
    m_type = type;
    for (int s = 0; s < 3; ++s) {
        // Both readings of the byte are kept, so a stored 184 gives 160 as precedence and 184 as
        // DiffServ.
        m_precedence[s] = RoundToPrecedence(bytes[s]);
        m_diffServ[s] = bytes[s];
    }
    {
        // While the scope is open OnPageNotify ignores the notifications that filling the controls
        // may raise.
        LoadingScope loading(*this);
        ShowControls();
    }
    m_nModifiedGroups = 0;
    SetModified(FALSE);
}

void CBaseQOSPage::ShowControls()
{
    ShowRadioChoice(Ids::IDC_NO_PRIORITY, Ids::IDC_DIFFSERV, m_type);
    bool enable = false;
    for (int s = 0; s < 3; ++s) {
        CComboBox* combo = Combo(Stream(s));
        if (!combo)
            continue;
        switch (m_type) {
        // Shows 0 for each stream with the combos disabled; OnOK reads that 0 when the type was
        // changed to this one.
        case TYPE_NONE:
            combo->ResetContent();
            FillPrecedenceCombo(combo, -1);
            SelectComboItemByData(combo, 0);
            break;
        case TYPE_PRECEDENCE:
            combo->ResetContent();
            FillPrecedenceCombo(combo, -1);
            SelectComboItemByData(combo, m_precedence[s]);
            enable = true;
            break;
        case TYPE_DIFFSERV:
            FillDiffServCombo(combo, -1);
            SelectComboItemByData(combo, m_diffServ[s]);
            enable = true;
            break;
        default:
            SelectComboItemByData(combo, m_diffServ[s]);
            break;
        }
    }
    EnableRangeOf(GetDlgItem(Ids::IDC_NO_PRIORITY), GetDlgItem(Ids::IDC_DIFFSERV), TRUE);
    for (int32_t id : kComboIds)
        EnableControl(GetDlgItem(id), enable);
    EnableControl(GetDlgItem(Ids::IDC_RESTORE), TRUE);
}

void CBaseQOSPage::SetDefaults(bool diffServ)
{
    for (int s = 0; s < 3; ++s) {
        m_diffServ[s] = diffServ ? kDiffServDefault : kPrecedenceDefaults[s];
        m_precedence[s] = diffServ ? kDiffServPrecedence : kPrecedenceDefaults[s];
    }
}

BOOL CBaseQOSPage::OnPageNotify(int32_t id, int32_t code)
{
    if (IsLoading())
        return FALSE;
    if (code == BN_CLICKED && id >= Ids::IDC_NO_PRIORITY && id <= Ids::IDC_DIFFSERV) {
        const int32_t type = id - Ids::IDC_NO_PRIORITY;
        if (type == m_type)
            return TRUE;
        // A newly chosen type starts from its defaults: DiffServ gives 184 for all three streams,
        // precedence 128, 160 and 192.
        if (type != TYPE_NONE)
            SetDefaults(type == TYPE_DIFFSERV);
        m_type = type;
        ShowControls();
        // Includes the bits of all three streams, so OnOK goes over every byte the combos now
        // show.
        Touch(0xF);
        return TRUE;
    }
    if (code == BN_CLICKED && id == Ids::IDC_RESTORE) {
        // Restoring from no priority or a mixed type ends in precedence.
        if (m_type != TYPE_DIFFSERV)
            m_type = TYPE_PRECEDENCE;
        SetDefaults(m_type == TYPE_DIFFSERV);
        ShowControls();
        Touch(0xF);
        return TRUE;
    }
    if (code == CBN_SELCHANGE)
        for (int s = 0; s < 3; ++s) {
            if (id != kComboIds[s])
                continue;
            const int64_t data = GetComboItemData(Combo(Stream(s)));
            const int32_t stored = m_type == TYPE_PRECEDENCE ? m_precedence[s] : m_diffServ[s];
            if (data == MERGE_MIXED || data == stored)
                return TRUE;
            if (m_type == TYPE_PRECEDENCE)
                m_precedence[s] = int32_t(data);
            else if (m_type == TYPE_DIFFSERV)
                m_diffServ[s] = int32_t(data);
            Touch(kStreamBits[s]);
            return TRUE;
        }
    return FALSE;
}

void CBaseQOSPage::OnValidate(CDataExchange* pDX)
{
    for (int s = 0; s < 3; ++s)
        if ((m_nModifiedGroups & kStreamBits[s]) && GetComboItemData(Combo(Stream(s))) == MERGE_MIXED) {
            pDX->FailOn(kComboIds[s], LoadResString(IDS_CHOOSE_ITEM));
            return;
        }
}

void CBaseQOSPage::OnOK()
{
    CItemPropertyPage::OnOK();
    if (!m_pSheet)
        return;
    std::vector<uint8_t*> records;
    GetRecordsByKeys(GetSelectionKeys(), GetQosTableId(), records);
    CBaseData* changes = records.empty() ? nullptr : GetChangeTable(&m_pSheet->GetUpdates(), GetQosTableId());
    for (const uint8_t* record : records) {
        if (!changes)
            break;
        uint8_t created = 0;
        uint8_t* copy = GetChangeRecord(changes, record, &created);
        if (!copy)
            continue;
        bool changed = false;
        for (int s = 0; s < 3; ++s) {
            if (!(m_nModifiedGroups & kStreamBits[s]))
                continue;
            const int64_t data = GetComboItemData(Combo(Stream(s)));
            int64_t current = 0;
            const AnyField field = GetPriorityField(Stream(s));
            // The current byte is masked as in ReadByte, so a stored -72 equals 184 and is not
            // rewritten. Negative item data is no value to store, so it is skipped.
            if (data < 0 || !CBindingEngine::ReadInt(*changes, copy, field, current) || (current & 0xFF) == data)
                continue;
            // The write stands on the left of ||, since the other order would skip it once changed
            // is true.
            changed = CBindingEngine::WriteInt(*changes, copy, field, data) || changed;
        }
        changed = SavePriorityType(*changes, copy) || changed;
        if (!changed && created)
            DropChangeRecord(changes, copy);
    }
    // Later choices are compared with these members, so they are brought in line with what was
    // just applied.
    m_type = GetCheckedType();
    for (int s = 0; s < 3; ++s) {
        const int64_t data = GetComboItemData(Combo(Stream(s)));
        m_precedence[s] = RoundToPrecedence(int32_t(data));
        m_diffServ[s] = int32_t(data);
    }
}
