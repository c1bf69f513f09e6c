// The pages of the HD clients (the Corsa room endpoint and the Kivo HD software client)
// kept in their CorsaProperties record: the general options of the client's user
// interface, and its connection to the encryption server (Vaultis).
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

// "General Options": full screen, tool tips, passwords of the advanced tabs and of the
// HTTP server (the Corsa's only), the language among those every selected client offers,
// and the directory look-ups.
class CHDGeneralOptions : public CBaseBrisaPage {
public:
    CHDGeneralOptions();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t {
        T_FULL_SCREEN = 0x1,
        T_TOOL_TIPS = 0x2,
        T_PROTECT_TABS = 0x4,
        T_TABS_PASSWORD = 0x8,
        T_HTTP_SERVER = 0x10,
        T_HTTP_PASSWORD = 0x20,
        T_LANGUAGE = 0x40,
        T_MAX_ENTRIES = 0x80,
        T_MIN_CHARS = 0x100,
    };

    BOOL OnInitDialog() override;
    // A client's machine is known by its RPXHWGeneral record, as every desktop model's: a
    // set-top unit's record, which no client has, would report each one as without
    // hardware once the sheet is applied.
    void LoadData() override { LoadDeviceData(tables::RPXHWGeneral::kId); }
    // The clients run no unit software that a version could gate.
    BOOL CheckVersion(const SelectionInfo* selection) override
    {
        (void)selection;
        return TRUE;
    }
    BOOL AlwaysRecheck() const override { return TRUE; }
    void ApplyControlKinds() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override;

private:
    bool m_hasRecords = false;
    uint8_t m_clientGroupShown = 1;
};

// "Vaultis": the Kivo HD client's connection to its encryption server, offered only for
// clients that have the component.
class CHDVaultisPage : public CNodePropertyPage {
public:
    CHDVaultisPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_USER = 0x1, T_SERVER = 0x2, T_PASSWORD = 0x4, T_USE = 0x8, T_WORKGROUP = 0x10 };

    BOOL IsApplicable(const SelectionInfo* selection) override;

protected:
    void OnValidate(CDataExchange* pDX) override;
};
