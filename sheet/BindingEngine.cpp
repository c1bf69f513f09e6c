/*
 * Carries the values of a page's bindings between table records and dialog controls. Load merges
 * each field over the selected records into m_state, which runs parallel to m_bindings, and shows
 * it; ApplyEnables then goes by that state and by the boxes that govern other controls. OnNotify
 * turns the user's changes into touched bits kept by the host, and WriteRecord writes only
 * bindings whose bit is set. Attach belongs before the first Load, since it fills the combos Load
 * selects in. Validate should pass before WriteRecord, which silently skips or cuts a text that
 * does not fit.
 */
#include "sheet/BindingEngine.h"

#include "infra/EncryptedString.h"
#include "kernel/tables/BaseData.h"
#include "platform/ByteIO.h"
#include "res/StringTable.h"
#include "sheet/ControlApplicability.h"
#include "sheet/MergeValues.h"
#include "sheet/MergedControls.h"
#include "ui/CommonControls.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/Dialog.h"
#include "ui/FilterEdit.h"
#include "ui/IPMaskCheck.h"
#include "ui/ListControls.h"
#include "ui/SpinSteps.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <map>

namespace {

using binding::Binding;
using binding::Conv;

// What a field of that type can hold (read zero-extended when unsigned).
void Limits(uint32_t type, uint16_t size, bool isUnsigned, int64_t& lo, int64_t& hi)
{
    // The bounds follow from the width in bytes: two signed bytes give -32768 to 32767, two
    // unsigned ones 0 to 65535. An unsigned field of eight bytes ends at INT64_MAX, the most the
    // int64_t carrying it can hold.
    switch (type) {
    case CATALOGUE_BOOL: lo = 0, hi = 1; return;
    case CATALOGUE_TIME: lo = 0, hi = UINT32_MAX; return;
    default:
        if (size >= 8) {
            lo = isUnsigned ? 0 : INT64_MIN, hi = INT64_MAX;
            return;
        }
        if (isUnsigned) {
            lo = 0, hi = (int64_t(1) << (8 * size)) - 1;
            return;
        }
        hi = (int64_t(1) << (8 * size - 1)) - 1;
        lo = -hi - 1;
    }
}

bool IsSentinel(int64_t v)
{
    // These two stand for no value and for differing values, so they must be caught before a value
    // is divided by its unit or compared with a code.
    return v == MERGE_UNSET || v == MERGE_MIXED;
}

int32_t ToInt32(int64_t v)
{
    // Clamped rather than cut: a plain cast would turn 4294967295 into -1, here it becomes
    // 2147483647.
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

bool IsChecked(CWnd* w)
{
    // A mixed box counts as not checked, and so does a missing control or one that is no button.
    auto* b = dynamic_cast<CButton*>(w);
    return b && b->GetCheck() == BST_CHECKED;
}

// Floor division, so that limits in the shown unit stay inside the field.
int64_t FloorDiv(int64_t a, int64_t b)
{
    // C++ division cuts towards zero, so an inexact negative quotient is lowered by one: -7 / 2
    // gives -3 and becomes -4.
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

// The span owns nothing, so the table of bindings must outlive the engine. m_state gets one entry
// per binding, at the same index.
CBindingEngine::CBindingEngine(CDialog& dialog, CBindingHost& host, std::span<const binding::Binding> bindings)
    : m_dialog(dialog), m_host(host), m_bindings(bindings), m_state(bindings.size())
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
    // The first owner in table order wins where a control belongs to several bindings; control 0
    // is owned by none.
    for (const Binding& b : m_bindings)
        if (b.Owns(control))
            return &b;
    return nullptr;
}

int32_t CBindingEngine::MergedInt(const binding::Binding& b) const
{
    return ToInt32(m_state[IndexOf(b)].merged);
}

const std::string& CBindingEngine::MergedText(const binding::Binding& b) const
{
    return m_state[IndexOf(b)].text;
}

bool CBindingEngine::ReadValue(const binding::Binding& b, const FieldSlot& slot, const uint8_t* row, int64_t& out)
{
    if (!slot.ReadInt(row, out))
        return false;
    // Clears whatever sign extension left above the field's width, so two bytes read as -1 become
    // 65535. At eight bytes there is nothing to clear, and the shift would be too wide.
    if (b.isUnsigned && slot.Size() < 8)
        out &= (int64_t(1) << (8 * slot.Size())) - 1;
    return true;
}

bool CBindingEngine::HasRecords(const binding::Binding& b) const
{
    return m_state[IndexOf(b)].loaded;
}

std::vector<int16_t> CBindingEngine::WrittenTables() const
{
    // Each table comes once, in the order of first use. One reached only through read-only
    // bindings is left out, as WriteRecord skips those.
    std::vector<int16_t> tables;
    for (const Binding& b : m_bindings)
        if (!b.readOnly && std::find(tables.begin(), tables.end(), b.field.table) == tables.end())
            tables.push_back(b.field.table);
    return tables;
}

std::vector<int16_t> CBindingEngine::BoundTables() const
{
    std::vector<int16_t> tables;
    for (const Binding& b : m_bindings)
        if (std::find(tables.begin(), tables.end(), b.field.table) == tables.end())
            tables.push_back(b.field.table);
    return tables;
}

std::vector<int32_t> CBindingEngine::ControlsOf(const binding::Binding& b)
{
    // Parts a binding lacks are 0 and are erased at the end: a Limited edit 11 with box 10, no off
    // radio and spin 12 gives 11, 10, 12.
    std::vector<int32_t> out{b.id};
    switch (b.conv) {
    case Conv::Radio:
        for (int32_t id = b.id + 1; id <= b.AsRadio().last; ++id)
            out.push_back(id);
        break;
    case Conv::Limited: out.insert(out.end(), {b.box, b.AsLimit().offRadio}); break;
    case Conv::Password: out.push_back(b.AsPassword().confirm); break;
    case Conv::Slider: out.push_back(b.AsSlider().label); break;
    default: break;
    }
    out.push_back(b.spin);
    std::erase(out, 0);
    return out;
}

bool CBindingEngine::Switch(const binding::Binding& b) const
{
    if (b.box == 0)
        return true;
    CWnd* box = m_dialog.GetDlgItem(b.box);
    // A rule follows its box only while the box itself may be used.
    if (b.conv != Conv::Limited && (!box || !box->IsWindowEnabled()))
        return false;
    // A mixed box is neither checked nor clear, so it holds off both kinds of rule.
    if (b.boxClear) {
        auto* button = dynamic_cast<CButton*>(box);
        return button && button->GetCheck() == BST_UNCHECKED;
    }
    return IsChecked(box);
}

bool CBindingEngine::IsSwitchedOn(const binding::Binding& b) const
{
    return Switch(b);
}

// ---------------------------------------------------------------- attach, load, show

void CBindingEngine::Attach()
{
    // Static, because the host is given its address and may go on using it after Attach returns.
    static CReadOnlyApplicability readOnly;
    for (const Binding& b : m_bindings) {
        ControlState* s = m_dialog.FindState(b.id);
        if (!s)
            continue;
        if (b.readOnly)
            m_host.SetApplicability(b.id, &readOnly);
        switch (b.conv) {
        case Conv::Int:
        case Conv::Limited:
            // Numbers are typed as digits (a sign where the range allows one).
            if (!s->attached && s->kind == CtrlKind::Edit && !b.readOnly) {
                // m_filters takes the object over because it has to live on after this call to
                // filter the typing; if subclassing fails it is simply freed. The minus sign is
                // let in only by a checked range that starts below zero.
                auto edit = std::make_unique<CFilterEdit>();
                edit->SetAllowedChars(b.ranged && b.min < 0 ? "-0123456789" : "0123456789");
                if (edit->SubclassDlgItem(b.id, &m_dialog))
                    m_filters.push_back(std::move(edit));
            }
            // A value in steps moves by a step per press, unless the binding asks its own.
            if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_dialog.GetDlgItem(b.spin))) {
                // An Accel factor comes first. Otherwise the unit's step applies, and the step of
                // a SpinRange only where no range is checked: SpinRange(0, 50, 5) alone moves by
                // 5. A step below 1 is raised to 1.
                const binding::UnitScale u = m_host.UnitOf(b);
                const binding::SpinRangePart& own = b.SpinRangeOf();
                ScaleSpinAccel(spin, b.accel ? b.accel : std::max(u.ranged || !own.ranged ? u.step : own.step, 1));
            }
            break;
        case Conv::Text:
            // Without a limit of its own the binding takes the field's size less one, so a field
            // of 32 bytes accepts 31 characters.
            if (auto* edit = dynamic_cast<CEdit*>(s->Handler()))
                edit->LimitText(b.AsText().limit ? b.AsText().limit : (b.field.size > 0 ? b.field.size - 1u : 0));
            break;
        case Conv::Combo:
            // Only an empty combo is filled, so entries already there stay and a second Attach
            // adds no duplicates. Going through int64_t keeps the sign of a negative code in the
            // 64-bit item data.
            if (auto* combo = dynamic_cast<CComboBox*>(s->Handler()); combo && combo->GetCount() == 0)
                for (const binding::ComboItem& item : b.AsCombo().items)
                    combo->SetItemData(combo->AddString(LoadResString(item.textId)), uint64_t(int64_t(item.data)));
            break;
        case Conv::Slider:
            if (auto* slider = dynamic_cast<CSliderCtrl*>(s->Handler()); slider && b.ranged)
                slider->SetRange(b.min, b.max);
            break;
        default:
            break;
        }
    }
}

