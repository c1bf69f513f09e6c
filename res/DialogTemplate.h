// Dialog templates as data: what a dialog resource holds, without pixel geometry.
// The wx mirror lays controls out from this; the headless dialog creates its control
// states from it. Templates themselves live in res/ and are found by id.
#pragma once

#include "res/DialogLayout.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

enum class CtrlKind : uint8_t {
    Static,     // a label
    GroupBox,   // frames the controls that follow it up to the next group box
    PushButton,
    CheckBox,
    RadioButton,
    Edit,
    ComboBox,   // drop-down with an edit part unless CS_DROPLIST
    ListBox,
    Spin,       // up-down buttons; with CS_AUTOBUDDY its buddy is the control before it
    Slider,
    DateTime,
    ListCtrl,
    TreeCtrl,
    Progress,
    Grid,       // rows and columns of cells, each column with its cell control (ui/Grid.h)
    TabCtrl,    // a row of tabs (its entries); the user's choice is TCN_SELCHANGING, then TCN_SELCHANGE
};

// Style bits of a control; one set for every kind, each meaningful for some kinds.
enum CtrlStyle : uint32_t {
    CS_NONE = 0,
    CS_GROUP = 1u << 0,   // starts a group (radio groups, tab groups)
    CS_TABSTOP = 1u << 1, // set for every control that takes focus unless CS_NOTABSTOP
    CS_SORT = 1u << 2,    // list and combo: sorted insert
    CS_3STATE = 1u << 3,  // check box with the indeterminate state
    CS_READONLY = 1u << 4,
    CS_PASSWORD = 1u << 5,
    CS_DEFAULT = 1u << 6,   // the default push button
    CS_DROPLIST = 1u << 7,  // combo without an edit part
    CS_MULTILINE = 1u << 8, // edit: several lines; static: wrapped to its dialog's width
    CS_NUMBER = 1u << 9,    // edit: digits only
    CS_DISABLED = 1u << 10,
    CS_HIDDEN = 1u << 11,
    CS_MULTISEL = 1u << 12,    // list box with several selected entries
    CS_AUTOBUDDY = 1u << 13,   // spin: the previous control is its buddy
    CS_SETBUDDYINT = 1u << 14, // spin: the buddy shows the position
    CS_TIMEFORMAT = 1u << 15,  // date-time: a time picker
    CS_VERTICAL = 1u << 16,    // slider
    CS_SIMPLE = 1u << 17,      // combo with a list always shown
    CS_AUTO = 1u << 18,        // check and radio buttons that toggle themselves
    CS_UPPERCASE = 1u << 19,
    CS_CHECKBOXES = 1u << 20,  // tree: a check box before every item; list box: a check list
    CS_NOTIFY = 1u << 21,      // static: reports clicks (STN_CLICKED) and stays enabled for them
    CS_ICON = 1u << 22,        // static, push button: shows the image of ControlTemplate::image
    CS_SINGLESEL = 1u << 23,   // list control: one selected row at most
    CS_NOTABSTOP = 1u << 24,   // a control that takes focus but is left out of the tab order
    CS_AUTOTICKS = 1u << 25,   // slider: tick marks
    CS_LINK = 1u << 26,        // static: drawn as a link (CS_NOTIFY reports the click)
    CS_SAMPLE = 1u << 27,      // static: a framed colour sample (CStatic::SetSampleColour), no text
    CS_SHORTCUTBAR = 1u << 28, // list control: a large icon above each row's whole text, the selected row framed
    CS_IMAGES = 1u << 29,      // drop-list combo: a picture before each entry (CComboBox::SetImageList)
};

// A rectangle in dialog units; all zero when the resource gives none.
struct DlgRect {
    int16_t x = 0, y = 0, cx = 0, cy = 0;
    bool IsEmpty() const { return cx == 0 && cy == 0; }
};

struct ControlTemplate {
    int32_t id = -1; // -1 for a static that code never addresses
    CtrlKind kind = CtrlKind::Static;
    std::string label;
    uint32_t style = CS_NONE;
    DlgRect rect{};
    uint32_t image = 0; // the icon of a CS_ICON static or button (res/Icons.h)
};

struct DialogTemplate {
    int32_t id = 0;
    std::string caption;
    int16_t cx = 0, cy = 0; // dialog size in dialog units, 0 when not given
    std::vector<ControlTemplate> controls; // in dialog order (tab and z-order)
    LayoutNode layout{};                   // how to arrange controls without rectangles

    const ControlTemplate* Find(int32_t ctrlId) const
    {
        for (const auto& c : controls)
            if (c.id == ctrlId)
                return &c;
        return nullptr;
    }
};

// Look-up of the templates in res/ and those registered; nullptr for an unknown id.
const DialogTemplate* FindDialogTemplate(int32_t id);

// Makes templates kept above res known to FindDialogTemplate for the life of the process:
// a family of pages keeps its templates beside its ids and its pages, in a .cpp of its own
// folder that defines one at namespace scope (the pages' layer is linked whole). The
// registrations run while the program's statics are set up; nothing looks a template up
// before main.
class DialogTemplateRegistration {
public:
    explicit DialogTemplateRegistration(std::initializer_list<DialogTemplate> templates);
    DialogTemplateRegistration(const DialogTemplateRegistration&) = delete;
    DialogTemplateRegistration& operator=(const DialogTemplateRegistration&) = delete;
};

// A control id a dialog class binds, with the kind of control it expects there. Each
// dialog's id header lists them beside the ids.
struct BoundControl {
    int32_t id;
    CtrlKind kind;
};
// What of the bound controls the template lacks or holds as another kind; empty when
// the template has them all (and for a missing template, says so).
std::vector<std::string> CheckBoundControls(const DialogTemplate* tmpl, std::span<const BoundControl> bound);
