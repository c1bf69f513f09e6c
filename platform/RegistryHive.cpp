/*
 * Keeps a hive's tree in memory in step with its text file, and lets callers read or change it
 * through callbacks. Read and Write both hold m_mutex and go through Refresh, which compares the
 * file's identity with the cached one and calls LoadFile only when they differ. Write takes the
 * lock file before that, so the tree it changes is the newest one, and then hands the new text to
 * Commit. Trouble met on the way is queued in m_reports and sent once the mutex is free.
 */
#include "platform/RegistryHive.h"

#include "platform/Report.h"
#include "platform/RuntimeFolder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>

namespace platform {

namespace {

// Reads until read returns 0 at the end of the file; on failure out may hold part of the text.
bool ReadAll(int fd, std::string& out)
{
    out.clear();
    char buf[65536];
    while (true) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        out.append(buf, static_cast<size_t>(n));
    }
}

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // One write may take only part of the text, so the next one starts after the bytes done so
        // far.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool IsDirectory(const std::string& path)
{
    struct stat st{};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string HomeFolder()
{
    if (const char* home = std::getenv("HOME"); home && *home)
        return home;
    struct passwd pw{};
    struct passwd* found = nullptr;
    char buf[4096];
    // pw_dir points into buf, so it has to become a std::string before this function returns.
    if (getpwuid_r(getuid(), &pw, buf, sizeof buf, &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return "/";
}

std::string TimeStamp()
{
    std::time_t now = std::time(nullptr);
    std::tm tm{};
    gmtime_r(&now, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y%m%d-%H%M%S", &tm);
    return buf;
}

} // namespace

std::string RegistryFolder()
{
    if (const char* dir = std::getenv("TARN_REGISTRY"); dir && *dir)
        return dir;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored. With only HOME=/home/u set, the result is
    // /home/u/.config/tarn/registry.
    std::string base = config && config[0] == '/' ? std::string(config) : HomeFolder() + "/.config";
    return base + "/tarn/registry";
}

// m_path is built from m_folder because folder has been moved from by then; this relies on
// m_folder being declared before m_path.
RegistryHive::RegistryHive(std::string folder, std::string fileName, std::string rootName)
    : m_folder(std::move(folder)), m_path(m_folder + "/" + fileName), m_rootName(std::move(rootName))
{
}

RegistryHive::~RegistryHive()
{
    if (m_heldFd >= 0)
        ::close(m_heldFd);
}

std::shared_ptr<RegistryHive> RegistryHive::Get(Hive hive)
{
    // Kept for the life of the process (never destroyed, so late users at exit are safe);
    // one entry per folder and hive, so tests that move $TARN_REGISTRY get fresh hives.
    static std::mutex* s_mutex = new std::mutex;
    static auto* s_hives = new std::map<std::string, std::shared_ptr<RegistryHive>>;

    const bool machine = hive == Hive::LocalMachine;
    std::string folder = RegistryFolder();
    std::string fileName = machine ? "machine.reg" : "user.reg";
    std::lock_guard lock(*s_mutex);
    // A new name gets an empty slot here, filled just below; later callers share that object, and
    // with it one mutex and one cache.
    auto& slot = (*s_hives)[folder + "/" + fileName];
    if (!slot)
        slot = std::make_shared<RegistryHive>(folder, fileName, machine ? "HKEY_LOCAL_MACHINE" : "HKEY_CURRENT_USER");
    return slot;
}

RegistryHive::FileId RegistryHive::IdOf(const struct stat& st)
{
    FileId id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

// Two missing files count as the same, so the empty tree of an absent file stays cached. ctime is
// compared as well because a program can set mtime back after a change.
bool RegistryHive::Same(const FileId& a, const FileId& b)
{
    if (a.exists != b.exists)
        return false;
    if (!a.exists)
        return true;
    return a.dev == b.dev && a.ino == b.ino && a.size == b.size && a.mtime.tv_sec == b.mtime.tv_sec &&
           a.mtime.tv_nsec == b.mtime.tv_nsec && a.ctime.tv_sec == b.ctime.tv_sec && a.ctime.tv_nsec == b.ctime.tv_nsec;
}

// Returns to the state before the first load, so the next Refresh has to look at the file again.
// Queued reports are kept.
void RegistryHive::Forget()
{
    m_loaded = false;
    m_blocked = false;
    m_root = RegistryNode{};
    m_id = FileId{};
    if (m_heldFd >= 0)
        ::close(m_heldFd);
    m_heldFd = -1;
}

// Brings m_root up to date; the caller holds m_mutex. lockHeld says whether it also has the lock
// file, which SetAside needs to know.
RegResult RegistryHive::Refresh(bool lockHeld)
{
    // A few rounds: another program may replace the file between our stat and our read.
    for (int round = 0; round < 8; ++round) {
        struct stat st{};
        if (::stat(m_path.c_str(), &st) != 0) {
            // A missing file or folder means an empty hive, not an error. Other failures leave the
            // cache as it was.
            if (errno != ENOENT && errno != ENOTDIR)
                return REG_ACCESS_DENIED;
            if (!m_loaded || m_id.exists) {
                Forget();
                m_loaded = true;
            }
            return REG_OK;
        }
        if (m_loaded && Same(m_id, IdOf(st)))
            return REG_OK;
        switch (LoadFile(lockHeld)) {
        case LoadOutcome::Loaded:
            return REG_OK;
        case LoadOutcome::Failed:
            return REG_ACCESS_DENIED;
        case LoadOutcome::Changed:
            break;
        }
    }
    // The file changed under us in all eight rounds, so the call fails instead of looping on.
    return REG_ACCESS_DENIED;
}

RegistryHive::LoadOutcome RegistryHive::LoadFile(bool lockHeld)
{
    int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? LoadOutcome::Changed : LoadOutcome::Failed;
    struct stat st{};
    std::string text;
    // The identity is taken before the text is read: if the file is written in place meanwhile,
    // m_id is already out of date and the next Refresh loads it again.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadAll(fd, text)) {
        ::close(fd);
        return LoadOutcome::Failed;
    }
    RegistryNode fresh;
    std::string error;
    // Parsing fills a separate tree, so a fault halfway leaves no partial keys in m_root.
    const bool parsed = ParseHive(text, m_rootName, fresh, error);
    // This must come before the assignments below: Forget closes m_heldFd, and later it would
    // close the file just opened.
    Forget();
    m_id = IdOf(st);
    m_heldFd = fd;
    m_loaded = true;
    if (parsed) {
        m_root = std::move(fresh);
        return LoadOutcome::Loaded;
    }
    if (!SetAside(m_id, error, lockHeld)) {
        Forget();
        return LoadOutcome::Changed;
    }
    return LoadOutcome::Loaded;
}

// Moves a hive file that cannot be parsed out of the way, so that the next change
// starts a new file instead of writing over what someone may want to recover.
// Returns false when the file was replaced meanwhile (read it again).
bool RegistryHive::SetAside(const FileId& bad, const std::string& why, bool lockHeld)
{
    // flock treats two opens of the lock file as rivals even within one process, so locking again
    // under Write would wait forever.
    int lockFd = lockHeld ? -1 : TakeLock();
    if (!lockHeld && lockFd < 0) {
        // m_id still matches the bad file, so later reads get the empty tree without a second
        // report until the file changes, and Write refuses.
        m_blocked = true;
        m_reports.push_back("Registry: " + m_path + " cannot be read (" + why +
                            ") nor set aside; going on with an empty hive that is not saved");
        return true;
    }
    struct stat now{};
    // Another program may have replaced the file before we got the lock; only the one that failed
    // to parse may be moved.
    if (::stat(m_path.c_str(), &now) != 0 || !Same(IdOf(now), bad)) {
        if (lockFd >= 0)
            ::close(lockFd);
        return false;
    }
    std::string target = m_path + ".corrupt-" + TimeStamp();
    // rename replaces an existing target, so a second file set aside within the same second gets
    // -1, then -2.
    for (int n = 1; ::access(target.c_str(), F_OK) == 0; ++n)
        target = m_path + ".corrupt-" + TimeStamp() + "-" + std::to_string(n);
    if (::rename(m_path.c_str(), target.c_str()) == 0) {
        // bad may refer to m_id, which Forget clears, so it is not used from here on. The hive now
        // counts as loaded with no file, and Write may create a new one.
        Forget();
        m_loaded = true;
        m_reports.push_back("Registry: " + m_path + " cannot be read (" + why + "); kept as " + target +
                            ", going on with an empty hive");
    } else {
        m_blocked = true;
        m_reports.push_back("Registry: " + m_path + " cannot be read (" + why + ") nor set aside (" +
                            std::strerror(errno) + "); going on with an empty hive that is not saved");
    }
    if (lockFd >= 0)
        ::close(lockFd);
    return true;
}

bool RegistryHive::EnsureFolder()
{
    if (!IsDirectory(m_folder)) {
        // Makes the parents only: for /a/b/c these are /a and /a/b, and MakePrivateFolder makes
        // the last one. Starting at 1 skips the leading slash.
        for (size_t pos = 1; pos < m_folder.size(); ++pos) {
            if (m_folder[pos] == '/') {
                std::string prefix = m_folder.substr(0, pos);
                if (::mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
                    return false;
            }
        }
    }
    // Nobody else may put a file (or a link) where the hive and its temporary file go.
    std::string error;
    if (!MakePrivateFolder(m_folder, &error)) {
        m_reports.push_back("Registry: " + error);
        return false;
    }
    return true;
}

// Waits until other holders are done; closing the returned descriptor gives the lock up. The lock
// has its own file because Commit replaces the hive by rename, and a lock on the hive would stay
// with the old inode.
int RegistryHive::TakeLock()
{
    std::string lockPath = m_path + ".lock";
    int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return -1;
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) {
            ::close(fd);
            return -1;
        }
    }
    return fd;
}

bool RegistryHive::Commit(const std::string& text)
{
    std::string tmp = m_path + ".tmp";
    // Always a new file of the owner's only, never opened through a link: one left by a
    // crash must not pass its mode on to the hive, nor may a link redirect the write.
    // The lock is held, so no other writer is using a file found there.
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    int fd = ::open(tmp.c_str(), flags, 0600);
    if (fd < 0 && errno == EEXIST && ::unlink(tmp.c_str()) == 0)
        fd = ::open(tmp.c_str(), flags, 0600);
    if (fd < 0)
        return false;
    if (::fchmod(fd, 0600) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    struct stat st{};
    // fsync comes before rename, so a crash cannot leave the hive's name on unwritten contents.
    // fstat comes last because rename may change ctime, and m_id must match what the next stat
    // returns.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0 || ::rename(tmp.c_str(), m_path.c_str()) != 0 ||
        ::fstat(fd, &st) != 0) {
        ::close(fd);
        ::unlink(tmp.c_str());
        return false;
    }
    // The rename itself must reach the disk too, or a crash could bring the old file back.
    int dirFd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
    if (m_heldFd >= 0)
        ::close(m_heldFd);
    m_heldFd = fd;
    m_id = IdOf(st);
    m_loaded = true;
    return true;
}

void RegistryHive::FlushReports()
{
    std::vector<std::string> reports;
    {
        std::lock_guard lock(m_mutex);
        reports.swap(m_reports);
    }
    for (const auto& line : reports)
        Report("%s", line.c_str());
}

// fn runs with m_mutex held, so it must not call Read or Write on the same hive, nor keep pointers
// into the tree, which the next load destroys.
RegResult RegistryHive::Read(const Reader& fn)
{
    RegResult result;
    {
        std::lock_guard lock(m_mutex);
        result = Refresh(false);
        if (result == REG_OK)
            result = fn(m_root);
    }
    FlushReports();
    return result;
}

RegResult RegistryHive::Write(const Writer& fn)
{
    RegResult result = REG_ACCESS_DENIED;
    {
        std::lock_guard lock(m_mutex);
        // Locking before Refresh keeps other programs that use the lock from committing between
        // our reload and our rename.
        int lockFd = EnsureFolder() ? TakeLock() : -1;
        if (lockFd >= 0) {
            result = Refresh(true);
            // The unparsed file is still in place, and a commit would replace it.
            if (result == REG_OK && m_blocked)
                result = REG_ACCESS_DENIED;
            if (result == REG_OK) {
                bool changed = false;
                result = fn(m_root, changed);
                // A writer that altered the tree has to set changed even when it fails; otherwise
                // the cache would keep edits the file lacks.
                if (changed && (result != REG_OK || !Commit(WriteHive(m_root, m_rootName)))) {
                    // The tree no longer matches the file: read it again next time.
                    Forget();
                    if (result == REG_OK)
                        result = REG_ACCESS_DENIED;
                }
            }
            ::close(lockFd);
        }
    }
    FlushReports();
    return result;
}

} // namespace platform
