/*
 * Splits one stored code into a choice in each of two radio groups, and joins the two choices
 * again for writing. The object holds just control ids and the number of codes; the current choice
 * lives in the page's radios. Show sets them from the merged records, OnClick marks the page's
 * group as touched, and Write puts the pair into a record copy. Ids must be consecutive within
 * each group, with the input group before the mix group.
 */
#include "pages/endpoint/base/MixOptionRadios.h"

#include "kernel/tables/TableCatalogue.h"
#include "sheet/BindingEngine.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MergeValues.h"
#include "ui/CommonControls.h"

#include <vector>

namespace {

using BA = tables::BrisaAudio;

} // namespace

void CMixOptionRadios::Show(CItemPropertyPage& page) const
{
    std::vector<uint8_t*> records;
    page.GetBoundRecords(BA::kId, records);
    const CBaseData* table = page.GetCachedTable(BA::kId);
    int32_t mix = MERGE_UNSET;
    for (const uint8_t* r : records) {
        int64_t v = 0;
        if (table && CBindingEngine::ReadInt(*table, r, BA::MixOption, v))
            MergeIntValue(&mix, int32_t(v));
    }
    // With three mixes, code 5 is input 1 and mix 2, both counted from 0. Otherwise the id 0
    // passed below clears the whole group.
    const bool shown = mix >= 0 && mix < m_codes;
    page.CheckRadioButton(m_firstInput, m_lastInput, shown ? m_firstInput + mix / Mixes() : 0);
    page.CheckRadioButton(m_firstMix, m_lastMix, shown ? m_firstMix + mix % Mixes() : 0);
}

void CMixOptionRadios::Enable(CItemPropertyPage& page) const
{
    std::vector<uint8_t*> records;
    page.GetBoundRecords(BA::kId, records);
    // Runs through both groups as one range, so any control with an id between them would be
    // switched too.
    for (int32_t id = m_firstInput; id <= m_lastMix; ++id)
        page.EnableControl(id, !records.empty());
}

bool CMixOptionRadios::OnClick(CItemPropertyPage& page, int32_t id, int32_t code, uint32_t touched) const
{
    if (page.IsLoading() || code != BN_CLICKED || id < m_firstInput || id > m_lastMix)
        return false;
    // The click is reported as handled even when the radio did not end up checked; only the touch
    // depends on that.
    if (auto* radio = page.GetDlgItemAs<CButton>(id); radio && radio->GetCheck() == BST_CHECKED)
        page.Touch(touched);
    return true;
}

bool CMixOptionRadios::Write(CBaseData& changeTable, uint8_t* copy, const CItemPropertyPage& page) const
{
    const int32_t input = page.GetCheckedRadioButton(m_firstInput, m_lastInput);
    const int32_t mix = page.GetCheckedRadioButton(m_firstMix, m_lastMix);
    // A choice in one group over units whose other choice differs makes no code.
    if (input == 0 || mix == 0)
        return false;
    // The reverse of the split in Show: second input and third of three mixes give 1 x 3 + 2 = 5.
    const int64_t value = int64_t(input - m_firstInput) * Mixes() + (mix - m_firstMix);
    int64_t old = 0;
    if (value >= m_codes || !CBindingEngine::ReadInt(changeTable, copy, BA::MixOption, old) || old == value)
        return false;
    return CBindingEngine::WriteInt(changeTable, copy, BA::MixOption, value);
}
