// What a database hint tells the tree: which server, before or after the merge, the
// message's action and the tables it carried, with the message's rows as parsed.
//
// The table ids come from the hint when it carries them, else from the server's received
// set; the rows always come from the received set, which holds the message from before
// its merge (hint 6) until the next message is parsed.
#pragma once

#include "document/DocHint.h"

#include <cstdint>
#include <vector>

class CBaseData;
class CDataSet;
class CKernelData;

struct MergeChange {
    bool valid = false;             // a database hint about a server with a received set
    bool merged = false;            // hint 7: the cache holds the change
    CKernelData* server = nullptr;
    int16_t action = 0;             // DB_ADDNEW, DB_UPDATE, DB_DELETE, DB_DESTROY, DB_REFRESH
    std::vector<int16_t> tables;    // ids of the tables the message carried
    const CDataSet* received = nullptr;

    bool Has(int16_t table) const;
    // The message's rows of a table (with their saved keys), or null.
    const CBaseData* Rows(int16_t table) const;
};

// The change a hint of code 6 or 7 announces; not valid for other hints.
MergeChange DescribeMerge(const DocHint& hint);
