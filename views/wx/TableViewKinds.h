// The kinds of table view window, the event log's among them: one table of names, views
// and frames, above the folders of the views it makes.
#pragma once

#include "views/tables/wx/WxTableViewFrame.h"

#include <span>
#include <string>

// The names the table views' windows are opened by ("Login Status", "LDAP Servers",
// "Bastia Servers", "Mitel PBX", "Sonara", "System Logging"), in menu order.
std::span<const char* const> TableViewNames();
// Opens the table view of that window name, or of its own title ("BASTIA Servers",
// "Sonara PBX"...), for a server of the document as a new tab of the parent; null for an
// unknown name. The frame belongs to the parent (wx closes it).
WxTableViewFrame* CreateTableViewFrame(wxAuiMDIParentFrame* parent, CAdminDoc& doc, CKernelData& server,
                                       const std::string& viewName);
