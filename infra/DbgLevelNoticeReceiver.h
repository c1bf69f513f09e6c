// The window side of the level notice: a program registers its main window on the
// notice bus through this, and when the level utility posts 0x4C8 (WM_USER + 200) the
// trace facility re-reads every module's level (dbg_UpdateAllDebugLevels). Other notices
// for the same window go to the caller's handler.
#pragma once

#include "infra/Trace.h"
#include "infra/UiExecutor.h"
#include "platform/NoticeBus.h"

#include <functional>
#include <string>

class CDbgLevelNoticeReceiver {
public:
    static constexpr uint32_t kLevelNotice = ZR_DBG_MSG_GET_REGISTRY_LEVEL;
    using OtherHandler = std::function<void(const platform::Notice&)>;

    // With an executor the levels are re-read on its (UI) thread, else on the receiving
    // thread (the levels are atomics, so either is safe).
    explicit CDbgLevelNoticeReceiver(UiExecutor* executor = nullptr) : m_executor(executor) {}
    ~CDbgLevelNoticeReceiver() { Close(); }
    CDbgLevelNoticeReceiver(const CDbgLevelNoticeReceiver&) = delete;
    CDbgLevelNoticeReceiver& operator=(const CDbgLevelNoticeReceiver&) = delete;

    // Registers the window and starts receiving. other (called on the receiving thread)
    // gets every notice that is not the level notice.
    bool Register(const std::string& className, const std::string& windowName, OtherHandler other = {},
                  std::string* error = nullptr);
    bool IsRegistered() const { return m_receiver.IsRegistered(); }
    void Close() { m_receiver.Close(); }

    // What the window does with one notice; true when it was the level notice.
    bool Handle(const platform::Notice& notice);

private:
    UiExecutor* m_executor;
    OtherHandler m_other;
    platform::NoticeReceiver m_receiver;
};
