// The update wizard's records in the kernel: the version of a package (ApplicationVersions)
// and the update settings of every node of its type (AppUpgrade). SUwWriter holds the
// values the wizard's pages gather and its version record, answers the version queries
// from the server's cache and writes on Finish; the wizard's sheet owns one per run. It
// shows nothing: a refusal or failure is kept with its message for the wizard to show.
#pragma once

#include "kernel/data/UpgradeRecords.h"
#include "swupdate/SUMessage.h"

#include <cstdint>
#include <ctime>
#include <set>
#include <string>
#include <vector>

class CBaseData;
class CDataSet;
class CKernelData;

// What the wizard's pages give the writer.
struct SUwValues {
    enum class RunMode { Now, Schedule, Later };

    // The package (its description's texts, or those of the version picked).
    std::string rpx, app, build, name, desc, nodeCode, installFileName;
    bool existingVersion = false;
    // Where the nodes fetch the install file from (the folder as they name it).
    bool ftp = false;
    std::string networkFolder, ftpAddress, ftpFolder, ftpUser, ftpPassword;
    // The account the install runs under on the nodes, its parameters, the nodes' FTP login.
    std::string impName, impPassword, impDomain, installParams, endUserFtpName, endUserFtpPassword;
    // When and how the nodes update.
    RunMode runMode = RunMode::Now;
    uint32_t windowStart = 0; // 4-byte time values
    uint32_t windowEnd = 0;
    int confirmMode = 0; // 0 "Always", 1 "Only when in a call", 2 "Never"
    std::string question;
    bool setRequiredVersion = true;
};

class SUwWriter {
public:
    explicit SUwWriter(CKernelData* server) : m_server(server) {}

    SUwValues& Values() { return m_values; }
    const SUwValues& Values() const { return m_values; }

    // The wizard's version record: a whole ApplicationVersions row in the cache's layout;
    // empty until a version is found, picked or created.
    const std::vector<uint8_t>& GetVersionRecord() const { return m_version; }
    int32_t GetVersionId() const;

    // The first updatable cached version of that application and RPX version and exactly
    // that node type: 1 (found, now the version record), 2 (none), 0 (no server, cache or table).
    int FindVersion(int32_t app, int32_t rpx, uint64_t mask);
    // False when an updatable cached version of exactly that node type is higher than
    // (rpx, app); true otherwise, also without a server or table.
    bool IsLatestVersion(int32_t app, int32_t rpx, uint64_t mask) const;
    // The cached version of that id, now the version record; null when none.
    const uint8_t* SelectVersionById(int32_t id);

    // Writes the wizard's values into a version row of that table's layout; false, with the
    // message, when a value does not fit its field (the install file's path, a password).
    bool FillVersionRow(const CBaseData& layout, uint8_t* row);
    // Creates the new version in the kernel and takes the kernel's row as the version record.
    bool AddNewVersion();
    // Appends the cached row r with the node's new settings and that required version.
    void BuildUpgradeRow(const CBaseData& cached, uint32_t r, CBaseData& target, int32_t requiredId);
    // The whole write of a Finish: the version, then the settings of the nodes concerned.
    bool WriteToDatabase();

    // A password's scrambled form; false when it does not fit a password field.
    static bool EncryptPassword(const std::string& plain, std::string& scrambled);
    // A scrambled password's plain text; empty when it cannot be unscrambled.
    static std::string DecryptPassword(const std::string& scrambled);

    // Why the last operation failed (the kernel's refusal included); id 0 when it did not
    // say (no server or table).
    const SUMessage& GetError() const { return m_error; }
    // The link was lost while a version was created: the wizard ends.
    bool IsConnectionLost() const { return m_connectionLost; }

    // After a creation: the cached version not among before that matches the row sent;
    // it becomes the version record.
    bool TakeNewVersion(const std::set<int32_t>& before, const CBaseData& layout, const uint8_t* sent);

private:
    bool Fail(uint32_t id, std::string text);
    // Sends a set and waits for the kernel; false with its refusal or silence.
    bool Send(CDataSet& set, int16_t action);
    bool ScramblePasswords();

    CKernelData* m_server;
    SUwValues m_values;
    std::vector<uint8_t> m_version;
    SUMessage m_error;
    bool m_connectionLost = false;
    // The nodes' passwords of the write under way, scrambled once for every node.
    std::string m_impPassword;
    std::string m_endUserFtpPassword;
};
