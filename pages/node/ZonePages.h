// The pages of a zone, the neighbouring gatekeeper whose zone prefix routes calls to it:
// its settings (calls to and from it, their records, how its prefix is used, its
// location), its advanced options (the ALG proxy it is reached through, which a
// non-registered device shares, its place in the zone hierarchy) and its redundant
// gatekeepers' addresses.
#pragma once

#include "pages/node/SecondaryAliasesBasePage.h"
#include "sheet/NodePropertyPage.h"

#include <string>

// "Zone Settings": the zone's NeighboringGatekeepers record and its H323 record. The
// boxes are three-state over several zones; one left indeterminate keeps each zone's own
// value. Without an H323 record the page only shows.
class CZoneSettingsPage : public CNodePropertyPage {
public:
    // The boxes of the zone record share one bit: each writes only where its state
    // differs from a record, so those left alone write nothing.
    enum Touched : uint32_t { T_LOCATION = 0x01, T_DIAL_PREFIX = 0x02, T_ZONE_BOXES = 0x04 };

    CZoneSettingsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    void LoadData() override;

protected:
    void OnLoad() override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

// "Advanced": the ALG proxy a zone or a non-registered device is reached through
// ("(None)" stores -1), and for zones alone the hierarchy, the OVX flag and the
// location-request option.
class CZoneAdvanced : public CNodePropertyPage {
public:
    enum Touched : uint32_t { T_HIERARCHY = 0x02, T_ALG_PROXY = 0x04, T_LRQ = 0x08, T_OVX = 0x10 };

    CZoneAdvanced();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    void LoadData() override;
    bool AreZoneControlsShown() const { return m_zoneShown != 0; }

protected:
    void OnLoad() override;

private:
    // The proxies' entries, each with its UniqueID as the entry's data ("(None)" -1, the
    // entry of an id that names no node or of mixed ids writes nothing).
    void FillProxyCombo(int64_t merged);
    int64_t UniqueIdOf(const std::string& number) const;

    uint8_t m_zoneShown = 1;
};

// "Redundancy": the network addresses of the zone's redundant gatekeepers, kept as the
// zone's additional aliases of type 2 beside those of its Additional IDs page.
class CGKRedundancyPage : public CSecondaryAliasesBasePage {
public:
    CGKRedundancyPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    static const AliasTypeDesc kAliasTypes[1];

    BOOL OnInitDialog() override;
    BOOL GetPageTitle(std::string* title) override;
};
