#include "sheet/BindingEngine.h"

#include "kernel/tables/BaseData.h"
#include "platform/ByteIO.h"
#include "res/StringTable.h"
#include "sheet/ItemPropertyPage.h"
#include "ui/DataExchange.h"
#include "ui/FilterEdit.h"
#include "ui/IPMaskCheck.h"
#include "ui/SpinSteps.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>

namespace {

using binding::Binding;
using binding::Conv;

// What a field of that type can hold.
void Limits(uint32_t type, uint16_t size, int64_t& lo, int64_t& hi)
{
    switch (type) {
    case CATALOGUE_BOOL: lo = 0, hi = 1; return;
    case CATALOGUE_TIME: lo = 0, hi = UINT32_MAX; return;
    default:
        if (size >= 8) {
            lo = INT64_MIN, hi = INT64_MAX;
            return;
        }
        hi = (int64_t(1) << (8 * size - 1)) - 1;
        lo = -hi - 1;
    }
}

bool IsSentinel(int32_t v)
{
    return v == MERGE_UNSET || v == MERGE_MIXED;
}

int32_t ToInt32(int64_t v)
{
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

bool IsChecked(CWnd* w)
{
    auto* b = dynamic_cast<CButton*>(w);
    return b && b->GetCheck() == BST_CHECKED;
}

// Floor division, so that limits in the shown unit stay inside the field.
int64_t FloorDiv(int64_t a, int64_t b)
{
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

CBindingEngine::CBindingEngine(CItemPropertyPage& page, std::span<const binding::Binding> bindings)
    : m_page(page), m_bindings(bindings), m_state(bindings.size())
{
}

CBindingEngine::~CBindingEngine() = default;

// ---------------------------------------------------------------- fields

// One-off reads and writes for pages' hooks; the engine itself resolves each field once
// per table and then reads every row through the slot.
bool CBindingEngine::ReadInt(const CBaseData& table, const uint8_t* row, const AnyField& field, int64_t& out)
{
    return field.Resolve(table).ReadInt(row, out);
}

bool CBindingEngine::ReadText(const CBaseData& table, const uint8_t* row, const AnyField& field, std::string& out)
{
    return field.Resolve(table).ReadText(row, out);
}

bool CBindingEngine::WriteInt(const CBaseData& table, uint8_t* row, const AnyField& field, int64_t value)
{
    return field.Resolve(table).WriteInt(row, value);
}

bool CBindingEngine::WriteText(const CBaseData& table, uint8_t* row, const AnyField& field, const std::string& value)
{
    return field.Resolve(table).WriteText(row, value);
}

// ---------------------------------------------------------------- look-ups

const binding::Binding* CBindingEngine::Find(int32_t control) const
{
    for (const Binding& b : m_bindings)
        if (b.Owns(control))
            return &b;
    return nullptr;
}

int32_t CBindingEngine::MergedInt(const binding::Binding& b) const
{
    return m_state[IndexOf(b)].merged;
}

const std::string& CBindingEngine::MergedText(const binding::Binding& b) const
{
    return m_state[IndexOf(b)].text;
}

bool CBindingEngine::HasRecords(const binding::Binding& b) const
{
    return m_state[IndexOf(b)].loaded;
}

std::vector<int16_t> CBindingEngine::WrittenTables() const
{
    std::vector<int16_t> tables;
    for (const Binding& b : m_bindings)
        if (!b.readOnly && std::find(tables.begin(), tables.end(), b.field.table) == tables.end())
            tables.push_back(b.field.table);
    return tables;
}

bool CBindingEngine::Switch(const binding::Binding& b) const
{
    if (b.box == 0)
        return true;
    CWnd* box = m_page.GetDlgItem(b.box);
    // A rule follows its box only while the box itself may be used.
    if (b.conv != Conv::Limited && (!box || !box->IsWindowEnabled()))
        return false;
    return IsChecked(box);
}

bool CBindingEngine::IsSwitchedOn(const binding::Binding& b) const
{
    return Switch(b);
}

// ---------------------------------------------------------------- attach, load, show

void CBindingEngine::Attach()
{
    static CReadOnlyApplicability readOnly;
    for (const Binding& b : m_bindings) {
        ControlState* s = m_page.FindState(b.id);
        if (!s)
            continue;
        if (b.readOnly)
            m_page.SetApplicability(b.id, &readOnly);
        switch (b.conv) {
        case Conv::Int:
        case Conv::Limited:
            // Numbers are typed as digits (a sign where the range allows one).
            if (!s->attached && s->kind == CtrlKind::Edit && !b.readOnly) {
                auto edit = std::make_unique<CFilterEdit>();
                edit->SetAllowedChars(b.ranged && b.min < 0 ? "-0123456789" : "0123456789");
                if (edit->SubclassDlgItem(b.id, &m_page))
                    m_filters.push_back(std::move(edit));
            }
            // A value in steps moves by a step per press.
            if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_page.GetDlgItem(b.spin)))
                ScaleSpinAccel(spin, std::max(m_page.UnitOf(b).step, 1));
            break;
        case Conv::Text:
            if (auto* edit = dynamic_cast<CEdit*>(s->Handler()))
                edit->LimitText(b.limit ? b.limit : (b.field.size > 0 ? b.field.size - 1u : 0));
            break;
        case Conv::Combo:
            if (auto* combo = dynamic_cast<CComboBox*>(s->Handler()); combo && combo->GetCount() == 0)
                for (const binding::ComboItem& item : b.items)
                    combo->SetItemData(combo->AddString(LoadResString(item.textId)), uint64_t(int64_t(item.data)));
            break;
        default:
            break;
        }
    }
}

void CBindingEngine::Load()
{
    std::map<int16_t, std::vector<uint8_t*>> records;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        State& s = m_state[i];
        s = State{};
        s.text = MERGE_TEXT_UNSET;
        auto found = records.find(b.field.table);
        if (found == records.end()) {
            found = records.emplace(b.field.table, std::vector<uint8_t*>{}).first;
            m_page.GetBoundRecords(b.field.table, found->second);
        }
        const CBaseData* table = m_page.GetCachedTable(b.field.table);
        const FieldSlot slot = table ? b.field.Resolve(*table) : FieldSlot{};
        for (const uint8_t* row : slot.ok() ? found->second : std::vector<uint8_t*>{}) {
            if (b.conv == Conv::Text || b.conv == Conv::IPv4) {
                std::string text;
                if (!slot.ReadText(row, text))
                    continue;
                MergeStringValue(&s.text, text, true, b.noCase);
            } else {
                int64_t v = 0;
                if (!slot.ReadInt(row, v))
                    continue;
                if (b.conv == Conv::Inverted)
                    v = v == 0;
                else if (b.conv == Conv::Check)
                    v = v != 0;
                else if (b.conv == Conv::Bit)
                    v = (v & b.bits) != 0;
                MergeIntValue(&s.merged, ToInt32(v));
            }
            s.loaded = true;
        }
        Show(b, s);
    }
}

