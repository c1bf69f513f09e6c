/*
 * Keeps a combo box's earlier entries in the profile, for free text or for an IP address in a
 * masked edit. Init attaches the controls, then loads the stored entries into the list; a null
 * section leaves the history off. m_bFreeText decides whether text goes through the window or
 * through m_edit. AddToHistory updates the profile and m_history, but adds nothing to the
 * drop-down list.
 */
#include "ui/KQIPCombo.h"

#include "infra/Trace.h"
#include "ui/AppProfile.h"

namespace {

const char kCount[] = "List Count";
// A damaged count in the profile must not make us read forever.
constexpr uint32_t kMaxStoredEntries = 1000;

std::string EntryName(uint32_t n)
{
    return "Address " + std::to_string(n);
}

} // namespace

std::vector<std::string> CKQIPCombo::ReadStoredHistory() const
{
    std::vector<std::string> stored;
    if (m_section.empty())
        return stored;
    uint32_t count = GetProfileInt(m_section, kCount, 0);
    if (count > kMaxStoredEntries) {
        dbg_Message(DBG_CORVANE, 2, "History \"%s\": count %u cut to %u\n", m_section.c_str(), count, kMaxStoredEntries);
        count = kMaxStoredEntries;
    }
    // A count larger than the entries present (a damaged profile) ends at the gap.
    for (uint32_t n = 0; n < count; ++n) {
        std::string entry;
        if (!ReadProfileString(m_section, EntryName(n), entry))
            break;
        stored.push_back(entry);
    }
    return stored;
}

BOOL CKQIPCombo::Init(int32_t id, CWnd* parent, BOOL freeText, const char* section)
{
    m_bFreeText = freeText;
    if (!SubclassDlgItem(id, parent))
        return FALSE;
    // The masked edit works on the combo's own edit state, so the combo is attached first.
    if (!m_bFreeText && !m_edit.AttachEdit(GetEditState()))
        return FALSE;
    m_history.clear();
    if (!section)
        return TRUE;
    m_section = section;
    for (const std::string& entry : ReadStoredHistory()) {
        if (m_bFreeText) {
            AddString(entry);
        } else {
            // m_edit serves as a converter here: the list gets the masked text, while m_history
            // keeps the plain entry. A refused entry goes into neither, so their loading order
            // stays the same.
            if (!m_edit.SetAddress(entry))
                continue;
            AddString(m_edit.GetData());
        }
        m_history.push_back(entry);
    }
    // The loop leaves the last converted address in the edit; this removes it.
    if (!m_bFreeText)
        m_edit.ClearData();
    return TRUE;
}

BOOL CKQIPCombo::GetText(std::string& out) const
{
    if (m_bFreeText) {
        out = GetWindowText();
        return out.empty() ? FALSE : TRUE;
    }
    return m_edit.GetAddress(out);
}

BOOL CKQIPCombo::SetText(const std::string& text)
{
    if (m_bFreeText) {
        if (text.empty())
            return FALSE;
        SetWindowText(text);
        return TRUE;
    }
    return m_edit.SetAddress(text);
}

void CKQIPCombo::AddToHistory(const std::string& given)
{
    std::string text = given;
    if (text.empty()) {
        // An empty argument means the current text; the second test covers an empty address that
        // the edit accepts.
        if (!GetText(text) || text.empty())
            return;
    } else if (!m_bFreeText && !IsValidIPAddress(text, FALSE)) {
        return;
    }
    if (m_section.empty())
        return;
    // Duplicates are judged against what the profile holds now, so an entry added
    // earlier (by this combo or another window) is not stored twice.
    std::vector<std::string> stored = ReadStoredHistory();
    for (const std::string& e : stored)
        if (e == text)
            return;
    // A limit of 0 skips the trimming. With limit 3 and A, B, C stored, B and C move to entries 0
    // and 1, and the new text becomes entry 2 with count 3.
    if (m_nMaxHistory != 0 && stored.size() >= m_nMaxHistory) {
        for (uint32_t n = 1; n < m_nMaxHistory; ++n) {
            WriteProfileString(m_section, EntryName(n - 1), stored[n]);
            stored[n - 1] = stored[n];
        }
        stored.resize(m_nMaxHistory - 1);
    }
    const uint32_t n = static_cast<uint32_t>(stored.size());
    // The entry goes first, so a count never names an entry that was not written.
    if (!WriteProfileString(m_section, EntryName(n), text) || !WriteProfileInt(m_section, kCount, n + 1)) {
        dbg_Message(DBG_CORVANE, 1, "History \"%s\": could not write the profile\n", m_section.c_str());
        return;
    }
    stored.push_back(text);
    // Reached only when both writes succeeded, so a failed write leaves m_history unchanged.
    m_history = stored;
}

BOOL CKQIPCombo::OnChildNotify(int32_t code)
{
    if (code != CBN_SELENDOK && code != CBN_SELCHANGE)
        return FALSE;
    // List items hold masked text, so a choice goes through m_edit; in free-text mode nothing is
    // done here.
    if (!m_bFreeText) {
        const int32_t sel = GetCurSel();
        if (sel >= 0)
            m_edit.SetAddress(GetItemText(sel));
    }
    return TRUE;
}
