/*
 * Connects a window's registration on the notice bus to the trace levels: Register starts a
 * receiver that passes its notices to Handle, which re-reads the levels or forwards the notice.
 */
#include "infra/DbgLevelNoticeReceiver.h"

#include "infra/Trace.h"

bool CDbgLevelNoticeReceiver::Register(const std::string& className, const std::string& windowName,
                                       OtherHandler other, std::string* error)
{
    // Stored before the receiving thread starts, because Handle reads it there without a lock.
    m_other = std::move(other);
    if (!m_receiver.Register(className, windowName, error))
        return false;
    if (!m_receiver.Start([this](const platform::Notice& n) { Handle(n); })) {
        m_receiver.Close();
        if (error)
            *error = "the notice thread could not be started";
        return false;
    }
    return true;
}

bool CDbgLevelNoticeReceiver::Handle(const platform::Notice& notice)
{
    if (notice.message != kLevelNotice) {
        if (m_other)
            m_other(notice);
        return false;
    }
    if (m_executor)
        m_executor->Post([] { dbg_UpdateAllDebugLevels(); });
    else
        dbg_UpdateAllDebugLevels();
    return true;
}
