// An image list as the pages build it: icons by resource id (res/Icons.h), in order.
// List and tree controls take a copy of the ids; the wx mirror draws them.
#pragma once

#include "ui/WinDefs.h"

#include <cstdint>
#include <vector>

class CImageList {
public:
    BOOL Create(int32_t cx, int32_t cy)
    {
        m_cx = cx;
        m_cy = cy;
        m_icons.clear();
        return TRUE;
    }
    // The index of the added icon.
    int32_t Add(uint32_t iconId)
    {
        m_icons.push_back(iconId);
        return static_cast<int32_t>(m_icons.size()) - 1;
    }
    int32_t GetImageCount() const { return static_cast<int32_t>(m_icons.size()); }
    const std::vector<uint32_t>& Icons() const { return m_icons; }
    int32_t Width() const { return m_cx; }
    int32_t Height() const { return m_cy; }

private:
    int32_t m_cx = 16, m_cy = 16;
    std::vector<uint32_t> m_icons;
};
