/*
 * Folds the switching schema and output size of the selected service rows into one value each.
 * Both start from their unset markers, so with no server or table the result stays unset and
 * counts no records.
 */
#include "pages/bridge/ZRBServiceModes.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"
#include "sheet/MergeValues.h"

ZRBServiceModes MergeServiceModes(CKernelData* server, const std::vector<uint8_t*>& records)
{
    using Z = tables::ZRBridgeService;
    ZRBServiceModes modes;
    modes.layoutSchema = MERGE_TEXT_UNSET;
    int32_t sizeOut = MERGE_UNSET;
    const CBaseData* table = server ? server->GetTable(Z::kId) : nullptr;
    if (table) {
        RecordField schema(table, Z::LayoutSchema);
        RecordField size(table, Z::VideoSizeOut);
        for (const uint8_t* record : records) {
            MergeStringValue(&modes.layoutSchema, schema.Get(record), true, false);
            MergeIntValue(&sizeOut, int32_t(size.Get(record)));
            ++modes.records;
        }
    }
    modes.videoSizeOut = sizeOut;
    // With no rows the schema is still the unset marker, so layoutMode is true.
    modes.layoutMode = modes.layoutSchema != kVoiceActivatedSchema;
    return modes;
}
