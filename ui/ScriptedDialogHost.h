// A dialog host for tests: each modal dialog or sheet is played by the next queued
// script, which acts as the user (DialogUser) and ends it by pressing a button. A script
// that leaves its dialog open, or a dialog nobody expected, is recorded as an error and
// the dialog is cancelled, so a test never hangs. Pop-up menus are answered the same way:
// each by the next queued answer for its menu id.
#pragma once

#include "ui/DialogHost.h"
#include "ui/PopupMenu.h"
#include "ui/PropertySheet.h"

#include <functional>
#include <string>
#include <vector>

class ScriptedDialogHost : public DialogHost {
public:
    using DialogScript = std::function<void(CDialog&)>;
    using SheetScript = std::function<void(CPropertySheet&)>;

    // The next modal dialog must have this template id (0: any).
    void Expect(int32_t templateId, DialogScript script) { m_dialogs.push_back({templateId, std::move(script)}); }
    void ExpectSheet(SheetScript script) { m_sheets.push_back(std::move(script)); }
    // The next pop-up menu must be that menu; the script returns the command chosen.
    using MenuScript = std::function<uint32_t(const PopupMenuRequest&)>;
    void ExpectMenu(uint32_t menuId, MenuScript script) { m_menus.push_back({menuId, std::move(script)}); }
    void ExpectMenu(uint32_t menuId, uint32_t chosen)
    {
        ExpectMenu(menuId, [chosen](const PopupMenuRequest&) { return chosen; });
    }

    int32_t RunModal(CDialog& dialog) override;
    bool ShowModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    int32_t RunModalSheet(CPropertySheet& sheet) override;
    bool ShowModelessSheet(CPropertySheet& sheet) override;
    void OnPageActivated(CPropertySheet&, int32_t) override {}
    uint32_t TrackPopupMenu(const PopupMenuRequest& request) override;

    std::vector<std::string> errors;
    std::vector<int32_t> shown;       // template ids of the modal dialogs run, in order
    std::vector<CDialog*> modeless;   // open modeless dialogs and sheets
    std::vector<uint32_t> menus;      // ids of the pop-up menus shown, in order
    bool AllPlayed() const
    {
        return m_nextDialog == m_dialogs.size() && m_nextSheet == m_sheets.size() && m_nextMenu == m_menus.size();
    }

private:
    struct Expected {
        int32_t id;
        DialogScript script;
    };
    std::vector<Expected> m_dialogs;
    std::vector<SheetScript> m_sheets;
    struct ExpectedMenu {
        uint32_t id;
        MenuScript script;
    };
    std::vector<ExpectedMenu> m_menus;
    size_t m_nextDialog = 0;
    size_t m_nextSheet = 0;
    size_t m_nextMenu = 0;
};

// Sets a host for the lifetime of the object, then puts the previous one back.
class ScopedDialogHost {
public:
    explicit ScopedDialogHost(DialogHost* host);
    ~ScopedDialogHost();
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

private:
    DialogHost* m_previous;
};
