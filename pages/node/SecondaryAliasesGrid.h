// The grid of a node's additional aliases: one row per alias, its text in column 1 and
// the display text of its type in column 2. The types it offers are a table its page
// supplies; the alias cell edits by the rules of its row's type (E.164 digits, a network
// address, or free text). Beside the rows the grid keeps, per row, the alias and type the
// row had when it was loaded, which the alias checks take as the row's previous value.
#pragma once

#include "ui/GridControls.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// One entry of a page's alias-type table; the table lives as long as the program.
struct AliasTypeDesc {
    int32_t code;
    char text[16];
};

// A row's alias as it was loaded: a row added in the page has "" and type 6 (none).
struct AliasData {
    std::string alias;
    int32_t type;
};

class CSecondaryAliasesGrid : public CGXGridWnd {
public:
    enum Col : int32_t { COL_ALIAS = 1, COL_TYPE = 2 };
    // What a type text outside the table maps to, and the loaded type of a new row.
    static constexpr int32_t kNoType = 6;
    static constexpr int32_t kE164 = 0, kNetworkAddress = 2;

    // Before the grid is initialised (a page's OnInitDialog, before its base's).
    void SetAliasTypes(int32_t count, const AliasTypeDesc* types, uint32_t headerId);
    // Columns, headers, the cell controls and the type column's choice list.
    void InitAliasGrid();

    // Appends a row of a type of the table (nothing for another type); a new row keeps
    // "" and type 6 as its loaded value.
    void AddAliasRow(const std::string& text, int32_t type, bool newRow);
    void ClearAliasRows();
    // Removes the row; the focus goes to the grid and the current cell stays on the row
    // number, or the row before when the last one went.
    BOOL DeleteAliasRow(int32_t row);

    // "" for a code outside the table; kNoType for a text outside it (exact compare).
    std::string TypeText(int32_t code) const;
    int32_t TypeCode(const std::string& text) const;
    bool HasType(int32_t code) const;

    int32_t GetTypeCount() const { return m_typeCount; }
    const AliasTypeDesc* GetTypes() const { return m_types; }
    uint32_t GetHeaderId() const { return m_headerId; }
    const std::vector<AliasData>& GetAliasData() const { return m_aliasData; }
    std::string GetAlias(int32_t row) const { return GetValueRowCol(row, COL_ALIAS); }
    std::string GetTypeText(int32_t row) const { return GetValueRowCol(row, COL_TYPE); }

    // Heard when the user changes a cell of either column.
    void SetOnAliasModified(std::function<void()> handler) { m_onModified = std::move(handler); }

protected:
    void OnModifyCell(int32_t row, int32_t col) override;

private:
    // The alias cell takes the style of the row's type; its text stays.
    void ApplyAliasStyle(int32_t row, int32_t type);

    int32_t m_typeCount = 0;
    const AliasTypeDesc* m_types = nullptr;
    uint32_t m_headerId = 0;
    std::vector<AliasData> m_aliasData;
    std::function<void()> m_onModified;
};
