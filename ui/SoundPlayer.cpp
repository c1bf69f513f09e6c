#include "ui/SoundPlayer.h"

#include "res/StringTable.h"
#include "ui/AdminMessageBox.h"
#include "ui/UiServices.h"

namespace {

// What a missing player reports, as a device that cannot be opened would.
constexpr int32_t kNoPlayer = 263;

} // namespace

int32_t PlayWaveFile(ISoundPlayer* player, const std::string& path, bool showErrors)
{
    std::string reason;
    const int32_t code = player ? player->Play(path, reason) : kNoPlayer;
    if (code == 0 || !showErrors)
        return code;
    GetUiServices().Beep(MB_ICONWARNING);
    MessageBoxRequest box =
        MakeMessageBoxRequest(reason.empty() ? LoadResString(IDS_UNKNOWN_ERROR) : reason, MB_OK | MB_ICONWARNING);
    box.title = LoadResString(IDS_MCI_ERROR);
    ShowMessageBox(box);
    return code;
}