void CBindingEngine::ShowNumber(const binding::Binding& b, int32_t merged)
{
    const binding::UnitScale u = m_page.UnitOf(b);
    CWnd* edit = m_page.GetDlgItem(b.id);
    if (!edit)
        return;
    std::string text;
    if (merged == MERGE_MIXED)
        text = MERGE_TEXT_MIXED;
    else if (merged != MERGE_UNSET)
        text = std::to_string(DivideMerged(merged, u.factor));
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_page.GetDlgItem(b.spin))) {
        if (u.ranged)
            spin->SetRange32(u.min, u.max);
        if (!IsSentinel(merged))
            spin->SetPos32(DivideMerged(merged, u.factor));
    }
    // The edit shows the whole value, also one outside the spin's range.
    edit->SetWindowText(text);
}

void CBindingEngine::Show(const binding::Binding& b, const State& s)
{
    const int32_t merged = s.loaded ? s.merged : MERGE_UNSET;
    switch (b.conv) {
    case Conv::Check:
    case Conv::Inverted:
    case Conv::Bit:
        m_page.ShowCheck(m_page.GetDlgItemAs<CButton>(b.id), merged);
        break;
    case Conv::Int:
        ShowNumber(b, merged);
        break;
    case Conv::Text:
    case Conv::IPv4: {
        std::string text = s.loaded ? s.text : std::string();
        if (text == MERGE_TEXT_UNSET)
            text.clear();
        if (CWnd* w = m_page.GetDlgItem(b.id))
            w->SetWindowText(text);
        break;
    }
    case Conv::Radio: {
        int32_t check = 0;
        if (!IsSentinel(merged)) {
            if (b.codes.empty())
                check = b.id + merged <= b.lastRadio && merged >= 0 ? b.id + merged : 0;
            else
                for (size_t i = 0; i < b.codes.size(); ++i)
                    if (b.codes[i] == merged)
                        check = b.id + int32_t(i);
        }
        m_page.CheckRadioButton(b.id, b.lastRadio, check);
        break;
    }
    case Conv::Combo:
        if (auto* combo = m_page.GetDlgItemAs<CComboBox>(b.id)) {
            if (s.loaded)
                m_page.SelectComboItemByData(combo, merged);
            else
                combo->SetCurSel(-1);
        }
        break;
    case Conv::Limited: {
        CWnd* box = m_page.GetDlgItem(b.box);
        auto* button = dynamic_cast<CButton*>(box);
        const bool radio = box && box->GetKind() == CtrlKind::RadioButton;
        const bool on = s.loaded && merged != b.none && merged != MERGE_MIXED;
        if (radio) {
            if (button)
                button->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
            if (auto* off = m_page.GetDlgItemAs<CButton>(b.offRadio))
                off->SetCheck(s.loaded && merged == b.none ? BST_CHECKED : BST_UNCHECKED);
        } else if (button) {
            button->SetCheck(merged == MERGE_MIXED ? BST_INDETERMINATE : on ? BST_CHECKED : BST_UNCHECKED);
        }
        ShowNumber(b, on || merged == MERGE_MIXED ? merged : MERGE_UNSET);
        break;
    }
    }
}

