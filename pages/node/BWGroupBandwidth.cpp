#include "res/dialogs/BWGroupBandwidthIds.h"
#include "sheet/NodePropertyPage.h"
#include "sheet/TablePage.h"

namespace {

using Ids = BWGroupBandwidthIds;
using G = tables::BWGroup;

// The limits and the usage the kernel reports, all in kbps and all editable; no range is
// imposed, so zero and negative values are stored as typed, and an emptied edit stores 0.
const binding::Binding kBindings[] = {
    binding::Int(Ids::IDC_MAX_INTERNAL, G::InternalBWLimit).UnreadableAsZero().Touched(0x01),
    binding::Int(Ids::IDC_MAX_EXTERNAL, G::ExternalBWLimit).UnreadableAsZero().Touched(0x02),
    binding::Int(Ids::IDC_PER_INTERNAL_CALL, G::InternalMaxPerCallBWLimit).UnreadableAsZero().Touched(0x04),
    binding::Int(Ids::IDC_PER_EXTERNAL_CALL, G::ExternalMaxPerCallBWLimit).UnreadableAsZero().Touched(0x08),
    binding::Int(Ids::IDC_USED_INTERNAL_RX, G::UsedInternalRXBW).UnreadableAsZero().Touched(0x10),
    binding::Int(Ids::IDC_USED_EXTERNAL_RX, G::UsedExternalRXBW).UnreadableAsZero().Touched(0x20),
    binding::Int(Ids::IDC_USED_INTERNAL_TX, G::UsedInternalTXBW).UnreadableAsZero().Touched(0x40),
    binding::Int(Ids::IDC_USED_EXTERNAL_TX, G::UsedExternalTXBW).UnreadableAsZero().Touched(0x80),
};

const PageClass kPage = MakeTablePage<CNodePropertyPage>("CBWGroupBandwidth", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
