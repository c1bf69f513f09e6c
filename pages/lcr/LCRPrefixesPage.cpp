/*
 * Edits two kinds of routing prefix in two lists and saves them as one replacement of the server's
 * table. Loading sorts the cached rows into the lists by type, and a change in either list sets
 * T_PREFIXES. Validation first brings in text that is still being edited, then refuses prefixes
 * that clash. OnOK repeats none of those checks: when the flag is set, it queues deletions and
 * insertions in the sheet's change sets.
 */
#include "pages/lcr/LcrSystemPages.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/DataSet.h"
#include "res/StringTable.h"
#include "res/dialogs/LcrIds.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <cstring>

namespace {

using Ids = LcrPrefixesPageIds;
using P = tables::RoutingPrefixes;

// A prefix the user typed and the entry that holds it.
struct Entry {
    std::string prefix;
    // Position in the whole list, blank entries included, so that an error can reopen the right
    // line: with the entries "" and "011", the prefix "011" has index 1.
    int32_t index;
};

// The entries that hold a prefix, in list order.
std::vector<Entry> PrefixesOf(const CPrefixesLB& list)
{
    // Blank entries are left out of both the checks and the save. An empty international prefix
    // would otherwise count as the start of every long-distance prefix.
    std::vector<Entry> out;
    const std::vector<std::string> entries = list.GetEntries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (!entries[i].empty())
            out.push_back({entries[i], int32_t(i)});
    return out;
}

} // namespace

const PageClass CLCRPrefixesPage::kClass = MakePageClass<CLCRPrefixesPage>("CLCRPrefixesPage");
// Statics of one file are initialised in the order of their definitions, so this stays below
// kClass.
const PageRegistration registered(CLCRPrefixesPage::kClass);

CLCRPrefixesPage::CLCRPrefixesPage() : CLCRSystemPage(Ids::IDD, Ids::kHelpId, P::kId)
{
}

BOOL CLCRPrefixesPage::OnInitDialog()
{
    m_international.Attach(this, Ids::IDC_INTERNATIONAL, Ids::IDC_INTERNATIONAL_NEW, Ids::IDC_INTERNATIONAL_DELETE);
    m_longDistance.Attach(this, Ids::IDC_LONG_DISTANCE, Ids::IDC_LONG_DISTANCE_NEW, Ids::IDC_LONG_DISTANCE_DELETE);
    for (CPrefixesLB* list : {&m_international, &m_longDistance})
        list->SetOnChanged([this] { Touch(T_PREFIXES); });
    CLCRSystemPage::OnInitDialog();
    SetDlgItemText(Ids::IDC_INTERNATIONAL_CAPTION, LoadResString(IDS_LCR_INTERNATIONAL_PREFIXES));
    SetDlgItemText(Ids::IDC_LONG_DISTANCE_CAPTION, LoadResString(IDS_LCR_LONG_DISTANCE_PREFIXES));
    return TRUE;
}

void CLCRPrefixesPage::OnLoad()
{
    std::vector<std::string> international, longDistance;
    CBaseData* table = GetCachedTable(P::kId);
    const RecordField prefix(table, P::Prefix);
    const RecordField type(table, P::PrefixType);
    // Rows are read only when both columns were found; otherwise both lists are set to empty. A
    // row of any other type goes into neither list.
    if (prefix.ok() && type.ok())
        for (uint32_t r = 0; r < table->GetRowCount(); ++r) {
            const int32_t kind = type.Get(table->GetRow(r));
            if (kind == kInternational)
                international.push_back(prefix.Get(table->GetRow(r)));
            else if (kind == kLongDistance)
                longDistance.push_back(prefix.Get(table->GetRow(r)));
        }
    m_international.SetPrefixes(international);
    m_longDistance.SetPrefixes(longDistance);
    EnableRange(Ids::IDC_INTERNATIONAL_CAPTION, Ids::IDC_LONG_DISTANCE, table != nullptr);
}

BOOL CLCRPrefixesPage::OnPageNotify(int32_t id, int32_t code)
{
    if (code != BN_CLICKED)
        return FALSE;
    return m_international.OnButton(id) || m_longDistance.OnButton(id);
}

void CLCRPrefixesPage::FailOnEntry(CDataExchange* pDX, CPrefixesLB& list, int32_t entry, const std::string& message)
{
    // The message comes before the edit is opened, because a modal box takes the focus away from
    // whatever had it.
    AfxMessageBox(message, MB_OK | MB_ICONEXCLAMATION);
    list.EditEntry(entry);
    // The message is shown and the entry holds the focus in its edit.
    pDX->FailOn(0);
}

