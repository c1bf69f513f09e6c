/*
 * Shows either the user-mode and kernel-mode pages or the tech-support page, as the model's page
 * set asks, and swaps them while the sheet is open. BuildPages runs before the sheet shows and
 * again after a mode switch, so it creates only missing pages and drops those of the other mode.
 * LoadPlacement and OnDestroy share three registry values, which carry place and active page to
 * the next run.
 */
#include "verbosa/VerbosaPropSheet.h"

#include "platform/Registry.h"
#include "verbosa/VerbosaApp.h"
#include "verbosa/VerbosaResources.h"

using platform::Hive;
using platform::RegAccess;
using platform::RegistryKey;
using platform::REG_OK;

CVerbosaPropSheet::CVerbosaPropSheet(CVerbosaApp& app) : CPropertySheet(kTextSheetCaption), m_app(app)
{
    SetMinimizeBox();
}

CVerbosaPropSheet::~CVerbosaPropSheet()
{
    // The pages go after the sheet let go of them.
    while (GetPageCount() > 0)
        RemovePage(0);
}

void CVerbosaPropSheet::DropPage(std::unique_ptr<CPropertyPage>& page)
{
    if (!page)
        return;
    // The sheet was given a bare pointer, so the page has to leave it before being freed.
    const int32_t index = GetPageIndex(page.get());
    if (index >= 0)
        RemovePage(index);
    page.reset();
}

BOOL CVerbosaPropSheet::BuildPages()
{
    // Bits 2 and 4 count only together and win over bit 1: 6 or 7 gives the developer pair, 1, 3
    // or 5 the tech-support page, 2 or 4 alone nothing.
    const int32_t pageSet = m_app.GetModel()->GetPageSet();
    if ((pageSet & 2) && (pageSet & 4)) {
        if (!m_userPage) {
            m_userPage = std::make_unique<CDbgCtrl_Detailed>(m_app, DBG_MODE_USER);
            AddPage(m_userPage.get());
        }
        if (!m_kernelPage) {
            m_kernelPage = std::make_unique<CDbgCtrl_Detailed>(m_app, DBG_MODE_KERNEL);
            AddPage(m_kernelPage.get());
        }
        if (IsCreated())
            SetActivePage(m_userPage.get());
        // The old page goes last, when the new ones are in and one is active, so the switch does
        // not empty the sheet.
        DropPage(m_techPage);
        return TRUE;
    }
    if (pageSet & 1) {
        if (!m_techPage) {
            m_techPage = std::make_unique<CDbgCtrl_TechSupp>(m_app);
            AddPage(m_techPage.get());
        }
        if (IsCreated())
            SetActivePage(m_techPage.get());
        DropPage(m_userPage);
        DropPage(m_kernelPage);
        return TRUE;
    }
    return FALSE;
}

void CVerbosaPropSheet::LoadPlacement()
{
    RegistryKey key;
    uint32_t x = 0, y = 0, page = 0;
    if (RegistryKey::Open(Hive::LocalMachine, kVerbosaKey, RegAccess::Read, key) == REG_OK) {
        key.QueryDword("pos_x", x);
        key.QueryDword("pos_y", y);
        key.QueryDword("PageID", page);
    }
    SetWindowPos(int32_t(x), int32_t(y));
    // An index beyond the pages leaves the first page active.
    if (int32_t(page) >= 0 && int32_t(page) < GetPageCount())
        SetStartPage(int32_t(page));
}

void CVerbosaPropSheet::OnRButtonDblClk(bool ctrlDown)
{
    if (!ctrlDown || !m_app.GetModel()->ToggleMode())
        return;
    BuildPages();
    // BuildPages drops this page when it builds the developer pair, so its presence means the
    // switch went to tech support.
    if (m_techPage) {
        CDbgLevelModel& model = *m_app.GetModel();
        model.ApplyMonLevel(model.GetTechSupportLevel());
    }
}

void CVerbosaPropSheet::OnDestroy()
{
    RegistryKey key;
    if (RegistryKey::Open(Hive::LocalMachine, kVerbosaKey, RegAccess::ReadWrite, key) != REG_OK)
        return;
    int32_t x = 0, y = 0;
    if (GetWindowPos(x, y)) {
        // A negative position survives the unsigned store: -8 is written as 4294967288 and
        // LoadPlacement casts it back to -8.
        key.SetDword("pos_x", uint32_t(x));
        key.SetDword("pos_y", uint32_t(y));
    }
    key.SetDword("PageID", uint32_t(GetActiveIndex() < 0 ? 0 : GetActiveIndex()));
}