void CBindingEngine::ApplyEnables()
{
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        const bool loaded = m_state[i].loaded;
        if (b.readOnly) {
            m_page.EnableControl(b.id, loaded);
            continue;
        }
        if (b.conv == Conv::Limited) {
            m_page.EnableControl(b.box, loaded);
            if (b.offRadio)
                m_page.EnableControl(b.offRadio, loaded);
        }
        const bool on = loaded && Switch(b);
        if (b.conv == Conv::Radio) {
            for (int32_t id = b.id; id <= b.lastRadio; ++id)
                if (m_page.FindState(id))
                    m_page.EnableControl(id, on);
            continue;
        }
        m_page.EnableControl(b.id, on);
        if (b.spin)
            m_page.EnableControl(b.spin, on);
    }
}

// ---------------------------------------------------------------- the user's changes

void CBindingEngine::OnSwitchClicked(const binding::Binding& b, int32_t id)
{
    // A click leaves no mixed state: the box is on or off.
    if (auto* box = m_page.GetDlgItemAs<CButton>(id); box && box->GetCheck() == BST_INDETERMINATE)
        box->SetCheck(BST_UNCHECKED);
    ApplyEnables();
    const bool on = Switch(b);
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_page.GetDlgItem(b.spin)); spin && on)
        spin->SetPos32(1);
    if (CWnd* edit = m_page.GetDlgItem(b.id))
        edit->SetWindowText(on ? "1" : "");
}

bool CBindingEngine::OnNotify(int32_t id, int32_t code)
{
    bool owned = false;
    bool rules = false;
    for (const Binding& b : m_bindings) {
        if (b.box == id && code == BN_CLICKED)
            rules = true;
        if (!b.Owns(id))
            continue;
        owned = true;
        if (m_page.IsLoading())
            continue;
        bool touch = false;
        switch (b.conv) {
        case Conv::Check:
        case Conv::Inverted:
        case Conv::Bit:
            // A click that cycles a three-state box into the mixed state shows it cleared: a
            // value the user clicked is on or off, never left to the merge.
            if (code == BN_CLICKED)
                if (auto* box = m_page.GetDlgItemAs<CButton>(id); box && box->GetCheck() == BST_INDETERMINATE)
                    box->SetCheck(BST_UNCHECKED);
            touch = code == BN_CLICKED;
            break;
        case Conv::Radio: touch = code == BN_CLICKED; break;
        case Conv::Combo: touch = code == CBN_SELCHANGE || code == CBN_EDITCHANGE; break;
        case Conv::Int:
        case Conv::Text:
        case Conv::IPv4: touch = (id == b.id && code == EN_CHANGE) || (id == b.spin && code == UDN_DELTAPOS); break;
        case Conv::Limited:
            if ((id == b.box || id == b.offRadio) && code == BN_CLICKED) {
                OnSwitchClicked(b, id);
                touch = true;
            } else {
                touch = (id == b.id && code == EN_CHANGE) || (id == b.spin && code == UDN_DELTAPOS);
            }
            break;
        }
        if (touch)
            m_page.Touch(b.touched);
    }
    if (rules && !m_page.IsLoading())
        ApplyEnables();
    return owned;
}

// ---------------------------------------------------------------- validation

void CBindingEngine::ValidateNumber(const binding::Binding& b, CDataExchange* pDX)
{
    const binding::UnitScale u = m_page.UnitOf(b);
    int64_t v = 0;
    if (!DDX_Text(pDX, b.id, v))
        return;
    if (u.ranged && !DDV_MinMaxInt(pDX, v, u.min, u.max))
        return;
    // The value must fit the field once converted, whatever the range says.
    int64_t lo = 0, hi = 0;
    Limits(b.field.type, b.field.size, lo, hi);
    const int64_t factor = std::max<int64_t>(u.factor, 1);
    const int64_t shownLo = -FloorDiv(-lo, factor), shownHi = FloorDiv(hi, factor);
    if (!DDV_MinMaxInt(pDX, v, shownLo, shownHi))
        return;
    if (u.step > 1 && v % u.step != 0) {
        ShowUnitStepMessage(u.step);
        pDX->PrepareEditCtrl(b.id);
        pDX->Fail();
    }
}

