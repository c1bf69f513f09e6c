/*
 * Shows the dialing rules of one location in a grid and converts between their stored form and the
 * cell text. LoadRules picks the location's rows from RoutingData and appends each through
 * AddRuleRow, which turns the country code into a drop-down line and the cost into plain digits;
 * CountryCodeFromChoice and ParseCost go the other way. One grid object serves either a control of
 * a dialog, through SubclassRulesGrid, or a pop-up of its own, through ShowPopup. The grid owns
 * the pop-up, which in turn refers back to the grid, so ClosePopup has to detach and destroy in a
 * fixed order.
 */
#include "pages/lcr/DialingRulesGrid.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "res/DialogTemplate.h"
#include "res/StringTable.h"
#include "sheet/CountryList.h"
#include "ui/Dialog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <vector>

namespace {

using R = tables::RoutingData;

constexpr const char* kDialChars = "0123456789*#";
constexpr const char* kCostChars = ".0123456789";
constexpr int32_t kCodeChars = 16;

// Changes A to Z only; other bytes, accented letters included, stay as they are.
std::string Lower(std::string text)
{
    for (char& c : text)
        if (c >= 'A' && c <= 'Z')
            c = char(c + 32);
    return text;
}

// The pop-up's window: the rules grid and nothing else, filling it.
const DialogTemplate kPopupTemplate{0,
                                    "",
                                    0,
                                    0,
                                    {{CDialingRulesGrid::kGridId, CtrlKind::Grid, "", CS_TABSTOP, {}}},
                                    layout::Column({layout::Ctl(CDialingRulesGrid::kGridId).Stretch()})};

class CRulesPopup : public CDialog {
public:
    CRulesPopup(CDialingRulesGrid& grid, BOOL readOnly) : CDialog(&kPopupTemplate), m_grid(grid), m_readOnly(readOnly)
    {
    }

    BOOL OnInitDialog() override
    {
        // Attaches the caller's grid object to the control of this window; everything after it
        // needs that window.
        m_grid.SubclassRulesGrid(this);
        m_grid.SetReadOnly(m_readOnly);
        CDialog::OnInitDialog();
        GotoDlgCtrl(&m_grid);
        // FALSE because the focus has already been placed on the grid.
        return FALSE;
    }
    // Whatever else the user turns to, a click on the page included, ends it; the call
    // destroys this object and is the last thing done here.
    void OnActivate(BOOL active) override
    {
        if (!active)
            m_grid.ClosePopup();
    }
    void OnCancel() override { m_grid.ClosePopup(); }
    // Left empty so that the default OK action does not end the pop-up.
    void OnOK() override {}

private:
    CDialingRulesGrid& m_grid;
    BOOL m_readOnly;
};

} // namespace

CDialingRulesGrid::CDialingRulesGrid() = default;

// The pop-up holds a reference to this grid, so it has to be gone before the grid is.
CDialingRulesGrid::~CDialingRulesGrid()
{
    ClosePopup();
}

BOOL CDialingRulesGrid::ShowPopup(CWnd& anchor, BOOL readOnly)
{
    // One grid object can be attached to one window at a time, so an earlier pop-up is released
    // first.
    ClosePopup();
    auto popup = std::make_unique<CRulesPopup>(*this, readOnly);
    if (!popup->CreatePopup(anchor)) {
        // A failed creation may already have attached the grid in OnInitDialog. m_popup is set
        // only after success, so ClosePopup would not undo this.
        UnsubclassWindow();
        return FALSE;
    }
    m_popup = std::move(popup);
    return TRUE;
}

void CDialingRulesGrid::ClosePopup()
{
    if (!m_popup)
        return;
    // The pointer is moved out before anything is destroyed. Destroying the window can deactivate
    // it, and OnActivate then calls ClosePopup again; that inner call finds m_popup empty and
    // returns. The dialog object itself is deleted when this local goes out of scope.
    std::unique_ptr<CDialog> popup = std::move(m_popup);
    UnsubclassWindow();
    popup->DestroyWindow();
}

void CDialingRulesGrid::SubclassRulesGrid(CDialog* parent)
{
    SubclassDlgItem(kGridId, parent);
    SetupColumns();
}

