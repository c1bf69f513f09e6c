/*
 * Converts between byte texts and wx strings through one shared Windows-1252 converter. Reading
 * bytes falls back to Latin-1, while writing them reports failure and leaves the output as it was.
 */
#include "ui/wx/WxText.h"

#include <wx/strconv.h>

#include <cctype>

namespace {

wxCSConv& Conv()
{
    static wxCSConv conv(wxFONTENCODING_CP1252);
    return conv;
}

} // namespace

wxString FromAnsi(const std::string& text)
{
    if (text.empty())
        return wxString();
    wxString s(text.data(), Conv(), text.size());
    // Bytes the code page leaves undefined still show, as their Latin-1 twins.
    if (s.empty())
        s = wxString::From8BitData(text.data(), text.size());
    return s;
}

wxString FromAnsiLabel(const std::string& text)
{
    std::string label;
    label.reserve(text.size() + 2);
    for (size_t i = 0; i < text.size(); ++i) {
        label += text[i];
        if (text[i] != '&')
            continue;
        // A pair is copied whole and stepped over, so its second "&" is not judged again.
        if (i + 1 < text.size() && text[i + 1] == '&') {
            label += text[++i];
            continue;
        }
        // "A & B" becomes "A && B". The cast matters: isspace is undefined for negative char
        // values.
        if (i + 1 == text.size() || std::isspace(static_cast<unsigned char>(text[i + 1])))
            label += '&';
    }
    return FromAnsi(label);
}

bool ToAnsi(const wxString& text, std::string& out)
{
    if (text.empty()) {
        out.clear();
        return true;
    }
    const wxCharBuffer buf = text.mb_str(Conv());
    // The text is not empty here, so an empty buffer means that the conversion failed.
    if (buf.length() == 0)
        return false;
    out.assign(buf.data(), buf.length());
    return true;
}

bool CharToAnsi(wxChar ch, uint8_t& out)
{
    // ASCII has the same values in Windows-1252 and needs no conversion.
    if (ch < 128) {
        out = static_cast<uint8_t>(ch);
        return true;
    }
    std::string s;
    if (!ToAnsi(wxString(ch), s) || s.size() != 1)
        return false;
    out = static_cast<uint8_t>(s[0]);
    return true;
}
