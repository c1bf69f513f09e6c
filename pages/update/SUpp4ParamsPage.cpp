/*
 * Shows and edits three AppUpgrade fields over the selected nodes: an ignore check box, a
 * confirmation mode list and a question text. FillControls merges the records into one shown value
 * per field, lays the sheet's template over them when one is held, and then lets the chosen
 * version's AppID force the mode. OnPageNotify turns the user's edits into touched bits, and
 * WriteRecord later puts the touched fields into the record copy it is given. The list entries
 * carry the stored mode as item data, which links the list to the records.
 */
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/dialogs/SoftwareUpdateIds.h"
#include "sheet/PageRegistry.h"
#include "ui/ListControls.h"

namespace {

using Ids = SUpp4ParamsPageIds;
using U = tables::AppUpgrade;
using V = tables::ApplicationVersions;

// Bit numbers, not masks: MarkTouched shifts 1 by them, so B_QUESTION = 2 sets the mask 4.
enum Bit : int { B_IGNORE = 0, B_MODE = 1, B_QUESTION = 2 };

// The confirmation modes as stored, in list order.
constexpr struct {
    const char* text;
    int32_t mode;
} kModes[] = {{"Always", 1}, {"Only when in a call", 2}, {"Never", 3}};
constexpr int32_t kAlways = 1, kInCall = 2, kNever = 3;

// The console's own package always asks; a bridge never does.
constexpr uint64_t kAdministrator = 0x1;
constexpr uint64_t kZrbBit = 0x8000;

} // namespace

const PageClass SUpp4ParamsPage::kClass = MakePageClass<SUpp4ParamsPage>("SUpp4ParamsPage");
const PageRegistration registered(SUpp4ParamsPage::kClass);

SUpp4ParamsPage::SUpp4ParamsPage() : SUppBasePage(Ids::IDD, Ids::kHelpId)
{
}

BOOL SUpp4ParamsPage::OnInitDialog()
{
    if (auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_CONFIRMATION))
        for (const auto& m : kModes)
            list->SetItemData(list->AddString(m.text), uint64_t(m.mode));
    return SUppBasePage::OnInitDialog();
}

void SUpp4ParamsPage::EnableQuestion(bool records)
{
    auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_CONFIRMATION);
    const int64_t mode = list ? GetComboItemData(list) : MERGE_UNSET;
    // Modes 1 and 2 can ask, so they need a question. Mode 3, or a list value that is no mode,
    // disables the edit whatever records says.
    EnableControl(Ids::IDC_QUESTION, records && (mode == kAlways || mode == kInCall));
}

bool SUpp4ParamsPage::FillControls()
{
    auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_CONFIRMATION);
    auto* ignore = GetDlgItemAs<CButton>(Ids::IDC_IGNORE);
    if (!list || !ignore)
        return false;
    RemoveNAComboItem(list);
    // The loop below hands out modes by position, so an entry carrying the mixed marker has to go
    // first, or it would take a real mode's place.
    if (int32_t na = list->FindItemData(uint64_t(int64_t(MERGE_MIXED))); na >= 0)
        list->DeleteString(na);
    for (int32_t i = 0; i < list->GetCount() && i < int32_t(std::size(kModes)); ++i)
        list->SetItemData(i, uint64_t(kModes[i].mode));

    std::vector<uint8_t*> records;
    GetUpgradeRecords(records);
    const bool any = !records.empty();
    EnableControl(ignore, any);
    EnableControl(list, any);
    EnableControl(Ids::IDC_QUESTION, any);

    const CBaseData* table = GetCachedTable(U::kId);
    const RecordField ignoreField(table, U::Ignore);
    const RecordField modeField(table, U::UpdateMode);
    const RecordField prompt(table, U::UpgradePrompt);
    int32_t ignored = MERGE_UNSET, mode = MERGE_UNSET;
    std::string question = MERGE_TEXT_UNSET;
    for (const uint8_t* record : records) {
        MergeIntValue(&ignored, int32_t(ignoreField.Get(record)));
        MergeIntValue(&mode, int32_t(modeField.Get(record)));
        MergeStringValue(&question, std::string(prompt.View(record)), true, false);
    }
    // Each field the template changes is marked, so that it is written although the user edited
    // nothing. Without records the template is left out.
    if (const uint8_t* tmpl = State().Template(); tmpl && any) {
        SetTextIfDifferent(question, std::string(prompt.View(tmpl)), B_QUESTION);
        SetIntIfDifferent(ignored, int32_t(ignoreField.Get(tmpl)), B_IGNORE);
        SetIntIfDifferent(mode, int32_t(modeField.Get(tmpl)), B_MODE);
    }
    SetDlgItemText(Ids::IDC_QUESTION, question);
    ShowCheck(ignore, ignored);

    const CBaseData* versions = GetCachedTable(V::kId);
    if (const uint8_t* version = State().Version(); any && version && versions) {
        const uint64_t appId = uint64_t(RecordField(versions, V::AppID).Get(version));
        // The first test is equality, the second a bit test: AppID 0x8001 is not 0x1 but carries
        // the bit, so it gets Never. This runs after the template, so a forced mode wins over both
        // the records and the template.
        const bool admin = appId == kAdministrator, zrb = (appId & kZrbBit) != 0;
        if (admin || zrb) {
            mode = admin ? kAlways : kNever;
            EnableControl(list, FALSE);
        }
    }
    // The selection comes first because EnableQuestion reads the mode back from the list.
    SelectComboItemByData(list, mode);
    EnableQuestion(any);
    // Marked even when the mode is unchanged. LoadData clears the marks afterwards if no template
    // is held; a refill by hint keeps them. WriteRecord still skips a mode that equals the stored
    // one.
    MarkTouched(B_MODE);
    return any;
}

