// CGatekeeperChildFrame: what every per-server window frame does, apart from the toolkit:
// it knows its server (registered with it, so the server's hints reach it), shows the
// server in its title, and closes itself when the server is removed or when the
// logged-in administrator's own level drops below what the window needs. The wx frame
// (views/wx/WxGatekeeperChildFrame) supplies the closing and the title.
#pragma once

#include "kernel/data/KernelData.h"

#include <cstdint>
#include <string>

class CGatekeeperChildFrame : public CKernelFrame {
public:
    // titleStringId: the frame's own title ("Login Status"...).
    explicit CGatekeeperChildFrame(uint32_t titleStringId);
    ~CGatekeeperChildFrame() override;
    CGatekeeperChildFrame(const CGatekeeperChildFrame&) = delete;
    CGatekeeperChildFrame& operator=(const CGatekeeperChildFrame&) = delete;

    // Binds the frame to the server and registers it there (null unbinds).
    void SetKernelData(CKernelData* server);
    CKernelData* GetKernelData() const { return m_server; }
    const std::string& GetFrameTitle() const { return m_frameTitle; }
    // What follows the toolkit's title: " - name (address)" when bound, then " - title".
    std::string TitleSuffix() const;

    // Hint 2 (its server removed): unbound and closed. Hint 7: closed when the message
    // held the administrator's own record and the level is now below 2. Hint 9: the
    // title again. Hints about other servers are ignored.
    int OnKernelUpdate(int hint, void* hintObject) override;

protected:
    // The toolkit's side: close the window (later, not inside the hint), show the title.
    virtual void CloseFrame() = 0;
    virtual void UpdateFrameTitle() = 0;

private:
    CKernelData* m_server = nullptr;
    std::string m_frameTitle;
};
