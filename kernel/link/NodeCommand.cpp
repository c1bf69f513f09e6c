/*
 * Builds and reads commands to a single node, each a one-row table behind a message header. The
 * constructors declare the fields and fill the row; Build then turns the table into a block and
 * writes the id, code and target over its header. Parse goes the other way and replaces the table
 * with the received one, after which the getters read from its first row.
 */
#include "kernel/link/NodeCommand.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"

namespace {

// Byte 0 is the message id, so the code takes bytes 1 to 4 and the target's id bytes 17 to 20.
constexpr size_t kCodeOffset = 1;
constexpr size_t kRemoteUniqueIdOffset = 17;

// In the order of the numbers array: index 0 is ISDNNumber1, index 5 is ISDNNumber6.
constexpr const char* kNumberFields[CISDNRCICommand::kNumbers] = {
    "ISDNNumber1", "ISDNNumber2", "ISDNNumber3", "ISDNNumber4", "ISDNNumber5", "ISDNNumber6",
};

} // namespace

// ---------------------------------------------------------------- CNodeCommand

CNodeCommand::CNodeCommand() : m_table(std::make_unique<CAdditionalData>())
{
    m_table->AddField("CommandType", 4, FT_INT, true);
}

// The delegated constructor declares the field first, so that the new row has room for it.
CNodeCommand::CNodeCommand(int32_t commandType) : CNodeCommand()
{
    m_table->AddRow();
    m_table->SetInt("CommandType", commandType);
}

std::vector<uint8_t>* CNodeCommand::Build(int32_t code, int32_t targetUniqueId)
{
    const std::vector<uint8_t>* block = m_table->BuildBlock(0, false, true, false);
    if (!block) {
        dbg_Message(DBG_RCI, 1, "CNodeCommand::Build: the command could not be built\n");
        return nullptr;
    }
    // The block belongs to the table, so it is copied before FreeBlock releases it; the header is
    // then patched in the copy.
    m_message = *block;
    m_table->FreeBlock();
    ByteWriter out(m_message);
    m_message[0] = kMsgId;
    out.PatchU32(kCodeOffset, uint32_t(code));
    out.PatchU32(kRemoteUniqueIdOffset, uint32_t(targetUniqueId));
    m_code = code;
    m_target = targetUniqueId;
    return &m_message;
}

bool CNodeCommand::Parse(const uint8_t* message, size_t size)
{
    // Everything is decoded into locals first, so a refused message leaves the former table, code
    // and target as they were. Only CommandType is required; fields of a derived command are not
    // checked here, so their getters' results must be tested.
    MSG_HEADER header;
    CAdditionalData received;
    int32_t type = 0;
    if (!DecodeMsgHeader(message, size, header) || header.msg_id != kMsgId || !received.ParseBlock(message, size) ||
        !received.MoveFirst() || !received.GetInt("CommandType", type)) {
        dbg_Message(DBG_RCI, 1, "A malformed node command was refused\n");
        return false;
    }
    *m_table = received;
    m_table->MoveFirst();
    m_code = header.code;
    m_target = header.lRemoteUniqueID;
    return true;
}

// Moves the table to its first row as a side effect. Gives -1 when there is no row or no type,
// which cannot be confused with the ISDN call's type 0.
int32_t CNodeCommand::GetCommandType() const
{
    int32_t type = -1;
    return m_table->MoveFirst() && m_table->GetInt("CommandType", type) ? type : -1;
}

// ---------------------------------------------------------------- CISDNRCICommand

CISDNRCICommand::CISDNRCICommand()
{
    Declare();
}

CISDNRCICommand::CISDNRCICommand(const std::string& callName, int32_t bandwidth, int32_t callType, bool restricted,
                                 const std::array<std::string, kNumbers>& numbers)
{
    // The base constructor has already declared CommandType, so these fields follow it; all must
    // be declared before the row is added.
    Declare();
    m_table->AddRow();
    m_table->SetInt("CommandType", kIsdnCall);
    m_table->SetString("CallName", callName);
    m_table->SetInt("lBW", bandwidth);
    m_table->SetInt("CallType", callType);
    m_table->SetBool("Restricted", restricted);
    // All six fields are written, also those whose number is empty.
    for (int i = 0; i < kNumbers; ++i)
        m_table->SetString(kNumberFields[i], numbers[size_t(i)]);
}

void CISDNRCICommand::Declare()
{
    m_table->AddField("CallName", 64, FT_STRING, true);
    m_table->AddField("lBW", 4, FT_INT, true);
    m_table->AddField("CallType", 4, FT_INT, true);
    m_table->AddField("Restricted", 1, FT_BOOL, false);
    for (const char* name : kNumberFields)
        m_table->AddField(name, 32, FT_STRING, false);
}

// The text is cleared first, so an index outside 0 to 5 gives false and an empty string.
bool CISDNRCICommand::GetNumber(int index, std::string& out) const
{
    out.clear();
    return index >= 0 && index < kNumbers && m_table->GetString(kNumberFields[index], out);
}
