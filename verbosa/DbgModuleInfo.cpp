/*
 * Gives bounds-checked access to a module's monitoring columns and maps its type to a display
 * prefix.
 */
#include "verbosa/DbgModuleInfo.h"

void CDbgModuleInfo::SetMonLevel(int32_t column, int32_t value)
{
    // The range check comes before the cast, because -1 as size_t would index far outside the
    // array.
    if (column >= 0 && column < 4)
        m_mon[size_t(column)] = value;
}

int32_t CDbgModuleInfo::GetMonLevel(int32_t column) const
{
    return column >= 0 && column < 4 ? m_mon[size_t(column)] : 0;
}

const char* CDbgModuleInfo::TypePrefix(int32_t type)
{
    switch (type) {
    case 1: return "EXE: ";
    case 2:
    case 7: return "DLL: ";
    case 3:
    case 8: return "LIB: ";
    case 4:
    case 6: return "DRV: ";
    case 5: return "TSP: ";
    default: return "";
    }
}
