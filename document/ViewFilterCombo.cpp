/*
 * Holds the combo's entries and selection, and reconciles them with the document's current filter.
 * Each change made through the model's methods calls onChanged, so one update may notify several
 * times. UpdateFilterCombo first settles a difference in a filled combo, then fills an empty one.
 */
#include "document/ViewFilterCombo.h"

#include "document/AdminDoc.h"

#include <strings.h>

void CViewFilterCombo::Changed()
{
    if (onChanged)
        onChanged();
}

void CViewFilterCombo::ResetContent()
{
    m_entries.clear();
    m_sel = -1;
    Changed();
}

int32_t CViewFilterCombo::AddString(const std::string& text, uint32_t data)
{
    m_entries.push_back({text, data});
    Changed();
    return GetCount() - 1;
}

int32_t CViewFilterCombo::SetCurSel(int32_t index)
{
    // The selection is thus either -1 or a valid index: with three entries, 3 becomes -1.
    m_sel = index >= 0 && index < GetCount() ? index : -1;
    Changed();
    return m_sel;
}

uint32_t CViewFilterCombo::GetItemData(int32_t index) const
{
    return index >= 0 && index < GetCount() ? m_entries[static_cast<size_t>(index)].data : 0;
}

int32_t CViewFilterCombo::FindString(const std::string& prefix) const
{
    for (int32_t i = 0; i < GetCount(); ++i) {
        const std::string& text = m_entries[static_cast<size_t>(i)].text;
        if (text.size() >= prefix.size() && strncasecmp(text.c_str(), prefix.c_str(), prefix.size()) == 0)
            return i;
    }
    return -1;
}

bool UpdateFilterCombo(CAdminDoc& doc, CViewFilterCombo* combo, bool mainChildFrame, bool userChoice)
{
    if (!combo)
        return false;
    if (!mainChildFrame) {
        combo->ResetContent();
        return false;
    }
    // While the list is dropped down its selection is left alone, so an update does not move it
    // under the user.
    if (combo->GetCount() > 0 && !combo->GetDroppedState()) {
        const uint32_t chosen = combo->GetItemData(combo->GetCurSel());
        if (chosen != doc.GetViewFilterId()) {
            if (userChoice)
                doc.ChooseViewFilter(chosen);
            else if (const char* name = doc.GetFilterName())
                combo->SetCurSel(combo->FindString(name));
            else
                combo->SetCurSel(-1);
        }
    }
    if (combo->GetCount() == 0) {
        // By id, "Entire System" first; the combo does not sort.
        for (const auto& [id, filter] : doc.GetViewFilters()) {
            const int32_t index = combo->AddString(filter->GetName(), id);
            if (id == doc.GetViewFilterId())
                combo->SetCurSel(index);
        }
        // No entry has the document's filter id, so the first entry becomes current in both combo
        // and document; without any filters the id becomes 0.
        if (combo->GetCurSel() < 0) {
            if (combo->GetCount() == 0) {
                doc.SetViewFilterId(0);
                return false;
            }
            combo->SetCurSel(0);
            doc.SetViewFilterId(combo->GetItemData(0));
        }
    }
    return doc.GetViewFilterId() != 0;
}
