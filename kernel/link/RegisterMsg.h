// The login (register) messages: a family of database messages with msg_id 8 whose
// one-row tables carry the request's and the reply's values. Each class adds one table
// to those of its base; the console sends CTARNRegisterMsg and reads the kernel's answer
// with CRegisterReplyMsg. The simulated kernel uses the same classes the other way round.
//
// A received table is merged into the declared table of its name, which needs the same
// row layout: a table of a declared name with another layout is refused alone (that
// table stays empty), the others are read.
#pragma once

#include "infra/EncryptedString.h"
#include "kernel/tables/AdditionalData.h"
#include "kernel/tables/DataSet.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

// One field of a message table, as the message class declares it.
struct REGISTER_FIELD {
    const char* name;
    int size;
    int32_t type;
    bool key;
};

// Typed get and set of one field of a message table, on its only row.
#define REGISTER_MSG_FIELD(Name, CppType, Getter, Setter, Table)                                      \
    bool Get##Name(CppType& value) const { return (Table) && (Table)->Getter(#Name, value); }           \
    bool Set##Name(CppType value) { return (Table) && (Table)->Setter(#Name, value); }
#define REGISTER_MSG_TEXT(Name, Table)                                                                \
    bool Get##Name(char* out, size_t outSize) const { return (Table) && (Table)->GetString(#Name, out, outSize); } \
    bool Get##Name(std::string& out) const { return (Table) && (Table)->GetString(#Name, out); }      \
    bool Set##Name(const std::string& text) { return (Table) && (Table)->SetString(#Name, text); }

class CRegisterMsg {
public:
    static constexpr uint8_t kMsgRegister = 8;
    static constexpr int16_t kTypeRegister = 10000;

    CRegisterMsg();
    CRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    virtual ~CRegisterMsg() = default;
    CRegisterMsg(const CRegisterMsg&) = delete;
    CRegisterMsg& operator=(const CRegisterMsg&) = delete;

    virtual bool IsValid() const { return false; }
    // Writes the message type, builds the set's message with action DB_UPDATE and sets
    // msg_id 8, lRemoteUniqueID and AckNumber 0. The message belongs to the set until
    // the next build. Null when the set cannot be built.
    virtual std::vector<uint8_t>* Build(bool schema, bool compress);
    // Empties the message's tables and reads a received message into them. False (and
    // nothing taken) for a malformed message.
    virtual bool Parse(const uint8_t* message, size_t size);
    virtual int16_t GetMessageType() const { return kTypeRegister; }

    // Bytes of the message built with the schema.
    uint64_t GetSize() { return m_set.GetMessageSize(true); }
    int32_t GetRemoteUniqueID() const { return m_remoteUniqueID; }
    void SetRemoteUniqueID(int32_t id) { m_remoteUniqueID = id; }
    CDataSet& GetDataSet() { return m_set; }
    const CDataSet& GetDataSet() const { return m_set; }

    // "NodeType" and "NonSTDDataVersion" read 0 when the table is missing.
    bool GetNodeType(int64_t& value) const;
    bool SetNodeType(int64_t value) { return m_registerTable && m_registerTable->SetInt64("NodeType", value); }
    REGISTER_MSG_FIELD(MessageType, int16_t, GetShort, SetShort, m_registerTable)
    bool GetNonSTDDataVersion(int32_t& value) const;
    bool SetNonSTDDataVersion(int32_t value)
    {
        return m_registerTable && m_registerTable->SetInt("NonSTDDataVersion", value);
    }

protected:
    // Declares a one-row table with these fields and adds it to the message's set.
    CAdditionalData* AddMessageTable(int16_t id, const char* name, std::initializer_list<REGISTER_FIELD> fields);
    // Patches a 32-bit header field of the built message.
    static void PatchHeader(std::vector<uint8_t>& message, size_t offset, int32_t value);

    CDataSet m_set;
    CAdditionalData* m_registerTable = nullptr;
    int32_t m_remoteUniqueID = 0;
};

