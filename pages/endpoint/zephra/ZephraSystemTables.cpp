// "Upgrade" and "Version" of the Zephra room system: only their tables. Upgrade: where
// and how often the unit fetches its software; Version: what the unit reports it runs.
#include "kernel/tables/RecordFields.h"
#include "pages/endpoint/base/EndpointPageBases.h"
#include "pages/endpoint/zephra/ZephraSystemPagesIds.h"
#include "sheet/TablePage.h"

namespace {

using F = HDFTPPageIds;
using V = HDVersionPageIds;
using HD = tables::HDProperties;
using G = tables::BrisaGeneral;

// There is no page class to name the touched bits, so they stand here as numbers; each row needs a
// bit of its own. The interval takes 1 to 90 and is open only while the automatic check is ticked.
const binding::Binding kUpgradeBindings[] = {
    binding::Text(F::IDC_ADDRESS, HD::FTPAddress).Touched(0x1),
    binding::Text(F::IDC_USER, HD::FTPName).Touched(0x2),
    binding::Text(F::IDC_PASSWORD, HD::FTPPassword).Touched(0x4),
    binding::Check(F::IDC_AUTO_CHECK, HD::AutoCheckForUpdate).Touched(0x10),
    binding::Int(F::IDC_INTERVAL, HD::CheckForUpdateInterval).Range(1, 90).EnabledBy(F::IDC_AUTO_CHECK).Touched(0x20),
};
// Built from the bindings above and registered below; this order of definition is also the order
// in which the objects are initialised.
const PageClass kUpgradePage = MakeTablePage<CBaseBrisaPage>("CHDFTPPage", F::IDD, F::kHelpId, kUpgradeBindings);
const PageRegistration registeredUpgrade(kUpgradePage);

// Rows from two tables, BrisaGeneral and HDProperties, share the page. All are read-only, so none
// carries a touched bit.
const binding::Binding kVersionBindings[] = {
    binding::Text(V::IDC_SOFTWARE, G::SoftwareVersion).ReadOnly(),
    binding::Text(V::IDC_FLASH, HD::FlashVersion).ReadOnly(),
    binding::Text(V::IDC_FIRMWARE, HD::FirmwareVersion).ReadOnly(),
    binding::Text(V::IDC_HARDWARE, G::HardwareVersion).ReadOnly(),
    binding::Text(V::IDC_SERIAL, G::HardwareSerial).ReadOnly(),
};
const PageClass kVersionPage = MakeTablePage<CBaseBrisaPage>("CHDVersionPage", V::IDD, V::kHelpId, kVersionBindings);
const PageRegistration registeredVersion(kVersionPage);

} // namespace
