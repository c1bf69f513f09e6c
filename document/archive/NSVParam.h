// The layout of one node-status sheet, kept by the document under the sheet's name in
// tab order and saved with the configuration document: the shared grid layout (column
// widths, hidden columns, styles) and the columns whose visibility the user chose, with
// whether each was shown. The automatic hide rule of the sheet leaves those columns alone.
//
// Archive form (little-endian): the shared layout's form, then DWORD n, n DWORD column
// ids in the order the user set them, DWORD visible-columns mask (bit c mod 32 set when
// the listed column c is shown), LONG the layout version the list was recorded with.
#pragma once

#include "document/archive/GridParam.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

class CNSVParam : public CGXSharedBrowseParam {
public:
    static const CRuntimeClass kClass;
    static constexpr uint16_t kSchema = 0x100;
    // More ids than a sheet has columns many times over is a damaged file.
    static constexpr uint32_t kMaxUserSetColumns = 1024;

    CNSVParam() : m_columnLayoutVersion(GetLayoutVersion()) {}
    explicit CNSVParam(int32_t layoutVersion)
        : CGXSharedBrowseParam(layoutVersion), m_columnLayoutVersion(layoutVersion)
    {
    }

    const CRuntimeClass* GetRuntimeClass() const override { return &kClass; }
    // Loading replaces the list; a damaged list leaves the layout as it was.
    bool Serialize(CArchive& ar) override;
    std::unique_ptr<CGridLayout> Clone() const override { return std::make_unique<CNSVParam>(*this); }

    std::vector<uint32_t>& UserSetColumns() { return m_userSet; }
    const std::vector<uint32_t>& UserSetColumns() const { return m_userSet; }
    uint32_t GetVisibleMask() const { return m_visibleMask; }
    // Whether the listed column was shown when the mask was last computed.
    bool IsUserSetShown(uint32_t column) const { return (m_visibleMask >> (column % 32)) & 1; }
    // The mask again from what the sheet shows now.
    void ComputeVisibleMask(const std::function<bool(uint32_t column)>& shown);
    int32_t GetColumnLayoutVersion() const { return m_columnLayoutVersion; }
    // The list starts again, recorded under the given layout version.
    void ResetUserSet(int32_t layoutVersion);

private:
    uint32_t m_visibleMask = 0;
    std::vector<uint32_t> m_userSet;
    int32_t m_columnLayoutVersion = -1;
};

// The classes of the node-status layouts, for a loading archive.
std::span<const CRuntimeClass* const> NodeStatusArchiveClasses();
