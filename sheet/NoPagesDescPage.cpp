/*
 * Keeps a message as a string and writes it to the page's message control during data exchange, or
 * at once when the controls already exist, so the text may be set before or after creation.
 */
#include "sheet/NoPagesDescPage.h"

#include "res/dialogs/NoPagesDescPageIds.h"
#include "ui/DataExchange.h"

const PageClass CNoPagesDescPage::kClass = MakePageClass<CNoPagesDescPage>("CNoPagesDescPage");

CNoPagesDescPage::CNoPagesDescPage() : CItemPropertyPage(NoPagesDescPageIds::IDD, NoPagesDescPageIds::kHelpId) {}

void CNoPagesDescPage::DoDataExchange(CDataExchange* pDX)
{
    CItemPropertyPage::DoDataExchange(pDX);
    if (!pDX->m_bSaveAndValidate)
        SetDlgItemText(NoPagesDescPageIds::IDC_MESSAGE, m_message);
}

void CNoPagesDescPage::SetMessage(const std::string& message)
{
    m_message = message;
    if (IsCreated())
        SetDlgItemText(NoPagesDescPageIds::IDC_MESSAGE, m_message);
}
