// A table whose fields a message class declares at run time and reads and writes by
// field name (the login, call, hang-up, dial-test and node-command messages). Every
// typed accessor checks that the field has the accessor's type and exactly its width,
// so a getter never reads past its field: the one-byte accessors take bool and 8-bit
// fields alike, the 32-bit integer ones also 32-bit time values; text goes only
// through the text accessors and plain byte fields only through SetValue/GetField.
#pragma once

#include "kernel/tables/BaseData.h"

#include <string>

class CAdditionalData : public CBaseData {
public:
    CAdditionalData() = default;
    // Parses a received table block; a malformed block leaves the table empty.
    CAdditionalData(const uint8_t* block, size_t size);
    // Every field of the other table as a non-key field, and every row's values.
    explicit CAdditionalData(const CBaseData& other);
    CAdditionalData& operator=(const CBaseData& other);
    CAdditionalData& operator=(const CAdditionalData& other) { return *this = static_cast<const CBaseData&>(other); }
    ~CAdditionalData() override = default;

    // Appends the other table's fields as non-key fields and copies its rows' values.
    void CopyFieldsFrom(const CBaseData& other);

    // False for a size below 1.
    bool AddField(const char* name, int size, int32_t type, bool key = false, bool grow = false);
    bool AddField(const std::string& name, int size, int32_t type, bool key = false, bool grow = false)
    {
        return AddField(name.c_str(), size, type, key, grow);
    }
    bool SetRowCount(int64_t count) { return CBaseData::SetRowCount(count); }

    bool GetBool(const char* name, bool& out) const;
    bool GetChar(const char* name, int8_t& out) const { return ReadTyped(name, &out, 1, FieldClass::Int8); }
    bool GetByte(const char* name, uint8_t& out) const { return ReadTyped(name, &out, 1, FieldClass::Int8); }
    bool GetShort(const char* name, int16_t& out) const { return ReadTyped(name, &out, 2, FieldClass::Int16); }
    bool GetInt(const char* name, int32_t& out) const { return ReadTyped(name, &out, 4, FieldClass::Int32); }
    bool GetFloat(const char* name, float& out) const { return ReadTyped(name, &out, 4, FieldClass::Float); }
    bool GetDouble(const char* name, double& out) const { return ReadTyped(name, &out, 8, FieldClass::Double); }
    bool GetInt64(const char* name, int64_t& out) const { return ReadTyped(name, &out, 8, FieldClass::Int64); }
    // Text fields only: the stored text, cut to outSize - 1 and NUL-terminated.
    bool GetString(const char* name, char* out, size_t outSize) const;
    bool GetString(const char* name, std::string& out) const;

    bool SetBool(const char* name, bool value);
    bool SetChar(const char* name, int8_t value) { return WriteTyped(name, &value, 1, FieldClass::Int8); }
    bool SetByte(const char* name, uint8_t value) { return WriteTyped(name, &value, 1, FieldClass::Int8); }
    bool SetShort(const char* name, int16_t value) { return WriteTyped(name, &value, 2, FieldClass::Int16); }
    bool SetInt(const char* name, int32_t value) { return WriteTyped(name, &value, 4, FieldClass::Int32); }
    bool SetFloat(const char* name, float value) { return WriteTyped(name, &value, 4, FieldClass::Float); }
    bool SetDouble(const char* name, double value) { return WriteTyped(name, &value, 8, FieldClass::Double); }
    bool SetInt64(const char* name, int64_t value) { return WriteTyped(name, &value, 8, FieldClass::Int64); }
    bool SetString(const char* name, const std::string& text);
    // Any field from size bytes at an address (text is cut to the field and terminated).
    bool SetValue(const char* name, const void* address, size_t size);
};
