/*
 * Binds one address edit to one text field: Load merges the field over the records and hands the
 * result to Show, while Write reads the edit back into a record copy. Show, Read and IsUsable
 * check for the control's window, so a page whose edit was never attached shows nothing and writes
 * nothing.
 */
#include "pages/bridge/AddressField.h"

#include "kernel/tables/BaseData.h"
#include "sheet/BindingEngine.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MergeValues.h"

#include <algorithm>

void CAddressField::Attach(CItemPropertyPage& page)
{
    if (!m_edit.GetSafeHwnd())
        m_edit.SubclassDlgItem(m_id, &page);
}

void CAddressField::Load(const CItemPropertyPage& page, const std::vector<uint8_t*>& records)
{
    m_merged = MERGE_TEXT_UNSET;
    const CBaseData* table = page.GetCachedTable(m_field.table);
    // Without a cached table the loop runs over an empty list and the merged text stays at its
    // unset value.
    for (const uint8_t* record : table ? records : std::vector<uint8_t*>{}) {
        std::string text;
        if (CBindingEngine::ReadText(*table, record, m_field, text))
            MergeStringValue(&m_merged, text, true, false);
    }
    Show(m_merged);
}

void CAddressField::Show(const std::string& address)
{
    if (!m_edit.GetSafeHwnd())
        return;
    // SetAddress keeps what is shown for an address it cannot show.
    m_edit.ClearData();
    m_edit.SetAddress(address);
}

bool CAddressField::Read(std::string* address) const
{
    return m_edit.GetSafeHwnd() && m_edit.GetAddress(*address);
}

bool CAddressField::IsUsable() const
{
    const ControlState* s = m_edit.GetSafeHwnd();
    return s && s->enabled && !s->readOnly && s->visible;
}

bool CAddressField::Write(const CItemPropertyPage& page, CBaseData& table, uint8_t* copy) const
{
    std::string address, old;
    if (!(page.m_nModifiedGroups & m_touched) || !Read(&address) ||
        !CBindingEngine::ReadText(table, copy, m_field, old))
        return false;
    // One byte of the field stays free: a size of 16 keeps 15 characters. Cutting before the
    // comparison means text that differs only past the cut counts as unchanged.
    address.resize(std::min<size_t>(address.size(), m_field.size > 0 ? m_field.size - 1u : 0));
    return address != old && CBindingEngine::WriteText(table, copy, m_field, address);
}
