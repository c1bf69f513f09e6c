// Installs a login prompter for the life of a test, and puts back the one before. The
// program installs the login dialog as it starts; a test that drives the document
// without the program installs it (or a script) itself.
#pragma once

#include "document/LoginPrompt.h"
#include "shell/KernelLoginDlg.h"

class ScopedLoginPrompter {
public:
    explicit ScopedLoginPrompter(LoginPrompter* prompter) : m_previous(GetLoginPrompter()) { SetLoginPrompter(prompter); }
    ~ScopedLoginPrompter() { SetLoginPrompter(m_previous); }
    ScopedLoginPrompter(const ScopedLoginPrompter&) = delete;
    ScopedLoginPrompter& operator=(const ScopedLoginPrompter&) = delete;

private:
    LoginPrompter* m_previous;
};

// The login dialog, installed as the program installs it.
class ScopedLoginDialog {
    CDialogLoginPrompter m_dialog;
    ScopedLoginPrompter m_installed{&m_dialog};
};
