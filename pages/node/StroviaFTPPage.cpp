/*
 * Defines a property page for file transfer settings through a binding table alone: each entry
 * ties one control to one field of the Strovia record, with a length limit on the text fields and
 * a touched bit of its own.
 */
#include "res/dialogs/StroviaPagesIds.h"
#include "sheet/NodePropertyPage.h"
#include "sheet/TablePage.h"

namespace {

using Ids = StroviaFTPPageIds;
using S = tables::Strovia;

// The passwords are the server's own settings: plain fields of its row, typed in masked
// edits and stored as typed.
const binding::Binding kBindings[] = {
    binding::IPv4(Ids::IDC_FTP_ADDRESS, S::FTPAddress).AllowEmpty().Touched(0x01),
    binding::Text(Ids::IDC_READ_USER, S::ReadAccessUserName).Limit(128).Touched(0x02),
    binding::Text(Ids::IDC_READ_PASSWORD, S::ReadAccessPassword).Limit(128).Touched(0x04),
    binding::Text(Ids::IDC_WRITE_USER, S::WriteAccessUserName1).Limit(128).Touched(0x08),
    binding::Text(Ids::IDC_WRITE_PASSWORD, S::WriteAccessPassword1).Limit(128).Touched(0x10),
    binding::Text(Ids::IDC_ADDITIONAL_PATH, S::AdditionalPathData).Limit(255).Touched(0x20),
    binding::Check(Ids::IDC_MAPPING, S::MappingToHTTPServer).Touched(0x40),
    binding::Text(Ids::IDC_WEB_SHARE, S::WebShareDrive).Limit(256).Touched(0x80),
};

// The bindings cover all the page does, so the plain node page serves as its class.
const PageClass kPage = MakeTablePage<CNodePropertyPage>("CStroviaFTPPage", Ids::IDD, Ids::kHelpId, kBindings);
const PageRegistration registered(kPage);

} // namespace
