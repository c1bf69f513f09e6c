/*
 * Builds and reads two call requests, each held as tables in a CDataSet. For sending, rows are
 * added to the declared tables, the set encodes them as a database message, and Build then
 * overwrites header fields in the encoded bytes. For receiving, Parse declares the tables afresh,
 * decodes into a temporary set and copies across the rows of tables whose layout matches. The
 * table pointers kept by both classes point into their own set, so they hold only until Declare
 * runs again.
 */
#include "kernel/link/RemoteCall.h"

#include "infra/MsgHeader.h"
#include "infra/Trace.h"

#include <memory>
#include <span>

namespace {

// Byte positions in the encoded header. Each value patched there takes four bytes: code fills 1 to
// 4, MoreInfo 13 to 16, the remote unique id 17 to 20.
constexpr size_t kCodeOffset = 1;
constexpr size_t kMoreInfoOffset = 13;
constexpr size_t kRemoteUniqueIdOffset = 17;

struct MessageField {
    const char* name;
    int size;
    int32_t type;
};

// The call table: every field is a key field.
constexpr MessageField kCallFields[] = {
    {"CallName", 65, FT_STRING},
    {"NodeA", 33, FT_STRING},
    {"NodeB", 33, FT_STRING},
    {"lBW", 4, FT_INT},
    {"NodeInitator", 33, FT_STRING},
    {"IsAdHocReason", 1, FT_BOOL},
    {"CallType", 4, FT_INT},
    {"IgnoreBandwithLimits", 1, FT_BOOL},
    {"DoNotForceAutoAnswerForNodeA", 1, FT_BOOL},
    {"DoNotForceAutoAnswerForNodeB", 1, FT_BOOL},
    {"AudioMuteForNodeA", 1, FT_BOOL},
    {"VideoMuteForNodeA", 1, FT_BOOL},
    {"AudioMuteForNodeB", 1, FT_BOOL},
    {"VideoMuteForNodeB", 1, FT_BOOL},
    {"ConferenceDescription", 65, FT_STRING},
};

// The flags of a call row, by field, in the order the setter writes them.
struct CallFlag {
    const char* name;
    // A pointer to member lets one list drive both SetCall and GetCall. Columns are found by name,
    // so this order may differ from kCallFields, as it does for the mute flags.
    bool RemoteCallParties::*member;
};
constexpr CallFlag kCallFlags[] = {
    {"IsAdHocReason", &RemoteCallParties::adHoc},
    {"IgnoreBandwithLimits", &RemoteCallParties::ignoreBandwidthLimits},
    {"DoNotForceAutoAnswerForNodeA", &RemoteCallParties::noAutoAnswerA},
    {"DoNotForceAutoAnswerForNodeB", &RemoteCallParties::noAutoAnswerB},
    {"AudioMuteForNodeA", &RemoteCallParties::audioMuteA},
    {"AudioMuteForNodeB", &RemoteCallParties::audioMuteB},
    {"VideoMuteForNodeA", &RemoteCallParties::videoMuteA},
    {"VideoMuteForNodeB", &RemoteCallParties::videoMuteB},
};

// Declares a table and hands it over to the set; the returned pointer does not own it.
CAdditionalData* AddTable(CDataSet& set, int16_t id, const char* name, std::span<const MessageField> fields,
                          int64_t rows)
{
    auto table = std::make_unique<CAdditionalData>();
    // The last argument makes each field a key, in the options and hang-up tables too.
    for (const MessageField& f : fields)
        table->AddField(f.name, f.size, f.type, true);
    table->SetRowCount(rows);
    table->SetName(name);
    table->SetTypeId(id);
    return static_cast<CAdditionalData*>(set.AddTable(std::move(table)));
}

void Patch(std::vector<uint8_t>& message, size_t offset, int32_t value)
{
    // The cast keeps the bit pattern: -1 is written as 0xFFFFFFFF.
    ByteWriter(message).PatchU32(offset, uint32_t(value));
}

// Takes the rows of the received table of the declared one's name when its layout is
// the declared one; false otherwise (the declared table is then empty).
bool TakeRows(const CDataSet& received, CAdditionalData* declared)
{
    // Emptied first, so the default row from Declare does not survive when the peer sent no
    // matching table.
    declared->RemoveAllRows();
    const CBaseData* got = received.GetTableByName(declared->GetName());
    // Rows are copied as they stand, so the layouts must agree; comparing the counts also rules
    // out a table with additional columns.
    if (!got || !declared->HasSameLayout(*got) || got->GetFieldCount() != declared->GetFieldCount())
        return false;
    return declared->AppendRows(got, got->GetRowCount()) && declared->MoveFirst();
}

bool ParseInto(const uint8_t* message, size_t size, uint8_t msgId, CDataSet& received, MSG_HEADER& header)
{
    // The order matters: the header is decoded and its id compared before the tables are parsed.
    // On success the caller takes its id from header.code.
    if (!DecodeMsgHeader(message, size, header) || header.msg_id != msgId || !received.ParseMessage(message, size)) {
        dbg_Message(DBG_RCI, 1, "A malformed call request (message %u) was refused\n", unsigned(msgId));
        return false;
    }
    return true;
}

} // namespace

