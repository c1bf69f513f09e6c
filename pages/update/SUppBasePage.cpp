/*
 * Carries the load, refill, marking and write steps that the update pages share. LoadData and the
 * refill hint both run the page's FillControls inside a loading scope, and differ in what happens
 * to the touched bits. OnOK takes a change copy for each bound record, lets the page's WriteRecord
 * fill it and drops a new copy that stayed unchanged. MarkTouched sets the bits that the write
 * helpers test, so a field that was never marked is not written by them.
 */
#include "infra/EncryptedString.h"
#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "pages/update/SUppPages.h"
#include "res/StringIds.h"
#include "sheet/BindingEngine.h"
#include "sheet/MultiPropertySheet.h"
#include "ui/AdminMessageBox.h"

namespace {

using U = tables::AppUpgrade;
using V = tables::ApplicationVersions;

} // namespace

bool SUPageState::GetVersion(std::vector<uint8_t>& row) const
{
    if (m_hasVersion)
        row = m_version;
    return m_hasVersion;
}

bool SUPageState::GetTemplate(std::vector<uint8_t>& row) const
{
    if (m_hasTemplate)
        row = m_template;
    return m_hasTemplate;
}

void SUPageState::SetVersion(const uint8_t* row, uint32_t length)
{
    m_hasVersion = row != nullptr;
    // For a null row both ends are null, which empties the vector without doing arithmetic on a
    // null pointer. A pointer obtained earlier from Version() must not be used after this call,
    // since the storage may move.
    m_version.assign(row, row ? row + length : row);
}

void SUPageState::SetTemplate(const uint8_t* row, uint32_t length)
{
    m_hasTemplate = row != nullptr;
    m_template.assign(row, row ? row + length : row);
}

SUPageState& SUppBasePage::State()
{
    // Looked up on each call, so the pages of a sheet reach the same object. The page's own
    // m_state serves when there is no sheet or no version page in it.
    if (m_pSheet)
        if (auto* version = dynamic_cast<SUpp1VersionPage*>(m_pSheet->FindPageOfClass(&SUpp1VersionPage::kClass)))
            return version->m_state;
    return m_state;
}

void SUppBasePage::GetUpgradeRecords(std::vector<uint8_t*>& out, bool evenWithoutVersion)
{
    out.clear();
    // With no version chosen, out stays empty, which the pages' FillControls take as nothing to
    // edit.
    if (evenWithoutVersion || State().HasVersion())
        GetBoundRecords(U::kId, out);
}

const uint8_t* SUppBasePage::FindVersionRow(int32_t versionId) const
{
    const CBaseData* versions = GetCachedTable(V::kId);
    if (!versions)
        return nullptr;
    const RecordField id(versions, V::VersionID);
    for (uint32_t r = 0; r < versions->GetRowCount(); ++r)
        if (id.Get(versions->GetRow(r)) == versionId)
            return versions->GetRow(r);
    return nullptr;
}

void SUppBasePage::LoadData()
{
    CNodePropertyPage::LoadData();
    WatchTable(U::kId);
    // Cleared before the fill, not after it, because FillControls itself may set marks that have
    // to survive when a template is held.
    m_nModifiedGroups = 0;
    {
        LoadingScope loading(*this);
        FillControls();
    }
    // A template taken before this page was first shown marked what it changes: the
    // page writes what it shows, like the pages shown at the choice. Otherwise the load
    // ends clean.
    if (!State().HasTemplate())
        m_nModifiedGroups = 0;
    SetModified(m_nModifiedGroups != 0);
}

void SUppBasePage::OnKernelUpdate(const DocHint& hint)
{
    if (hint.code != HINT_SU_REFILL) {
        CNodePropertyPage::OnKernelUpdate(hint);
        return;
    }
    // The marks are not reset here: earlier edits stay marked and the fill adds those for the
    // template's differences.
    LoadingScope loading(*this);
    FillControls();
}

