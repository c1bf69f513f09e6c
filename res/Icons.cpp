#include "res/Icons.h"

namespace {

const IconResource kIcons[] = {
    {IDI_CHECKED, IconArt::CheckBox, 1, nullptr},
    {IDI_UNCHECKED, IconArt::CheckBox, 0, nullptr},
    {IDI_PARTCHECKED, IconArt::CheckBox, 2, nullptr},
    {IDI_PLAY_SOUND, IconArt::Stock, 0, "wxART_GO_FORWARD"},
    // The property sheets' categories, in their order: OVX, Display, Conversation,
    // AddressBook, Calls, User Data, Network, Telephony, Hardware, Advanced, Software
    // Update, Network, Video, Camera, Audio, Options, Security, H.323 & SIP, Reporting,
    // Call Control, ISDN Call Routing.
    {IDI_CATEGORY_FIRST + 0, IconArt::Stock, 0, "wxART_HARDDISK"},
    {IDI_CATEGORY_FIRST + 1, IconArt::Stock, 0, "wxART_FULL_SCREEN"},
    {IDI_CATEGORY_FIRST + 2, IconArt::Stock, 0, "wxART_TIP"},
    {IDI_CATEGORY_FIRST + 3, IconArt::Stock, 0, "wxART_HELP_BOOK"},
    {IDI_CATEGORY_FIRST + 4, IconArt::Stock, 0, "wxART_GO_FORWARD"},
    {IDI_CATEGORY_FIRST + 5, IconArt::Stock, 0, "wxART_INFORMATION"},
    {IDI_CATEGORY_FIRST + 6, IconArt::Stock, 0, "wxART_REMOVABLE"},
    {IDI_CATEGORY_FIRST + 7, IconArt::Stock, 0, "wxART_GO_BACK"},
    {IDI_CATEGORY_FIRST + 8, IconArt::Stock, 0, "wxART_FLOPPY"},
    {IDI_CATEGORY_FIRST + 9, IconArt::Stock, 0, "wxART_EDIT"},
    {IDI_CATEGORY_FIRST + 10, IconArt::Stock, 0, "wxART_GO_DOWN"},
    {IDI_CATEGORY_FIRST + 11, IconArt::Stock, 0, "wxART_CDROM"},
    {IDI_CATEGORY_FIRST + 12, IconArt::Stock, 0, "wxART_REPORT_VIEW"},
    {IDI_CATEGORY_FIRST + 13, IconArt::Stock, 0, "wxART_FIND"},
    {IDI_CATEGORY_FIRST + 14, IconArt::Stock, 0, "wxART_HELP_PAGE"},
    {IDI_CATEGORY_FIRST + 15, IconArt::Stock, 0, "wxART_LIST_VIEW"},
    {IDI_CATEGORY_FIRST + 16, IconArt::Stock, 0, "wxART_WARNING"},
    {IDI_CATEGORY_FIRST + 17, IconArt::Stock, 0, "wxART_COPY"},
    {IDI_CATEGORY_FIRST + 18, IconArt::Stock, 0, "wxART_PRINT"},
    {IDI_CATEGORY_FIRST + 19, IconArt::Stock, 0, "wxART_REDO"},
    {IDI_CATEGORY_FIRST + 20, IconArt::Stock, 0, "wxART_GOTO_LAST"},
};

} // namespace

const IconResource* FindIcon(uint32_t id)
{
    for (const IconResource& icon : kIcons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}
