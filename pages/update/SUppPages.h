// The update pages of a node's sheet (category "Software Update"): the AppUpgrade record
// of each selected node, shown and edited over the selection. The version page governs
// the other four: they are enabled only once a version is chosen, and when the
// administrator chooses a new version and takes its default parameters, the pages
// already shown refill from the node type's template record (hint 100) and mark what the
// template changes, so that Apply writes it with the new required version.
//
// What the pages share (the version chosen, the template taken) lives in one SUPageState
// per sheet, held by the sheet's version page: two sheets open at once keep their own.
//
// A page first shown after the choice shows the template's values too, and marks those
// that differ, so that Apply writes what the administrator sees on every page alike;
// only a load that the kernel's own change causes starts again from clean marks.
#pragma once

#include "document/DocHint.h"
#include "sheet/NodePropertyPage.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class CBaseData;

// The pages' own hint: the version page chose a version; the shown pages refill.
inline constexpr DocHintCode HINT_SU_REFILL = DocHintCode(100);

// The version chosen on the version page (a whole ApplicationVersions row) and the
// template record taken with it (a whole AppUpgrade row), each with whether it is held.
class SUPageState {
public:
    bool HasVersion() const { return m_hasVersion; }
    bool HasTemplate() const { return m_hasTemplate; }
    // The row copied out; false (row untouched) when none is held.
    bool GetVersion(std::vector<uint8_t>& row) const;
    bool GetTemplate(std::vector<uint8_t>& row) const;
    const uint8_t* Version() const { return m_hasVersion ? m_version.data() : nullptr; }
    const uint8_t* Template() const { return m_hasTemplate ? m_template.data() : nullptr; }
    // A null row: none.
    void SetVersion(const uint8_t* row, uint32_t length);
    void SetTemplate(const uint8_t* row, uint32_t length);
    void Clear()
    {
        SetVersion(nullptr, 0);
        SetTemplate(nullptr, 0);
    }

private:
    std::vector<uint8_t> m_version;
    std::vector<uint8_t> m_template;
    bool m_hasVersion = false;
    bool m_hasTemplate = false;
};

// One current version as the version page lists it.
struct SUVersion {
    int32_t versionId = 0;
    int32_t rpx = 0;
    int32_t app = 0;
    std::string text = "Unknown Version";
};

class SUppBasePage : public CNodePropertyPage {
public:
    using CNodePropertyPage::CNodePropertyPage;

    // The node load, table 7 watched, FillControls; the load ends with clean marks.
    void LoadData() override;
    // Hint 100 refills the page and keeps its marks.
    void OnKernelUpdate(const DocHint& hint) override;
    // The touched fields into the copies of the selected nodes' AppUpgrade records.
    void OnOK() override;

    // The sheet's shared state: its version page's (a page without one keeps its own).
    SUPageState& State();
    // The selected nodes' AppUpgrade records, none while no version is chosen.
    void GetUpgradeRecords(std::vector<uint8_t*>& out, bool evenWithoutVersion = false);
    // The cached ApplicationVersions row of that id; null when none.
    const uint8_t* FindVersionRow(int32_t versionId) const;

    // A password's scrambled form (a random cipher); false when it does not fit the field.
    static bool EncryptPassword(const std::string& plain, std::string& scrambled, size_t fieldSize);
    // The plain form; empty when it cannot be unscrambled.
    static std::string DecryptPassword(const std::string& scrambled);

protected:
    // The page's touched fields into one record copy of the update set.
    virtual void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) = 0;
    // Loads the controls from the records and the state; false when the load ended early.
    virtual bool FillControls() = 0;

    void MarkTouched(int bit);
    bool IsTouched(int bit) const { return (m_nModifiedGroups & (1u << bit)) != 0; }
    // Takes value into text and marks the bit when they differ.
    void SetTextIfDifferent(std::string& text, const std::string& value, int bit);
    void SetIntIfDifferent(int32_t& value, int32_t newValue, int bit);
    // A text field from an edit, under its bit; a merge marker is never written.
    void WriteText(int bit, int32_t control, CBaseData& table, uint8_t* copy, const AnyField& field, bool& changed);
    // A password field, stored scrambled, when the edit's text differs from its plain form.
    void WriteScrambledText(int bit, int32_t control, CBaseData& table, uint8_t* copy, const AnyField& field,
                            bool& changed);

    SUPageState m_state;

private:
    bool m_passwordTooLong = false;
};

class SUpp1VersionPage : public SUppBasePage {
public:
    SUpp1VersionPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    void OnKernelUpdate(const DocHint& hint) override;
    const std::map<int32_t, SUVersion>& GetCurrentVersions() const { return m_current; }

protected:
    bool FillControls() override;
    void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void OnVersionChosen();
    bool ShowRefusal(uint32_t stringId);

    std::map<int32_t, SUVersion> m_current;
};

class SUpp2ImpPage : public SUppBasePage {
public:
    SUpp2ImpPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    bool FillControls() override;
    void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    void OnValidate(CDataExchange* pDX) override;
};

class SUpp3FtpPage : public SUppBasePage {
public:
    SUpp3FtpPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    bool FillControls() override;
    void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
};

class SUpp4ParamsPage : public SUppBasePage {
public:
    SUpp4ParamsPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

    BOOL OnInitDialog() override;

protected:
    bool FillControls() override;
    void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void EnableQuestion(bool records);
};

class SUpp5RunPage : public SUppBasePage {
public:
    SUpp5RunPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    bool FillControls() override;
    void WriteRecord(CBaseData& table, uint8_t* copy, bool& changed) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;

private:
    void ShowPickersNoValue();
    void ShowPickerValues();
    void EnablePickers(bool enable);
};
