/*
 * Declares, builds and parses the family of login messages. Each constructor level adds its own
 * table to the one shared set, so an object carries the tables of its whole base chain. Build
 * writes the message type into the base table, lets the set produce the bytes and then patches the
 * header. Parse runs down the same chain: each level empties its own table and calls its base, and
 * CRegisterMsg::Parse at the end distributes the received tables. The member pointers to the
 * tables are only borrowed; the set owns them.
 */
#include "kernel/link/RegisterMsg.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"

namespace {

// Offsets of the header fields the login messages write after the build.
constexpr size_t kCodeOffset = 1;
constexpr size_t kMoreInfoOffset = 13;
constexpr size_t kRemoteUniqueIdOffset = 17;
constexpr size_t kCallIdOffset = 25;
// The acknowledge number is a single byte, the last of the 30-byte header, so it is set directly:
// a 32-bit patch here would run into the bytes after the header.
constexpr size_t kAckOffset = 29;

} // namespace

// ---------------------------------------------------------------- CRegisterMsg

CRegisterMsg::CRegisterMsg()
{
    // The field names must match those the accessors in the class pass to the table, since a field
    // is found by its name alone.
    m_registerTable = AddMessageTable(10000, "RegisterBaseData",
                                      {{"NodeType", 8, FT_INT64, true},
                                       {"MessageType", 2, FT_SHORT, false},
                                       {"NonSTDDataVersion", 4, FT_INT, false}});
}

CRegisterMsg::CRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID) : CRegisterMsg()
{
    // The high half is widened before the shift, because shifting a 32-bit value by 32 is
    // undefined. High 1 and low 2 give 0x100000002.
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

// The fields are declared before the row is made, so that the row has a place for each. The set
// takes ownership; the pointer returned serves the class's accessors for as long as the set keeps
// the table.
CAdditionalData* CRegisterMsg::AddMessageTable(int16_t id, const char* name,
                                               std::initializer_list<REGISTER_FIELD> fields)
{
    auto table = std::make_unique<CAdditionalData>();
    for (const REGISTER_FIELD& f : fields)
        table->AddField(f.name, f.size, f.type, f.key);
    table->SetRowCount(1);
    table->SetName(name);
    table->SetTypeId(id);
    return static_cast<CAdditionalData*>(m_set.AddTable(std::move(table)));
}

// Overwrites four bytes in place, so the message must already be built and reach at least to
// offset + 4. The cast keeps the bits of a negative value.
void CRegisterMsg::PatchHeader(std::vector<uint8_t>& message, size_t offset, int32_t value)
{
    ByteWriter out(message);
    out.PatchU32(offset, uint32_t(value));
}

// Without the table this succeeds with 0; it fails only when the table is there and the field
// cannot be read.
bool CRegisterMsg::GetNodeType(int64_t& value) const
{
    value = 0;
    return !m_registerTable || m_registerTable->GetInt64("NodeType", value);
}

bool CRegisterMsg::GetNonSTDDataVersion(int32_t& value) const
{
    value = 0;
    return !m_registerTable || m_registerTable->GetInt("NonSTDDataVersion", value);
}

std::vector<uint8_t>* CRegisterMsg::Build(bool schema, bool compress)
{
    // GetMessageType without an argument is virtual, so a CTARNRegisterMsg writes 10001 and a
    // CRegisterReplyMsg 10002. This has to come before BuildMessage, which turns the table's
    // values into bytes.
    SetMessageType(GetMessageType());
    std::vector<uint8_t>* message = m_set.BuildMessage(DB_UPDATE, compress, schema);
    if (!message)
        return nullptr;
    (*message)[0] = kMsgRegister;
    // The header is patched after the build, as each build produces the message anew.
    PatchHeader(*message, kRemoteUniqueIdOffset, m_remoteUniqueID);
    (*message)[kAckOffset] = 0;
    return message;
}

// The derived levels have emptied their tables by the time this runs, so a table the message does
// not bring stays empty instead of showing values of an earlier one. The rows are gone even when
// the message is then refused, while the remote id keeps its former value in that case.
bool CRegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_registerTable)
        m_registerTable->RemoveAllRows();
    MSG_HEADER header;
    CDataSet received;
    if (!DecodeMsgHeader(message, size, header) || !received.ParseMessage(message, size)) {
        dbg_Message(DBG_NETWORK, 1, "CRegisterMsg::Parse: malformed register message refused\n");
        return false;
    }
    m_remoteUniqueID = header.lRemoteUniqueID;
    // Each received table goes into the declared table of its name; one whose layout is
    // not the declared one is refused alone, and the others are still read.
    while (received.MoveFirstTable()) {
        // Taking the table out of the received set is what moves the loop on: the next
        // MoveFirstTable finds the one after it, and the loop ends when the set is empty. A
        // refused table is therefore taken out as well, and is destroyed at the continue.
        std::unique_ptr<CBaseData> table = received.TakeTable(received.GetCurrentTable());
        // A name that is not declared gives null here; such a table passes the layout test and
        // goes into the set too.
        const CBaseData* declared = m_set.GetTableByName(table->GetName());
        if (declared && !declared->HasSameLayout(*table)) {
            dbg_Message(DBG_NETWORK, 1, "CRegisterMsg::Parse: table %s of another layout refused\n", table->GetName());
            continue;
        }
        m_set.AddTable(std::move(table));
    }
    // Puts each table on its first row, where the accessors read.
    for (bool more = m_set.MoveFirstTable(); more; more = m_set.MoveNextTable())
        m_set.GetCurrentTable()->MoveFirst();
    return true;
}

