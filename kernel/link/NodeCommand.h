// A command to one node through the kernel (message 79): a single table block whose
// header names the node. The console sends a reboot (command type 2) and the ISDN call
// an endpoint is to place (type 0, CISDNRCICommand). No reply is awaited; the effects
// come back as node status. The simulated kernel reads them with Parse.
#pragma once

#include "kernel/tables/AdditionalData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CNodeCommand {
public:
    static constexpr uint8_t kMsgId = 79;
    static constexpr int32_t kReboot = 2;
    static constexpr int32_t kIsdnCall = 0;

    // Declares "CommandType" only.
    CNodeCommand();
    // Declares it and appends one row holding the type (the saved keys keep 0).
    explicit CNodeCommand(int32_t commandType);
    virtual ~CNodeCommand() = default;
    CNodeCommand(const CNodeCommand&) = delete;
    CNodeCommand& operator=(const CNodeCommand&) = delete;

    // The block with the schema, uncompressed, msg_id 79, code and the target's
    // UniqueID in lRemoteUniqueID; the other header bytes as the block builder leaves
    // them. Owned by the command until the next build; null when it cannot be built.
    std::vector<uint8_t>* Build(int32_t code, int32_t targetUniqueId);

    // The peer's side: reads a received message 79 (false for a malformed one or one
    // without "CommandType"); the code and the target from its header.
    bool Parse(const uint8_t* message, size_t size);
    int32_t GetCommandType() const;
    int32_t GetCode() const { return m_code; }
    int32_t GetTarget() const { return m_target; }

    CAdditionalData& GetTable() { return *m_table; }
    const CAdditionalData& GetTable() const { return *m_table; }

protected:
    std::unique_ptr<CAdditionalData> m_table;

private:
    std::vector<uint8_t> m_message;
    int32_t m_code = 0;
    int32_t m_target = 0;
};

// The ISDN call an endpoint is to place: a call name, the bandwidth in bit/s, the call
// type (2 with bonding, 1 without), whether the line is restricted, and up to six numbers.
class CISDNRCICommand : public CNodeCommand {
public:
    static constexpr int kNumbers = 6;

    CISDNRCICommand(const std::string& callName, int32_t bandwidth, int32_t callType, bool restricted,
                    const std::array<std::string, kNumbers>& numbers);
    // The layout only, for reading a received command.
    CISDNRCICommand();

    bool GetCallName(std::string& out) const { return m_table->GetString("CallName", out); }
    bool GetBandwidth(int32_t& out) const { return m_table->GetInt("lBW", out); }
    bool GetCallType(int32_t& out) const { return m_table->GetInt("CallType", out); }
    bool GetRestricted(bool& out) const { return m_table->GetBool("Restricted", out); }
    bool GetNumber(int index, std::string& out) const;

private:
    void Declare();
};