void SUppBasePage::OnOK()
{
    CNodePropertyPage::OnOK();
    if (!m_pSheet)
        return;
    std::vector<uint8_t*> records;
    GetUpgradeRecords(records, true);
    if (records.empty())
        return;
    CBaseData* table = GetChangeTable(&m_pSheet->GetUpdates(), U::kId);
    if (!table)
        return;
    // WriteScrambledText sets this for any record that fails, and it is reported after the loop,
    // so many nodes give one message.
    m_passwordTooLong = false;
    for (const uint8_t* record : records) {
        uint8_t created = 0;
        uint8_t* copy = GetChangeRecord(table, record, &created);
        if (!copy)
            continue;
        bool changed = false;
        WriteRecord(*table, copy, changed);
        // A copy that already existed may hold another page's changes, so it stays even if this
        // page changed nothing.
        if (created && !changed)
            DropChangeRecord(table, copy);
    }
    if (m_passwordTooLong) {
        AfxMessageBox(IDS_PASSWORD_TOO_LONG, MB_OK | MB_ICONEXCLAMATION);
        FailWrite();
    }
}

void SUppBasePage::MarkTouched(int bit)
{
    m_nModifiedGroups |= 1u << bit;
    SetModified(TRUE);
}

void SUppBasePage::SetTextIfDifferent(std::string& text, const std::string& value, int bit)
{
    if (text == value)
        return;
    text = value;
    MarkTouched(bit);
}

void SUppBasePage::SetIntIfDifferent(int32_t& value, int32_t newValue, int bit)
{
    if (value == newValue)
        return;
    value = newValue;
    MarkTouched(bit);
}

void SUppBasePage::WriteText(int bit, int32_t control, CBaseData& table, uint8_t* copy, const AnyField& field,
                             bool& changed)
{
    if (!IsTouched(bit))
        return;
    const std::string text = GetDlgItemText(control);
    // The markers of unset and mixed values are no value: the nodes keep their own.
    if (text == MERGE_TEXT_UNSET || text == MERGE_TEXT_MIXED)
        return;
    std::string old;
    // An unreadable field or an equal text leaves changed as it was.
    if (!CBindingEngine::ReadText(table, copy, field, old) || old == text)
        return;
    if (CBindingEngine::WriteText(table, copy, field, text))
        changed = true;
}

void SUppBasePage::WriteScrambledText(int bit, int32_t control, CBaseData& table, uint8_t* copy, const AnyField& field,
                                      bool& changed)
{
    if (!IsTouched(bit))
        return;
    const std::string text = GetDlgItemText(control);
    std::string stored;
    // The comparison is on plain text because the cipher is random: the same password scrambled
    // twice differs, and would look like a change each time.
    if (!CBindingEngine::ReadText(table, copy, field, stored) || DecryptPassword(stored) == text)
        return;
    std::string scrambled;
    if (!EncryptPassword(text, scrambled, field.size)) {
        // Cut, it would no longer unscramble: refused.
        m_passwordTooLong = true;
        return;
    }
    if (CBindingEngine::WriteText(table, copy, field, scrambled))
        changed = true;
}

bool SUppBasePage::EncryptPassword(const std::string& plain, std::string& scrambled, size_t fieldSize)
{
    CEncryptedString s;
    // One byte is kept for the terminating zero: a field of 32 gives a limit of 31. A size of 0
    // stays 0 instead of wrapping to a huge limit.
    s.SetPlainTextWithin(plain.c_str(), fieldSize ? fieldSize - 1 : 0);
    scrambled = s;
    // An empty result for a non-empty text means it did not fit; an empty password may well give
    // an empty result.
    return !scrambled.empty() || plain.empty();
}

std::string SUppBasePage::DecryptPassword(const std::string& scrambled)
{
    CDecryptedString plain;
    plain.SetEncryptedText(scrambled.c_str());
    return plain;
}
