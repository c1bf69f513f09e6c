// The ids of the main view options page, used by its template (Frame.inc) and its class
// (CMainViewOptionsTab), with the kind of control the class expects behind each id.
// Its two tabs split the controls: those before the tab control in dialog order belong
// to the first, those after it to the second.
#pragma once

#include "res/DialogTemplate.h"
#include "res/Icons.h"

#include <cstdint>

struct MainViewOptionsTabIds {
    static constexpr int32_t IDD = 655;
    static constexpr uint32_t kTreeStylesHelpId = 7;
    static constexpr uint32_t kItemAttributesHelpId = 129;
    static constexpr uint32_t kPlayIcon = IDI_PLAY_SOUND;
    enum : int32_t {
        IDC_WORD_WRAP = 2006,
        IDC_COLUMN_HEADERS = 2007,
        IDC_LINES_COLUMNS = 2008,
        IDC_LINES_ITEMS = 2010,
        IDC_HILIGHT_ROW = 2011,
        IDC_LARGE_IMAGES = 2052,
        IDC_ANIMATE = 2054,
        IDC_ANIMATE_SPEED = 2125,
        // The slider's two labels and the sound's label, which enable with their controls.
        IDC_FAST = 2126,
        IDC_SLOW = 2127,
        IDC_SOUND_LABEL = 2214,
        IDC_USE_DEFAULT = 2181,
        IDC_ITEM = 2200,
        IDC_SOUND = 2201,
        IDC_BROWSE_SOUND = 2202,
        IDC_COLOUR = 2203,
        IDC_COLOUR_SAMPLE = 2204,
        IDC_BOLD = 2205,
        IDC_INVERSE = 2206,
        IDC_FONT_STYLE = 2208,
        IDC_CLEAR_SOUND = 2210,
        IDC_PLAY_SOUND = 2213,
        IDC_TABS = 2217,
        IDC_TREE_STYLES_TEXT = 2218,
        IDC_ITEM_ATTRIBUTES_TEXT = 2219,
    };
    static constexpr BoundControl kBound[] = {
        {IDC_COLUMN_HEADERS, CtrlKind::CheckBox},    {IDC_HILIGHT_ROW, CtrlKind::CheckBox},
        {IDC_LINES_COLUMNS, CtrlKind::CheckBox},     {IDC_LINES_ITEMS, CtrlKind::CheckBox},
        {IDC_WORD_WRAP, CtrlKind::CheckBox},         {IDC_LARGE_IMAGES, CtrlKind::CheckBox},
        {IDC_ANIMATE, CtrlKind::CheckBox},           {IDC_FAST, CtrlKind::Static},
        {IDC_ANIMATE_SPEED, CtrlKind::Slider},       {IDC_SLOW, CtrlKind::Static},
        {IDC_TREE_STYLES_TEXT, CtrlKind::Static},    {IDC_ITEM_ATTRIBUTES_TEXT, CtrlKind::Static},
        {IDC_TABS, CtrlKind::TabCtrl},               {IDC_ITEM, CtrlKind::ComboBox},
        {IDC_USE_DEFAULT, CtrlKind::CheckBox},       {IDC_FONT_STYLE, CtrlKind::GroupBox},
        {IDC_COLOUR, CtrlKind::PushButton},          {IDC_COLOUR_SAMPLE, CtrlKind::Static},
        {IDC_INVERSE, CtrlKind::CheckBox},           {IDC_BOLD, CtrlKind::CheckBox},
        {IDC_SOUND_LABEL, CtrlKind::Static},         {IDC_SOUND, CtrlKind::Edit},
        {IDC_BROWSE_SOUND, CtrlKind::PushButton},    {IDC_PLAY_SOUND, CtrlKind::PushButton},
        {IDC_CLEAR_SOUND, CtrlKind::PushButton},
    };
};