// ---------------------------------------------------------------- CGKRegisterMsg

CGKRegisterMsg::CGKRegisterMsg()
{
    // IsMC, HasUnDefinedNode, AliasType and IPAddress exist in the H323 table as well. In
    // CH323RegisterMsg and the classes below it the plain accessor means that table, and these
    // fields need the CGKRegisterMsg:: prefix. AliasType also differs in width: two bytes here,
    // one there.
    m_gkTable = AddMessageTable(10010, "GKInfoFromRegisterMsgBaseData",
                                {{"SequenceNum", 4, FT_INT, false},
                                 {"HRasTransaction", 4, FT_INT, false},
                                 {"TimeToLive", 2, FT_SHORT, false},
                                 {"RASPort", 2, FT_SHORT, false},
                                 {"CSPort", 2, FT_SHORT, false},
                                 {"H225ProtocolVersion", 4, FT_INT, false},
                                 {"NoOfGeneralaliasInfo", 2, FT_SHORT, false},
                                 {"NoOfGWorMCUAliasInfo", 2, FT_SHORT, false},
                                 {"NoOfSupportedServicesAliasInfo", 2, FT_SHORT, false},
                                 {"IsMC", 1, FT_BOOL, false},
                                 {"HasUnDefinedNode", 1, FT_BOOL, false},
                                 {"AliasAddress", 256, FT_STRING, true},
                                 {"AliasType", 2, FT_SHORT, false},
                                 {"IPAddress", 17, FT_STRING, false}});
}

CGKRegisterMsg::CGKRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CGKRegisterMsg()
{
    // The delegated default constructor has declared the tables of this level and its base by now,
    // so the node type has a row to go into.
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

// The table must be emptied before the base parses, since the base fills it; the other way round
// the received rows would be lost.
bool CGKRegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_gkTable)
        m_gkTable->RemoveAllRows();
    return CRegisterMsg::Parse(message, size);
}

// ---------------------------------------------------------------- CH323CSRegisterMsg

CH323CSRegisterMsg::CH323CSRegisterMsg()
{
    m_csTable = AddMessageTable(10014, "H323CallSignalRegisterBaseData", {{"CallSignalIPAddress", 17, FT_STRING, false}});
}

CH323CSRegisterMsg::CH323CSRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CH323CSRegisterMsg()
{
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

bool CH323CSRegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_csTable)
        m_csTable->RemoveAllRows();
    return CGKRegisterMsg::Parse(message, size);
}

// Unlike the node type, a missing table is a failure here, and the text is then left as it was.
bool CH323CSRegisterMsg::GetCallSignalIPAddress(std::string& out) const
{
    return m_csTable && m_csTable->GetString("CallSignalIPAddress", out);
}

bool CH323CSRegisterMsg::SetCallSignalIPAddress(const std::string& text)
{
    if (!m_csTable)
        return false;
    // A Parse that brought no such table leaves it without a row, and the value needs one to be
    // stored in.
    if (m_csTable->GetRowCount() == 0)
        m_csTable->SetRowCount(1);
    return m_csTable->SetString("CallSignalIPAddress", text);
}

// ---------------------------------------------------------------- CH323RegisterMsg

CH323RegisterMsg::CH323RegisterMsg()
{
    // The type id 10001 is this table's; the message type 10001 of CTARNRegisterMsg is a separate
    // value in the base table.
    m_h323Table = AddMessageTable(10001, "H323RegisterBaseData",
                                  {{"Alias", 256, FT_STRING, true},
                                   {"AliasType", 1, FT_CHAR, false},
                                   {"PrevMAC", 65, FT_STRING, false},
                                   {"CurrMAC", 65, FT_STRING, false},
                                   {"IPAddress", 17, FT_STRING, false},
                                   {"VendorID", 256, FT_STRING, false},
                                   {"ProductID", 256, FT_STRING, false},
                                   {"RegisterType", 2, FT_SHORT, false},
                                   {"VersionID", 256, FT_STRING, false},
                                   {"IsMC", 1, FT_BOOL, false},
                                   {"HasUnDefinedNode", 1, FT_BOOL, false},
                                   {"AdminAPIVer", 2, FT_SHORT, false},
                                   {"AppName", 256, FT_STRING, false},
                                   {"RequestedE164Alias", 33, FT_STRING, false}});
}

