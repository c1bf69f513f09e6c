// What a server's data tell the document that owns them: one typed hint for each
// event of the link, the login and every merge, through one call that the document
// forwards to the property sheet, its views and the server's frames.
#pragma once

#include <cstdint>
#include <vector>

class CKernelData;

// The update-hint codes a server's own data raise.
enum KernelHintCode : int {
    HINT_SERVER_CONNECTED = 3,    // the link came up
    HINT_SERVER_DISCONNECTED = 4, // the link went down, or the login or load failed: the data are gone
    HINT_LOGIN_RESULT = 5,        // a login reply arrived (CKernelData::GetLastLoginResult)
    HINT_DB_RECEIVED = 6,         // a database message arrived and is about to be merged
    HINT_DB_APPLIED = 7,          // a database message was merged (only while the link is up)
    HINT_DATA_CHANGED = 9,        // the server's data changed as a whole (an add-new, a rename)
};

struct KernelHint {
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
};
