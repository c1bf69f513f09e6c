// The document's private clipboard format, whose name carries the process id and the
// document's number, as the toolkit knows it; a closing document takes what it put on
// the clipboard off again.
#pragma once

#include <wx/dataobj.h>

class CAdminDoc;

// The private format of the document.
wxDataFormat PrivateNodeFormat(CAdminDoc& doc);
// Empties the clipboard when it holds the document's format (the document closes).
void ForgetClipboardOf(const CAdminDoc& doc);
