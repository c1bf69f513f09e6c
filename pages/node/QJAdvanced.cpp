#include "pages/node/QJPropertyPage.h"

#include "res/dialogs/QJPagesIds.h"

namespace {

using Ids = QJAdvancedIds;
using G = tables::GKRelay;

// The ports are 16-bit fields holding 1024 to 65535: read unsigned, so a port above 32767
// shows as itself and passes its own range; the stored bits are the same.
const binding::Binding kBindings[] = {
    binding::Check(Ids::IDC_SDP, G::EnableSDPAnnouncementsForwarding).Touched(0x40),
    binding::Radio(Ids::IDC_MULTICAST, Ids::IDC_BOTH, G::MulticastTxMode).Touched(0x20),
    binding::Int(Ids::IDC_SIGNALLING_PORT, G::NATSolutionStartPort).Unsigned().Range(1024, 65535).Touched(0x2),
    binding::Int(Ids::IDC_MEDIA_LOW, G::H323PortLowerBoundry).Unsigned().Range(1024, 65535).Touched(0x8),
    binding::Int(Ids::IDC_MEDIA_HIGH, G::H323PortUpperBoundry).Unsigned().Range(1024, 65535).Touched(0x4),
    binding::IPv4(Ids::IDC_GK_ADDRESS, G::GKAddress).Touched(0x1),
    binding::Radio(Ids::IDC_OVX_WAN, Ids::IDC_OVX_LAN, G::PositionOfOvXInNetwork).Touched(0x10),
};

// "Firewall / Network settings": ports, multicast distribution, and where the gatekeeper
// lies, which is set on the template only. A change restarts the proxy; the template's
// asks nothing.
class CQJAdvanced : public CQJPropertyPage {
public:
    static const PageClass kClass;
    CQJAdvanced() : CQJPropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    void OnLoad() override
    {
        m_locked.clear();
        if (!IsSingleTemplate())
            m_locked = {Ids::IDC_GK_ADDRESS, Ids::IDC_OVX_WAN, Ids::IDC_OVX_LAN};
    }

    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override
    {
        return ArmOnChange(tableId, changeTable, copy, true);
    }
};

const PageClass CQJAdvanced::kClass = MakePageClass<CQJAdvanced>("CQJAdvanced");
const PageRegistration registered(CQJAdvanced::kClass);

} // namespace