void CBindingEngine::Load()
{
    // The host is asked for a table's records once, and all bindings of that table share the
    // answer.
    std::map<int16_t, std::vector<uint8_t*>> records;
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        State& s = m_state[i];
        // The merge starts from nothing, so a second Load keeps no trace of the selection before
        // it.
        s = State{};
        s.text = MERGE_TEXT_UNSET;
        auto found = records.find(b.field.table);
        if (found == records.end()) {
            found = records.emplace(b.field.table, std::vector<uint8_t*>{}).first;
            m_host.GetBoundRecords(b.field.table, found->second);
        }
        const CBaseData* table = m_host.GetCachedTable(b.field.table);
        const FieldSlot slot = table ? b.field.Resolve(*table) : FieldSlot{};
        // Without a table or a matching field there are no rows to read; the binding then stays
        // unloaded, and ApplyEnables disables its controls.
        for (const uint8_t* row : slot.ok() ? found->second : std::vector<uint8_t*>{}) {
            if (b.conv == Conv::Password) {
                // The stored password is never shown: the edits start empty.
                s.loaded = true;
                continue;
            }
            if (b.conv == Conv::Text || b.conv == Conv::IPv4 || b.conv == Conv::KeyCombo) {
                std::string text;
                if (!slot.ReadText(row, text))
                    continue;
                MergeStringValue(&s.text, text, true, b.noCase);
            } else {
                int64_t v = 0;
                if (!ReadValue(b, slot, row, v))
                    continue;
                // Flags are brought to 0 or 1 before the merge, so records holding 1 and 4 agree
                // under a Check binding. A Bit binding counts as set when at least one bit of its
                // mask is: 6 under mask 4 gives 1.
                if (b.conv == Conv::Inverted)
                    v = v == 0;
                else if (b.conv == Conv::Check)
                    v = v != 0;
                else if (b.conv == Conv::Bit)
                    v = (v & b.AsBit().mask) != 0;
                MergeIntValue(&s.merged, v);
            }
            // Reached only after a successful read, so a single readable record is enough to make
            // the binding usable.
            s.loaded = true;
        }
        // Setting a control may raise the same notifications as typing does. The host therefore
        // has to report IsLoading throughout Load, or OnNotify would mark these values as touched
        // by the user.
        Show(b, s);
    }
}

