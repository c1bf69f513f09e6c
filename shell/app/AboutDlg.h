// CAboutDlg: the About box, with the machine's network address as the console binds its
// links (the loopback address shows as "localhost").
#pragma once

#include "res/dialogs/AboutDlgIds.h"
#include "ui/Dialog.h"

#include <functional>
#include <string>

class CAboutDlg : public CDialog, public AboutDlgIds {
public:
    // localAddress: the socket manager's local address as dotted text.
    explicit CAboutDlg(std::function<std::string()> localAddress, CWnd* parent = nullptr);

    BOOL OnInitDialog() override;

    // "Machine Network Address is ..." for an address.
    static std::string AddressLine(const std::string& address);

private:
    std::function<std::string()> m_localAddress;
};
