// Sounds, behind a small interface: the program plays wave files through the desktop's
// sound service; tests record. PlayWaveFile adds what the console does around a play:
// on failure, when asked, a warning beep and a box with the player's reason.
#pragma once

#include <cstdint>
#include <string>

class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts playing the file and returns at once: 0, or an error code with a reason
    // (empty when the player has none).
    virtual int32_t Play(const std::string& path, std::string& reason) = 0;
};

// The player's error code, 0 when the file plays. With showErrors a failure beeps and
// shows an OK box titled "MCI Error" with the reason ("Unknown Error" when none); no
// player is a failure too.
int32_t PlayWaveFile(ISoundPlayer* player, const std::string& path, bool showErrors);