void CBindingEngine::Validate(CDataExchange* pDX)
{
    for (const Binding& b : m_bindings) {
        if (pDX->Failed())
            return;
        const bool touched = (b.touched & m_page.m_nModifiedGroups) != 0;
        if (b.readOnly || !HasRecords(b) || !(touched || b.always) || !Switch(b))
            continue;
        switch (b.conv) {
        case Conv::Int:
        case Conv::Limited:
            ValidateNumber(b, pDX);
            break;
        case Conv::Text: {
            std::string text;
            if (DDX_Text(pDX, b.id, text))
                DDV_MaxChars(pDX, text, int32_t(b.limit ? b.limit : b.field.size - 1u));
            break;
        }
        case Conv::IPv4: {
            std::string text;
            if (DDX_Text(pDX, b.id, text) && !IsValidIPAddress(text, FALSE))
                pDX->Fail(LoadResString(IDS_INVALID_ADDRESS));
            break;
        }
        default:
            break;
        }
    }
}

// ---------------------------------------------------------------- write-back

bool CBindingEngine::ControlValue(const binding::Binding& b, int64_t& stored) const
{
    const binding::UnitScale u = m_page.UnitOf(b);
    switch (b.conv) {
    case Conv::Check:
    case Conv::Inverted:
    case Conv::Bit: {
        auto* box = m_page.GetDlgItemAs<CButton>(b.id);
        if (!box || box->GetCheck() == BST_INDETERMINATE)
            return false; // mixed and left so: each item keeps its own
        stored = box->GetCheck() == BST_CHECKED;
        if (b.conv == Conv::Inverted)
            stored = !stored;
        return true;
    }
    case Conv::Radio: {
        const int32_t checked = m_page.GetCheckedRadioButton(b.id, b.lastRadio);
        if (checked == 0)
            return false;
        const size_t index = size_t(checked - b.id);
        stored = b.codes.empty() ? int64_t(index) : index < b.codes.size() ? b.codes[index] : 0;
        return b.codes.empty() || index < b.codes.size();
    }
    case Conv::Combo: {
        auto* combo = m_page.GetDlgItemAs<CComboBox>(b.id);
        const int64_t data = combo ? m_page.GetComboItemData(combo) : MERGE_UNSET;
        if (data == MERGE_UNSET || data == MERGE_MIXED)
            return false;
        stored = data;
        return true;
    }
    case Conv::Limited:
        if (!Switch(b)) {
            CWnd* box = m_page.GetDlgItem(b.box);
            // A mixed switch left alone changes nothing.
            if (auto* button = dynamic_cast<CButton*>(box); button && button->GetCheck() == BST_INDETERMINATE)
                return false;
            if (box && box->GetKind() == CtrlKind::RadioButton && !IsChecked(m_page.GetDlgItem(b.offRadio)))
                return false;
            stored = b.none;
            return true;
        }
        [[fallthrough]];
    case Conv::Int: {
        CWnd* edit = m_page.GetDlgItem(b.id);
        if (!edit)
            return false;
        const std::string text = edit->GetWindowText();
        char* end = nullptr;
        const long long v = std::strtoll(text.c_str(), &end, 10);
        if (text.empty() || !end || *end != '\0')
            return false;
        stored = int64_t(v) * std::max(u.factor, 1);
        return true;
    }
    default:
        return false;
    }
}

bool CBindingEngine::ControlText(const binding::Binding& b, std::string& text) const
{
    CWnd* w = m_page.GetDlgItem(b.id);
    if (!w)
        return false;
    text = w->GetWindowText();
    return true;
}

bool CBindingEngine::WriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    bool changed = false;
    for (const Binding& b : m_bindings) {
        if (b.field.table != tableId || b.readOnly || !HasRecords(b) || !(b.touched & m_page.m_nModifiedGroups))
            continue;
        if (b.conv != Conv::Limited && !Switch(b))
            continue;
        const FieldSlot slot = b.field.Resolve(changeTable);
        if (b.conv == Conv::Text || b.conv == Conv::IPv4) {
            std::string text, old;
            if (!ControlText(b, text) || !slot.ReadText(copy, old))
                continue;
            text.resize(std::min<size_t>(text.size(), slot.Size() - 1u));
            if (text != old && slot.WriteText(copy, text))
                changed = true;
            continue;
        }
        int64_t value = 0, old = 0;
        if (!ControlValue(b, value) || !slot.ReadInt(copy, old))
            continue;
        if (b.conv == Conv::Bit)
            value = value ? (old | b.bits) : (old & ~b.bits);
        if (b.shownUnit && b.conv != Conv::Bit) {
            const int64_t factor = std::max(m_page.UnitOf(b).factor, 1);
            if (value / factor == old / factor)
                continue;
        } else if (value == old) {
            continue;
        }
        if (slot.WriteInt(copy, value))
            changed = true;
    }
    return changed;
}
