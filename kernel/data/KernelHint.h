// What a server's data tell the document that owns them: one typed hint for each
// event of the link, the login and every merge, through one call that the document
// forwards to the property sheet, its views and the server's frames.
#pragma once

#include <cstdint>
#include <vector>

class CKernelData;

struct KernelHint {
    // The update-hint codes a server's own data raise, numbered as the document's.
    enum Code : int {
        kConnected = 3,    // the link came up
        kDisconnected = 4, // the link went down, or the login or load failed: the data are gone
        kLoginResult = 5,  // a login reply arrived (CKernelData::GetLastLoginResult)
        kDbReceived = 6,   // a database message arrived and is about to be merged
        kDbApplied = 7,    // a database message was merged (only while the link is up)
        kDataChanged = 9,  // the server's data changed as a whole (an add-new, a rename)
    };

    int code = 0;
    CKernelData* server = nullptr;
    // Ids of the tables the database message carried (hints 6 and 7, and 9 after an
    // add-new); empty when the hint is about the server as a whole.
    std::vector<int16_t> tables;
};

// The document that owns a server, as the server's data need it.
class CKernelDataOwner {
public:
    virtual ~CKernelDataOwner() = default;
    virtual void SetModifiedFlag() = 0;
    // Every hint of the server goes through here.
    virtual void UpdateAllViewsAndFrames(const KernelHint& hint) = 0;

    // What needs the user, told once the server's own steps are done.
    enum class SessionEvent {
        PasswordNeeded, // the link came up and no password is held: no login was sent
        LoginReplied,   // a login reply was handled (after hint 5, and a failure's hint 4)
        LoadRefused,    // the server refused the session's database (GetLoadError); the link is stopped
    };
    virtual void OnSessionEvent(CKernelData&, SessionEvent) {}
    // A database message was parsed into the received set and is about to be merged,
    // before hint 6: true keeps it from being merged (the owner dropped the server's data).
    virtual bool OnDatabaseParsed(CKernelData&) { return false; }
};