void CDialingRulesGrid::SetupColumns()
{
    SetColCount(COL_COUNT);
    // Row 0 holds the headings; rules start at kFirstRuleRow.
    SetValueRange(0, COL_COUNTRY, "Country");
    SetValueRange(0, COL_AREA, "Area");
    SetValueRange(0, COL_PROVIDER, "Provider");
    SetValueRange(0, COL_COST, "Cost");
    SetHeaderBand(COL_COUNTRY, COL_AREA, "Destination");
    SetColWidth(COL_COUNTRY, 200);
    // Registered before the column styles below name this control by its id.
    RegisterControl(IDS_CTRL_FILTEREDIT_PAGE, std::make_unique<CGXFilterEditControl>(this, IDS_CTRL_FILTEREDIT_PAGE));
    SetColStyle(COL_COUNTRY, CGXStyle().SetControl(GRID_CTRL_DROPDOWNLIST).SetChoiceList(CountryChoiceList()));
    for (int32_t col : {COL_AREA, COL_PROVIDER})
        SetColStyle(col, CGXStyle()
                             .SetControl(IDS_CTRL_FILTEREDIT_PAGE)
                             .SetUserAttribute(IDS_UA_ALLOWED_CHARS, kDialChars)
                             .SetMaxLength(kCodeChars));
    SetColStyle(COL_COST,
                CGXStyle().SetControl(IDS_CTRL_FILTEREDIT_PAGE).SetUserAttribute(IDS_UA_ALLOWED_CHARS, kCostChars));
}