// ---------------------------------------------------------------- CRemoteCallInitiation

CRemoteCallInitiation::CRemoteCallInitiation()
{
    Declare();
}

void CRemoteCallInitiation::Declare()
{
    m_set.RemoveAll();
    static constexpr MessageField kOptionFields[] = {{"ForceConf", 1, FT_BOOL}, {"Encryption", 1, FT_BOOL}};
    // Calls start with no rows, since SetCall adds one each time. The options table gets its
    // single row here, which SetEncryption and the getters then move to.
    m_calls = AddTable(m_set, kCallTableId, kCallTableName, kCallFields, 0);
    m_options = AddTable(m_set, kOptionsTableId, kOptionsTableName, kOptionFields, 1);
}

bool CRemoteCallInitiation::SetCall(const RemoteCallParties& call)
{
    if (!m_calls || !m_calls->AddRow())
        return false;
    bool ok = m_calls->SetString("CallName", call.callName) && m_calls->SetString("NodeA", call.partyA) &&
              m_calls->SetString("NodeB", call.partyB) && m_calls->SetInt("lBW", call.bandwidth) &&
              m_calls->SetString("NodeInitator", call.initiator);
    for (const CallFlag& flag : kCallFlags)
        ok = ok && m_calls->SetBool(flag.name, call.*flag.member);
    // call.callType is not read here, although GetCall does return the column.
    return ok && m_calls->SetString("ConferenceDescription", call.conferenceDescription) &&
           m_calls->SetInt("CallType", 0);
}

bool CRemoteCallInitiation::SetEncryption(bool on)
{
    return m_options && m_options->MoveFirst() && m_options->SetBool("Encryption", on);
}

std::vector<uint8_t>* CRemoteCallInitiation::Build(bool schema, bool compress)
{
    if (!m_calls || m_calls->GetRowCount() == 0)
        return nullptr;
    // BuildMessage takes compress before schema, the reverse of this method's own parameters.
    std::vector<uint8_t>* message = m_set.BuildMessage(DB_UPDATE, compress, schema);
    if (!message)
        return nullptr;
    (*message)[0] = kMsgId;
    // Patched after encoding, because BuildMessage writes the header itself. The session id goes
    // in twice; Parse reads it back from code.
    Patch(*message, kCodeOffset, m_sessionId);
    Patch(*message, kRemoteUniqueIdOffset, m_sessionId);
    Patch(*message, kMoreInfoOffset, 0);
    (*message)[MSG_HEADER_SIZE - 1] = 0; // AckNumber
    return message;
}

bool CRemoteCallInitiation::Parse(const uint8_t* message, size_t size)
{
    // Earlier rows are dropped even if the message is then refused.
    Declare();
    CDataSet received;
    MSG_HEADER header;
    if (!ParseInto(message, size, kMsgId, received, header))
        return false;
    m_sessionId = header.code;
    // The result is ignored because options are optional: without that table no row is left, and
    // GetEncryption and GetForceConf return false.
    TakeRows(received, m_options);
    if (!TakeRows(received, m_calls)) {
        dbg_Message(DBG_RCI, 1, "A remote call initiation without its call table was refused\n");
        return false;
    }
    return true;
}