void CLCRPrefixesPage::OnValidate(CDataExchange* pDX)
{
    if (!pDX->m_bSaveAndValidate)
        return;
    // An entry still in its edit counts with what it holds.
    for (int32_t id : {Ids::IDC_INTERNATIONAL, Ids::IDC_LONG_DISTANCE}) {
        pDX->PrepareCtrl(id);
        if (!(id == Ids::IDC_INTERNATIONAL ? m_international : m_longDistance).TransferCurrentCell()) {
            pDX->Fail();
            return;
        }
    }
    // Taken after both transfers, so the checks below see the text the user has just typed.
    const std::vector<Entry> international = PrefixesOf(m_international);
    const std::vector<Entry> longDistance = PrefixesOf(m_longDistance);
    for (size_t i = 0; i < international.size(); ++i) {
        const std::string& prefix = international[i].prefix;
        // An international prefix may not be the start of a long-distance one, nor equal to it.
        // International "01" with long-distance "011" is refused, since the first two characters
        // match; international "011" with long-distance "01" passes, since "01" is shorter than
        // what it is compared with.
        for (const Entry& ld : longDistance)
            if (ld.prefix.compare(0, prefix.size(), prefix) == 0)
                return FailOnEntry(pDX, m_international, international[i].index,
                                   FormatResString(IDS_LCR_PREFIX_SHADOWED, {prefix, ld.prefix}));
        // Starting at i + 1 compares each pair once and keeps an entry from matching itself. The
        // earlier of two equal entries is the one opened.
        for (size_t j = i + 1; j < international.size(); ++j)
            if (international[j].prefix == prefix)
                return FailOnEntry(pDX, m_international, international[i].index,
                                   FormatResString(IDS_LCR_PREFIX_DUPLICATE, {prefix}));
    }
    for (size_t i = 0; i < longDistance.size(); ++i)
        for (size_t j = i + 1; j < longDistance.size(); ++j)
            if (longDistance[j].prefix == longDistance[i].prefix)
                return FailOnEntry(pDX, m_longDistance, longDistance[i].index,
                                   FormatResString(IDS_LCR_PREFIX_DUPLICATE, {longDistance[i].prefix}));
}

void CLCRPrefixesPage::OnOK()
{
    CLCRSystemPage::OnOK();
    CBaseData* cached = GetCachedTable(P::kId);
    if (!(m_nModifiedGroups & T_PREFIXES) || !m_pSheet || !GetKernelData(0) || !cached)
        return;
    // Both change tables are fetched before either is altered, so no deletions are queued when the
    // insertions have nowhere to go. A row that an earlier apply already queued for deletion is
    // found by its key and not added twice.
    CBaseData* gone = GetChangeTable(&m_pSheet->GetDeletes(), P::kId);
    CBaseData* added = GetChangeTable(&m_pSheet->GetInserts(), P::kId);
    if (!gone || !added)
        return;
    // The prefixes are replaced as a whole: the kernel first loses every row it holds,
    // then gets the lists' entries. What an earlier apply put in the sets goes first.
    for (uint32_t r = 0; r < cached->GetRowCount(); ++r)
        if (!gone->FindRowByKey(cached->GetKeyRow(r)))
            gone->AddRow(cached->GetRow(r), cached->GetKeyRow(r));
    // Deleting from the end keeps the index valid as the table shrinks. The table can be emptied
    // whole because the loop below writes both types again.
    while (added->GetRowCount() > 0)
        added->DeleteRow(added->GetRowCount() - 1);
    const RecordField prefix(added, P::Prefix);
    const RecordField type(added, P::PrefixType);
    std::vector<uint8_t> row(added->GetRowLength());
    for (auto [list, kind] : {std::pair{&m_international, kInternational}, {&m_longDistance, kLongDistance}})
        for (const Entry& entry : PrefixesOf(*list)) {
            // The buffer is shared by all entries, so it is cleared each time; otherwise the tail
            // of a longer prefix could stay behind a shorter one.
            std::fill(row.begin(), row.end(), uint8_t(0));
            prefix.Set(row.data(), entry.prefix);
            type.Set(row.data(), kind);
            if (uint8_t* copy = GetChangeRecord(added, row.data()))
                std::memcpy(copy, row.data(), row.size());
        }
}