void CBindingEngine::ShowNumber(const binding::Binding& b, int64_t merged)
{
    const binding::UnitScale u = m_host.UnitOf(b);
    CWnd* edit = m_dialog.GetDlgItem(b.id);
    if (!edit)
        return;
    // Whole units only: 1500 with a factor of 1000 shows as 1. Holding the factor at 1 or more
    // rules out a division by zero.
    const int64_t shown = IsSentinel(merged) ? merged : merged / std::max(u.factor, 1);
    std::string text;
    if (merged == MERGE_MIXED)
        text = MERGE_TEXT_MIXED;
    else if (merged != MERGE_UNSET)
        text = std::to_string(shown);
    // The range goes in before the position, which a spin keeps within its range, and the edit's
    // text comes last: over a range of 0 to 100 a stored 250 still reads 250.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_dialog.GetDlgItem(b.spin))) {
        if (u.ranged)
            spin->SetRange32(u.min, u.max);
        else if (b.SpinRangeOf().ranged)
            spin->SetRange32(b.SpinRangeOf().min, b.SpinRangeOf().max);
        if (!IsSentinel(merged))
            spin->SetPos32(ToInt32(shown));
    }
    // The edit shows the whole value, also one outside the spin's range.
    edit->SetWindowText(text);
}

void CBindingEngine::Show(const binding::Binding& b, const State& s)
{
    const int64_t merged = s.loaded ? s.merged : MERGE_UNSET;
    switch (b.conv) {
    case Conv::Check:
    case Conv::Inverted:
    case Conv::Bit: ShowCheck(m_dialog.GetDlgItemAs<CButton>(b.id), merged); break;
    case Conv::Int:
        ShowNumber(b, merged);
        break;
    case Conv::Text:
    case Conv::IPv4: {
        std::string text = s.loaded ? s.text : std::string();
        if (text == MERGE_TEXT_UNSET)
            text.clear();
        if (CWnd* w = m_dialog.GetDlgItem(b.id))
            w->SetWindowText(text);
        break;
    }
    case Conv::Radio: {
        // 0 leaves the whole group clear, for a mixed value or a code no radio stands for. With
        // radios 100 to 102 and no codes, 2 checks 102 and 3 checks none; ControlValue then
        // reports no value and the record keeps its code.
        int32_t check = 0;
        if (!IsSentinel(merged)) {
            if (b.AsRadio().codes.empty())
                check = b.id + merged <= b.AsRadio().last && merged >= 0 ? b.id + merged : 0;
            else
                for (size_t i = 0; i < b.AsRadio().codes.size(); ++i)
                    if (b.AsRadio().codes[i] == merged)
                        check = b.id + int32_t(i);
        }
        m_dialog.CheckRadioButton(b.id, b.AsRadio().last, check);
        break;
    }
    case Conv::Combo:
        if (auto* combo = m_dialog.GetDlgItemAs<CComboBox>(b.id)) {
            // Entries carry the shown unit (kbit/s of a value stored in bit/s).
            const int64_t factor = std::max(m_host.UnitOf(b).factor, 1);
            if (s.loaded)
                SelectItemByData(combo, ToInt32(IsSentinel(merged) ? merged : merged / factor));
            else
                combo->SetCurSel(-1);
        }
        break;
    case Conv::Limited: {
        CWnd* box = m_dialog.GetDlgItem(b.box);
        auto* button = dynamic_cast<CButton*>(box);
        const bool radio = box && box->GetKind() == CtrlKind::RadioButton;
        // Mixed is not on. A check box then shows its third state, while a pair of radios has both
        // clear, which ControlValue later takes as a limit to leave alone.
        const bool on = s.loaded && merged != b.AsLimit().none && merged != MERGE_MIXED;
        if (radio) {
            if (button)
                button->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
            if (auto* off = m_dialog.GetDlgItemAs<CButton>(b.AsLimit().offRadio))
                off->SetCheck(s.loaded && merged == b.AsLimit().none ? BST_CHECKED : BST_UNCHECKED);
        } else if (button) {
            button->SetCheck(merged == MERGE_MIXED ? BST_INDETERMINATE : on ? BST_CHECKED : BST_UNCHECKED);
        }
        // The stored none value, -1 by default, is not shown as a number: a limit that is off
        // leaves the edit empty.
        ShowNumber(b, on || merged == MERGE_MIXED ? merged : MERGE_UNSET);
        break;
    }
    case Conv::KeyCombo:
        if (auto* combo = m_dialog.GetDlgItemAs<CComboBox>(b.id)) {
            std::string key = s.loaded ? s.text : std::string();
            if (key == MERGE_TEXT_UNSET)
                key.clear();
            // A mixed key selects no node: the fill adds its "N/A" entry.
            m_host.FillKeyCombo(b, combo, key);
        }
        break;
    case Conv::Password:
        for (int32_t id : {b.id, b.AsPassword().confirm})
            if (CWnd* edit = m_dialog.GetDlgItem(id))
                edit->SetWindowText(std::string());
        break;
    case Conv::Slider:
        ShowSliderValue(m_dialog.GetDlgItemAs<CSliderCtrl>(b.id), m_dialog.GetDlgItem(b.AsSlider().label),
                        ToInt32(merged), b.AsSlider().ticksWhenUnset, b.AsSlider().ticks);
        break;
    }
}

