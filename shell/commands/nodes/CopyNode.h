// A node of one server copied for another parent, on the same server or another one: its
// records with the number it gets there, over an existing node or as a new one. What
// only the target knows (the end-point and directory records, the automatic grouping of
// services) stays as the target has it, or as its template would make it.
#pragma once

#include <string>

class CDataSet;
class CKernelData;

namespace nodes {

// The records into set: the source key's node of from, numbered existing (and taking
// that node's id) when given, else its own key when free on the target, else the type's
// default number. With setParent the copy goes under the parent key's node of to. False
// when a record is missing or no number can be had.
bool CopyNodeRecords(CKernelData& from, const std::string& key, CKernelData& to, const std::string& parentKey,
                     CDataSet& set, bool setParent, const std::string* existing);

} // namespace nodes
