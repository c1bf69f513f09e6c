// The utility's own resources, kept apart from the console's res/ (the programs share no
// resources): its three dialog templates, its texts, and its message box.
#pragma once

#include "res/DialogTemplate.h"

#include <cstdint>
#include <string>

enum : int32_t {
    IDD_DBG_DETAILED = 131,
    IDD_DBG_TECHSUPP = 133,
    IDD_DBG_CUSTOMIZE = 135,

    IDC_GET_STATUS = 1000,
    IDC_DESCRIPTION_GROUP = 1001,
    IDC_LEVEL_GROUP = 1002,
    IDC_MODULES_GROUP = 1004,
    IDC_DESCRIPTION = 1005,
    IDC_LEVEL_COMBO = 1006,
    IDC_MODULE_TREE = 1007,
    IDC_MODULE_LIST = 1008,
    IDC_SET_ALL = 1009,
    IDC_CUSTOMIZE = 1015,
    IDC_MUTE_LABEL = 1016,
    IDC_BASIC_LABEL = 1017,
    IDC_MUTE_COMBO = 1018,
    IDC_BASIC_COMBO = 1019,
    IDC_DETAILED_COMBO = 1020,
    IDC_DETAILED_LABEL = 1021,
    IDC_EXTENSIVE_COMBO = 1022,
    IDC_EXTENSIVE_LABEL = 1023,
    IDC_TECH_LEVEL_FIRST = 3001, // 3001 + monitoring level
    IDC_TECH_LEVEL_LAST = 3004,
};

// The template of one of the utility's dialogs, nullptr for another id.
const DialogTemplate* FindVerbosaTemplate(int32_t id);

extern const char* const kTextSheetCaption;
extern const char* const kTextNoPages;
extern const char* const kTextGetStatusFailed;
extern const char* const kTextToTechSupport;
extern const char* const kTextToDeveloper;
extern const char* const kTextKernelTitle;
extern const char* const kTextUserTitle;
extern const char* const kTextKernelDescription;
extern const char* const kTextUserDescription;
extern const char* const kTextLevelNotStored;
extern const char* const kTextMonLevelNotStored;
// Followed by one line per module that kept its level.
extern const std::string kTextModulesNotSet;
// Descriptions by monitoring level 0..3; empty for another level.
std::string TechSuppDescription(int32_t level);
std::string CustomizeDescription(int32_t level);

// A message box with the utility's title, through the message box host.
int32_t VerbosaMessageBox(const std::string& text, uint32_t flags);
