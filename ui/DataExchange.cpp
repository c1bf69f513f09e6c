/*
 * Moves values between a dialog's controls and its member variables in the direction
 * m_bSaveAndValidate picks, and checks them on the way in. The DDX_ functions resolve their
 * control through Ctrl, which records its id in the CDataExchange; the DDV_ functions work on that
 * last id, so a check has to follow the transfer of its own field. The first failure is kept in
 * the exchange object and stops later transfers from touching their values. A control that is
 * missing or of another class also gives FALSE, but records no failure, so the fields after it are
 * still exchanged.
 */
#include "ui/DataExchange.h"

#include "res/StringTable.h"

#include <cerrno>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Strips blanks and tabs only, so a line break inside or around the text still makes the number
// parsers below refuse it.
std::string Trimmed(const std::string& s)
{
    const size_t a = s.find_first_not_of(" \t");
    if (a == std::string::npos)
        return std::string();
    const size_t b = s.find_last_not_of(" \t");
    // Both ends are inclusive: for " 12 " a is 1 and b is 2, which gives a length of 2.
    return s.substr(a, b - a + 1);
}

// Whole-text integer parse in [lo, hi]; FALSE on junk, emptiness or overflow.
bool ParseInteger(const std::string& text, int64_t lo, int64_t hi, int64_t& out)
{
    const std::string t = Trimmed(text);
    if (t.empty())
        return false;
    char* end = nullptr;
    // strtoll signals overflow through errno and never clears it, so an old error would otherwise
    // fail a good number.
    errno = 0;
    const long long v = std::strtoll(t.c_str(), &end, 10);
    // The test on *end demands that the whole text was used: "12x" stops at the x and is refused.
    // out is written only on success.
    if (errno != 0 || !end || *end != '\0' || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

bool ParseUnsigned(const std::string& text, uint64_t hi, uint64_t& out)
{
    const std::string t = Trimmed(text);
    // strtoull accepts a minus sign and negates in unsigned arithmetic, so "-18446744073709551615"
    // would come out as 1; the sign is refused before parsing.
    if (t.empty() || t[0] == '-')
        return false;
    char* end = nullptr;
    errno = 0;
    const unsigned long long v = std::strtoull(t.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v > hi)
        return false;
    out = v;
    return true;
}

// Gate of the DDX_ functions. After a failure it returns nullptr before preparing anything, so the
// last control's id stays as it was.
ControlState* Ctrl(CDataExchange* pDX, int32_t id, bool edit)
{
    if (pDX->Failed())
        return nullptr;
    return edit ? pDX->PrepareEditCtrl(id) : pDX->PrepareCtrl(id);
}

CWnd* Obj(ControlState* s)
{
    return s ? s->Handler() : nullptr;
}

// A null state passes through Obj and the cast as null, so callers need one test for a failed
// exchange, a missing control and a control of another class.
template <class T>
T* As(ControlState* s)
{
    return dynamic_cast<T*>(Obj(s));
}

// lo and hi must lie within the range of Int, because the narrowing cast relies on them. With the
// uint8_t bounds 0 to 255, "300" fails in ParseInteger and value keeps its old content.
template <class Int>
BOOL TextSigned(CDataExchange* pDX, int32_t id, Int& value, int64_t lo, int64_t hi, uint32_t msgId)
{
    ControlState* s = Ctrl(pDX, id, true);
    if (!s)
        return FALSE;
    if (pDX->m_bSaveAndValidate) {
        int64_t v = 0;
        if (!ParseInteger(Obj(s)->GetWindowText(), lo, hi, v))
            return pDX->Fail(LoadResString(msgId));
        value = static_cast<Int>(v);
    } else {
        Obj(s)->SetWindowText(std::to_string(static_cast<int64_t>(value)));
    }
    return TRUE;
}

std::string Format2(uint32_t id, const std::string& a, const std::string& b)
{
    return FormatResString(id, {a, b});
}

// %g gives six significant digits without trailing zeros: 2.5 stays 2.5, and 1234567 becomes
// 1.23457e+06. Range messages use the same form as the fields.
std::string Num(double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

} // namespace

ControlState* CDataExchange::PrepareCtrl(int32_t id)
{
    // The id is recorded before the lookup, so a failure reported afterwards names this control
    // even if the dialog does not have it.
    m_lastId = id;
    m_lastIsEdit = false;
    return m_pDlgWnd ? m_pDlgWnd->FindState(id) : nullptr;
}

ControlState* CDataExchange::PrepareEditCtrl(int32_t id)
{
    ControlState* s = PrepareCtrl(id);
    // Has to come after PrepareCtrl, which resets the flag.
    m_lastIsEdit = true;
    return s;
}

BOOL CDataExchange::Fail(const std::string& message)
{
    return FailOn(m_lastId, message);
}

BOOL CDataExchange::FailOn(int32_t id, const std::string& message)
{
    // Later failures do not overwrite the first one, so the message and the control to focus
    // belong together.
    if (!m_failed) {
        m_failed = true;
        m_failedId = id;
        m_message = message;
    }
    return FALSE;
}

BOOL DDX_Control(CDataExchange* pDX, int32_t id, CWnd& control)
{
    ControlState* s = Ctrl(pDX, id, false);
    if (!s)
        return FALSE;
    // An object that is already attached is left alone, so repeated exchanges subclass it once. A
    // refused subclass fails with an empty message, for which CDialog::UpdateData shows no box.
    if (!control.IsAttached() && !control.SubclassWindow(s))
        return pDX->Fail();
    return TRUE;
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, std::string& value)
{
    ControlState* s = Ctrl(pDX, id, true);
    if (!s)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        value = Obj(s)->GetWindowText();
    else
        Obj(s)->SetWindowText(value);
    return TRUE;
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, int32_t& value)
{
    return TextSigned(pDX, id, value, INT32_MIN, INT32_MAX, IDP_PARSE_INT);
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, int64_t& value)
{
    return TextSigned(pDX, id, value, INT64_MIN, INT64_MAX, IDP_PARSE_INT);
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, uint8_t& value)
{
    return TextSigned(pDX, id, value, 0, 255, IDP_PARSE_BYTE);
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, uint32_t& value)
{
    ControlState* s = Ctrl(pDX, id, true);
    if (!s)
        return FALSE;
    if (pDX->m_bSaveAndValidate) {
        uint64_t v = 0;
        if (!ParseUnsigned(Obj(s)->GetWindowText(), UINT32_MAX, v))
            return pDX->Fail(LoadResString(IDP_PARSE_UINT));
        value = static_cast<uint32_t>(v);
    } else {
        Obj(s)->SetWindowText(std::to_string(value));
    }
    return TRUE;
}

BOOL DDX_Text(CDataExchange* pDX, int32_t id, double& value)
{
    ControlState* s = Ctrl(pDX, id, true);
    if (!s)
        return FALSE;
    if (pDX->m_bSaveAndValidate) {
        const std::string t = Trimmed(Obj(s)->GetWindowText());
        char* end = nullptr;
        // Empty text never reaches strtod and leaves end null. isfinite refuses "inf" and "nan",
        // which strtod accepts, and an overflow such as "1e999".
        const double v = t.empty() ? 0 : std::strtod(t.c_str(), &end);
        if (t.empty() || !end || *end != '\0' || !std::isfinite(v))
            return pDX->Fail(LoadResString(IDP_PARSE_REAL));
        value = v;
    } else {
        Obj(s)->SetWindowText(Num(value));
    }
    return TRUE;
}

BOOL DDX_Check(CDataExchange* pDX, int32_t id, int32_t& value)
{
    auto* b = As<CButton>(Ctrl(pDX, id, false));
    if (!b)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        value = b->GetCheck();
    else
        b->SetCheck(value);
    return TRUE;
}

// Treats the radios from id up to the next CS_GROUP control or the first control of another kind
// as one group, in the order of the dialog's control list. With three radios, loading 1 checks the
// second and clears the others; loading -1 clears all three.
BOOL DDX_Radio(CDataExchange* pDX, int32_t id, int32_t& value)
{
    ControlState* first = Ctrl(pDX, id, false);
    if (!first)
        return FALSE;
    const auto& all = pDX->m_pDlgWnd->Controls();
    size_t i = 0;
    while (i < all.size() && all[i].get() != first)
        ++i;
    // Set before the scan, which writes value only on finding a checked radio.
    if (pDX->m_bSaveAndValidate)
        value = -1;
    for (int32_t index = 0; i < all.size(); ++i, ++index) {
        ControlState* s = all[i].get();
        // The first radio may carry CS_GROUP itself, as the start of its group, so the style ends
        // the scan only from index 1 on.
        if (s->kind != CtrlKind::RadioButton || (index > 0 && (s->style & CS_GROUP)))
            break;
        if (pDX->m_bSaveAndValidate) {
            if (s->check == BST_CHECKED)
                value = index;
        } else if (auto* b = As<CButton>(s)) {
            b->SetCheck(index == value ? BST_CHECKED : BST_UNCHECKED);
        }
    }
    return TRUE;
}

BOOL DDX_CBIndex(CDataExchange* pDX, int32_t id, int32_t& index)
{
    auto* c = As<CComboBox>(Ctrl(pDX, id, false));
    if (!c)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        index = c->GetCurSel();
    else
        c->SetCurSel(index);
    return TRUE;
}

// exact matters only when loading. Saving takes the window text rather than the selected item.
static BOOL ComboString(CDataExchange* pDX, int32_t id, std::string& value, bool exact)
{
    auto* c = As<CComboBox>(Ctrl(pDX, id, false));
    if (!c)
        return FALSE;
    if (pDX->m_bSaveAndValidate) {
        value = c->GetWindowText();
        return TRUE;
    }
    const int32_t i = exact ? c->FindStringExact(-1, value) : c->FindString(-1, value);
    // Without a matching item, a combo that has an edit state shows the value as its text, and one
    // without loses its selection.
    if (i >= 0)
        c->SetCurSel(i);
    else if (c->GetEditState())
        c->SetWindowText(value);
    else
        c->SetCurSel(-1);
    return TRUE;
}

BOOL DDX_CBString(CDataExchange* pDX, int32_t id, std::string& value)
{
    return ComboString(pDX, id, value, false);
}

BOOL DDX_CBStringExact(CDataExchange* pDX, int32_t id, std::string& value)
{
    return ComboString(pDX, id, value, true);
}

BOOL DDX_LBIndex(CDataExchange* pDX, int32_t id, int32_t& index)
{
    auto* l = As<CListBox>(Ctrl(pDX, id, false));
    if (!l)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        index = l->GetCurSel();
    else
        l->SetCurSel(index);
    return TRUE;
}

BOOL DDX_LBString(CDataExchange* pDX, int32_t id, std::string& value)
{
    auto* l = As<CListBox>(Ctrl(pDX, id, false));
    if (!l)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        value = l->GetItemText(l->GetCurSel());
    else
        l->SelectString(-1, value);
    return TRUE;
}

BOOL DDX_Slider(CDataExchange* pDX, int32_t id, int32_t& value)
{
    auto* s = As<CSliderCtrl>(Ctrl(pDX, id, false));
    if (!s)
        return FALSE;
    if (pDX->m_bSaveAndValidate)
        value = s->GetPos();
    else
        s->SetPos(value);
    return TRUE;
}

BOOL DDX_DateTimeCtrl(CDataExchange* pDX, int32_t id, int64_t& value)
{
    auto* d = As<CDateTimeCtrl>(Ctrl(pDX, id, false));
    if (!d)
        return FALSE;
    // The control's own result is passed on; FALSE here records no failure in the exchange.
    if (pDX->m_bSaveAndValidate)
        return d->GetTime(value);
    return d->SetTime(value);
}

// Saving checks the length in bytes: with maxChars 8, 8 pass and 9 fail. Loading instead sets the
// limit on the last prepared edit or combo, so that typing is held to it.
BOOL DDV_MaxChars(CDataExchange* pDX, const std::string& value, int32_t maxChars)
{
    if (pDX->Failed())
        return FALSE;
    if (pDX->m_bSaveAndValidate) {
        if (static_cast<int64_t>(value.size()) > maxChars)
            return pDX->Fail(FormatResString(IDP_PARSE_STRING_SIZE, {std::to_string(maxChars)}));
    } else if (ControlState* s = pDX->m_pDlgWnd->FindState(pDX->LastControl())) {
        if (auto* e = dynamic_cast<CEdit*>(s->Handler()))
            e->LimitText(static_cast<uint32_t>(maxChars));
        else if (auto* c = dynamic_cast<CComboBox*>(s->Handler()))
            c->LimitText(static_cast<uint32_t>(maxChars));
    }
    return TRUE;
}

// Both bounds are allowed values. Loading never refuses a value, so a member outside the range is
// still shown.
BOOL DDV_MinMaxInt(CDataExchange* pDX, int64_t value, int64_t minVal, int64_t maxVal)
{
    if (pDX->Failed())
        return FALSE;
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        return pDX->Fail(Format2(IDP_PARSE_INT_RANGE, std::to_string(minVal), std::to_string(maxVal)));
    return TRUE;
}

BOOL DDV_MinMaxUInt(CDataExchange* pDX, uint32_t value, uint32_t minVal, uint32_t maxVal)
{
    if (pDX->Failed())
        return FALSE;
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        return pDX->Fail(Format2(IDP_PARSE_INT_RANGE, std::to_string(minVal), std::to_string(maxVal)));
    return TRUE;
}

BOOL DDV_MinMaxDWord(CDataExchange* pDX, uint32_t value, uint32_t minVal, uint32_t maxVal)
{
    return DDV_MinMaxUInt(pDX, value, minVal, maxVal);
}

BOOL DDV_MinMaxDouble(CDataExchange* pDX, double value, double minVal, double maxVal)
{
    if (pDX->Failed())
        return FALSE;
    if (pDX->m_bSaveAndValidate && (value < minVal || value > maxVal))
        return pDX->Fail(Format2(IDP_PARSE_REAL_RANGE, Num(minVal), Num(maxVal)));
    return TRUE;
}
