#include "res/Icons.h"

namespace {

const IconResource kIcons[] = {
    {IDI_CHECKED, IconArt::CheckBox, 1, nullptr},
    {IDI_UNCHECKED, IconArt::CheckBox, 0, nullptr},
    {IDI_PARTCHECKED, IconArt::CheckBox, 2, nullptr},
    {IDI_PLAY_SOUND, IconArt::Stock, 0, "wxART_GO_FORWARD"},
};

} // namespace

const IconResource* FindIcon(uint32_t id)
{
    for (const IconResource& icon : kIcons)
        if (icon.id == id)
            return &icon;
    return nullptr;
}
