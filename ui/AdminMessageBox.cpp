#include "ui/AdminMessageBox.h"

#include "res/StringTable.h"
#include "ui/ModalState.h"

#include <algorithm>

namespace {

MessageBoxHost* g_host = nullptr;

// The button ids of each message box type, left to right.
const std::vector<int32_t> kButtonSets[] = {
    {IDOK},
    {IDOK, IDCANCEL},
    {IDABORT, IDRETRY, IDIGNORE},
    {IDYES, IDNO, IDCANCEL},
    {IDYES, IDNO},
    {IDRETRY, IDCANCEL},
    {IDYES, IDYESTOALL, IDNO, IDNOTOALL},
    {IDYES, IDYESTOALL, IDNO, IDNOTOALL, IDCANCEL},
};

struct ButtonText {
    int32_t id;
    uint32_t stringId;
};
constexpr ButtonText kButtonTexts[] = {
    {IDOK, 32736},  {IDCANCEL, 32737}, {IDABORT, 32738}, {IDRETRY, 32739},    {IDIGNORE, 32740},
    {IDYES, 32741}, {IDNO, 32742},     {IDHELP, 32743},  {IDYESTOALL, 32744}, {IDNOTOALL, 32745},
};
constexpr uint32_t IDS_APP_TITLE = 57344;
constexpr uint32_t IDS_DONT_SHOW_AGAIN = 32746;

} // namespace

MessageBoxHost* GetMessageBoxHost()
{
    return g_host;
}

void SetMessageBoxHost(MessageBoxHost* host)
{
    g_host = host;
}

std::vector<int32_t> MessageBoxButtons(uint32_t flags)
{
    const uint32_t type = flags & MB_TYPEMASK;
    if (type >= std::size(kButtonSets))
        return {};
    std::vector<int32_t> buttons = kButtonSets[type];
    if (flags & MB_HELP)
        buttons.push_back(IDHELP);
    return buttons;
}

std::string MessageBoxButtonText(int32_t buttonId)
{
    for (const auto& b : kButtonTexts)
        if (b.id == buttonId)
            return LoadResString(b.stringId);
    return std::string();
}

MessageBoxRequest MakeMessageBoxRequest(const std::string& text, uint32_t flags, uint32_t helpId)
{
    MessageBoxRequest r;
    const uint32_t type = flags & MB_TYPEMASK;
    if ((flags & MB_ICONMASK) == 0 && (type == MB_OK || type == MB_OKCANCEL || type == MB_YESNOCANCEL || type == MB_YESNO))
        flags |= MB_ICONEXCLAMATION;
    r.text = text;
    r.title = LoadResString(IDS_APP_TITLE);
    r.flags = flags;
    r.helpId = helpId;
    r.buttons = MessageBoxButtons(flags);
    const size_t def = (flags & MB_DEFMASK) >> 8;
    r.defaultButton = def < r.buttons.size() ? r.buttons[def] : 0;
    return r;
}

static int32_t ShowRequest(const MessageBoxRequest& request)
{
    if (request.buttons.empty() || !g_host)
        return 0;
    ModalScope modal;
    bool checked = false;
    return g_host->Show(request, checked);
}

int32_t AdminMessageBox(uint32_t textId, uint32_t flags, const char* registryPath, uint32_t checkTextId, int32_t helpId)
{
    MessageBoxRequest r =
        MakeMessageBoxRequest(LoadResString(textId), flags, helpId == -1 ? textId : static_cast<uint32_t>(helpId));
    if (registryPath && *registryPath) {
        r.registryPath = registryPath;
        r.showCheckBox = true;
        std::string check;
        if (checkTextId == 0 || !LoadResString(checkTextId, check))
            check = LoadResString(IDS_DONT_SHOW_AGAIN);
        r.checkBoxText = check;
    }
    return ShowRequest(r);
}

int32_t AfxMessageBox(const std::string& text, uint32_t flags, uint32_t helpId)
{
    return ShowRequest(MakeMessageBoxRequest(text, flags, helpId));
}

int32_t AfxMessageBox(uint32_t textId, uint32_t flags, int32_t helpId)
{
    return AfxMessageBox(LoadResString(textId), flags, helpId == -1 ? textId : static_cast<uint32_t>(helpId));
}

int32_t ScriptedMessageBox::Show(const MessageBoxRequest& request, bool& checkBoxChecked)
{
    shown.push_back(request);
    if (m_next < m_answers.size()) {
        const Reply r = m_answers[m_next++];
        checkBoxChecked = r.checked;
        return r.button;
    }
    checkBoxChecked = false;
    const auto& b = request.buttons;
    if (b.size() == 1) // a plain notice needs no scripted answer
        return b.front();
    ++unexpected;
    if (std::find(b.begin(), b.end(), IDCANCEL) != b.end())
        return IDCANCEL;
    return b.empty() ? 0 : b.front();
}
