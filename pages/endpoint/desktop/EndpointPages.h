// The configuration pages of the maker's endpoint models that are classes of their own:
// the video page of the desktop models (their data pages are only their tables).
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

// "Video" of the desktop models and Kivo: window, picture quality (a slider), format,
// display mode and the H.261 choice for ISDN.
class CConversationVideoPage : public CBaseDesktopPage {
public:
    CConversationVideoPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_ON_TOP = 0x1, T_QUALITY = 0x2, T_FORMAT = 0x4, T_DISPLAY = 0x8, T_VGA = 0x10, T_H261 = 0x20 };
    static constexpr int32_t kQualityMin = 1, kQualityMax = 31, kQualityTicks = 3;

    BOOL OnInitDialog() override;
    void ApplyControlKinds() override;
    void OnKernelUpdate(const DocHint& hint) override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    // CIF and QCIF only while every selected unit is in a call.
    bool CallRuleHolds();
    void ApplyCallRule();

    uint8_t m_windowGroup = 1, m_displayGroup = 1, m_attributesGroup = 1;
};
