/*
 * Runs modal questions apart from the window that shows them. A request holds the texts, flags and
 * button ids; a session built on it takes clicks until a button ends it, and a host set once for
 * the process drives that session. Ahead of the host comes the registry: an answer stored there
 * under the request's path is returned without showing a box. The answer is written when a button
 * ends the box, and then only if the check box was clicked. The overloads taking a string id load
 * the text and pass through the same route, and a scripted host answers from a queue.
 */
#include "ui/AdminMessageBox.h"

#include "res/StringTable.h"
#include "res/dialogs/AdminMessageBoxIds.h"
#include "ui/ModalState.h"

#include <algorithm>

namespace {

using Ids = AdminMessageBoxIds;

MessageBoxHost* g_host = nullptr;
std::function<void(const MessageBoxRequest&)> g_helpHandler;

// Applies to the key path and the value name separately, so a whole path may be about twice as
// long.
constexpr size_t kMaxPathPart = 259;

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
    {IDOK, IDS_BUTTON_OK},         {IDCANCEL, IDS_BUTTON_CANCEL},
    {IDABORT, IDS_BUTTON_ABORT},   {IDRETRY, IDS_BUTTON_RETRY},
    {IDIGNORE, IDS_BUTTON_IGNORE}, {IDYES, IDS_BUTTON_YES},
    {IDNO, IDS_BUTTON_NO},         {IDHELP, IDS_BUTTON_HELP},
    {IDYESTOALL, IDS_BUTTON_YES_TO_ALL}, {IDNOTOALL, IDS_BUTTON_NO_TO_ALL},
};

bool Has(const std::vector<int32_t>& buttons, int32_t id)
{
    return std::find(buttons.begin(), buttons.end(), id) != buttons.end();
}

} // namespace

// Cuts at the last backslash: "A\B\C" gives key path "A\B" and value name "C". A path with no
// backslash, or with one at either end, is refused and leaves out untouched.
bool RememberedAnswerPath::Split(const std::string& path, RememberedAnswerPath& out)
{
    const size_t first = path.find('\\');
    if (path.size() < 3 || first == std::string::npos || first == 0 || first == path.size() - 1 ||
        path.back() == '\\')
        return false;
    const size_t last = path.rfind('\\');
    if (last > kMaxPathPart || path.size() - last - 1 > kMaxPathPart)
        return false;
    out.keyPath = path.substr(0, last);
    out.valueName = path.substr(last + 1);
    return true;
}

MessageBoxSession::MessageBoxSession(MessageBoxRequest request) : m_request(std::move(request))
{
    m_usablePath = RememberedAnswerPath::Split(m_request.registryPath, m_path);
    // A box whose path is unusable shows no check box and remembers nothing.
    if (!m_usablePath)
        m_request.showCheckBox = false;
}

// Zero means that nothing is remembered, whether the path is unusable, the value is missing or an
// unticked box stored 0.
int32_t MessageBoxSession::RememberedAnswer() const
{
    if (!m_usablePath)
        return 0;
    platform::RegistryKey key;
    uint32_t value = 0;
    if (platform::RegistryKey::Open(m_request.root, m_path.keyPath, platform::RegAccess::Read, key) !=
            platform::REG_OK ||
        key.QueryDword(m_path.valueName, value) != platform::REG_OK)
        return 0;
    return static_cast<int32_t>(value);
}

uint32_t MessageBoxSession::BeepType() const
{
    const uint32_t icon = m_request.flags & MB_ICONMASK;
    return icon >= MB_ICONHAND && icon <= MB_ICONASTERISK ? icon : 0;
}

bool MessageBoxSession::CanCancel() const
{
    return Has(m_request.buttons, IDCANCEL) || Has(m_request.buttons, IDOK);
}

void MessageBoxSession::ClickCheckBox(bool checked)
{
    if (!m_request.showCheckBox || m_ended)
        return;
    // Set by unticking too, so that End() writes a 0 over an earlier answer instead of leaving it.
    m_touched = true;
    m_checked = checked;
}

// Returns whether the box has ended, not whether the press was accepted: an id the box lacks
// changes nothing, and Help leaves it open.
bool MessageBoxSession::PressButton(int32_t id)
{
    if (m_ended || !Has(m_request.buttons, id))
        return m_ended;
    if (id == IDHELP) {
        if (g_helpHandler)
            g_helpHandler(m_request);
        return false;
    }
    End(id);
    return true;
}

