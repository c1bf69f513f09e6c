// The headless window model. A ControlState is one control of a dialog instance (what a
// window handle stood for): its text, check, entries, selection, enabled/visible state.
// A CWnd is the C++ object attached to it; a dialog makes a default one per control, and
// a member control (CFilterEdit, CKQIPCombo...) takes its place by subclassing, so user
// input reaches the member's handlers first, as it did with window subclassing.
#pragma once

#include "res/DialogTemplate.h"
#include "ui/WinDefs.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CWnd;
struct GridModel;
class CDialog;

// An entry of a list box or combo box.
struct ListEntry {
    std::string text;
    uint64_t data = 0;
    bool selected = false; // multi-selection list boxes
    int32_t check = 0;     // check-list boxes (CS_CHECKBOXES)
    int32_t image = -1;    // combos with pictures (CS_IMAGES): an index of its images; -1 none
};

// A row of a list control: texts by column, item data, state (LVIS_* bits and the
// state image index), and its image.
struct ListRow {
    std::vector<std::string> texts;
    uint64_t data = 0;
    uint32_t state = 0;
    int32_t image = -1;
    bool IsSelected() const { return (state & LVIS_SELECTED) != 0; }
};

struct ListColumn {
    std::string heading;
    int32_t width = 0;
};

using HTREEITEM = uint32_t; // 0 is no item

struct TreeNode {
    HTREEITEM handle = 0;
    HTREEITEM parent = 0;
    std::string text;
    uint64_t data = 0;
    int32_t image = -1;
    int32_t selectedImage = -1;
    bool expanded = false;
    int32_t check = 0; // the item's check box (trees with CS_CHECKBOXES)
};

// What a notification is about, read by its handler (the original's NMHDR extensions).
// The handler may set result to refuse a change announced by a *CHANGING or *EXPANDING
// code.
struct NotifyInfo {
    int32_t item = -1;     // list row, list box entry, grid row
    int32_t subItem = 0;   // list column, grid column
    uint32_t oldState = 0; // LVN_ITEMCHANGING/ED: LVIS_* bits before and after
    uint32_t newState = 0;
    uint32_t key = 0;      // LVN_KEYDOWN, TVN_KEYDOWN: the virtual key
    uint32_t hitFlags = 0; // NM_CLICK, NM_DBLCLK, NM_RCLICK of a list: LVHT_* of the click
    uint64_t data = 0;     // the item data of the row or node concerned
    HTREEITEM node = 0;    // tree notifications
    int32_t action = 0;    // TVN_ITEMEXPANDING/ED: TVE_EXPAND or TVE_COLLAPSE
    int32_t result = 0;
};

// A change of the entries of a list-like control (rows of a list control or grid,
// entries of a list box or combo, nodes of a tree), told to the view as it is so that
// the widget changes by the same step and is never rebuilt.
struct ItemDelta {
    enum Op : uint8_t {
        Insert, // count entries inserted at first
        Delete, // count entries at first removed
        Change, // the texts or data of count entries from first (column: one column, -1 all)
        State,  // the selection, focus or check of count entries from first
        Reset,  // anything else: the view reads the whole content again
    };
    Op op = Reset;
    int32_t first = 0;
    int32_t count = 1;
    int32_t column = -1;
    HTREEITEM node = 0; // a tree's node (its parent for Insert of the root level: 0)
};

// What changed in a state; the view mirrors only that.
enum StateChange : uint32_t {
    CH_TEXT = 1u << 0,
    CH_CHECK = 1u << 1,
    CH_ITEMS = 1u << 2,
    CH_SELECTION = 1u << 3,
    CH_ENABLED = 1u << 4,
    CH_VISIBLE = 1u << 5,
    CH_READONLY = 1u << 6,
    CH_CARET = 1u << 7,
    CH_RANGE = 1u << 8,
    CH_POS = 1u << 9,
    CH_STYLE = 1u << 10,
    CH_IMAGES = 1u << 11, // image lists, a static's or button's image
    CH_SCROLL = 1u << 12, // a list's row to bring into view (scrollTo)
    CH_TIP = 1u << 13,    // the tooltip
    CH_TICKS = 1u << 14,  // slider ticks
    CH_CELL = 1u << 15,   // a grid's current cell or in-place edit
    CH_PLACE = 1u << 16,  // placed outside the layout (or following a slider's thumb)
    CH_ALL = 0xFFFFFFFFu,
};