void CBindingEngine::ApplyEnables()
{
    // Table order matters: Switch asks whether a governing box is enabled, so the box's own
    // binding must come before the bindings it governs, or they would follow the box's earlier
    // state.
    for (size_t i = 0; i < m_bindings.size(); ++i) {
        const Binding& b = m_bindings[i];
        const bool loaded = m_state[i].loaded;
        if (b.readOnly) {
            m_host.EnableControl(b.id, loaded);
            continue;
        }
        if (b.conv == Conv::Limited) {
            // The switch depends on the records alone and not on its own state; otherwise a limit
            // once off could not be turned on again.
            m_host.EnableControl(b.box, loaded);
            if (b.AsLimit().offRadio)
                m_host.EnableControl(b.AsLimit().offRadio, loaded);
        }
        const bool on = loaded && Switch(b);
        if (b.conv == Conv::Radio) {
            // Ids inside the group's range that the dialog does not have are passed over.
            for (int32_t id = b.id; id <= b.AsRadio().last; ++id)
                if (m_dialog.FindState(id))
                    m_host.EnableControl(id, on);
            continue;
        }
        m_host.EnableControl(b.id, on);
        if (b.spin)
            m_host.EnableControl(b.spin, on);
        if (b.conv == Conv::Password) {
            // The confirmation is asked only for a password typed.
            CWnd* edit = m_dialog.GetDlgItem(b.id);
            m_host.EnableControl(b.AsPassword().confirm, on && edit && !edit->GetWindowText().empty());
        }
    }
}

