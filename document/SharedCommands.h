// Small functions the document's commands and the views share: a selection reduced to
// its servers, a server's place in a list, the records that refer to a changed key and
// an administrative group's members added to a selection; the name of a document's
// private clipboard format.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CDataSet;
class CKernelData;
class SelectionInfo;

// Appends to target one server item (kind 0, no key) for each server of the source
// that is not null and not yet among the target's servers, in order of appearance.
void CollectServers(const SelectionInfo& source, SelectionInfo& target);
// The index of the first entry equal to server at or after start, or -1.
int FindServerIndex(const std::vector<CKernelData*>& servers, const CKernelData* server, int start = 0);
// Copies into target the records of other tables of source that refer, by the field of
// a relation whose source is (tableId, field), to oldValue, with the reference changed
// to newValue; then the records that refer to those, and so on. Rows of "Groups" are
// never copied, and a table already in target takes no rows. A chain of relations that
// comes back to a table and field it passed ends there.
void CopyRelatedRecords(int16_t tableId, const std::string& field, const std::string& oldValue,
                        const std::string& newValue, const CDataSet& source, CDataSet& target);
// For each administrative-group item of the selection, appends to target the group's
// members on the first item's server that have a node record, are not themselves
// administrative groups and are not in target yet (keys compared without regard to case).
void AddGroupMembers(const SelectionInfo& selection, SelectionInfo& target);
// The name of a document's private clipboard format: numbered with the process id and
// the document's number in it, so that neither another document nor another console
// reads what one copied (the items stay in the copying document).
std::string PrivateClipboardFormatName(int processId, uint32_t documentNumber);
