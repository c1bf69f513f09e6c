/*
 * Binds three integer edits, each limited to 1 to 3600, to timeout fields of the GKRelay record.
 * The page adds a single rule to its base: as the record is written, ArmOnChange looks for changed
 * values.
 */
#include "pages/node/QJPropertyPage.h"

#include "res/dialogs/QJPagesIds.h"

namespace {

using Ids = QJTimeoutsIds;
using G = tables::GKRelay;

// Each edit has its own touched bit, so changing the first and last gives 0x5.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_RAS, G::TimeoutToDeleteRASMessages).Range(1, 3600).Touched(0x1),
    binding::Int(Ids::IDC_TCP, G::TCPKeepAliveTimeout).Range(1, 3600).Touched(0x2),
    binding::Int(Ids::IDC_UDP, G::UDPKeepAliveTimeout).Range(1, 3600).Touched(0x4),
};

// "Proxy Timeouts": in seconds; a change restarts the proxy, the template's asks nothing.
class CQJTimeouts : public CQJPropertyPage {
public:
    static const PageClass kClass;
    CQJTimeouts() : CQJPropertyPage(Ids::IDD, Ids::kHelpId, kBindings) {}
    const PageClass* GetPageClass() const override { return &kClass; }

protected:
    bool OnWriteRecord(int16_t tableId, CBaseData& changeTable, uint8_t* copy) override
    {
        return ArmOnChange(tableId, changeTable, copy, true);
    }
};

const PageClass CQJTimeouts::kClass = MakePageClass<CQJTimeouts>("CQJTimeouts");
const PageRegistration registered(CQJTimeouts::kClass);

} // namespace