// ---------------------------------------------------------------- the user's changes

void CBindingEngine::OnSwitchClicked(const binding::Binding& b, int32_t id)
{
    // A click leaves no mixed state: the box is on or off.
    if (auto* box = m_dialog.GetDlgItemAs<CButton>(id); box && box->GetCheck() == BST_INDETERMINATE)
        box->SetCheck(BST_UNCHECKED);
    ApplyEnables();
    m_host.OnEnablesApplied();
    // Read only after a mixed box was cleared above, so the edit follows what the box now shows.
    const bool on = Switch(b);
    // onValue is in the shown unit: with a factor of 1000, 64 appears as 64 and ControlValue makes
    // 64000 of it.
    if (auto* spin = dynamic_cast<CSpinButtonCtrl*>(m_dialog.GetDlgItem(b.spin)); spin && on)
        spin->SetPos32(b.AsLimit().onValue);
    if (CWnd* edit = m_dialog.GetDlgItem(b.id))
        edit->SetWindowText(on ? std::to_string(b.AsLimit().onValue) : std::string());
}

bool CBindingEngine::OnNotify(int32_t id, int32_t code)
{
    bool owned = false;
    bool rules = false;
    // The loop goes on past the first owner, since one control may serve several bindings.
    for (const Binding& b : m_bindings) {
        // A box may govern bindings that do not own it. Its click is only noted here, and the
        // rules are applied once after the loop, when the owners have settled a mixed state.
        if (b.box == id && code == BN_CLICKED)
            rules = true;
        if (!b.Owns(id))
            continue;
        owned = true;
        // The control still counts as owned while loading, but a value set by the program is no
        // change of the user's.
        if (m_host.IsLoading())
            continue;
        bool touch = false;
        switch (b.conv) {
        case Conv::Check:
        case Conv::Inverted:
        case Conv::Bit:
            // A click that cycles a three-state box into the mixed state shows it cleared: a
            // value the user clicked is on or off, never left to the merge.
            if (code == BN_CLICKED)
                if (auto* box = m_dialog.GetDlgItemAs<CButton>(id); box && box->GetCheck() == BST_INDETERMINATE)
                    box->SetCheck(BST_UNCHECKED);
            touch = code == BN_CLICKED;
            break;
        case Conv::Radio: touch = code == BN_CLICKED; break;
        case Conv::Combo: touch = code == CBN_SELCHANGE || code == CBN_EDITCHANGE; break;
        case Conv::KeyCombo:
            touch = code == CBN_SELCHANGE;
            // A node chosen over a mixed value: the "N/A" entry goes.
            if (touch)
                RemoveMixedComboItem(m_dialog.GetDlgItemAs<CComboBox>(b.id));
            break;
        case Conv::Password:
            if (id == b.id && code == EN_CHANGE) {
                CWnd* edit = m_dialog.GetDlgItem(b.id);
                // An emptied password clears and disables its confirmation. The touched bit is set
                // all the same; Validate and WriteRecord take a blank password as no change.
                const bool typed = edit && !edit->GetWindowText().empty();
                if (CWnd* confirm = m_dialog.GetDlgItem(b.AsPassword().confirm); confirm && !typed)
                    confirm->SetWindowText(std::string());
                m_host.EnableControl(b.AsPassword().confirm, typed);
                touch = true;
            }
            break;
        case Conv::Slider:
            if (code == NM_SLIDER_CHANGED) {
                if (auto* slider = m_dialog.GetDlgItemAs<CSliderCtrl>(b.id))
                    ShowSliderValue(slider, m_dialog.GetDlgItem(b.AsSlider().label), slider->GetPos(),
                                    b.AsSlider().ticksWhenUnset, b.AsSlider().ticks);
                touch = true;
            }
            break;
        case Conv::Int:
        case Conv::Text:
        case Conv::IPv4: touch = (id == b.id && code == EN_CHANGE) || (id == b.spin && code == UDN_DELTAPOS); break;
        case Conv::Limited:
            if ((id == b.box || id == b.AsLimit().offRadio) && code == BN_CLICKED) {
                OnSwitchClicked(b, id);
                touch = true;
            } else {
                touch = (id == b.id && code == EN_CHANGE) || (id == b.spin && code == UDN_DELTAPOS);
            }
            break;
        }
        if (touch)
            m_host.Touch(b.touched);
    }
    if (rules && !m_host.IsLoading()) {
        ApplyEnables();
        m_host.OnEnablesApplied();
    }
    // A box that governs other bindings but belongs to none gives false, although its rules have
    // been applied.
    return owned;
}

