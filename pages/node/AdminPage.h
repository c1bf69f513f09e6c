// The Administrator page: an administrator's level and password (the Admin record of the
// selected administrator nodes).
#pragma once

#include "sheet/NodePropertyPage.h"

class CAdminPage : public CNodePropertyPage {
public:
    CAdminPage();
    static const PageClass kClass;
    const PageClass* GetPageClass() const override { return &kClass; }
    enum Touched : uint32_t { T_LEVEL = 0x01, T_PASSWORD = 0x02 };

    // A user below change rights may still open his own node, to change his password.
    BOOL IsApplicable(const SelectionInfo* selection) override;
    void LoadData() override;
    // The Admin records are keyed by the administrator's name, the node's Number.
    void GetBoundRecords(int16_t tableId, std::vector<uint8_t*>& out) override;

    bool IsSelf() const { return m_self; }
    uint8_t GetRealLevel() const { return m_realLevel; }

protected:
    void OnLoad() override;
    void OnValidate(CDataExchange* pDX) override;

private:
    void ApplyRights();

    bool m_self = false;      // the logged-in administrator's own node is selected
    uint8_t m_realLevel = 0;  // his level before this page raised it for his own node
    size_t m_records = 0;     // Admin records shown
};
