// The edge between our byte texts (Windows-1252, as on the wire and in records) and wx
// strings. A text the code page cannot hold is refused, never stored as something else.
#pragma once

#include <wx/string.h>

#include <string>

wxString FromAnsi(const std::string& text);
// A label's text (a menu entry, a button, a static, a tab): the toolkit reads "&" as the
// mark of the mnemonic that follows. "&X" stays a mnemonic and "&&" an ampersand; an "&"
// before white space or at the end is the character itself ("H.323 & SIP"), and is
// doubled so that it shows.
wxString FromAnsiLabel(const std::string& text);
// FALSE when the text holds a character Windows-1252 has no byte for.
bool ToAnsi(const wxString& text, std::string& out);
// One typed character as a byte; FALSE when it has none.
bool CharToAnsi(wxChar ch, uint8_t& out);
