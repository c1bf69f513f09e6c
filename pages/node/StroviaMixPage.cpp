#include "res/dialogs/StroviaPagesIds.h"
#include "sheet/NodePropertyPage.h"
#include "ui/DataExchange.h"

namespace {

using Ids = StroviaMixPageIds;
using S = tables::Strovia;

constexpr uint32_t T_PORT = 0x02;

// The calling option stays hidden in the template; it is still shown and written.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_PORT, S::Port).Touched(T_PORT),
    binding::Check(Ids::IDC_USE_E164, S::UseE164ForCalling).Touched(0x01),
};

// The streaming server's Options page: its port, of which an emptied edit means 0.
class CStroviaMixPage : public CNodePropertyPage {
public:
    static const PageClass kClass;
    CStroviaMixPage() : CNodePropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

    void DoDataExchange(CDataExchange* pDX) override
    {
        // The number check and the write-back then see the 0 that an empty port stands for.
        if (pDX->m_bSaveAndValidate && (m_nModifiedGroups & T_PORT) && Bindings().HasRecords(kBindings[0]) &&
            GetDlgItemText(Ids::IDC_PORT).find_first_not_of(' ') == std::string::npos)
            SetDlgItemText(Ids::IDC_PORT, "0");
        CNodePropertyPage::DoDataExchange(pDX);
    }
};

const PageClass CStroviaMixPage::kClass = MakePageClass<CStroviaMixPage>("CStroviaMixPage");
const PageRegistration registered(CStroviaMixPage::kClass);

} // namespace
