// One hive file and its cached tree, shared by every key opened on it in this process.
//
// Reads reuse the cached tree while the file on disk is the one it was read from (same
// inode, size and times; the cached file is held open, so its inode cannot be reused by
// a later file). Changes take an flock on "<file>.lock", reload when the file changed,
// apply, write "<file>.tmp", fsync it and rename it over the hive, so another program
// never reads half a file and never loses a change made in between.
#pragma once

#include "platform/Registry.h"
#include "platform/RegistryNode.h"

#include <sys/stat.h>

#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

class RegistryHive {
public:
    RegistryHive(std::string folder, std::string fileName, std::string rootName);
    ~RegistryHive();
    RegistryHive(const RegistryHive&) = delete;
    RegistryHive& operator=(const RegistryHive&) = delete;

    // The hive of this process's current registry folder.
    static std::shared_ptr<RegistryHive> Get(Hive hive);

    using Reader = std::function<RegResult(const RegistryNode& root)>;
    // Sets changed when it changed the tree; the file is written only then.
    using Writer = std::function<RegResult(RegistryNode& root, bool& changed)>;

    RegResult Read(const Reader& fn);
    RegResult Write(const Writer& fn);

    const std::string& FilePath() const { return m_path; }

private:
    struct FileId {
        bool exists = false;
        dev_t dev = 0;
        ino_t ino = 0;
        off_t size = 0;
        timespec mtime{};
        timespec ctime{};
    };
    static FileId IdOf(const struct stat& st);
    static bool Same(const FileId& a, const FileId& b);

    RegResult Refresh(bool lockHeld);
    enum class LoadOutcome { Loaded, Changed, Failed };
    LoadOutcome LoadFile(bool lockHeld);
    bool SetAside(const FileId& bad, const std::string& why, bool lockHeld);
    int TakeLock();
    bool EnsureFolder();
    bool Commit(const std::string& text);
    void Forget();
    void FlushReports();

    std::mutex m_mutex;
    std::string m_folder;
    std::string m_path;
    std::string m_rootName;
    RegistryNode m_root;
    FileId m_id;
    bool m_loaded = false;
    // The file could not be parsed and could not be set aside: never write over it.
    bool m_blocked = false;
    int m_heldFd = -1;
    std::vector<std::string> m_reports;
};

} // namespace platform
