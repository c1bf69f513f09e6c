// The program's sound player: wave files played by the desktop's event-sound service
// (libcanberra), which returns at once and plays in the background. The library is
// loaded when the first sound plays; without it a sound gives a code and a reason.
#pragma once

#include "ui/SoundPlayer.h"

#include <string>

struct ca_context;
struct CanberraApi;

class CCanberraSoundPlayer : public ISoundPlayer {
public:
    // library: the soname loaded at the first sound.
    explicit CCanberraSoundPlayer(std::string library = "libcanberra.so.0");
    ~CCanberraSoundPlayer() override;
    CCanberraSoundPlayer(const CCanberraSoundPlayer&) = delete;
    CCanberraSoundPlayer& operator=(const CCanberraSoundPlayer&) = delete;

    int32_t Play(const std::string& path, std::string& reason) override;

private:
    // Loads the library and makes the context, once; false with the code and the reason
    // (the same at every later sound) when either cannot be had.
    bool Ready(int32_t& code, std::string& reason);

    std::string m_library;
    const CanberraApi* m_api = nullptr;
    ca_context* m_context = nullptr;
    bool m_tried = false;
    int32_t m_failCode = 0;
    std::string m_failReason;
};
