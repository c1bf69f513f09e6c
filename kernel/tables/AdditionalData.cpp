/*
 * Adds named, type-checked access and field-by-field copying on top of the base table. Values are
 * read and written in the row under the base class's cursor, so a table needs its fields, then at
 * least one row, before a setter can succeed. Copying from another table either flattens its keys
 * into ordinary fields or, by assignment, takes over its whole schema.
 */
#include "kernel/tables/AdditionalData.h"

#include <cstring>

CAdditionalData::CAdditionalData(const uint8_t* block, size_t size)
{
    ParseBlock(block, size);
}

CAdditionalData::CAdditionalData(const CBaseData& other)
{
    CopyFieldsFrom(other);
}

CAdditionalData& CAdditionalData::operator=(const CBaseData& other)
{
    CopyFrom(other);
    return *this;
}

void CAdditionalData::CopyFieldsFrom(const CBaseData& other)
{
    if (&other == this)
        return;
    for (const FIELD_INFO& f : other.GetFields())
        CBaseData::AddField(f.name, f.size, f.type, false, false);
    // SetRowCount starts from zeroed rows: earlier rows of this table are gone and fields the
    // source lacks read as zero. A source without rows leaves just the added fields.
    if (!CBaseData::SetRowCount(other.GetRowCount()))
        return;
    // Field by field, by name: the two layouts differ as soon as this table had fields of its own.
    for (uint32_t r = 0; r < other.GetRowCount(); ++r) {
        Move(r);
        const uint8_t* row = other.GetRow(r);
        for (int i = 0; i < other.GetFieldCount(); ++i) {
            const char* name = other.GetFieldName(i);
            if (row && GetFieldIndex(name) >= 0)
                SetField(name, row + other.GetFieldOffset(i), other.GetFieldSizeByIndex(i));
        }
    }
    MoveFirst();
}

bool CAdditionalData::AddField(const char* name, int size, int32_t type, bool key, bool grow)
{
    // The base stores the width in 16 bits; without the upper bound a size of 65536 would narrow
    // to 0.
    if (size < 1 || size > 0xFFFF)
        return false;
    return CBaseData::AddField(name, uint16_t(size), type, key, grow);
}

bool CAdditionalData::GetBool(const char* name, bool& out) const
{
    uint8_t b = 0;
    if (!ReadTyped(name, &b, 1, FieldClass::Bool))
        return false;
    out = b != 0;
    return true;
}

bool CAdditionalData::SetBool(const char* name, bool value)
{
    uint8_t b = value ? 1 : 0;
    return WriteTyped(name, &b, 1, FieldClass::Bool);
}

bool CAdditionalData::GetString(const char* name, char* out, size_t outSize) const
{
    // An unknown name gives index -1, for which GetField finds no field pointer and returns false.
    int index = GetFieldIndex(name);
    if (GetFieldType(index) != FT_STRING)
        return false;
    return GetField(name, out, outSize);
}

bool CAdditionalData::GetString(const char* name, std::string& out) const
{
    if (GetFieldType(GetFieldIndex(name)) != FT_STRING)
        return false;
    return GetFieldText(name, out);
}

bool CAdditionalData::SetString(const char* name, const std::string& text)
{
    if (GetFieldType(GetFieldIndex(name)) != FT_STRING)
        return false;
    return SetField(name, text.c_str(), text.size() + 1);
}

bool CAdditionalData::SetValue(const char* name, const void* address, size_t size)
{
    if (!name || !address)
        return false;
    return SetField(name, address, size);
}
