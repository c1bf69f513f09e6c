// The set-top units' pages that are classes of their own (they also serve the Zephra):
// the LAN, H.323 and QoS pages of the network category, and the base of the ISDN pages,
// which are offered only for units whose ISDN line carries numbers.
#pragma once

#include "pages/endpoint/base/BaseQOSPage.h"
#include "pages/endpoint/base/EndpointPageBases.h"

class CDataSet;

// "LAN": the unit's address configuration. The addresses are checked in the order of the
// page, then each unit's address, mask and gateway together; the sheet warns that online
// units restart once anything changed.
class CBrisaLANPage : public CBaseBrisaPage {
public:
    CBrisaLANPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_DHCP = 0x01,
        T_ADDRESS = 0x02,
        T_MASK = 0x04,
        T_GATEWAY = 0x08,
        T_DOMAIN = 0x10,
        T_DNS = 0x20,
        T_WINS = 0x40,
    };

    void ApplyControlKinds() override;
    void OnOK() override;

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    void OnValidate(CDataExchange* pDX) override;

private:
    // The local address is typed for one item only.
    void ApplySingleItemRule();
    bool IsEditable(int32_t id);
    std::string AddressText(int32_t id);
};

// "H323": gatekeeper, NAT address, lip synchronisation and adaptive bandwidth.
class CBrisaH323Page : public CBaseBrisaPage {
public:
    CBrisaH323Page();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_GATEKEEPER = 0x01,
        T_LIP_SYNC = 0x02,
        T_BUFFERING = 0x08,
        T_NAT = 0x10,
        T_ADAPTIVE = 0x20,
    };

    void ApplyControlKinds() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

// "QoS" of the set-top units: the QoS base over their BrisaUser record, with the type
// stored, locked while a unit is in a call.
class CBrisaQoSPage : public CBaseQOSPage {
public:
    CBrisaQoSPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;
    BOOL CheckVersion(const SelectionInfo* selection) override;
    int16_t GetQosTableId() const override { return tables::BrisaUser::kId; }
    AnyField GetPriorityField(Stream stream) const override;
    void MergePriorityType(int32_t* merged, const uint8_t* record) override;
    bool SavePriorityType(CBaseData& table, uint8_t* copy) override;

private:
    CBrisaControlApplicability m_applicability;
};

// The ISDN pages: offered only while every selected unit supports ISDN and is not set to
// the LAN alone (HasIsdnNumbers).
class CBrisaIsdnPage : public CBaseBrisaPage {
public:
    CBrisaIsdnPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings);
    BOOL IsApplicable(const SelectionInfo* selection) override;
};

// "SPID Numbers": usable only while the line's switch type uses SPIDs.
class CBrisaSPIDNumbersPage : public CBrisaIsdnPage {
public:
    CBrisaSPIDNumbersPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    void ApplyControlKinds() override;
};

// The switch types whose lines use SPIDs.
bool IsSpidSwitchType(int32_t code);
// Whether the page's write-back changed the update set's rows of these tables.
bool ChangedTables(const CDataSet& before, const CDataSet& after, std::initializer_list<int16_t> tables);
