#include "pages/node/QJPropertyPage.h"

#include "res/dialogs/QJPagesIds.h"

namespace {

using Ids = QJVPNSettingsIds;
using G = tables::GKRelay;

// The network mount's password is a plain field of the proxy's record, typed in a masked
// edit.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_USE_SERVER, G::UseNetMount).Touched(0x8),
    binding::IPv4(Ids::IDC_SERVER, G::NetMountServerIP).EnabledBy(Ids::IDC_USE_SERVER).Touched(0x2),
    binding::Text(Ids::IDC_USER, G::NetMountUserName).Limit(32).EnabledBy(Ids::IDC_USE_SERVER).Touched(0x1),
    binding::Text(Ids::IDC_PASSWORD, G::NetMountPassword).Limit(32).EnabledBy(Ids::IDC_USE_SERVER).Touched(0x4),
    binding::Text(Ids::IDC_WORKGROUP, G::NetMountgroup).Limit(32).EnabledBy(Ids::IDC_USE_SERVER).Touched(0x10),
};

// "Encryption Settings": the advanced encryption server the proxy mounts. Read-only unless
// one proxy (not the template) is selected and its operation is on; every change restarts
// the proxy, the template's too.
class CQJVPNSettings : public CQJPropertyPage {
public:
    static const PageClass kClass;
    CQJVPNSettings() : CQJPropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnLoad() override
    {
        std::vector<uint8_t*> proxies;
        GetBoundRecords(G::kId, proxies);
        int64_t operation = 0;
        const CBaseData* table = GetCachedTable(G::kId);
        if (proxies.size() == 1 && table && !IsSingleTemplate())
            CBindingEngine::ReadInt(*table, proxies[0], G::AllowCallsBehindNATAndFirewall, operation);
        m_switchedOff = operation == 0;
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override
    {
        return ArmOnChange(tableId, changeTable, copy, false);
    }
};

const PageClass CQJVPNSettings::kClass = MakePageClass<CQJVPNSettings>("CQJVPNSettings");
const PageRegistration registered(CQJVPNSettings::kClass);

} // namespace
