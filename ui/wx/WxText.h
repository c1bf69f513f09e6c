// The edge between our byte texts (Windows-1252, as on the wire and in records) and wx
// strings. A text the code page cannot hold is refused, never stored as something else.
#pragma once

#include <wx/string.h>

#include <string>

wxString FromAnsi(const std::string& text);
// FALSE when the text holds a character Windows-1252 has no byte for.
bool ToAnsi(const wxString& text, std::string& out);
// One typed character as a byte; FALSE when it has none.
bool CharToAnsi(wxChar ch, uint8_t& out);
