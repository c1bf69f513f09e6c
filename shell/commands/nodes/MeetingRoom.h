// A meeting room hunts through a hunting group of its own that the tree never shows: the
// group is made first, with the members of the room template's group, and goes again
// when the room is not made after all.
#pragma once

#include <string>

class CAdminDoc;
class CKernelData;
class SelectionInfo;

namespace nodes {

bool CanNewMeetingRoom(const SelectionInfo* selection);
// True when the user finished the room's wizard and the room was created.
bool NewMeetingRoom(CAdminDoc& doc, const SelectionInfo* selection);
// The hidden hunting group, created on the server with the template room's members; its
// number is handed back. False when the server refused it.
bool CreateMeetingRoomGroup(CKernelData& server, std::string& number);
// Deletes the hidden group of that number from the server again.
void DeleteMeetingRoomGroup(CKernelData& server, const std::string& number);

} // namespace nodes
