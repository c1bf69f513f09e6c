// What the update wizard and a node's update pages share of the AppUpgrade records: the
// template record holding a node type's default update settings, and the 4-byte time a
// schedule's date and time of day make.
#pragma once

#include <cstdint>
#include <ctime>
#include <vector>

class CKernelData;

// A 4-byte time value from a date picker's day and a time picker's time, as local time.
uint32_t ScheduleTime(const std::tm& date, const std::tm& time);

// The AppUpgrade record of the first template node (in the cache's table order) whose type
// shares a bit with mask; false when there is none (or no server, cache or table).
bool FindTemplateUpgrade(CKernelData* server, std::vector<uint8_t>& row, uint64_t mask);
