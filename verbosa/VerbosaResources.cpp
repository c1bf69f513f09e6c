/*
 * Keeps the utility's dialog templates and texts as constant data and hands them out through small
 * lookups. Dialogs are found by id in one table, and level descriptions by using the monitoring
 * level as an index, with an empty text for a level outside 0..3. Messages go out through
 * VerbosaMessageBox, which puts the utility's own title on the request before showing it.
 */
#include "verbosa/VerbosaResources.h"

#include "ui/AdminMessageBox.h"

namespace {

using K = CtrlKind;

// FindVerbosaTemplate returns pointers into this table. Rectangles are x, y, width, height. Each
// radio button stands 32 units right of and 24 above the one before, and its id is 3001 plus its
// level, so level 2 is 3003; keep ids and order in step. The group flag on the first radio button
// and on the button after the last one bounds the radio group. In the customize dialog each combo
// stands 24 right of and 26 above the one before, with its label 9 above it.
const DialogTemplate kTemplates[] = {
    DialogTemplate{IDD_DBG_DETAILED, "", 216, 190, {
        {IDC_MODULES_GROUP, K::GroupBox, "Debug levels by Module", CS_NONE, {7, 7, 202, 122}},
        {IDC_MODULE_TREE, K::TreeCtrl, "", CS_TABSTOP | CS_CHECKBOXES, {14, 19, 114, 104}},
        {IDC_LEVEL_COMBO, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {134, 19, 68, 14}},
        {IDC_GET_STATUS, K::PushButton, "&Get Status", CS_TABSTOP, {134, 92, 68, 14}},
        {IDC_SET_ALL, K::PushButton, "&Set All", CS_TABSTOP, {134, 109, 68, 14}},
        {IDC_DESCRIPTION_GROUP, K::GroupBox, "Description", CS_NONE, {7, 134, 202, 49}},
        {IDC_DESCRIPTION, K::Static, "", CS_NONE, {14, 146, 188, 32}},
    }},
    // The four levels rise as a staircase from the lower left to the upper right.
    DialogTemplate{IDD_DBG_TECHSUPP, "Tech Suport", 216, 194, {
        {IDC_LEVEL_GROUP, K::GroupBox, "Monitoring Level", CS_NONE, {7, 7, 202, 118}},
        {3001, K::RadioButton, "&0 - Mute", CS_TABSTOP | CS_GROUP | CS_AUTO, {14, 104, 64, 10}},
        {3002, K::RadioButton, "&1 - Basic", CS_AUTO, {46, 80, 64, 10}},
        {3003, K::RadioButton, "&2 - Detailed", CS_AUTO, {78, 56, 70, 10}},
        {3004, K::RadioButton, "&3 - Extensive", CS_AUTO, {110, 32, 76, 10}},
        {IDC_CUSTOMIZE, K::PushButton, "&Customize...", CS_TABSTOP | CS_GROUP, {140, 102, 62, 14}},
        {IDC_DESCRIPTION_GROUP, K::GroupBox, "Description", CS_NONE, {7, 130, 202, 57}},
        {IDC_DESCRIPTION, K::Static, "", CS_NONE, {14, 142, 188, 40}},
    }},
    DialogTemplate{IDD_DBG_CUSTOMIZE, "Set Debug Levels for Tech Support Monitoring", 368, 194, {
        {IDC_MODULES_GROUP, K::GroupBox, "Debug levels by Module", CS_NONE, {7, 7, 354, 124}},
        {IDC_MODULE_LIST, K::ListBox, "", CS_TABSTOP | CS_SORT, {14, 19, 168, 106}},
        {IDC_MUTE_LABEL, K::Static, "&Mute:", CS_NONE, {190, 106, 42, 8}},
        {IDC_MUTE_COMBO, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {190, 115, 64, 12}},
        {IDC_BASIC_LABEL, K::Static, "&Basic:", CS_NONE, {214, 80, 42, 8}},
        {IDC_BASIC_COMBO, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {214, 89, 64, 12}},
        {IDC_DETAILED_LABEL, K::Static, "&Detailed:", CS_NONE, {238, 54, 42, 8}},
        {IDC_DETAILED_COMBO, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {238, 63, 64, 12}},
        {IDC_EXTENSIVE_LABEL, K::Static, "&Extensive:", CS_NONE, {262, 28, 42, 8}},
        {IDC_EXTENSIVE_COMBO, K::ComboBox, "", CS_TABSTOP | CS_DROPLIST, {262, 37, 64, 12}},
        {1, K::PushButton, "&Close", CS_TABSTOP | CS_DEFAULT, {311, 173, 50, 14}},
        {IDC_DESCRIPTION_GROUP, K::GroupBox, "Description", CS_NONE, {7, 136, 296, 51}},
        {IDC_DESCRIPTION, K::Static, "", CS_NONE, {14, 148, 282, 34}},
    }},
};

// Indexed directly by monitoring level, so the order must stay MUTE, BASIC, DETAILED, EXTENSIVE
// and the size must match the bound in TechSuppDescription.
const char* const kTechDescriptions[4] = {
    "Monitoring level is MUTE.\nClose to none monitoring notifications.",
    "Monitoring level is BASIC.\nOnly major monitoring notifications will be displayed.",
    "Monitoring level is DETAILED.\nEven more monitoring notifications will be displayed.",
    "Monitoring level is EXTENSIVE.\nMost monitoring notifications will be displayed.",
};

// Uses the same level order as the table above; CustomizeDescription relies on the size of four.
const char* const kCustomizeDescriptions[4] = {
    "Customize debug level of modules for MUTE monitoring level.",
    "Customize debug level of modules for BASIC monitoring level.",
    "Customize debug level of modules for DETAILED monitoring level.",
    "Customize debug level of modules for EXTENSIVE monitoring level.",
};

} // namespace

