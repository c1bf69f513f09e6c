// The least-cost routing pages of a server's root item: the dialing prefixes that tell an
// international or long-distance number from a local one, and the country and area code
// the system stands in. Both work on the selected server's cached tables.
#pragma once

#include "pages/lcr/PrefixesList.h"
#include "sheet/ItemPropertyPage.h"
#include "ui/FilterEdit.h"

#include <string>
#include <vector>

// A page of the root item over one of the server's tables: shown to an administrator above
// level 1, loaded again when a database message changes that table, gone when the server
// disconnects.
class CLCRSystemPage : public CItemPropertyPage {
public:
    CLCRSystemPage(int32_t templateId, uint32_t helpId, int16_t watchedTable);
    BOOL IsApplicable(const SelectionInfo* selection) override { return CheckSelectionAccess(selection); }
    void OnKernelUpdate(const DocHint& hint) override;

private:
    int16_t m_watchedTable;
};

// The international and long-distance prefixes (RoutingPrefixes), replaced as a whole on
// apply.
class CLCRPrefixesPage : public CLCRSystemPage {
public:
    static constexpr uint32_t T_PREFIXES = 0x1;
    static constexpr int32_t kInternational = 1;
    static constexpr int32_t kLongDistance = 2;

    CLCRPrefixesPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;
    void OnOK() override;
    CPrefixesLB& International() { return m_international; }
    CPrefixesLB& LongDistance() { return m_longDistance; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // Shows the message, opens the entry and fails the exchange.
    void FailOnEntry(CDataExchange* pDX, CPrefixesLB& list, int32_t entry, const std::string& message);
    CPrefixesLB m_international;
    CPrefixesLB m_longDistance;
};

// The country and area code of the system, read from the H.323 End Point template and
// written into every node that dials through least-cost routing.
class CLCRSysLocationPage : public CLCRSystemPage {
public:
    enum Touched : uint32_t { T_AREA = 0x1, T_COUNTRY = 0x2 };
    static constexpr int32_t kMaxAreaChars = 16;

    CLCRSysLocationPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    CFilterEdit m_areaCode;
    int32_t m_countryIndex = -1; // the country entry last chosen
};