// A spin's acceleration step: after nSec seconds of holding, a press moves nInc.
struct UDACCEL {
    uint32_t nSec;
    uint32_t nInc;
};

class ControlState {
public:
    ControlState(CDialog* dialog, const ControlTemplate* tmpl, ControlState* parent = nullptr);
    ~ControlState();
    ControlState(const ControlState&) = delete;
    ControlState& operator=(const ControlState&) = delete;

    int32_t id = -1;
    CtrlKind kind = CtrlKind::Static;
    uint32_t style = 0;
    const ControlTemplate* tmpl = nullptr; // nullptr for a dialog's own state and a combo's edit
    CDialog* dialog = nullptr;
    ControlState* parent = nullptr; // the combo box of a combo's edit part

    std::string text;
    int32_t selStart = 0, selEnd = 0; // edit selection; the caret is selEnd
    uint32_t limit = 0;               // edit text limit, 0 = none
    int32_t check = BST_UNCHECKED;
    std::vector<ListEntry> items;
    int32_t curSel = -1;
    bool enabled = true;
    bool visible = true;
    bool readOnly = false;
    int32_t rangeMin = 0, rangeMax = 100, pos = 0; // spin, slider, progress
    std::vector<UDACCEL> accel;        // spin: its acceleration steps (empty: the default ones)
    int64_t time = 0;                              // date-time: seconds since 1970
    bool noValue = false;                          // date-time: shows "N/A" until it takes the focus
    int64_t timeMin = INT64_MIN, timeMax = INT64_MAX; // date-time: the times it takes
    std::vector<ListColumn> columns;
    std::vector<ListRow> rows;
    std::vector<TreeNode> nodes;
    HTREEITEM selectedNode = 0;
    HTREEITEM nextHandle = 1;
    std::vector<uint32_t> images;      // icon ids of the small (tree: normal) image list; a combo's pictures
    std::vector<uint32_t> stateImages; // icon ids of the state image list (index 1 = first)
    int32_t scrollTo = -1;             // list: the row EnsureVisible asked for
    int32_t anchor = -1;               // list: the selection mark (shift-click range start)
    int32_t listView = LV_VIEW_DETAILS; // list: how it shows its rows (CH_STYLE)
    uint32_t image = 0;                // static, button: the icon shown (CS_ICON)
    int64_t sample = -1;               // static: a colour sample (COLORREF) shown while enabled; -1 none
    int32_t tickFreq = 0;              // slider: a tick every tickFreq positions, 0 none
    std::string tooltip;
    // Placement outside the layout's flow: at a rectangle (MoveWindow), or a label whose
    // left follows the thumb of the slider with this id.
    bool placed = false;
    DlgRect placedRect{};
    int32_t thumbOf = 0;
    NotifyInfo notify;                 // of the notification being raised
    std::unique_ptr<GridModel> grid;   // grids
    // SetRedraw(FALSE): changes are held and shown as one when drawing resumes.
    bool redraw = true;
    uint32_t heldChanges = 0;

    std::unique_ptr<ControlState> editChild; // the edit part of a drop-down combo
    std::unique_ptr<CWnd> wrapper;           // the default object of this control
    CWnd* attached = nullptr;                // a subclassing object, when one took over

    // The object that handles user input: the subclassing one, else the default one.
    CWnd* Handler() const;
    // Tell the dialog's view what changed.
    void Changed(uint32_t what);
    // Tell the view that entries changed by one step.
    void ItemsChanged(const ItemDelta& delta);
    // Raise a notification to the dialog (reflection first).
    void Notify(int32_t code);
    // The same with what it is about; returns the handler's result. The previous
    // notification's info is put back afterwards, so nested ones do not disturb it.
    int32_t Notify(int32_t code, const NotifyInfo& info);
    bool IsTabStop() const;
    bool IsEditable() const { return enabled && visible && !readOnly; }
};

// The C++ side of a window. Operations on a CWnd without a window do nothing and
// return the failure value.
class CWnd {
public:
    CWnd() = default;
    virtual ~CWnd();
    CWnd(const CWnd&) = delete;
    CWnd& operator=(const CWnd&) = delete;

