// The program's sound player: wave files played by the desktop's event-sound service
// (libcanberra), which returns at once and plays in the background.
#pragma once

#include "ui/SoundPlayer.h"

struct ca_context;

class CCanberraSoundPlayer : public ISoundPlayer {
public:
    CCanberraSoundPlayer();
    ~CCanberraSoundPlayer() override;
    CCanberraSoundPlayer(const CCanberraSoundPlayer&) = delete;
    CCanberraSoundPlayer& operator=(const CCanberraSoundPlayer&) = delete;

    int32_t Play(const std::string& path, std::string& reason) override;

private:
    ca_context* m_context = nullptr;
    int m_createError = 0;
};