CH323RegisterMsg::CH323RegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CH323RegisterMsg()
{
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

bool CH323RegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_h323Table)
        m_h323Table->RemoveAllRows();
    return CH323CSRegisterMsg::Parse(message, size);
}

// Succeeds whatever the message holds. The call is virtual, so an object of CAdminRegisterMsg or a
// class derived from it reads its own BuildNumber field instead.
bool CH323RegisterMsg::GetBuildNumber(std::string& out) const
{
    out = "00000.00000";
    return true;
}

// ---------------------------------------------------------------- CAdminRegisterMsg

CAdminRegisterMsg::CAdminRegisterMsg()
{
    // LoginName is the key field. Password takes the scrambled text, which is why it is given far
    // more room than the name.
    m_adminTable = AddMessageTable(10002, "AdminRegisterBaseData",
                                   {{"LoginName", 33, FT_STRING, true},
                                    {"Password", 256, FT_STRING, false},
                                    {"AppVersion", 4, FT_INT, false},
                                    {"BuildNumber", 33, FT_STRING, false},
                                    {"Force", 1, FT_BOOL, false},
                                    {"UseSeparateDataSocket", 1, FT_BOOL, false}});
}

CAdminRegisterMsg::CAdminRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CAdminRegisterMsg()
{
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

bool CAdminRegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_adminTable)
        m_adminTable->RemoveAllRows();
    return CH323RegisterMsg::Parse(message, size);
}

bool CAdminRegisterMsg::GetBuildNumber(std::string& out) const
{
    return m_adminTable && m_adminTable->GetString("BuildNumber", out);
}

// ---------------------------------------------------------------- CTARNRegisterMsg

CTARNRegisterMsg::CTARNRegisterMsg()
{
    m_tarnTable =
        AddMessageTable(10003, "TARNRegisterBaseData", {{"RPXVersion", 4, FT_INT, true}, {"BoardType", 2, FT_SHORT, false}});
}

CTARNRegisterMsg::CTARNRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CTARNRegisterMsg()
{
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

// The start of the longest chain: tables 10003, 10002, 10001, 10014, 10010 and 10000 are emptied
// in this order, and only then is the message read.
bool CTARNRegisterMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_tarnTable)
        m_tarnTable->RemoveAllRows();
    return CAdminRegisterMsg::Parse(message, size);
}

// ---------------------------------------------------------------- CRegisterReplyMsg

CRegisterReplyMsg::CRegisterReplyMsg()
{
    // This class derives from CGKRegisterMsg, so a reply carries tables 10000, 10010 and 10006 and
    // none of the H323, admin or TARN ones.
    m_replyTable = AddMessageTable(10006, "RegisterReplyBaseData",
                                   {{"E164", 33, FT_STRING, true}, {"CurrentlyLoggedIP", 17, FT_STRING, true}});
}

CRegisterReplyMsg::CRegisterReplyMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID)
    : CRegisterReplyMsg()
{
    SetNodeType(int64_t((uint64_t(nodeTypeHigh) << 32) | nodeTypeLow));
    m_remoteUniqueID = remoteUniqueID;
}

std::vector<uint8_t>* CRegisterReplyMsg::Build(bool schema, bool compress)
{
    // The base build sets the message id and acknowledge number; the reply's own header values
    // must follow it, as they are written into the finished bytes.
    std::vector<uint8_t>* message = CGKRegisterMsg::Build(schema, compress);
    if (!message)
        return nullptr;
    PatchHeader(*message, kMoreInfoOffset, m_result);
    PatchHeader(*message, kRemoteUniqueIdOffset, m_remoteUniqueID);
    PatchHeader(*message, kCodeOffset, m_sessionId);
    PatchHeader(*message, kCallIdOffset, m_newerVersion);
    return message;
}

bool CRegisterReplyMsg::Parse(const uint8_t* message, size_t size)
{
    if (m_replyTable)
        m_replyTable->RemoveAllRows();
    // The result, session id and newer-version flag are the header's, whatever its
    // tables; a message cut short has no header to trust.
    MSG_HEADER header;
    // The length is compared with the header size first, so a negative one is dropped before the
    // cast to size_t. A header that says 200 bytes when 150 were given is passed over: a new
    // object then still reports REGISTER_NO_REPLY, and one used before keeps its former result.
    if (DecodeMsgHeader(message, size, header) && header.Length >= MSG_HEADER_SIZE && size_t(header.Length) <= size) {
        m_result = header.MoreInfo;
        m_remoteUniqueID = header.lRemoteUniqueID;
        m_sessionId = header.code;
        m_newerVersion = header.lCallID;
    }
    // Runs whether or not the header was taken; the return value speaks for the tables, so a
    // caller can have a valid result together with false.
    return CGKRegisterMsg::Parse(message, size);
}
