/*
 * Intersects comma-separated language lists, offers languages in a combo and reads the choice
 * back. The two combo functions agree on a marker: real languages carry item data 0 and the "N/A"
 * entry carries MERGE_MIXED, so ChosenLanguage can tell them apart without comparing text. The
 * address check is separate and depends on which groups of the page were touched.
 */
#include "pages/endpoint/base/HDPageSupport.h"

#include "res/StringIds.h"
#include "res/StringTable.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/MergeValues.h"
#include "ui/Controls.h"
#include "ui/DataExchange.h"
#include "ui/IPMaskCheck.h"

#include <algorithm>
#include <strings.h>

namespace {

// Unlike SplitCommaList, this keeps a trailing empty entry, and an empty text gives one empty
// string. After the last piece start becomes size + 1, which ends the loop.
std::vector<std::string> Split(const std::string& list)
{
    std::vector<std::string> out;
    size_t start = 0;
    while (start <= list.size()) {
        const size_t end = std::min(list.find(',', start), list.size());
        out.push_back(list.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

} // namespace

std::vector<std::string> CommonLanguages(const std::vector<std::string>& lists, size_t maxChars)
{
    std::vector<std::string> common;
    if (lists.empty())
        return common;
    std::vector<std::vector<std::string>> others;
    for (size_t i = 1; i < lists.size(); ++i)
        others.push_back(Split(lists[i]));
    // With a single list there are no others to ask, so all its usable names pass. A unit with an
    // empty list leaves nothing in common. Names repeated in the first list stay repeated.
    for (const std::string& name : Split(lists.front())) {
        // A name the field cannot hold whole would be stored cut, as no language.
        if (name.empty() || name.size() > maxChars)
            continue;
        const bool everywhere = std::all_of(others.begin(), others.end(), [&](const std::vector<std::string>& own) {
            return std::find(own.begin(), own.end(), name) != own.end();
        });
        if (everywhere)
            common.push_back(name);
    }
    return common;
}

void FillLanguageCombo(CComboBox* combo, const std::vector<std::string>& languages, const std::string& merged)
{
    if (!combo)
        return;
    combo->ResetContent();
    const bool one = merged != MERGE_TEXT_UNSET && merged != MERGE_TEXT_MIXED;
    std::string match;
    for (const std::string& language : languages) {
        if (language.empty())
            continue;
        const int32_t index = combo->AddString(language);
        combo->SetItemData(index, 0);
        // The matching text is remembered instead of its index, since a later AddString may move
        // the row; it is looked up once the list is complete.
        if (one && match.empty() && strcasecmp(language.c_str(), merged.c_str()) == 0)
            match = language;
    }
    const int32_t found = match.empty() ? -1 : combo->FindStringExact(-1, match);
    if (found >= 0) {
        combo->SetCurSel(found);
        return;
    }
    // Added only when nothing matched, so a combo showing a real language has no "N/A" to go back
    // to. It goes in last, at index 0, ahead of the languages.
    combo->InsertString(0, MERGE_TEXT_MIXED);
    combo->SetItemData(0, uint64_t(int64_t(MERGE_MIXED)));
    combo->SetCurSel(0);
}

bool ChosenLanguage(CComboBox* combo, std::string* language)
{
    const int32_t index = combo ? combo->GetCurSel() : -1;
    // On false the caller's string is left untouched.
    if (index < 0 || int64_t(combo->GetItemData(index)) == MERGE_MIXED)
        return false;
    *language = combo->GetItemText(index);
    return true;
}

void CheckAddressOfTouchedBox(CItemPropertyPage& page, CDataExchange* pDX, uint32_t boxBit, uint32_t addressBit,
                              int32_t addressId)
{
    const uint32_t touched = page.TouchedGroups();
    CWnd* edit = page.GetDlgItem(addressId);
    // A missing, disabled or hidden edit is passed over, so its old content cannot block applying
    // the page.
    if (!(touched & boxBit) || (touched & addressBit) || !edit || !edit->IsWindowEnabled() || !edit->IsWindowVisible())
        return;
    if (!IsValidIPAddress(edit->GetWindowText(), FALSE))
        pDX->FailOn(addressId, LoadResString(IDS_INVALID_ADDRESS));
}
