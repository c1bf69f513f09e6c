// Fuzz target of the table block parser: any input is refused or gives a table whose
// rows can be read through every field and built again.
#include "kernel/tables/BaseData.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    CBaseData plain;
    if (plain.ParseBlock(data, size)) {
        std::vector<uint8_t> out(4096);
        for (plain.MoveFirst(); !plain.IsEOF(); plain.MoveNext()) {
            for (int i = 0; i < plain.GetFieldCount(); ++i) {
                plain.GetField(plain.GetFieldName(i), out.data(), out.size());
                std::string text;
                plain.GetFieldText(plain.GetFieldName(i), text);
            }
            if (plain.GetCurrentIndex() > 64)
                break;
        }
        const std::vector<uint8_t>* again = plain.BuildBlock(2, false, true, false);
        if (again) {
            CBaseData back;
            if (!back.ParseBlock(again->data(), again->size()))
                __builtin_trap();
        }
    }
    // The same bytes into a table that already has fields (the path without schema).
    CBaseData typed;
    typed.AddField("Id", 4, FT_INT, true);
    typed.AddField("Name", 6, FT_STRING, false);
    typed.AddField("On", 1, FT_BOOL, false);
    typed.ParseBlock(data, size);
    return 0;
}
