// The page base of a node's additional aliases (table 94 SecondaryAliases): the alias grid
// with Add and Delete, loaded for one node that is not a template, checked row by row and
// written back as the rows the user changed. A derived page names the alias types it
// manages (SetAliasTypes in its OnInitDialog, before the base's); the rows of other types
// belong to another page of the same node and are never touched, so two such pages of one
// sheet (a zone's Additional IDs and redundancy pages) apply together or alone.
#pragma once

#include "pages/node/SecondaryAliasesGrid.h"
#include "sheet/NodePropertyPage.h"

#include <string>
#include <vector>

class CSecondaryAliasesBasePage : public CNodePropertyPage {
public:
    enum Touched : uint32_t { T_ALIASES = 0x01 };

    explicit CSecondaryAliasesBasePage(uint32_t helpId);

    BOOL OnInitDialog() override;
    void LoadData() override;
    void OnKernelUpdate(const DocHint& hint) override;
    // The rows the user added or changed go to the sheet's insert set, those removed or
    // changed to its delete set; nothing when the page does not show one node.
    void OnOK() override;

    CSecondaryAliasesGrid& GetGrid() { return m_grid; }
    // The node the grid shows; empty when it shows none (several nodes, a template).
    const std::string& GetShownNode() const { return m_node; }

protected:
    void OnValidate(CDataExchange* pDX) override;
    BOOL OnPageNotify(int32_t id, int32_t code) override;
    void OnAdd();
    void OnDelete();
    // The node's NodeBase record: a new-item wizard's own copy, else the cached one.
    uint8_t* FindNodeRecord(const std::string& key);

    CSecondaryAliasesGrid m_grid;

private:
    struct AliasKey {
        std::string alias;
        int32_t type;
        bool operator==(const AliasKey&) const = default;
    };
    // The node's rows of the page's types in the server's table, in table order.
    std::vector<uint32_t> CachedRows() const;
    // Takes out of a change table the rows this page put there on an earlier pass.
    void TakeBack(CBaseData* table, std::vector<AliasKey>& written) const;

    std::string m_node;
    std::vector<AliasKey> m_wroteInserts, m_wroteDeletes;
};
