// What the document tells its listeners when something changed: a typed update hint
// (its code, the server it is about, and the object that frames receive), the views and
// the one modeless property sheet that hear it. The document sends every hint through
// CAdminDoc::UpdateAllViewsAndFrames: the sheet first, then the views, then the frames
// of every server.
#pragma once

#include <cstdint>
#include <vector>

class CKernelData;

enum DocHintCode : int {
    HINT_ABOUT_TO_SAVE = 0,     // object: a CGridHint; grid views store their layouts
    HINT_SERVER_ADDED = 1,
    HINT_SERVER_REMOVED = 2,    // sent before the server goes
    HINT_CONNECTED = 3,
    HINT_DISCONNECTED = 4,      // disconnected or logged out; its data are gone
    HINT_LOGIN_RESULT = 5,
    HINT_DB_RECEIVED = 6,       // a database message is about to be merged
    HINT_DB_APPLIED = 7,        // a database message was merged
    HINT_REFRESH = 8,           // the server's data were dropped and asked for again
    HINT_DATA_CHANGED = 9,      // the server's data changed as a whole
    HINT_NODE_STATUS = 10,      // a node status update
    HINT_VIEW_FILTER = 11,      // the current view filter changed; no object
    HINT_STATUS_MESSAGE = 12,   // a status message of a node was stored
};

// The object of the about-to-save hint: grid views store their layout in the document.
struct CGridHint {
    static constexpr int kStoreLayout = 24;
    int id = kStoreLayout;
};

struct DocHint {
    DocHintCode code = HINT_DATA_CHANGED;
    CKernelData* server = nullptr; // the server the hint is about, null for 0 and 11
    void* object = nullptr;        // what frames receive: the server, the grid hint or nothing
    // Ids of the tables a database message carried (6, 7, and 9 after an add-new);
    // empty when the hint is about the server as a whole.
    std::vector<int16_t> tables;

    static DocHint About(DocHintCode code, CKernelData* server) { return {code, server, server, {}}; }
    static DocHint Saving(CGridHint* grid) { return {HINT_ABOUT_TO_SAVE, nullptr, grid, {}}; }
    static DocHint Plain(DocHintCode code) { return {code, nullptr, nullptr, {}}; }
};

// A view of a document. Views are the framework's; the document only tells them.
class CDocView {
public:
    virtual ~CDocView() = default;
    // sender: the view that caused the change (it is not told), or null.
    virtual void OnUpdate(CDocView* sender, const DocHint& hint) = 0;
};

// The one modeless property sheet a document may hold (owned by the document).
class CDocumentSheet {
public:
    virtual ~CDocumentSheet() = default;
    virtual void OnUpdate(const DocHint& hint) = 0;
};