const char* const kTextSheetCaption = "Verbosa   Set Monitor Parameters";
// RunSheet shows this when the model's page set yields no page, and the sheet is then not opened.
const char* const kTextNoPages = "Registry does not contain any info about DErod!";
const char* const kTextGetStatusFailed = "Getting the Status had Failed";
// The second sentence describes what CVerbosaPropSheet::OnRButtonDblClk does after the switch,
// when it applies the model's tech-support level. Change the text and that step together.
const char* const kTextToTechSupport =
    "You have reqursted to toggle to TECH SUPPORT monitoring mode\n"
    "All debug levels will be set according to LAST set monitoring level.\n\n"
    "Are you sure you want to change to TECH SUPPORT mode?\n";
const char* const kTextToDeveloper =
    "You have reqursted to toggle to DEVELOPER monitoring mode\n"
    "In this mode you can access and set directly debug levels of specific modules.\n\n"
    "Are you sure you want to cange to DEVELOPER mode?\n";
const char* const kTextKernelTitle = "Kernel mode";
const char* const kTextUserTitle = "User mode";
const char* const kTextKernelDescription = "Sets debug level of modules that run in kernel mode.";
const char* const kTextUserDescription = "Sets debug level of modules that run in user mode.";
const char* const kTextLevelNotStored =
    "The debug level could not be stored in the registry.\nThe module keeps its previous level.";

// Says that no module changed, so it fits only a failure that comes before the first module level
// is written.
const char* const kTextMonLevelNotStored =
    "The monitoring level could not be stored in the registry.\nNo module level was changed.";
// Covers the partial result, where the monitoring level is stored but some modules kept theirs.
// Unlike the pointers above, this is a std::string object, so code that runs during the static
// initialization of another file must not count on it being built.
const std::string kTextModulesNotSet =
    "The monitoring level was stored, but the debug level of these modules could not be written; they keep "
    "their previous levels:";

const DialogTemplate* FindVerbosaTemplate(int32_t id)
{
    // The loop variable must stay a reference: the address returned is that of the table entry,
    // which lives as long as the program, while a copy would be gone on return.
    for (const DialogTemplate& t : kTemplates)
        if (t.id == id)
            return &t;
    return nullptr;
}

std::string TechSuppDescription(int32_t level)
{
    // The fallback is an empty literal and not a null pointer, since a std::string must not be
    // built from null. Level 3 gives the EXTENSIVE text; -1 and 4 give an empty one.
    return level >= 0 && level < 4 ? kTechDescriptions[level] : "";
}

std::string CustomizeDescription(int32_t level)
{
    return level >= 0 && level < 4 ? kCustomizeDescriptions[level] : "";
}

int32_t VerbosaMessageBox(const std::string& text, uint32_t flags)
{
    MessageBoxRequest request = MakeMessageBoxRequest(text, flags);
    // Set after the request is made, so it replaces any title put there by MakeMessageBoxRequest.
    request.title = "Verbosa";
    return ShowMessageBox(request);
}
