#include "shell/app/CanberraSoundPlayer.h"

#include <canberra.h>

#include <cstdlib>

CCanberraSoundPlayer::CCanberraSoundPlayer()
{
    m_createError = ca_context_create(&m_context);
    if (m_createError != CA_SUCCESS)
        m_context = nullptr;
}

CCanberraSoundPlayer::~CCanberraSoundPlayer()
{
    if (m_context)
        ca_context_destroy(m_context);
}

int32_t CCanberraSoundPlayer::Play(const std::string& path, std::string& reason)
{
    if (!m_context) {
        reason = ca_strerror(m_createError);
        return std::abs(m_createError);
    }
    const int error = ca_context_play(m_context, 0, CA_PROP_MEDIA_FILENAME, path.c_str(), nullptr);
    if (error == CA_SUCCESS)
        return 0;
    reason = ca_strerror(error);
    // The service's codes are negative; the console's player codes are not.
    return std::abs(error);
}
