// "Firewall": the UDP port range of an endpoint's media and the TCP port range of its
// H.245 channels, for every family of the maker's endpoints (desktop, Kivo, Corsa, Kivo HD,
// Brisa, Zephra). Each range holds at least kMinimumPorts ports.
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

class CFirewallPage : public CBaseTARNSystemsPage {
public:
    CFirewallPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_RTP_LOW = 0x1, T_RTP_HIGH = 0x2, T_H245_LOW = 0x4, T_H245_HIGH = 0x8, T_SAME = 0x10 };
    static constexpr int32_t kLowestPort = 1024, kHighestPort = 65535, kMinimumPorts = 6;

    BOOL OnInitDialog() override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;

private:
    // The range a check works on: the typed port where it was touched, else the narrowest
    // the selected units share (the largest lowest port, the smallest highest one).
    bool RangeHolds(const AnyField& lowField, const AnyField& highField, int32_t lowEdit, int32_t highEdit,
                    uint32_t lowBit, uint32_t highBit);

    CBrisaControlApplicability m_applicability;
    uint8_t m_sameShown = 1, m_h245Shown = 1;
};