class CGKRegisterMsg : public CRegisterMsg {
public:
    CGKRegisterMsg();
    CGKRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    bool Parse(const uint8_t* message, size_t size) override;

    REGISTER_MSG_FIELD(SequenceNum, int32_t, GetInt, SetInt, m_gkTable)
    REGISTER_MSG_FIELD(HRasTransaction, int32_t, GetInt, SetInt, m_gkTable)
    REGISTER_MSG_FIELD(TimeToLive, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(RASPort, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(CSPort, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(H225ProtocolVersion, int32_t, GetInt, SetInt, m_gkTable)
    REGISTER_MSG_FIELD(NoOfGeneralaliasInfo, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(NoOfGWorMCUAliasInfo, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(NoOfSupportedServicesAliasInfo, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_FIELD(IsMC, bool, GetBool, SetBool, m_gkTable)
    REGISTER_MSG_FIELD(HasUnDefinedNode, bool, GetBool, SetBool, m_gkTable)
    REGISTER_MSG_TEXT(AliasAddress, m_gkTable)
    REGISTER_MSG_FIELD(AliasType, int16_t, GetShort, SetShort, m_gkTable)
    REGISTER_MSG_TEXT(IPAddress, m_gkTable)

protected:
    CAdditionalData* m_gkTable = nullptr;
};

class CH323CSRegisterMsg : public CGKRegisterMsg {
public:
    CH323CSRegisterMsg();
    CH323CSRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    bool Parse(const uint8_t* message, size_t size) override;

    bool GetCallSignalIPAddress(std::string& out) const;
    // Gives the table a row first when it has none.
    bool SetCallSignalIPAddress(const std::string& text);

protected:
    CAdditionalData* m_csTable = nullptr;
};

class CH323RegisterMsg : public CH323CSRegisterMsg {
public:
    CH323RegisterMsg();
    CH323RegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    bool Parse(const uint8_t* message, size_t size) override;
    // "00000.00000": this level has no build number of its own.
    virtual bool GetBuildNumber(std::string& out) const;

    REGISTER_MSG_TEXT(Alias, m_h323Table)
    REGISTER_MSG_FIELD(AliasType, int8_t, GetChar, SetChar, m_h323Table)
    REGISTER_MSG_TEXT(PrevMAC, m_h323Table)
    REGISTER_MSG_TEXT(CurrMAC, m_h323Table)
    REGISTER_MSG_TEXT(IPAddress, m_h323Table)
    REGISTER_MSG_TEXT(VendorID, m_h323Table)
    REGISTER_MSG_TEXT(ProductID, m_h323Table)
    REGISTER_MSG_FIELD(RegisterType, int16_t, GetShort, SetShort, m_h323Table)
    REGISTER_MSG_TEXT(VersionID, m_h323Table)
    REGISTER_MSG_FIELD(IsMC, bool, GetBool, SetBool, m_h323Table)
    REGISTER_MSG_FIELD(HasUnDefinedNode, bool, GetBool, SetBool, m_h323Table)
    REGISTER_MSG_FIELD(AdminAPIVer, int16_t, GetShort, SetShort, m_h323Table)
    REGISTER_MSG_TEXT(AppName, m_h323Table)
    REGISTER_MSG_TEXT(RequestedE164Alias, m_h323Table)

protected:
    CAdditionalData* m_h323Table = nullptr;
};

class CAdminRegisterMsg : public CH323RegisterMsg {
public:
    CAdminRegisterMsg();
    CAdminRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    bool Parse(const uint8_t* message, size_t size) override;
    // "BuildNumber" of the admin table.
    bool GetBuildNumber(std::string& out) const override;

    REGISTER_MSG_TEXT(LoginName, m_adminTable)
    // The password travels only in its scrambled form: the setter takes nothing else.
    bool GetPassword(char* out, size_t outSize) const
    {
        return m_adminTable && m_adminTable->GetString("Password", out, outSize);
    }
    bool GetPassword(std::string& out) const { return m_adminTable && m_adminTable->GetString("Password", out); }
    bool SetPassword(const CEncryptedString& scrambled)
    {
        return m_adminTable && m_adminTable->SetString("Password", scrambled);
    }
    REGISTER_MSG_FIELD(AppVersion, int32_t, GetInt, SetInt, m_adminTable)
    bool GetBuildNumber(char* out, size_t outSize) const
    {
        return m_adminTable && m_adminTable->GetString("BuildNumber", out, outSize);
    }
    bool SetBuildNumber(const std::string& text) { return m_adminTable && m_adminTable->SetString("BuildNumber", text); }
    REGISTER_MSG_FIELD(Force, bool, GetBool, SetBool, m_adminTable)
    REGISTER_MSG_FIELD(UseSeparateDataSocket, bool, GetBool, SetBool, m_adminTable)

protected:
    CAdditionalData* m_adminTable = nullptr;
};

// The console's login request.
class CTARNRegisterMsg : public CAdminRegisterMsg {
public:
    static constexpr int16_t kTypeTARN = 10001;
    // The kernel's node-type bit of an administrator.
    static constexpr uint32_t kAdministratorNodeType = 1;
    static constexpr int32_t kConsoleRPXVersion = 50000;

    CTARNRegisterMsg();
    CTARNRegisterMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    bool Parse(const uint8_t* message, size_t size) override;
    int16_t GetMessageType() const override { return kTypeTARN; }
    using CRegisterMsg::GetMessageType; // the field accessor of the same name

    REGISTER_MSG_FIELD(RPXVersion, int32_t, GetInt, SetInt, m_tarnTable)
    REGISTER_MSG_FIELD(BoardType, int16_t, GetShort, SetShort, m_tarnTable)

protected:
    CAdditionalData* m_tarnTable = nullptr;
};

// Results of a login reply (MoreInfo).
enum REGISTER_RESULT : int32_t {
    REGISTER_OK = 1,
    REGISTER_VERSION_REFUSED = 2,
    REGISTER_LOGGED_ELSEWHERE = 3,
    REGISTER_TAKEN_OVER = 4,
    REGISTER_WRITER_LOGGED_IN = 7,
    REGISTER_BAD_USER = 9,
    REGISTER_BAD_PASSWORD = 10,
    REGISTER_NO_REPLY = 13, // a reply that has parsed nothing
};

// The kernel's answer to a login request.
class CRegisterReplyMsg : public CGKRegisterMsg {
public:
    static constexpr int16_t kTypeReply = 10002;

    CRegisterReplyMsg();
    CRegisterReplyMsg(uint32_t nodeTypeLow, uint32_t nodeTypeHigh, int32_t remoteUniqueID = 0);
    std::vector<uint8_t>* Build(bool schema, bool compress) override;
    // Takes the result, remote unique id, session id and newer-version flag from the
    // header of a whole message (Length within the bytes given), also when its tables
    // cannot be read (then Parse returns false).
    bool Parse(const uint8_t* message, size_t size) override;
    int16_t GetMessageType() const override { return kTypeReply; }
    using CRegisterMsg::GetMessageType;

    int32_t GetMoreInfo() const { return m_result; }
    int32_t GetCode() const { return m_sessionId; }
    int32_t GetCallID() const { return m_newerVersion; }
    void SetMoreInfo(int32_t result) { m_result = result; }
    void SetCode(int32_t sessionId) { m_sessionId = sessionId; }
    void SetCallID(int32_t newerVersion) { m_newerVersion = newerVersion; }

    REGISTER_MSG_TEXT(E164, m_replyTable)
    REGISTER_MSG_TEXT(CurrentlyLoggedIP, m_replyTable)

protected:
    CAdditionalData* m_replyTable = nullptr;
    int32_t m_result = REGISTER_NO_REPLY;
    int32_t m_sessionId = 0;
    int32_t m_newerVersion = 0;
};

#undef REGISTER_MSG_FIELD
#undef REGISTER_MSG_TEXT