const std::string& CDialingRulesGrid::CountryChoiceList()
{
    // Built on first use and shared by all grids from then on. The line for any country stays on
    // top because it is added after the sorting.
    static const std::string list = [] {
        std::vector<std::string> lines;
        for (const CountryEntry& c : CountryList())
            if (c.id != 800 && c.name[0])
                lines.push_back(std::string(c.name) + " (" + std::to_string(c.id) + ")");
        std::stable_sort(lines.begin(), lines.end(),
                         [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
        std::string text = LoadResString(IDS_LCR_ANY_COUNTRY) + "\n";
        for (const std::string& line : lines)
            text += line + "\n";
        return text;
    }();
    return list;
}

// Takes what stands between the last pair of brackets, so brackets within a country's name do no
// harm. For "France (33)" the text has 11 characters and the bracket is at 7, so 11 - 7 - 2 = 2
// characters are taken from 8 on: "33". Text of another form gives an empty code.
std::string CDialingRulesGrid::CountryCodeFromChoice(const std::string& text)
{
    if (text == LoadResString(IDS_LCR_ANY_COUNTRY))
        return "*";
    if (text.empty() || text.back() != ')')
        return {};
    const size_t open = text.rfind('(');
    return open == std::string::npos ? std::string() : text.substr(open + 1, text.size() - open - 2);
}

// Searches the choice list by converting each line back, so both directions keep to one format. A
// code that is not listed gives an empty text and thus a blank cell.
std::string CDialingRulesGrid::ChoiceFromCountryCode(const std::string& code)
{
    if (code == "*")
        return LoadResString(IDS_LCR_ANY_COUNTRY);
    std::istringstream lines(CountryChoiceList());
    for (std::string line; std::getline(lines, line);)
        if (!code.empty() && CountryCodeFromChoice(line) == code)
            return line;
    return {};
}

std::string CDialingRulesGrid::FormatCost(double cost)
{
    char text[64];
    // Infinity and NaN have no digits to lay out; they are shown as a word, which ParseCost
    // refuses.
    if (!std::isfinite(cost)) {
        std::snprintf(text, sizeof text, "%g", cost);
        return text;
    }
    // Thirteen significant digits, always written out in full: an exponent ("1e+20") is
    // not a cost the grid takes back.
    std::snprintf(text, sizeof text, "%.12e", cost);
    const char* at = text;
    std::string sign;
    if (*at == '-') {
        sign = "-";
        ++at;
    }
    std::string digits;
    for (; *at && *at != 'e'; ++at)
        if (*at != '.')
            digits += *at;
    const int exponent = *at == 'e' ? std::atoi(at + 1) : 0;
    // One digit always stays, so a cost of 0 comes out as "0".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    // The three cases, by example: 0.05 has digits "5" and exponent -2, so whole is -1 and one
    // zero goes after the point. 1500 has "15" and whole 4, so two zeros are appended. 12.5 has
    // "125" and whole 2, so the point goes after the second digit.
    const int whole = exponent + 1; // digits before the point
    if (whole <= 0)
        return sign + "0." + std::string(size_t(-whole), '0') + digits;
    if (size_t(whole) >= digits.size())
        return sign + digits + std::string(size_t(whole) - digits.size(), '0');
    return sign + digits.substr(0, size_t(whole)) + "." + digits.substr(size_t(whole));
}

// Accepts digits with at most one point, so ".5" and "5." pass while ".", "-1" and "1e3" do not.
// On failure *cost keeps its value; a null cost just checks the text.
bool CDialingRulesGrid::ParseCost(const std::string& text, double* cost)
{
    // atof would take "1.2.3" as 1.2 and an empty text as 0.
    size_t digits = 0, points = 0;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            ++digits;
        else if (c == '.')
            ++points;
        else
            return false;
    }
    if (digits == 0 || points > 1)
        return false;
    // The rule keeps a double: a cost beyond its largest would be stored as infinity.
    const double value = std::strtod(text.c_str(), nullptr);
    if (!std::isfinite(value))
        return false;
    if (cost)
        *cost = value;
    return true;
}

// Appends below the last row and makes the new row current, with the cell in focusColumn.
void CDialingRulesGrid::AddRuleRow(const std::string& countryCode, const std::string& areaCode,
                                   const std::string& provider, double cost, int32_t focusColumn)
{
    const int32_t row = GetRowCount() + 1;
    InsertRows(row);
    SetValueRange(row, COL_COUNTRY, ChoiceFromCountryCode(countryCode));
    SetValueRange(row, COL_AREA, areaCode);
    SetValueRange(row, COL_PROVIDER, provider);
    SetValueRange(row, COL_COST, FormatCost(cost));
    SetCurrentCell(row, focusColumn);
}

BOOL CDialingRulesGrid::RemoveRuleRow(int32_t row)
{
    if (row < kFirstRuleRow || row > GetRowCount() || !RemoveRows(row, row))
        return FALSE;
    SetFocus();
    // The row that moved up becomes current, or the new last one: of three rows, removing 2
    // selects the former third, and removing 3 selects row 2.
    if (GetRowCount() > 0)
        SetCurrentCell(std::min(row, GetRowCount()), COL_COUNTRY);
    return TRUE;
}

// Replaces the grid's content and leaves it read-only, so a caller that allows editing has to lift
// that afterwards. Drawing is locked from the clearing to the last row.
void CDialingRulesGrid::LoadRules(CKernelData* server, int32_t locationId)
{
    EnableWindow(TRUE);
    SetReadOnly(TRUE);
    LockUpdate(TRUE);
    if (GetRowCount() > 0)
        RemoveRows(kFirstRuleRow, GetRowCount());
    SetCurrentCell(0, 0);
    const CBaseData* rules = server ? server->GetTable(R::kId) : nullptr;
    const RecordField id(rules, R::RoutingLocationUniqueID);
    const RecordField country(rules, R::CountryCode), area(rules, R::AreaCode), provider(rules, R::ProviderNumber);
    const DoubleField<R> cost(rules, R::Cost);
    // This test guards the loop, which dereferences rules; that pointer is null without a server.
    if (id.ok())
        for (uint32_t r = 0; r < rules->GetRowCount(); ++r) {
            const uint8_t* row = rules->GetRow(r);
            if (id.Get(row) == locationId)
                AddRuleRow(country.Get(row), area.Get(row), provider.Get(row), cost.Get(row), COL_COUNTRY);
        }
    LockUpdate(FALSE);
}

// Country and area alone make a duplicate; provider and cost are not compared. Only rows below the
// given one are searched, so calling it for each row in turn finds every clash without matching a
// row to itself. Returns -1 if there is none.
int32_t CDialingRulesGrid::FindDuplicateRule(int32_t row) const
{
    const std::string country = GetRuleCountryCode(row), area = GetRuleAreaCode(row);
    for (int32_t r = row + 1; r <= GetRowCount(); ++r)
        if (GetRuleCountryCode(r) == country && GetRuleAreaCode(r) == area)
            return r;
    return -1;
}

// The callback is optional, and changes outside the four rule columns do not reach it.
void CDialingRulesGrid::OnModifyCell(int32_t, int32_t col)
{
    if (col >= COL_COUNTRY && col <= COL_COST && m_onRuleModified)
        m_onRuleModified();
}
