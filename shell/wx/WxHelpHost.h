// Help as the program shows it: an HTML help book (a .htb file of wxWidgets' help
// format) in the program's folder, its topics by context id, its index and contents.
// The help components are always there (they are part of the program); without the
// book installed, each help request says so.
#pragma once

#include "shell/app/HelpHost.h"

#include <memory>
#include <string>

class wxHtmlHelpController;

class CWxHelpHost : public IHelpHost {
public:
    explicit CWxHelpHost(std::string book);
    ~CWxHelpHost() override;

    bool IsAvailable() const override { return m_available; }
    void ShowTopic(uint32_t contextId) override;
    void ShowIndex() override;
    void ShowContents() override;
    void CloseAll() override;

private:
    wxHtmlHelpController* Controller();

    std::string m_book;
    bool m_available;
    std::unique_ptr<wxHtmlHelpController> m_controller;
};
