// CDialog: a dialog instance made from a template, holding its controls' states in
// dialog order, routing their notifications to handlers through a small table per
// class, exchanging data with members, and shown through the dialog host.
#pragma once

#include "ui/CommonControls.h"
#include "ui/ListControls.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class CDataExchange;

// What shows a dialog: the wx mirror, or nothing at all in tests. It hears of every
// change the program makes to a control's state.
class DialogView {
public:
    virtual ~DialogView() = default;
    virtual void OnStateChanged(ControlState& state, uint32_t what) = 0;
    // Entries changed by one step; a view that cannot take the step reads them all.
    virtual void OnItemsChanged(ControlState& state, const ItemDelta&) { OnStateChanged(state, CH_ITEMS); }
    virtual void OnFocusChanged(ControlState* state) = 0;
    virtual void OnDialogEnded(int32_t result) = 0;
};

// One entry of a message map: a notification code and an id (or a range of ids).
template <class T>
struct MsgEntry {
    int32_t code;
    int32_t first;
    int32_t last;
    void (T::*handler)();
    void (T::*rangeHandler)(int32_t);
};

template <class T>
constexpr MsgEntry<T> OnNotify(int32_t code, int32_t id, void (T::*fn)())
{
    return {code, id, id, fn, nullptr};
}

template <class T>
constexpr MsgEntry<T> OnNotifyRange(int32_t code, int32_t first, int32_t last, void (T::*fn)(int32_t))
{
    return {code, first, last, nullptr, fn};
}

// Calls the first entry that matches; TRUE when one did.
template <class T, size_t N>
bool RouteMessage(T& self, const MsgEntry<T> (&map)[N], int32_t id, int32_t code)
{
    for (const auto& e : map) {
        if (e.code != code || id < e.first || id > e.last)
            continue;
        if (e.handler)
            (self.*e.handler)();
        else
            (self.*e.rangeHandler)(id);
        return true;
    }
    return false;
}

class CDialog : public CWnd {
public:
    explicit CDialog(int32_t templateId = 0);
    // A dialog made from a template that is not in the resources (tests, built-in boxes).
    explicit CDialog(const DialogTemplate* tmpl);
    ~CDialog() override;

    const DialogTemplate* GetTemplate() const { return m_template; }
    int32_t GetTemplateId() const { return m_template ? m_template->id : m_templateId; }

    // Runs the dialog through the dialog host: IDOK, IDCANCEL, another EndDialog value,
    // or -1 when it could not be created.
    virtual int32_t DoModal();
    // Shows the dialog without blocking (through the host); FALSE when it could not.
    virtual BOOL Create(CWnd* parent = nullptr);
    // Shows the dialog as a frameless pop-up by the anchor (DialogHost::ShowPopup);
    // FALSE when it could not.
    BOOL CreatePopup(CWnd& anchor);
    // The modeless window became active, or lost activation to another window.
    virtual void OnActivate(BOOL active) { (void)active; }
    virtual void DestroyWindow();
    bool IsCreated() const { return m_created; }

    // Called by the host once the controls exist: runs OnInitDialog and sets the first
    // focus.
    void InitDialog();
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange* pDX);
    // Exchanges data; on a failed check shows its message, focuses the control and
    // returns FALSE.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);
    virtual void OnOK();
    virtual void OnCancel();
    void EndDialog(int32_t result);
    bool IsEnded() const { return m_ended; }
    int32_t GetModalResult() const { return m_result; }
    bool IsModal() const { return m_modal; }

    // Notification from a control (after reflection). Override, route through the
    // class's table, and fall back on the base class.
    virtual BOOL OnCmdMsg(int32_t id, int32_t code);

    CWnd* GetDlgItem(int32_t id) const override;
    template <class T>
    T* GetDlgItemAs(int32_t id) const
    {
        return dynamic_cast<T*>(GetDlgItem(id));
    }
    ControlState* FindState(int32_t id) const;
    const std::vector<std::unique_ptr<ControlState>>& Controls() const { return m_controls; }
    // The control before this one in dialog order (the buddy of a spin).
    ControlState* PreviousControl(const ControlState* state) const;
    ControlState* SelfState() { return &m_self; }

    // The classic shortcuts by id.
    void SetDlgItemText(int32_t id, const std::string& text);
    std::string GetDlgItemText(int32_t id) const;
    void SetDlgItemInt(int32_t id, int64_t value, BOOL isSigned = TRUE);
    int64_t GetDlgItemInt(int32_t id, BOOL* translated = nullptr, BOOL isSigned = TRUE) const;
    void CheckDlgButton(int32_t id, int32_t check);
    int32_t IsDlgButtonChecked(int32_t id) const;
    // Checks the radio id and clears the other radios of first..last.
    void CheckRadioButton(int32_t first, int32_t last, int32_t check);
    int32_t GetCheckedRadioButton(int32_t first, int32_t last) const;
    // Focus, and for an edit the whole text selected, as a dialog's tab key does.
    void GotoDlgCtrl(CWnd* ctrl);
    void SetFocusTo(ControlState* state);
    ControlState* GetFocusState() const { return m_focus; }
    // The state that gets the first focus: the first visible, enabled tab stop.
    ControlState* FirstTabStop() const;
    // The tab stop after (before) from in dialog order, wrapping: a shown, enabled control
    // with CS_TABSTOP; of a radio group only its checked radio (the first when none is).
    ControlState* NextTabStop(const ControlState* from, bool forward = true) const;
    // The Help button or F1: the help of the dialog's help id (UiServices::ShowHelp).
    virtual void OnHelp();

    void SetHelpID(uint32_t id) { m_helpId = id; }
    uint32_t GetHelpID() const { return m_helpId; }

    // The window takes the size of what it shows now (after controls were shown or
    // hidden), where the user does not size it; a layout with a growing control
    // otherwise keeps its size and lets that control take the room.
    void FitToContent();

    void SetView(DialogView* view) { m_view = view; }
    DialogView* GetView() const { return m_view; }
    // Raises a notification of a control: reflection to its object, then OnCmdMsg.
    void NotifyFromControl(ControlState& state, int32_t code);

protected:
    // Builds the control states from the template (once).
    virtual bool CreateControls();
    void DestroyControls();
    // Called when the window is gone (modeless dialogs that own themselves delete here).
    virtual void PostNcDestroy() {}

    int32_t m_templateId = 0;
    const DialogTemplate* m_template = nullptr;
    bool m_created = false;
    bool m_modal = false;
    bool m_ended = false;
    int32_t m_result = 0;
    uint32_t m_helpId = 0;
    DialogView* m_view = nullptr;
    ControlState* m_focus = nullptr;
    ControlState m_self;
    std::vector<std::unique_ptr<ControlState>> m_controls;

    friend class ControlState;
    friend class CPropertySheet; // creates and destroys its side panel's controls
};
