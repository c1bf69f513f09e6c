/*
 * Builds a schedule's time value and looks up default update settings by going from each upgrade
 * row to its node.
 */
#include "kernel/data/UpgradeRecords.h"

#include "kernel/data/KernelData.h"
#include "kernel/tables/RecordFields.h"

namespace {

using U = tables::AppUpgrade;
using N = tables::NodeBase;

constexpr const char* kTemplateDescription = "Template";

bool IsTemplate(const CBaseData* nodes, const uint8_t* node)
{
    return RecordField(nodes, N::Description).View(node) == kTemplateDescription;
}

bool SharesType(const CBaseData* nodes, const uint8_t* node, uint64_t mask)
{
    // One common bit is enough: 0x6 matches mask 0x2, while a mask of 0 matches no node.
    return (uint64_t(RecordField(nodes, N::NodeTypeMask).Get(node)) & mask) != 0;
}

} // namespace

uint32_t ScheduleTime(const std::tm& date, const std::tm& time)
{
    std::tm local{};
    local.tm_year = date.tm_year;
    local.tm_mon = date.tm_mon;
    local.tm_mday = date.tm_mday;
    local.tm_hour = time.tm_hour;
    local.tm_min = time.tm_min;
    local.tm_sec = time.tm_sec;
    local.tm_isdst = -1; // daylight saving as the system has it on that day
    const time_t t = std::mktime(&local);
    // mktime gives -1 when it fails, and times before 1970 are negative as well; both become 0.
    return t < 0 ? 0 : uint32_t(t);
}

bool FindTemplateUpgrade(CKernelData* server, std::vector<uint8_t>& row, uint64_t mask)
{
    if (!server || !server->GetCache())
        return false;
    const CBaseData* upgrades = server->GetTable(U::kId);
    const CBaseData* nodes = server->GetTable(N::kId);
    if (!upgrades || !nodes)
        return false;
    const RecordField number(upgrades, U::Number);
    for (uint32_t r = 0; r < upgrades->GetRowCount(); ++r) {
        const uint8_t* upgrade = upgrades->GetRow(r);
        const uint8_t* node = server->FindRecord(number.Get(upgrade).c_str(), N::kId);
        // An upgrade row whose node is not found is passed over.
        if (node && SharesType(nodes, node, mask) && IsTemplate(nodes, node)) {
            // The row's bytes are copied, so the result does not depend on the table afterwards;
            // without a match the caller's vector is left as it was.
            row.assign(upgrade, upgrade + upgrades->GetRowLength());
            return true;
        }
    }
    return false;
}
