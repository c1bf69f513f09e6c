#include "ui/UserInput.h"

#include <algorithm>

namespace UserInput {

namespace {

bool Usable(const ControlState& s)
{
    const ControlState& top = s.parent ? *s.parent : s;
    return top.enabled && top.visible && top.dialog;
}

// The state that takes text: an edit, or a combo's edit part.
ControlState* TextTarget(ControlState& s)
{
    if (s.kind == CtrlKind::ComboBox)
        return s.editChild.get();
    return s.kind == CtrlKind::Edit ? &s : nullptr;
}

std::vector<ControlState*> RadioGroup(ControlState& s)
{
    const auto& all = s.dialog->Controls();
    size_t i = 0;
    while (i < all.size() && all[i].get() != &s)
        ++i;
    size_t first = i;
    while (first > 0 && !(all[first]->style & CS_GROUP) && all[first - 1]->kind == CtrlKind::RadioButton)
        --first;
    std::vector<ControlState*> group;
    for (size_t k = first; k < all.size(); ++k) {
        if (all[k]->kind != CtrlKind::RadioButton || (k > first && (all[k]->style & CS_GROUP)))
            break;
        group.push_back(all[k].get());
    }
    return group;
}

} // namespace

bool Focus(ControlState& s)
{
    if (!Usable(s))
        return false;
    s.dialog->SetFocusTo(s.parent ? s.parent : &s);
    return true;
}

bool Type(ControlState& s, const std::string& chars)
{
    ControlState* t = TextTarget(s);
    if (!t || !Focus(s))
        return false;
    for (unsigned char c : chars) {
        if (!t->Handler())
            return false;
        t->Handler()->OnChar(c);
    }
    return true;
}

bool Key(ControlState& s, uint32_t key, bool shift)
{
    ControlState* t = TextTarget(s);
    ControlState& target = t ? *t : s;
    if (!Focus(s) || !target.Handler())
        return false;
    target.Handler()->OnKeyDown(key, shift);
    return true;
}

bool Paste(ControlState& s)
{
    ControlState* t = TextTarget(s);
    if (!t || !Focus(s) || !t->Handler())
        return false;
    t->Handler()->OnPaste();
    return true;
}

bool ReplaceText(ControlState& s, const std::string& text)
{
    ControlState* t = TextTarget(s);
    if (!t || !Usable(s) || t->readOnly)
        return false;
    if (t->text == text)
        return true;
    t->text = text;
    t->selStart = t->selEnd = static_cast<int32_t>(text.size());
    t->Changed(CH_TEXT | CH_CARET);
    t->Notify(EN_UPDATE);
    t->Notify(EN_CHANGE);
    return true;
}

bool SetSelection(ControlState& s, int32_t start, int32_t end)
{
    ControlState* t = TextTarget(s);
    if (!t || !Usable(s))
        return false;
    const int32_t len = static_cast<int32_t>(t->text.size());
    t->selStart = std::clamp(std::min(start, end), 0, len);
    t->selEnd = std::clamp(std::max(start, end), 0, len);
    t->Changed(CH_CARET);
    return true;
}

bool Click(ControlState& s)
{
    if (!Usable(s))
        return false;
    if (s.kind != CtrlKind::PushButton && s.kind != CtrlKind::CheckBox && s.kind != CtrlKind::RadioButton)
        return false;
    if (s.kind != CtrlKind::PushButton)
        Focus(s);
    if (s.style & CS_AUTO) {
        if (s.kind == CtrlKind::CheckBox) {
            const int32_t states = (s.style & CS_3STATE) ? 3 : 2;
            s.check = (s.check + 1) % states;
            s.Changed(CH_CHECK);
        } else if (s.kind == CtrlKind::RadioButton) {
            for (ControlState* r : RadioGroup(s))
                if (r->check != (r == &s ? BST_CHECKED : BST_UNCHECKED)) {
                    r->check = r == &s ? BST_CHECKED : BST_UNCHECKED;
                    r->Changed(CH_CHECK);
                }
        }
    }
    s.Notify(BN_CLICKED);
    return true;
}

bool Select(ControlState& s, int32_t index)
{
    if (!Usable(s))
        return false;
    if (s.kind == CtrlKind::ListCtrl) {
        if (index < 0 || index >= static_cast<int32_t>(s.rows.size()))
            return false;
        for (size_t i = 0; i < s.rows.size(); ++i)
            s.rows[i].selected = static_cast<int32_t>(i) == index;
        s.Changed(CH_SELECTION);
        s.Notify(LVN_ITEMCHANGED);
        return true;
    }
    auto* list = dynamic_cast<CListBase*>(s.wrapper.get());
    if (!list || index < -1 || index >= static_cast<int32_t>(s.items.size()))
        return false;
    Focus(s);
    if (s.kind == CtrlKind::ComboBox) {
        static_cast<CComboBox*>(list)->SetCurSel(index);
        s.Notify(CBN_SELENDOK);
        s.Notify(CBN_CLOSEUP);
        s.Notify(CBN_SELCHANGE);
    } else {
        static_cast<CListBox*>(list)->SetCurSel(index);
        if ((s.style & CS_MULTISEL) && index >= 0) {
            s.items[index].selected = !s.items[index].selected;
            s.Changed(CH_SELECTION);
        }
        s.Notify(LBN_SELCHANGE);
    }
    return true;
}

bool SelectTreeItem(ControlState& s, HTREEITEM item)
{
    auto* tree = dynamic_cast<CTreeCtrl*>(s.wrapper.get());
    if (!tree || !Usable(s) || !tree->SelectItem(item))
        return false;
    s.Notify(TVN_SELCHANGED);
    return true;
}

bool Spin(ControlState& s, int32_t delta)
{
    auto* spin = dynamic_cast<CSpinButtonCtrl*>(s.Handler());
    if (!spin || !Usable(s))
        return false;
    spin->OnSpin(delta);
    return true;
}

bool SetSliderPos(ControlState& s, int32_t pos)
{
    auto* slider = dynamic_cast<CSliderCtrl*>(s.Handler());
    if (!slider || !Usable(s))
        return false;
    slider->SetPos(pos);
    s.Notify(NM_SLIDER_CHANGED);
    return true;
}

bool SetTime(ControlState& s, int64_t time)
{
    auto* dt = dynamic_cast<CDateTimeCtrl*>(s.Handler());
    if (!dt || !Usable(s))
        return false;
    dt->SetTime(time);
    s.Notify(DTN_DATETIMECHANGE);
    return true;
}

} // namespace UserInput

bool DialogUser::Type(int32_t id, const std::string& chars)
{
    ControlState* s = Find(id);
    return s && UserInput::Type(*s, chars);
}

bool DialogUser::Key(int32_t id, uint32_t key, bool shift)
{
    ControlState* s = Find(id);
    return s && UserInput::Key(*s, key, shift);
}

bool DialogUser::Paste(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Paste(*s);
}

bool DialogUser::Click(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Click(*s);
}

bool DialogUser::Select(int32_t id, int32_t index)
{
    ControlState* s = Find(id);
    return s && UserInput::Select(*s, index);
}

bool DialogUser::Focus(int32_t id)
{
    ControlState* s = Find(id);
    return s && UserInput::Focus(*s);
}

bool DialogUser::Retype(int32_t id, const std::string& chars)
{
    ControlState* s = Find(id);
    if (!s)
        return false;
    ControlState* t = s->kind == CtrlKind::ComboBox ? s->editChild.get() : s;
    if (!t || !UserInput::SetSelection(*s, 0, static_cast<int32_t>(t->text.size())))
        return false;
    if (!t->text.empty() && !UserInput::Type(*s, "\b"))
        return false;
    return chars.empty() || UserInput::Type(*s, chars);
}