bool MessageBoxSession::PressCancel()
{
    if (m_ended)
        return true;
    if (Has(m_request.buttons, IDCANCEL))
        End(IDCANCEL);
    else if (Has(m_request.buttons, IDOK))
        End(IDOK);
    return m_ended;
}

void MessageBoxSession::End(int32_t id)
{
    m_ended = true;
    m_result = id;
    // An untouched check box leaves the stored value alone. A touched one implies a usable path,
    // since the constructor hides the check box otherwise.
    if (!m_touched)
        return;
    // Unticked before the press clears an answer remembered earlier. A value that
    // cannot be written is lost; the box has done its work either way.
    platform::RegistryKey key;
    if (platform::RegistryKey::Create(m_request.root, m_path.keyPath, platform::RegAccess::ReadWrite, key) ==
        platform::REG_OK)
        key.SetDword(m_path.valueName, m_checked ? static_cast<uint32_t>(id) : 0);
}

MessageBoxHost* GetMessageBoxHost()
{
    return g_host;
}

// Keeps the bare pointer, so the host must outlive its use here or be replaced with null first.
void SetMessageBoxHost(MessageBoxHost* host)
{
    g_host = host;
}

void SetMessageBoxHelpHandler(std::function<void(const MessageBoxRequest&)> handler)
{
    g_helpHandler = std::move(handler);
}

std::vector<int32_t> MessageBoxButtons(uint32_t flags)
{
    // The type bits index kButtonSets directly, so the order of its rows matters: MB_YESNO is 4
    // and picks {IDYES, IDNO}. A type past the table gives no buttons, and ShowMessageBox() then
    // returns 0.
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
    // MB_DEFBUTTON2 is 0x100, which shifts down to index 1, so a Yes/No box defaults to No. An
    // index beyond the buttons gives 0.
    const size_t def = (flags & MB_DEFMASK) >> 8;
    r.defaultButton = def < r.buttons.size() ? r.buttons[def] : 0;
    return r;
}

int32_t ShowMessageBox(const MessageBoxRequest& request)
{
    if (request.buttons.empty())
        return 0;
    MessageBoxSession box(request);
    // Looked up before the host is checked, so a remembered answer works even with no host set.
    if (const int32_t remembered = box.RememberedAnswer())
        return remembered;
    if (!g_host)
        return 0;
    {
        ModalScope modal;
        g_host->Run(box);
    }
    // A host may return with the box still open; that counts as cancelling.
    if (!box.Ended())
        box.PressCancel();
    return box.Result();
}

int32_t AdminMessageBox(uint32_t textId, uint32_t flags, const char* registryPath, uint32_t checkTextId, int32_t helpId)
{
    // A helpId of -1 makes the text's own id the help topic.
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
    return ShowMessageBox(r);
}

int32_t AfxMessageBox(const std::string& text, uint32_t flags, uint32_t helpId)
{
    return ShowMessageBox(MakeMessageBoxRequest(text, flags, helpId));
}

int32_t AfxMessageBox(uint32_t textId, uint32_t flags, int32_t helpId)
{
    return AfxMessageBox(LoadResString(textId), flags, helpId == -1 ? textId : static_cast<uint32_t>(helpId));
}

void ScriptedMessageBox::Answer(int32_t button, bool checked)
{
    Play([button, checked](MessageBoxSession& box) {
        // The tick has to come first, because the press stores the answer and later clicks are
        // ignored.
        if (checked)
            box.ClickCheckBox(true);
        box.PressButton(button);
    });
}

void ScriptedMessageBox::Run(MessageBoxSession& box)
{
    shown.push_back(box.Request());
    const auto& buttons = box.Request().buttons;
    if (m_next < m_scripts.size()) {
        m_scripts[m_next++](box);
        if (box.Ended())
            return;
    } else if (buttons.size() == 1) { // a plain notice needs no scripted answer
        box.PressButton(buttons.front());
        return;
    }
    // Reached when no script was left for a box of several buttons, or when a script left its box
    // open.
    ++unexpected;
    // A Yes/No box cannot be cancelled, so its first button, Yes, is pressed to end it.
    if (!box.PressCancel() && !buttons.empty())
        box.PressButton(buttons.front());
}