BOOL SUpp4ParamsPage::OnPageNotify(int32_t id, int32_t code)
{
    if (id == Ids::IDC_IGNORE && code == BN_CLICKED) {
        // A click leaves the mixed state for good: the box toggles checked and unchecked.
        if (auto* box = GetDlgItemAs<CButton>(Ids::IDC_IGNORE))
            GetCheck(box);
        if (!IsLoading())
            MarkTouched(B_IGNORE);
        return TRUE;
    }
    if (id == Ids::IDC_QUESTION && code == EN_CHANGE) {
        // Filling the edit from code may notify too; the loading test keeps that from counting as
        // the user's edit.
        if (!IsLoading())
            MarkTouched(B_QUESTION);
        return TRUE;
    }
    if (id == Ids::IDC_CONFIRMATION && (code == CBN_SELENDOK || code == CBN_SELCHANGE)) {
        EnableQuestion(true);
        if (!IsLoading())
            MarkTouched(B_MODE);
        return TRUE;
    }
    return FALSE;
}

void SUpp4ParamsPage::WriteRecord(CBaseData& table, uint8_t* copy, bool& changed)
{
    // A field equal to its old value is skipped, so that changed stays false and OnOK can drop a
    // copy made for nothing. It is set to true here but not cleared.
    if (IsTouched(B_IGNORE)) {
        auto* box = GetDlgItemAs<CButton>(Ids::IDC_IGNORE);
        const int32_t state = box ? box->GetCheck() : BST_INDETERMINATE;
        int64_t old = 0;
        // An indeterminate box keeps each node's own value.
        if (state != BST_INDETERMINATE && CBindingEngine::ReadInt(table, copy, U::Ignore, old) &&
            old != (state == BST_CHECKED ? 1 : 0) &&
            CBindingEngine::WriteInt(table, copy, U::Ignore, state == BST_CHECKED ? 1 : 0))
            changed = true;
    }
    if (IsTouched(B_MODE)) {
        auto* list = GetDlgItemAs<CComboBox>(Ids::IDC_CONFIRMATION);
        const int64_t mode = list ? GetComboItemData(list) : MERGE_UNSET;
        int64_t old = 0;
        // The range 1 to 3 lets real modes through; for other item data the node keeps its own
        // mode.
        if (mode >= kAlways && mode <= kNever && CBindingEngine::ReadInt(table, copy, U::UpdateMode, old) &&
            old != mode && CBindingEngine::WriteInt(table, copy, U::UpdateMode, mode))
            changed = true;
    }
    WriteText(B_QUESTION, Ids::IDC_QUESTION, table, copy, U::UpgradePrompt, changed);
}
