// The grid of a routing location's dialing rules: one row per rule, with the destination
// (country and area code, under one "Destination" header), the provider number to dial
// and the cost per minute. It keeps no copy of the rules: it is their view, filled from
// the server's cached RoutingData or by its page, and read back cell by cell.
//
// A rule's country is a country id in decimal, or "*" for any country; the grid shows
// it as its choice text ("Any Country", or "Name (id)").
#pragma once

#include "ui/GridControls.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class CDialog;
class CKernelData;

class CDialingRulesGrid : public CGXGridWnd {
public:
    enum Col : int32_t { COL_COUNTRY = 1, COL_AREA, COL_PROVIDER, COL_COST, COL_COUNT = COL_COST };
    // The header lines stand outside the rows: the rules are rows 1 on.
    static constexpr int32_t kFirstRuleRow = 1;
    static constexpr int32_t kGridId = 3079;

    CDialingRulesGrid();
    ~CDialingRulesGrid() override;

    // The grid of control 3079 of the dialog, with its headers and cell controls.
    void SubclassRulesGrid(CDialog* parent);
    // The grid alone in a pop-up by the anchor (a link of a page), the size of the
    // anchor's page; it closes when the user turns to another window, and when asked
    // again. Fill it after with LoadRules. FALSE when it cannot be shown.
    BOOL ShowPopup(CWnd& anchor, BOOL readOnly);
    void ClosePopup();
    CDialog* GetPopup() const { return m_popup.get(); }
    // Headers, the country choice list and the filtered cells.
    void SetupColumns();

    // "Any Country", then every country but 800 as "Name (id)", sorted without regard to
    // case; one per line.
    static const std::string& CountryChoiceList();
    // "Any Country" gives "*"; "Name (id)" the id; anything else "".
    static std::string CountryCodeFromChoice(const std::string& text);
    // The choice of a country code; "" when the list has none.
    static std::string ChoiceFromCountryCode(const std::string& code);
    // A cost as the grid shows it: 13 significant digits in plain decimals, as ParseCost
    // takes them back.
    static std::string FormatCost(double cost);
    // A plain non-negative decimal: digits with at most one point and a digit at least,
    // within a double's finite range.
    static bool ParseCost(const std::string& text, double* cost);

    // Appends a rule; its cell (row, focusColumn) becomes current.
    void AddRuleRow(const std::string& countryCode, const std::string& areaCode, const std::string& provider,
                    double cost, int32_t focusColumn);
    // The current cell stays on the row number, or goes to the new last row.
    BOOL RemoveRuleRow(int32_t row);
    // The location's rules from the server's cache, in table order; none without one.
    void LoadRules(CKernelData* server, int32_t locationId);
    // The first row after row with the same country and area code (exact); -1 when none.
    int32_t FindDuplicateRule(int32_t row) const;

    int32_t GetRuleCount() const { return GetRowCount(); }
    std::string GetRuleCountryCode(int32_t row) const
    {
        return CountryCodeFromChoice(GetValueRowCol(row, COL_COUNTRY));
    }
    std::string GetRuleAreaCode(int32_t row) const { return GetValueRowCol(row, COL_AREA); }
    std::string GetRuleProvider(int32_t row) const { return GetValueRowCol(row, COL_PROVIDER); }
    std::string GetRuleCost(int32_t row) const { return GetValueRowCol(row, COL_COST); }

    // Heard when the user changes a rule's cell.
    void SetOnRuleModified(std::function<void()> handler) { m_onRuleModified = std::move(handler); }

protected:
    void OnModifyCell(int32_t row, int32_t col) override;

private:
    std::function<void()> m_onRuleModified;
    std::unique_ptr<CDialog> m_popup;
};
