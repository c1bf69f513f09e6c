// The pages of a server's root item: the base of the pages that edit the kernel's
// System record, and the system settings pages. Each page is its table of bindings plus
// the hooks its rules need beyond that table (SystemPageName.cpp). The connection page,
// which edits the console's own settings of a server, is KernelDataPage.h.
#pragma once

#include "sheet/ItemPropertyPage.h"
#include "pages/system/BandwidthUnits.h"

#include <functional>
#include <span>
#include <string>

class CAdminDoc;

class CMultiPropertySheet;

// What opens a per-server view ("LDAP Servers", "System Logging") for a selection. The
// links of the pages open their view through it; unless one is set, the console's command
// of that view runs (the command registry, document/CommandRegistry.h).
using ServerViewOpener = std::function<bool(CAdminDoc& doc, const char* view, const SelectionInfo& selection)>;
void SetServerViewOpener(ServerViewOpener opener);
// A page's link to a view: pending changes are asked about first; unless cancelled the
// view opens for the sheet's selection and the sheet closes.
void OpenLinkedServerView(CMultiPropertySheet* sheet, const char* view);

// A page over the System record (table 97) of the selection's one server, shown to an
// administrator above level 1; it reloads when the record changes and goes when the
// server disconnects.
class CBaseSystemPage : public CItemPropertyPage {
public:
    CBaseSystemPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    BOOL IsApplicable(const SelectionInfo* selection) override { return CheckSelectionAccess(selection); }
    void OnKernelUpdate(const DocHint& hint) override;
    // The first row of the server's System and HardwareInfo tables; null when none.
    uint8_t* GetSystemRecord() const;
    uint8_t* GetHardwareInfoRecord() const;
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;

protected:
    // A link to a view: pending changes are asked about first; unless cancelled the
    // view opens and the sheet closes.
    void OpenLinkedView(const char* view);
};

class CLDAPSettingsPage : public CBaseSystemPage {
public:
    CLDAPSettingsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

class CSystemInfoPage : public CBaseSystemPage {
public:
    CSystemInfoPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
};

class CSystemLoggingPage : public CBaseSystemPage {
public:
    CSystemLoggingPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

class CSystemBandwidthControlPage : public CBaseSystemPage {
public:
    static constexpr const char* kScaleSetting = "System Bandwidth Page\\ScaleBPS";

    CSystemBandwidthControlPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnOK() override;
    binding::UnitScale UnitOf(const binding::Binding& binding) const override;
    const CBandwidthUnits& Units() const { return m_units; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void SwitchUnit(CBandwidthUnits::Unit unit);
    CBandwidthUnits m_units;
    CBandwidthUnits::Unit m_savedUnit = CBandwidthUnits::Kbps; // the unit last exchanged
};
