/*
 * Opens topics, index and contents of one HTML help book through a controller that is created at
 * the first request and then reused.
 */
#include "shell/wx/WxHelpHost.h"

#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"

#include <wx/filename.h>
#include <wx/html/helpctrl.h>

// m_available is computed from m_book after the move, which works because the class declares
// m_book first.
CWxHelpHost::CWxHelpHost(std::string book)
    : m_book(std::move(book)), m_available(wxFileName::FileExists(wxString::FromUTF8(m_book)))
{
}

CWxHelpHost::~CWxHelpHost() = default;

wxHtmlHelpController* CWxHelpHost::Controller()
{
    if (!m_available) {
        // Each request says why nothing opens.
        AfxMessageBox(FormatResString(IDS_NO_HELP_BOOK, {m_book}), MB_OK | MB_ICONINFORMATION);
        return nullptr;
    }
    if (!m_controller) {
        m_controller = std::make_unique<wxHtmlHelpController>();
        // A book that cannot be read is as good as none.
        if (!m_controller->AddBook(wxFileName(wxString::FromUTF8(m_book)))) {
            m_controller.reset();
            m_available = false;
            // This second call goes no deeper: m_available is now false, so it shows the message
            // and returns null, as later requests will.
            return Controller();
        }
    }
    return m_controller.get();
}

void CWxHelpHost::ShowTopic(uint32_t contextId)
{
    if (wxHtmlHelpController* help = Controller())
        help->Display(static_cast<int>(contextId));
}

void CWxHelpHost::ShowIndex()
{
    if (wxHtmlHelpController* help = Controller())
        help->DisplayIndex();
}

void CWxHelpHost::ShowContents()
{
    if (wxHtmlHelpController* help = Controller())
        help->DisplayContents();
}

void CWxHelpHost::CloseAll()
{
    if (m_controller)
        m_controller->Quit();
}