bool CRemoteCallInitiation::GetCall(size_t index, RemoteCallParties& out) const
{
    // The range check comes before the cast, so the index can't be truncated. Move shifts the
    // table's cursor even though this method is const.
    if (!m_calls || index >= m_calls->GetRowCount() || !m_calls->Move(uint32_t(index)))
        return false;
    // Clears values from an earlier call; with a bad index, out is left untouched.
    out = RemoteCallParties{};
    bool ok = m_calls->GetString("CallName", out.callName) && m_calls->GetString("NodeA", out.partyA) &&
              m_calls->GetString("NodeB", out.partyB) && m_calls->GetInt("lBW", out.bandwidth) &&
              m_calls->GetString("NodeInitator", out.initiator) &&
              m_calls->GetString("ConferenceDescription", out.conferenceDescription) &&
              m_calls->GetInt("CallType", out.callType);
    for (const CallFlag& flag : kCallFlags)
        ok = ok && m_calls->GetBool(flag.name, out.*flag.member);
    return ok;
}

bool CRemoteCallInitiation::GetEncryption() const
{
    // False can mean off, no options row or a failed read.
    bool on = false;
    return m_options && m_options->MoveFirst() && m_options->GetBool("Encryption", on) && on;
}

bool CRemoteCallInitiation::GetForceConf() const
{
    bool on = false;
    return m_options && m_options->MoveFirst() && m_options->GetBool("ForceConf", on) && on;
}

// ---------------------------------------------------------------- CRemoteCallOnHook

CRemoteCallOnHook::CRemoteCallOnHook()
{
    Declare();
}

void CRemoteCallOnHook::Declare()
{
    m_set.RemoveAll();
    static constexpr MessageField kFields[] = {{"UniqueID", 4, FT_INT}, {"CallID", 4, FT_INT}};
    m_table = AddTable(m_set, kTableId, kTableName, kFields, 0);
}

bool CRemoteCallOnHook::AddCall(int32_t uniqueId, int32_t callId)
{
    // Both fields are keys: the saved keys are the row itself.
    std::vector<uint8_t> image;
    // Eight bytes in the order of kFields: uniqueId in 0 to 3, callId in 4 to 7. GetCalls reads
    // them back in that order.
    ByteWriter out(image);
    out.I32(uniqueId);
    out.I32(callId);
    return m_table && m_table->AddRow(image.data());
}

std::vector<uint8_t>* CRemoteCallOnHook::Build()
{
    // -1 marks an unset id, so it can't be sent as one; 0 can.
    if (m_requestId == -1 || !m_table || m_table->GetRowCount() == 0)
        return nullptr;
    std::vector<uint8_t>* message = m_set.BuildMessage(DB_UPDATE, true, true);
    if (!message)
        return nullptr;
    (*message)[0] = kMsgId;
    Patch(*message, kCodeOffset, m_requestId);
    (*message)[MSG_HEADER_SIZE - 1] = 0; // AckNumber; MoreInfo keeps the database message's
    return message;
}

bool CRemoteCallOnHook::Parse(const uint8_t* message, size_t size)
{
    Declare();
    // Set again only after both checks pass, so a refused message leaves -1 and Build returns
    // null.
    m_requestId = -1;
    CDataSet received;
    MSG_HEADER header;
    if (!ParseInto(message, size, kMsgId, received, header))
        return false;
    if (!TakeRows(received, m_table)) {
        dbg_Message(DBG_RCI, 1, "A hang-up request without its call table was refused\n");
        return false;
    }
    m_requestId = header.code;
    return true;
}

std::vector<std::pair<int32_t, int32_t>> CRemoteCallOnHook::GetCalls() const
{
    std::vector<std::pair<int32_t, int32_t>> calls;
    for (uint32_t r = 0; m_table && r < m_table->GetRowCount(); ++r) {
        // Reads the row bytes directly, without moving the table's cursor.
        ByteReader in(m_table->GetRow(r), m_table->GetRowLength());
        int32_t uniqueId = 0, callId = 0;
        // A row too short for both numbers is skipped, so the list may be shorter than the row
        // count.
        if (in.I32(uniqueId) && in.I32(callId))
            calls.emplace_back(uniqueId, callId);
    }
    return calls;
}