// ---------------------------------------------------------------- validation

void CBindingEngine::ValidateNumber(const binding::Binding& b, CDataExchange* pDX)
{
    const binding::UnitScale u = m_host.UnitOf(b);
    int64_t v = 0;
    if (b.conv == Conv::Int && b.allowEmpty) {
        // Written as 0 when it reads as no number; the range still holds.
        if (!ControlValue(b, v))
            v = 0;
        // ControlValue answers in the stored unit, while the range and step below are in the shown
        // one.
        v /= std::max<int64_t>(u.factor, 1);
        // DDX_Text is not run on this path, so the edit is named here for a failure of the checks
        // below.
        pDX->PrepareEditCtrl(b.id);
    } else if (!DDX_Text(pDX, b.id, v)) {
        return;
    }
    if (u.ranged && !DDV_MinMaxInt(pDX, v, u.min, u.max))
        return;
    // The value must fit the field once converted, whatever the range says.
    int64_t lo = 0, hi = 0;
    Limits(b.field.type, b.field.size, b.isUnsigned, lo, hi);
    const int64_t factor = std::max<int64_t>(u.factor, 1);
    // The lower limit is rounded up and the upper one down, so that a value within them still fits
    // once multiplied. For two signed bytes and a factor of 1000, -32768 to 32767 becomes -32 to
    // 32.
    const int64_t shownLo = -FloorDiv(-lo, factor), shownHi = FloorDiv(hi, factor);
    if (!DDV_MinMaxInt(pDX, v, shownLo, shownHi))
        return;
    // With a step of 100, 250 leaves 50 and is refused although the range may admit it.
    if (u.step > 1 && v % u.step != 0) {
        ShowUnitStepMessage(u.step);
        pDX->PrepareEditCtrl(b.id);
        pDX->Fail();
    }
}

void CBindingEngine::Validate(CDataExchange* pDX)
{
    for (const Binding& b : m_bindings) {
        // The first failure ends the pass, so the order of the table decides which message the
        // user sees.
        if (pDX->Failed())
            return;
        // A binding whose touched bit is 0 never counts as touched, so only Always gets it
        // checked. An edit behind a switch that is off is passed over as well, because its text
        // will not be stored.
        const bool touched = (b.touched & m_host.TouchedGroups()) != 0;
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
                DDV_MaxChars(pDX, text, int32_t(b.AsText().limit ? b.AsText().limit : b.field.size - 1u));
            break;
        }
        case Conv::IPv4: {
            std::string text;
            if (DDX_Text(pDX, b.id, text) && !IsValidIPAddress(text, b.allowEmpty ? TRUE : FALSE))
                pDX->Fail(LoadResString(IDS_INVALID_ADDRESS));
            break;
        }
        case Conv::Password:
            ValidatePassword(b, pDX);
            break;
        default:
            break;
        }
    }
}

