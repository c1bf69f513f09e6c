// A dialog host for tests: each modal dialog or sheet is played by the next queued
// script, which acts as the user (DialogUser) and ends it by pressing a button. A script
// that leaves its dialog open, or a dialog nobody expected, is recorded as an error and
// the dialog is cancelled, so a test never hangs.
#pragma once

#include "ui/DialogHost.h"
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

    int32_t RunModal(CDialog& dialog) override;
    bool ShowModeless(CDialog& dialog) override;
    void CloseModeless(CDialog& dialog) override;
    int32_t RunModalSheet(CPropertySheet& sheet) override;
    bool ShowModelessSheet(CPropertySheet& sheet) override;
    void OnPageActivated(CPropertySheet&, int32_t) override {}

    std::vector<std::string> errors;
    std::vector<int32_t> shown;       // template ids of the modal dialogs run, in order
    std::vector<CDialog*> modeless;   // open modeless dialogs and sheets
    bool AllPlayed() const { return m_nextDialog == m_dialogs.size() && m_nextSheet == m_sheets.size(); }

private:
    struct Expected {
        int32_t id;
        DialogScript script;
    };
    std::vector<Expected> m_dialogs;
    std::vector<SheetScript> m_sheets;
    size_t m_nextDialog = 0;
    size_t m_nextSheet = 0;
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
