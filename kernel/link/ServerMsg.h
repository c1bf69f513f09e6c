// Message ids of the server protocol and the small header-only messages of the link
// (keep-alive, session, acceptance, refusal), built and read field by field.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

inline constexpr uint8_t MSG_KEEPALIVE = 1;
inline constexpr uint8_t MSG_SESSION = 5;
inline constexpr uint8_t MSG_REGISTER = 8;
inline constexpr uint8_t MSG_DB_ACK = 16;
inline constexpr uint8_t MSG_DB = 18;
inline constexpr uint8_t MSG_NODE_STATUS = 24;
inline constexpr uint8_t MSG_CONNECTION_STATUS = 28;
inline constexpr uint8_t MSG_TABLE_BLOCK = 31;
inline constexpr uint8_t MSG_DB_ERROR = 43;
inline constexpr uint8_t MSG_REMOTE_CALL = 64;
inline constexpr uint8_t MSG_REMOTE_HANGUP = 69;
inline constexpr uint8_t MSG_STATUS = 76;
inline constexpr uint8_t MSG_DIAL_TEST = 77;
inline constexpr uint8_t MSG_NODE_COMMAND = 79;

// MoreInfo values of MSG_DB.
inline constexpr int32_t DB_MOREINFO_TABLES = 65;
inline constexpr int32_t DB_MOREINFO_BACKUP = 8;
inline constexpr int32_t DB_MOREINFO_EVENT_QUERY = 77;

// Writes the code field of a built message's header; false when it holds no header.
bool SetMsgHeaderCode(std::vector<uint8_t>& message, int32_t code);
// A 30-byte message of header fields only (Length 30, lOriginUnCompressedSize 0).
std::vector<uint8_t> BuildHeaderMessage(uint8_t msgId, int32_t code, int32_t moreInfo = 0, uint8_t ackNumber = 0);
// The refusal of a database request: the header, then the text and its NUL from byte 30.
std::vector<uint8_t> BuildDbErrorMessage(uint8_t ackNumber, int32_t code, const std::string& text);
// The error text of a refusal: the text from byte 30 up to its NUL, never past the
// message's Length nor the bytes received (a text without NUL ends there). False for a
// message shorter than its header or whose Length exceeds what was received.
bool ReadDbErrorText(const uint8_t* message, size_t size, std::string& text);
// A server's text as the user may be shown it: the characters of Windows-1252 that print,
// line breaks and tabs; a carriage return is dropped and every other byte (controls,
// the code points the encoding leaves unassigned) shown as '?'. A text longer than
// kMaxShownServerText bytes is cut there, with "..." after it.
inline constexpr size_t kMaxShownServerText = 1024;
std::string PrintableServerText(std::string_view text);