void CBindingEngine::ValidatePassword(const binding::Binding& b, CDataExchange* pDX)
{
    std::string typed, confirmed;
    if (!DDX_Text(pDX, b.id, typed) || !DDX_Text(pDX, b.AsPassword().confirm, confirmed) || typed.empty())
        return; // blank: the password stays as it is
    // The scrambled form must fit the field whole: a cut one unscrambles to nothing.
    CEncryptedString scrambled;
    // The limit is the field's size less one, as in WriteRecord, and it applies to the scrambled
    // text, not to the characters typed. An empty result is the sign that it did not fit.
    scrambled.SetPlainTextWithin(typed.c_str(), b.field.size > 0 ? b.field.size - 1u : 0);
    if (scrambled.empty()) {
        pDX->FailOn(b.id, LoadResString(IDS_PASSWORD_TOO_LONG));
        return;
    }
    if (typed != confirmed)
        pDX->FailOn(b.AsPassword().confirm, LoadResString(IDS_PASSWORD_MISMATCH));
}

// ---------------------------------------------------------------- write-back

bool CBindingEngine::ControlValue(const binding::Binding& b, int64_t& stored) const
{
    // False means that the control holds no value to write and each record keeps its own. On true,
    // stored is in the field's unit, except that a Bit binding gives just 0 or 1 for WriteRecord
    // to combine with the mask.
    const binding::UnitScale u = m_host.UnitOf(b);
    switch (b.conv) {
    case Conv::Check:
    case Conv::Inverted:
    case Conv::Bit: {
        auto* box = m_dialog.GetDlgItemAs<CButton>(b.id);
        if (!box || box->GetCheck() == BST_INDETERMINATE)
            return false; // mixed and left so: each item keeps its own
        stored = box->GetCheck() == BST_CHECKED;
        if (b.conv == Conv::Inverted)
            stored = !stored;
        return true;
    }
    case Conv::Radio: {
        const int32_t checked = m_dialog.GetCheckedRadioButton(b.id, b.AsRadio().last);
        if (checked == 0)
            return false;
        // The place in the group picks the code; a radio beyond the end of the codes gives no
        // value.
        const size_t index = size_t(checked - b.id);
        stored = b.AsRadio().codes.empty()          ? int64_t(index)
                 : index < b.AsRadio().codes.size() ? b.AsRadio().codes[index]
                                                    : 0;
        return b.AsRadio().codes.empty() || index < b.AsRadio().codes.size();
    }
    case Conv::Combo: {
        auto* combo = m_dialog.GetDlgItemAs<CComboBox>(b.id);
        // A sentinel here means that no real entry is chosen, so nothing is written.
        const int64_t data = combo ? GetComboItemData(combo) : MERGE_UNSET;
        if (data == MERGE_UNSET || data == MERGE_MIXED)
            return false;
        stored = data * std::max(u.factor, 1);
        return true;
    }
    case Conv::Slider: {
        auto* slider = m_dialog.GetDlgItemAs<CSliderCtrl>(b.id);
        if (!slider)
            return false;
        stored = slider->GetPos();
        return true;
    }
    case Conv::Limited:
        // An off limit is a value in its own right and is stored as none, unless the controls show
        // a mixed state.
        if (!Switch(b)) {
            CWnd* box = m_dialog.GetDlgItem(b.box);
            // A mixed switch left alone changes nothing.
            if (auto* button = dynamic_cast<CButton*>(box); button && button->GetCheck() == BST_INDETERMINATE)
                return false;
            // Neither radio checked is how Show displays a mixed limit on a pair of radios, so it
            // is left alone too.
            if (box && box->GetKind() == CtrlKind::RadioButton && !IsChecked(m_dialog.GetDlgItem(b.AsLimit().offRadio)))
                return false;
            stored = b.AsLimit().none;
            return true;
        }
        // Switched on, the limit's number is read from the edit just as for Int.
        [[fallthrough]];
    case Conv::Int: {
        CWnd* edit = m_dialog.GetDlgItem(b.id);
        if (!edit)
            return false;
        const std::string text = edit->GetWindowText();
        char* end = nullptr;
        long long v = std::strtoll(text.c_str(), &end, 10);
        // The whole text has to be a number: an empty edit or 12x gives no value, or 0 for an Int
        // with allowEmpty.
        if (text.empty() || !end || *end != '\0') {
            if (!(b.conv == Conv::Int && b.allowEmpty))
                return false;
            v = 0;
        }
        stored = int64_t(v) * std::max(u.factor, 1);
        return true;
    }
    default:
        return false;
    }
}