    ControlState* GetSafeHwnd() const { return m_hWnd; }
    bool IsAttached() const { return m_hWnd != nullptr; }

    // Takes over a control of a dialog (subclassing): its user input comes here first.
    bool SubclassDlgItem(int32_t id, CWnd* parent);
    bool SubclassWindow(ControlState* state);
    void UnsubclassWindow();

    int32_t GetDlgCtrlID() const { return m_hWnd ? m_hWnd->id : 0; }
    CtrlKind GetKind() const { return m_hWnd ? m_hWnd->kind : CtrlKind::Static; }
    uint32_t GetStyle() const { return m_hWnd ? m_hWnd->style : 0; }
    void ModifyStyle(uint32_t remove, uint32_t add);
    DlgRect GetTemplateRect() const;
    // Where the control is, in dialog units from the dialog's client top-left, as the
    // layout places it (ui/DialogGeometry.h); empty when hidden.
    DlgRect GetControlRect() const;
    // Places the control at a rectangle, out of the layout's flow.
    void MoveWindow(const DlgRect& rect);

    void SetWindowText(const std::string& text);
    std::string GetWindowText() const;
    void GetWindowText(std::string& out) const { out = GetWindowText(); }
    int32_t GetWindowTextLength() const { return static_cast<int32_t>(GetWindowText().size()); }

    // Returns TRUE when the window was disabled before, as the original did.
    BOOL EnableWindow(BOOL enable = TRUE);
    BOOL IsWindowEnabled() const { return m_hWnd && m_hWnd->enabled; }
    // Returns TRUE when the window was visible before.
    BOOL ShowWindow(int32_t cmdShow);
    BOOL IsWindowVisible() const { return m_hWnd && m_hWnd->visible; }
    void SetFocus();
    bool HasFocus() const;
    // FALSE holds the changes of the control back; TRUE shows them at once (bulk loads).
    void SetRedraw(BOOL redraw = TRUE);
    void SetToolTipText(const std::string& text);
    // What the notification being handled is about.
    const NotifyInfo& GetNotifyInfo() const;
    // Refuses the change the notification being handled announces (*CHANGING, *EXPANDING).
    void RefuseChange();

    CDialog* GetParentDialog() const { return m_hWnd ? m_hWnd->dialog : nullptr; }
    // A child of this window (a combo's edit part, or a dialog's control).
    virtual CWnd* GetDlgItem(int32_t id) const;

    // User input, as the window received it; the defaults are the control's own handling.
    virtual void OnChar(uint32_t ch);
    virtual void OnKeyDown(uint32_t key, bool shift);
    virtual void OnPaste();
    // A notification this control raised, offered to it before its dialog (reflection).
    // TRUE keeps it from the dialog.
    virtual BOOL OnChildNotify(int32_t code);

    // A timer that calls OnTimer(id) every elapse milliseconds until killed, or until the
    // object or its window goes. Setting an id again restarts it. Returns id (0: failed).
    uint32_t SetTimer(uint32_t id, uint32_t elapseMs);
    BOOL KillTimer(uint32_t id);
    virtual void OnTimer(uint32_t id) { (void)id; }

protected:
    void Changed(uint32_t what)
    {
        if (m_hWnd)
            m_hWnd->Changed(what);
    }
    void ItemsChanged(const ItemDelta& delta)
    {
        if (m_hWnd)
            m_hWnd->ItemsChanged(delta);
    }
    void KillAllTimers();
    // The icon ids of an image list for the items (or, with state, for their state images).
    void SetImageIcons(const std::vector<uint32_t>& icons, bool state)
    {
        if (!m_hWnd)
            return;
        (state ? m_hWnd->stateImages : m_hWnd->images) = icons;
        Changed(CH_IMAGES);
    }
    void SetImage(uint32_t iconId)
    {
        if (m_hWnd && m_hWnd->image != iconId) {
            m_hWnd->image = iconId;
            Changed(CH_IMAGES);
        }
    }
    ControlState* m_hWnd = nullptr;
    std::map<uint32_t, uint32_t> m_timers; // id to the services' token

    friend class ControlState;
    friend class CDialog;
};

// Refused input: a warning beep (wx bell in the program, a counter in tests).
void MessageBeep(uint32_t type);
