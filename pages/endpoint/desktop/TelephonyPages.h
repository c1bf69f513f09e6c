// The ISDN telephony pages of the desktop models: the line and SPID numbers (sharing the
// sheet's line count), dialing and switch type. The MSN and sub-addressing pages are only
// their tables over CIsdnDesktopPage.
#pragma once

#include "pages/endpoint/base/EndpointPageBases.h"

class CComboBox;

// Which units a telephony page serves: those whose board has an ISDN interface or whose
// ISDN is on (Line); for SPIDs also a switch that uses them and lines in use (Spid).
enum class IsdnRule : uint8_t { Line, Spid };
// Every selected unit has its RPXHWGeneral and RPXHWISDNGeneral records and meets the rule
// (the records paired by the unit, never by their order).
bool IsIsdnRuleMet(const SelectionInfo* selection, IsdnRule rule);

// A desktop page that serves only units with ISDN.
class CIsdnDesktopPage : public CBaseDesktopPage {
public:
    using CBaseDesktopPage::CBaseDesktopPage;
    BOOL IsApplicable(const SelectionInfo* selection) override;
    virtual IsdnRule Rule() const { return IsdnRule::Line; }
};

// A count list and six number edits, of which the first count are editable.
class CBaseTelephonyNumbersPage : public CIsdnDesktopPage {
public:
    using CIsdnDesktopPage::CIsdnDesktopPage;
    static constexpr uint32_t T_COUNT = 0x1;

    // The sheet's line count changed on the Phone Numbers page.
    virtual void OnLineCountChanged() = 0;
    virtual int32_t GetFirstNumberEditId() const = 0;
    virtual int32_t GetLastNumberEditId() const = 0;
    virtual int32_t GetCountComboId() const = 0;
    int32_t GetNumberEditCount() const { return GetLastNumberEditId() - GetFirstNumberEditId() + 1; }

    void ApplyControlKinds() override;
    // The first count edits editable (a count list showing no number: none).
    void EnableNumberEdits();
    // The list offers first, first + step ... up to last with current selected, else "N/A";
    // FALSE when it already did and nothing changed.
    BOOL FillCountCombo(CComboBox* combo, int32_t first, int32_t last, int32_t step, int32_t current);

protected:
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    // The user chose another count.
    virtual void OnCountChosen(int64_t count) { (void)count; }

    int32_t m_countIndex = -1;
    bool m_countEnabled = false;
};

// "Phone Numbers": how many ISDN lines a unit uses and their numbers. It owns the sheet's
// line count, which the SPID page of the same sheet follows.
class CTelephonyPhoneNumbersPage : public CBaseTelephonyNumbersPage {
public:
    CTelephonyPhoneNumbersPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    void OnLineCountChanged() override {}
    int32_t GetFirstNumberEditId() const override;
    int32_t GetLastNumberEditId() const override;
    int32_t GetCountComboId() const override;
    void OnSheetFilled() override;
    void OnOK() override;

    // The lines chosen, or MERGE_UNSET / MERGE_MIXED when the list shows no number.
    int32_t GetSharedLineCount() const { return m_sharedCount; }
    // Stores the count; the sheet's SPID page follows it (a user's choice refills its list,
    // a load reloads it unless the user changed it).
    void SetSharedLineCount(int32_t count, bool chosen);

protected:
    void OnLoad() override;
    void OnCountChosen(int64_t count) override;

private:
    int32_t m_sharedCount = MERGE_UNSET;
    uint8_t m_countGroup = 1;
};

// "SPID Numbers": how many SPIDs a unit registers and the SPIDs.
class CTelephonySPIDNumbersPage : public CBaseTelephonyNumbersPage {
public:
    CTelephonySPIDNumbersPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    IsdnRule Rule() const override { return IsdnRule::Spid; }
    void OnLineCountChanged() override;
    int32_t GetFirstNumberEditId() const override;
    int32_t GetLastNumberEditId() const override;
    int32_t GetCountComboId() const override;
    void OnOK() override;

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;

private:
    // The count of the sheet's Phone Numbers page; MERGE_UNSET when it has none.
    int32_t SharedLineCount() const;
};

// "Dialing": the unit's country and dialing prefixes; a new country also sets the
// country's switch type.
class CTelephonyDialingPage : public CIsdnDesktopPage {
public:
    CTelephonyDialingPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_COUNTRY = 0x1, T_AREA = 0x2, T_EXTERNAL = 0x4, T_INTERNATIONAL = 0x8, T_LONG = 0x10 };

    BOOL OnInitDialog() override;
    void OnOK() override;

protected:
    void OnLoad() override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    bool m_noticeShown = false;
};

// "Switch Type": the unit's location, its ISDN switch type and restricted 56K access.
class CTelephonySwitchTypePage : public CIsdnDesktopPage {
public:
    CTelephonySwitchTypePage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_SWITCH = 0x1, T_56K = 0x2 };

    BOOL OnInitDialog() override;

protected:
    void OnLoad() override;

private:
    uint8_t m_56kGroup = 1;
};