bool CBindingEngine::ControlText(const binding::Binding& b, std::string& text) const
{
    if (b.conv == Conv::KeyCombo) {
        auto* combo = m_dialog.GetDlgItemAs<CComboBox>(b.id);
        return combo && m_host.GetComboKey(b, combo, &text);
    }
    CWnd* w = m_dialog.GetDlgItem(b.id);
    if (!w)
        return false;
    text = w->GetWindowText();
    // An address left empty (its dots only, as an address edit shows it) empties the field.
    if (b.conv == Conv::IPv4 && b.allowEmpty && text.find_first_not_of(". ") == std::string::npos)
        text.clear();
    return true;
}

bool CBindingEngine::WriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy)
{
    bool changed = false;
    for (const Binding& b : m_bindings) {
        // Bindings that share a touched bit are all considered once one of them is changed; the
        // comparison with the old value below then spares those that are the same.
        if (b.field.table != tableId || b.readOnly || !HasRecords(b) || !(b.touched & m_host.TouchedGroups()))
            continue;
        // A value whose rule is off stays as stored. Limited is let through because its off state
        // must itself be written, as none.
        if (b.conv != Conv::Limited && !Switch(b))
            continue;
        // Resolved against the change table, because copy is read and written as a row of that
        // table and not of the cached one Load used.
        const FieldSlot slot = b.field.Resolve(changeTable);
        if (b.conv == Conv::Password) {
            std::string typed, old;
            if (!ControlText(b, typed) || typed.empty() || !slot.ReadText(copy, old))
                continue;
            CEncryptedString scrambled;
            scrambled.SetPlainTextWithin(typed.c_str(), slot.Size() - 1u);
            // Too long was refused as the page was checked; the same password stays as stored.
            if (scrambled.empty() || CompareEncryptedStrings(scrambled.c_str(), old.c_str()))
                continue;
            if (slot.WriteText(copy, scrambled))
                changed = true;
            continue;
        }
        if (b.conv == Conv::Text || b.conv == Conv::IPv4 || b.conv == Conv::KeyCombo) {
            std::string text, old;
            if (!ControlText(b, text) || !slot.ReadText(copy, old))
                continue;
            // A node's key is never cut: one that does not fit names another node.
            if (b.conv == Conv::KeyCombo && text.size() >= slot.Size())
                continue;
            // Same allowance as in Attach: a field of 32 bytes keeps 31 characters.
            text.resize(std::min<size_t>(text.size(), slot.Size() - 1u));
            if (text != old && slot.WriteText(copy, text))
                changed = true;
            continue;
        }
        int64_t value = 0, old = 0;
        if (!ControlValue(b, value) || !ReadValue(b, slot, copy, old))
            continue;
        // Only the masked bits change: with mask 4, an old 19 becomes 23 when checked, and 23
        // becomes 19 when cleared. A mask of several bits is set or cleared whole.
        if (b.conv == Conv::Bit)
            value = value ? (old | b.AsBit().mask) : (old & ~b.AsBit().mask);
        // Comparing whole units spares the part the edit could not show: a stored 1500 shown as 1
        // with a factor of 1000 reads back as 1000, both give 1, and the record keeps 1500.
        if (b.shownUnit && b.conv != Conv::Bit) {
            const int64_t factor = std::max(m_host.UnitOf(b).factor, 1);
            if (value / factor == old / factor)
                continue;
        } else if (value == old) {
            continue;
        }
        if (slot.WriteInt(copy, value))
            changed = true;
    }
    // Stays false when no field of copy was altered, even if touched bits were set.
    return changed;
}
