// The bases of the maker's endpoint pages.
//  CBaseTARNSystemsPage  a node page with a version gate and a login gate on the
//                        selection (cached per page class until the selection changes),
//                        a list of watched hardware tables, a map from controls to
//                        applicability kinds, the reload when a selected unit's hardware
//                        changes, and the sheet's missing-hardware warnings. Its own gate
//                        lets every version pass.
//  CBaseDesktopPage      the desktop models: hardware table RPXHWGeneral, software
//                        kDesktopMinimumVersion and later, four kinds that depend on the
//                        unit's board.
//  CBaseBrisaPage        the set-top and Zephra units: hardware table BrisaGeneral, build
//                        kBrisaMinimumBuild and later, two kinds that depend on the unit's ISDN.
// A page's table says the rest: the kind of a binding's controls (binding .Kind(KIND_...)),
// the versions it serves (the gate of MakeTablePage, else the base's), and the tables it
// shows, all watched. A derived page does its own filling in OnLoad (it runs inside the
// load, after the bindings were shown); the base then applies the control kinds.
#pragma once

#include "sheet/ControlApplicability.h"
#include "sheet/NodePropertyPage.h"

#include <map>

class CComboBox;

// The set-top rule: the default one, and every control disabled while a selected unit is
// in a conversation; the page reloads when that changes.
class CBrisaControlApplicability : public CDefaultControlApplicability {
public:
    BOOL EnableControl(CItemPropertyPage* page, CWnd* control, BOOL enable) override;
    void OnKernelUpdate(CItemPropertyPage* page, int hint, CKernelData* server) override;

private:
    bool m_reloadPending = false;
};
// None of the page's selected units has its BrisaGeneral record in a conversation.
bool NoSelectedUnitInCall(CItemPropertyPage* page);

class CBaseTARNSystemsPage : public CNodePropertyPage {
public:
    // The page also watches the hardware tables its bindings write.
    CBaseTARNSystemsPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    CBaseTARNSystemsPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings = {});

    BOOL IsApplicable(const SelectionInfo* selection) override;
    void OnKernelUpdate(const DocHint& hint) override;

    // The page class's gate (VersionGate), else the base's own (DefaultGate).
    virtual BOOL CheckVersion(const SelectionInfo* selection);
    virtual VersionGate DefaultGate() const { return VersionGate::Open(); }
    // Disables the controls whose kind the selection does not meet; none here. Run after
    // each load and each time a user's change made the bindings enable their controls.
    virtual void ApplyControlKinds() {}
    void OnEnablesApplied() override { ApplyControlKinds(); }
    // A selected unit's hardware id changed: the node page's own load.
    virtual void OnHardwareChanged() { CNodePropertyPage::LoadData(); }
    // TRUE: never answered from the applicability cache.
    virtual BOOL AlwaysRecheck() const { return FALSE; }

    // The node load with the selection's records of a hardware table, raising the
    // sheet's missing-hardware warnings; then the control kinds apply.
    void LoadDeviceData(int16_t tableId);
    BOOL IsVersionInRange(const SelectionInfo* selection, int32_t minimum, uint32_t maximum);
    BOOL IsVersionAtLeast(const SelectionInfo* selection, int32_t minimum, bool* noneReached = nullptr);
    // The smallest and largest AppVersion of the selection's TARN records (INT32_MAX and
    // 0 without records).
    void GetSelectionVersionRange(int32_t* lowest, int32_t* highest);

    // A hardware table whose updates concern the page (added once). The hardware tables
    // the bindings show are watched from the start.
    void WatchDeviceTable(int16_t tableId);
    const std::vector<int16_t>& GetDeviceTables() const { return m_deviceTables; }
    void SetControlKind(int32_t controlId, uint16_t kind) { m_controlKinds[controlId] = kind; }

    // Forgets every cached applicability answer.
    static void ClearApplicabilityCache();

protected:
    // Disables each registered control whose kind's condition fails (and every one on a
    // page that is not editable); never enables.
    void ApplyKinds(bool (*meets)(CBaseTARNSystemsPage& page, uint16_t kind));

    std::vector<int16_t> m_deviceTables;
    std::map<int32_t, uint16_t> m_controlKinds;
    bool m_hardwareChanged = false;

private:
    // The bindings' hardware tables watched, their kinds registered for their controls.
    void TakeBindings();
};

// The first software version of the desktop models the console configures.
constexpr int32_t kDesktopMinimumVersion = 45000;
// The first build of the set-top units the console configures.
constexpr int32_t kBrisaMinimumBuild = 100;

class CBaseDesktopPage : public CBaseTARNSystemsPage {
public:
    // The page also watches the hardware tables its bindings' kinds read.
    CBaseDesktopPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    CBaseDesktopPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    // Every unit's board has an ISDN interface; that and its lines are enabled; multicast
    // is installed (IsHardwareCapableSelection); the board is of HARDWARE_GROUP_BOARDS_5_8.
    enum Kind : uint16_t { KIND_TELEPHONY = 0, KIND_TELEPHONY_LINES = 1, KIND_MULTICAST = 2, KIND_GROUP2 = 3 };

    void LoadData() override { LoadDeviceData(tables::RPXHWGeneral::kId); }
    VersionGate DefaultGate() const override { return VersionGate::Range(kDesktopMinimumVersion, kNoVersionCeiling); }
    void ApplyControlKinds() override;

    bool HasTelephonyHardware();
    bool HasTelephonyHardwareAndLines();
    // MERGE_UNSET when a unit has no RPXHWGeneral record, else the merged hardware group
    // (HardwareGroup; MERGE_MIXED when the units' differ).
    int32_t GetSelectionHardwareGroup(const SelectionInfo* selection);
    void FillVideoCodecCombo(CComboBox* combo);
    void FillAudioCodecCombo(CComboBox* combo);
};

class CBaseBrisaPage : public CBaseTARNSystemsPage {
public:
    CBaseBrisaPage(int32_t templateId, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    CBaseBrisaPage(const DialogTemplate* tmpl, uint32_t helpId, std::span<const binding::Binding> bindings = {});
    enum Kind : uint16_t { KIND_BRI_NUMBERS = 0, KIND_ISDN = 1 };

    BOOL OnInitDialog() override;
    void LoadData() override { LoadDeviceData(tables::BrisaGeneral::kId); }
    VersionGate DefaultGate() const override { return VersionGate::MinimumBuild(m_minimumBuild); }
    void ApplyControlKinds() override;

    // The flag is 1 in the records of every selected unit (null: the sheet's selection).
    bool IsFlagSetForSelection(const AnyField& flag, const SelectionInfo* selection = nullptr);
    bool HasIsdn(const SelectionInfo* selection = nullptr);
    bool HasIsdnNumbers(const SelectionInfo* selection = nullptr);

protected:
    int32_t m_minimumBuild = kBrisaMinimumBuild;
    CBrisaControlApplicability m_applicability;
};

// Every selected unit has multicast installed; one missing record is allowed when a
// desktop-family template is selected. No records at all pass.
bool IsHardwareCapableSelection(const SelectionInfo* selection);
// The largest call bandwidth (Kbps) the selection's units can set up; -1 for none known.
int16_t GetSelectionMaxBandwidth(SelectionInfo* selection);
