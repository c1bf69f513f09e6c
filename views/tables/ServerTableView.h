// What the four server table views share: their columns as a table (ServerColumns.h),
// from which every cell gets its control and limits and every required column refuses
// an empty text; the conversion of texts to fields stays with each view.
#pragma once

#include "views/tables/BaseTableView.h"
#include "views/tables/ServerColumns.h"

#include <span>

class CServerTableView : public CBaseTableView {
public:
    CServerTableView(std::string title, uint32_t layoutId, int16_t tableId, uint32_t captionId,
                     std::span<const ServerColumn> columns)
        : CBaseTableView(std::move(title), layoutId, tableId, captionId), m_columns(columns)
    {
    }

    void SetColumnStyle(CBaseData& table, const uint8_t* record, int32_t columnId, CGridStyle& style) override;
    void StoreCellValue(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                        std::string& error) final;
    std::span<const ServerColumn> Columns() const { return m_columns; }

protected:
    // After the required check: the text into the field(s) of RecordBuffer().
    virtual void StoreField(CBaseData& table, int32_t columnId, int32_t row, const std::string& text,
                            std::string& error) = 0;

private:
    std::span<const ServerColumn> m_columns;
};

// A decimal number as typed in a spin cell.
int32_t DecimalOf(const std::string& text);
