// An address edit (CKQIPEdit) over a text field of the records a page shows, for the
// bridge's pages that keep an address beside their table of bindings: the edit shows the
// dotted address the records share, is empty when they differ, and writes the typed
// address only where the user touched it and it differs.
#pragma once

#include "kernel/tables/RecordFields.h"
#include "ui/KQIPEdit.h"

#include <cstdint>
#include <string>
#include <vector>

class CBaseData;
class CItemPropertyPage;

class CAddressField {
public:
    CAddressField(int32_t id, AnyField field, uint32_t touched) : m_id(id), m_field(field), m_touched(touched) {}

    // Takes over the page's edit (in OnInitDialog, before the page loads).
    void Attach(CItemPropertyPage& page);
    // Merges the field over the records and shows it (cleared when they differ).
    void Load(const CItemPropertyPage& page, const std::vector<uint8_t*>& records);
    // The address shown, when it is a valid one.
    bool Read(std::string* address) const;
    // Shows an address (the edit cleared for one that is not valid).
    void Show(const std::string& address);
    // The user may type into it: enabled, not read-only, and shown.
    bool IsUsable() const;
    // Writes the address into a record copy when the page's touched mask holds the edit's
    // bit and it differs; TRUE when the copy changed.
    bool Write(const CItemPropertyPage& page, CBaseData& table, uint8_t* copy) const;

    int32_t Id() const { return m_id; }
    uint32_t Touched() const { return m_touched; }
    // The text the records share; "N/A" when they differ, " N/A  " without records.
    const std::string& Merged() const { return m_merged; }

private:
    CKQIPEdit m_edit;
    int32_t m_id;
    AnyField m_field;
    uint32_t m_touched;
    std::string m_merged;
};
