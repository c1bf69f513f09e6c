/*
 * Copies the values of a dialog's controls, finds those that differ later, and writes them back
 * into the controls. Take stores each value under the control's index, ChangedIn reads the same
 * indexes again and compares, and Restore applies the result, which may be after the dialog was
 * refilled. The indexes tie the three steps together, so the dialog must keep its control order
 * between them. Restore also raises notifications, so the dialog's handlers run while it works.
 */
#include "ui/ShownValues.h"

#include "ui/CommonControls.h"
#include "ui/ListControls.h"

namespace {

// Empty when nothing is selected or the selection lies past the last entry.
std::string ChosenText(const ControlState& s)
{
    return s.curSel >= 0 && size_t(s.curSel) < s.items.size() ? s.items[size_t(s.curSel)].text : std::string();
}

void RestoreCombo(ControlState& s, const CShownValues::Value& v)
{
    auto* combo = dynamic_cast<CComboBox*>(s.wrapper.get());
    if (!combo)
        return;
    // The entry is searched by text because a refill may have moved it, say from 2 to 5. When it
    // is gone, control falls through to the edit part.
    if (v.curSel >= 0) {
        const int32_t at = combo->FindStringExact(-1, v.chosen);
        if (at >= 0) {
            combo->SetCurSel(at);
            s.Notify(CBN_SELCHANGE);
            return;
        }
    }
    ControlState* edit = s.editChild.get();
    if (!edit)
        return;
    // The selection is cleared first, so the text stands with no list entry behind it.
    combo->SetCurSel(-1);
    edit->text = v.text;
    edit->selStart = edit->selEnd = int32_t(v.text.size());
    edit->Changed(CH_TEXT | CH_CARET);
    s.Notify(CBN_EDITCHANGE);
}

void RestoreListBox(ControlState& s, const CShownValues::Value& v)
{
    // Marks come in pairs, selection then check, and go back by position. Three entries give 6
    // marks; a list refilled with four would need 8, so its marks stay as the refill left them.
    if (v.marks.size() == s.items.size() * 2)
        for (size_t i = 0; i < s.items.size(); ++i) {
            s.items[i].selected = v.marks[2 * i] != 0;
            s.items[i].check = v.marks[2 * i + 1];
        }
    s.curSel = -1;
    // The first entry with the taken text becomes current; without a match the list keeps no
    // current entry.
    for (size_t i = 0; v.curSel >= 0 && i < s.items.size(); ++i)
        if (s.items[i].text == v.chosen) {
            s.curSel = int32_t(i);
            break;
        }
    s.Changed(CH_ITEMS | CH_SELECTION);
    s.Notify(LBN_SELCHANGE);
}

} // namespace

bool CShownValues::HoldsValue(const ControlState& s)
{
    switch (s.kind) {
    case CtrlKind::Edit:
    case CtrlKind::CheckBox:
    case CtrlKind::RadioButton:
    case CtrlKind::ComboBox:
    case CtrlKind::ListBox:
    case CtrlKind::DateTime:
    case CtrlKind::Slider: return true;
    default: return false;
    }
}

// Fills just the fields that the control's kind uses. The others keep their defaults, so comparing
// two values of one kind compares only what counts.
CShownValues::Value CShownValues::Read(const ControlState& s)
{
    Value v;
    switch (s.kind) {
    case CtrlKind::Edit: v.text = s.text; break;
    case CtrlKind::CheckBox:
    case CtrlKind::RadioButton: v.check = s.check; break;
    case CtrlKind::ComboBox:
        v.curSel = s.curSel;
        v.chosen = ChosenText(s);
        v.text = s.editChild ? s.editChild->text : s.text;
        break;
    case CtrlKind::ListBox:
        v.curSel = s.curSel;
        v.chosen = ChosenText(s);
        for (const ListEntry& e : s.items) {
            v.marks.push_back(e.selected ? 1 : 0);
            v.marks.push_back(e.check);
        }
        break;
    case CtrlKind::DateTime:
        v.time = s.time;
        v.noValue = s.noValue;
        break;
    case CtrlKind::Slider: v.pos = s.pos; break;
    default: break;
    }
    return v;
}

void CShownValues::Take(const CDialog& dialog)
{
    m_values.clear();
    const auto& controls = dialog.Controls();
    for (size_t i = 0; i < controls.size(); ++i)
        if (HoldsValue(*controls[i]))
            m_values.emplace_back(i, Read(*controls[i]));
}

CShownValues::Changes CShownValues::ChangedIn(const CDialog& dialog) const
{
    Changes changed;
    const auto& controls = dialog.Controls();
    for (const auto& [index, taken] : m_values) {
        // The dialog may hold fewer controls now than when the values were taken.
        if (index >= controls.size())
            continue;
        Value now = Read(*controls[index]);
        if (!(now == taken))
            changed.emplace_back(index, std::move(now));
    }
    return changed;
}

void CShownValues::Restore(CDialog& dialog, const Changes& changes)
{
    const auto& controls = dialog.Controls();
    // Handlers run between entries. If one fills a later control, that control's own entry, when
    // it has one, still has the last word.
    for (const auto& [index, v] : changes) {
        if (index >= controls.size())
            continue;
        ControlState& s = *controls[index];
        switch (s.kind) {
        case CtrlKind::Edit:
            // An equal text is left alone, so the caret stays and no EN_CHANGE is raised.
            if (s.text == v.text)
                break;
            s.text = v.text;
            s.selStart = s.selEnd = int32_t(v.text.size());
            s.Changed(CH_TEXT | CH_CARET);
            s.Notify(EN_CHANGE);
            break;
        case CtrlKind::CheckBox:
        case CtrlKind::RadioButton:
            if (s.check != v.check) {
                s.check = v.check;
                s.Changed(CH_CHECK);
            }
            // A radio the user left is cleared by the one chosen; only that one clicks.
            if (s.kind == CtrlKind::CheckBox || v.check == BST_CHECKED)
                s.Notify(BN_CLICKED);
            break;
        case CtrlKind::ComboBox: RestoreCombo(s, v); break;
        case CtrlKind::ListBox: RestoreListBox(s, v); break;
        case CtrlKind::DateTime:
            if (auto* picker = dynamic_cast<CDateTimeCtrl*>(s.Handler())) {
                picker->SetTime(v.time);
                // Set after SetTime, so the taken flag holds whatever that call does to it.
                s.noValue = v.noValue;
                s.Notify(DTN_DATETIMECHANGE);
            }
            break;
        case CtrlKind::Slider:
            if (auto* slider = dynamic_cast<CSliderCtrl*>(s.Handler())) {
                slider->SetPos(v.pos);
                s.Notify(NM_SLIDER_CHANGED);
            }
            break;
        default: break;
        }
    }
}
