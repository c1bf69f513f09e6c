#include "swupdate/SUFtpCopy.h"

#include "platform/ModuleLoader.h"
#include "res/StringIds.h"
#include "res/StringTable.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

namespace {

// libcurl is loaded when the first upload connects rather than linked: it brings some two
// dozen protocol and security libraries that every start of the console would otherwise
// load and relocate for an upload few sessions make. Its soname is its ABI (stable since
// 2006); the calls are those of the headers it was built with.
struct CurlApi {
    CURLcode (*global_init)(long flags);
    CURL* (*easy_init)();
    CURLcode (*easy_setopt)(CURL* curl, CURLoption option, ...);
    CURLcode (*easy_perform)(CURL* curl);
    CURLcode (*easy_getinfo)(CURL* curl, CURLINFO info, ...);
    void (*easy_cleanup)(CURL* curl);
    const char* (*easy_strerror)(CURLcode code);
    curl_slist* (*slist_append)(curl_slist* list, const char* text);
    void (*slist_free_all)(curl_slist* list);
};

// The library, loaded and initialised once for the process's life; null with the reason
// when it cannot be had (tried again at the next connection).
const CurlApi* LoadCurl(std::string& error)
{
    static std::mutex lock;
    static CurlApi api;
    static bool loaded = false;
    std::lock_guard<std::mutex> hold(lock);
    if (loaded)
        return &api;
    // Never unloaded: the security libraries it brings keep state to the process's end.
    static platform::ModuleLoader* library = new platform::ModuleLoader;
    if (!library->LoadSystemLibrary("libcurl.so.4", &error))
        return nullptr;
    const auto bind = [](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(library->Symbol(name));
        return fn != nullptr;
    };
    if (!bind(api.global_init, "curl_global_init") || !bind(api.easy_init, "curl_easy_init") ||
        !bind(api.easy_setopt, "curl_easy_setopt") || !bind(api.easy_perform, "curl_easy_perform") ||
        !bind(api.easy_getinfo, "curl_easy_getinfo") || !bind(api.easy_cleanup, "curl_easy_cleanup") ||
        !bind(api.easy_strerror, "curl_easy_strerror") || !bind(api.slist_append, "curl_slist_append") ||
        !bind(api.slist_free_all, "curl_slist_free_all")) {
        error = "libcurl.so.4 lacks a function the upload uses";
        library->Unload();
        return nullptr;
    }
    api.global_init(CURL_GLOBAL_DEFAULT);
    loaded = true;
    return &api;
}

// The library once a session holds a handle (it was loaded to make it).
const CurlApi& Curl()
{
    std::string unused;
    return *LoadCurl(unused);
}

CURL* Handle(void* session)
{
    return static_cast<CURL*>(session);
}

// A command list for libcurl, freed with it.
class CommandList {
public:
    explicit CommandList(const std::vector<std::string>& commands)
    {
        for (const std::string& c : commands)
            m_list = Curl().slist_append(m_list, c.c_str());
    }
    ~CommandList() { Curl().slist_free_all(m_list); }
    CommandList(const CommandList&) = delete;
    CommandList& operator=(const CommandList&) = delete;
    curl_slist* get() const { return m_list; }

private:
    curl_slist* m_list = nullptr;
};

std::string PercentEncoded(const std::string& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

// A host name or address: nothing that could add a user, a port or a path to the address.
bool IsHostText(const std::string& address)
{
    if (address.empty())
        return false;
    for (unsigned char c : address)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
              c == '_' || c == ':'))
            return false;
    return true;
}

} // namespace

// What the read callback works with during one upload.
struct SUFtpCopy::Transfer {
    SUFtpCopy* copy;
    int fd;
    uint64_t size;
    uint64_t total = 0;
    int readError = 0;
};

bool SUFtpCopy::IsCommandText(const std::string& text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const unsigned char u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F;
    });
}

SUFtpCopy::SUFtpCopy(std::string source, std::string destination, std::string address, std::string user,
                     std::string password)
    : SUCopy(std::move(source), std::move(destination)), m_address(std::move(address)), m_user(std::move(user)),
      m_password(std::move(password))
{
}

SUFtpCopy::~SUFtpCopy()
{
    if (m_session)
        Curl().easy_cleanup(Handle(m_session));
    std::fill(m_password.begin(), m_password.end(), '\0');
}

void SUFtpCopy::Cancel()
{
    SUCopy::Cancel();
    // A server that does not answer holds libcurl in its wait for a second or more; a
    // socket shut down ends that wait now.
    std::lock_guard<std::mutex> hold(m_socketLock);
    if (!m_cleaning)
        for (int fd : m_sockets)
            ::shutdown(fd, SHUT_RDWR);
}

// libcurl's callbacks that reach into the copy, in the types libcurl calls them with.
struct FtpCallbacks {
    static curl_socket_t OpenSocket(void* data, curlsocktype, curl_sockaddr* address)
    {
        auto* self = static_cast<SUFtpCopy*>(data);
        const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
        if (fd < 0)
            return CURL_SOCKET_BAD;
        std::lock_guard<std::mutex> hold(self->m_socketLock);
        self->m_sockets.insert(fd);
        return fd;
    }

    static int CloseSocket(void* data, curl_socket_t fd)
    {
        auto* self = static_cast<SUFtpCopy*>(data);
        // Closed while the lock is held: Cancel never shuts down a number the process has
        // since given to another descriptor.
        std::lock_guard<std::mutex> hold(self->m_socketLock);
        self->m_sockets.erase(fd);
        return ::close(fd);
    }

    // What a server sends back (a listing, the size told as a header) is not kept.
    static size_t Discard(char*, size_t size, size_t count, void*) { return size * count; }

    static int Progressed(void* data, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        const auto* self = static_cast<const SUFtpCopy*>(data);
        return self->m_cancel && !self->m_cleaning ? 1 : 0;
    }
};

std::string SUFtpCopy::Url(const std::string& remote) const
{
    const std::string host = m_address.find(':') != std::string::npos ? "[" + m_address + "]" : m_address;
    return "ftp://" + host + ":" + std::to_string(m_port) + "/" + PercentEncoded(remote);
}

std::string SUFtpCopy::Reason(int code) const
{
    // libcurl keeps only the first failure of a transfer in its buffer, and an address
    // lookup of a socket the server already closed fails before the real cause is told:
    // that text says nothing of why the copy failed.
    std::string reason = Curl().easy_strerror(CURLcode(code));
    if (m_curlError[0] && !std::strstr(m_curlError, "inet_ntop") && reason != m_curlError)
        reason += std::string(": ") + m_curlError;
    return reason;
}

bool SUFtpCopy::Connect()
{
    std::string missing;
    const CurlApi* api = LoadCurl(missing);
    if (!api)
        return FailText(IDS_SU_FTP_LOGON, missing.c_str());
    if (!IsCommandText(m_address) || !IsCommandText(m_user) || !IsCommandText(m_password))
        return FailMessage(IDS_SU_FTP_CONTROL_CHARACTER);
    if (!m_session)
        m_session = api->easy_init();
    CURL* curl = Handle(m_session);
    if (!curl)
        return FailText(IDS_SU_FTP_LOGON, api->easy_strerror(CURLE_FAILED_INIT));
    if (!IsHostText(m_address))
        return FailText(IDS_SU_FTP_LOGON, api->easy_strerror(CURLE_URL_MALFORMAT));
    Curl().easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    Curl().easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    Curl().easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curlError);
    Curl().easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    Curl().easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    Curl().easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout.count()));
    Curl().easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(m_connectTimeout.count()) * 1000L);
    Curl().easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_stallTimeout.count()));
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    Curl().easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_stallTimeout.count()));
    Curl().easy_setopt(curl, CURLOPT_OPENSOCKETFUNCTION, &FtpCallbacks::OpenSocket);
    Curl().easy_setopt(curl, CURLOPT_OPENSOCKETDATA, this);
    Curl().easy_setopt(curl, CURLOPT_CLOSESOCKETFUNCTION, &FtpCallbacks::CloseSocket);
    Curl().easy_setopt(curl, CURLOPT_CLOSESOCKETDATA, this);
    Curl().easy_setopt(curl, CURLOPT_WRITEFUNCTION, &FtpCallbacks::Discard);
    Curl().easy_setopt(curl, CURLOPT_HEADERFUNCTION, &FtpCallbacks::Discard);
    Curl().easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    Curl().easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &FtpCallbacks::Progressed);
    Curl().easy_setopt(curl, CURLOPT_XFERINFODATA, this);
    // Active: the server connects back to the address of our end of the control link.
    Curl().easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // The remote name goes to the server whole, never split into folder changes.
    Curl().easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    Curl().easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const std::string url = Url("");
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    m_curlError[0] = '\0';
    const CURLcode rc = Curl().easy_perform(curl);
    if (m_cancel)
        return false;
    if (rc != CURLE_OK)
        return FailText(IDS_SU_FTP_LOGON, Reason(rc));
    return true;
}

bool SUFtpCopy::Copy()
{
    m_lastPercent = 0;
    if (!Connect())
        return IsCancelled(); // a cancel is no failure
    if (!PrepareDestination(false, '\\'))
        return false;
    return Upload(m_source, m_destination);
}

size_t SUFtpCopy::Read(char* buffer, size_t size, size_t count, void* data)
{
    Transfer& t = *static_cast<Transfer*>(data);
    if (t.copy->m_cancel)
        return CURL_READFUNC_ABORT;
    const size_t want = std::min(size * count, kChunk);
    ssize_t n;
    do
        n = ::read(t.fd, buffer, want);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        t.readError = errno;
        return CURL_READFUNC_ABORT;
    }
    t.total += uint64_t(n);
    t.copy->Progress(t.total, t.size);
    return size_t(n);
}

bool SUFtpCopy::Commands(const std::vector<std::string>& commands)
{
    CURL* curl = Handle(m_session);
    CommandList list(commands);
    Curl().easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const std::string url = Url("");
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_QUOTE, list.get());
    m_curlError[0] = '\0';
    const CURLcode rc = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    return rc == CURLE_OK;
}

int64_t SUFtpCopy::RemoteSize(const std::string& remote)
{
    CURL* curl = Handle(m_session);
    Curl().easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const std::string url = Url(remote);
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    m_curlError[0] = '\0';
    curl_off_t size = -1;
    if (Curl().easy_perform(curl) != CURLE_OK ||
        Curl().easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &size) != CURLE_OK)
        return -1;
    return int64_t(size);
}

void SUFtpCopy::Remove(const std::string& remote)
{
    if (!m_cancel) {
        Commands({"DELE " + remote});
        return;
    }
    // After a cancel: one short try, so that a server that does not answer does not keep
    // the copy from ending.
    m_cleaning = true;
    Curl().easy_setopt(Handle(m_session), CURLOPT_TIMEOUT_MS, 3000L);
    Commands({"DELE " + remote});
    Curl().easy_setopt(Handle(m_session), CURLOPT_TIMEOUT_MS, 0L);
    m_cleaning = false;
}

bool SUFtpCopy::Upload(const std::string& local, const std::string& remote)
{
    CURL* curl = Handle(m_session);
    if (!curl)
        return FailCode(IDS_SU_FTP_COPY, EINVAL);
    if (!IsCommandText(remote))
        return FailMessage(IDS_SU_FTP_CONTROL_CHARACTER);
    // The install file itself: a link is not followed (it would publish what it names),
    // and a FIFO or device neither blocks the open nor is read.
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0)
        return FailText(IDS_SU_OPEN_SOURCE, std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return FailCode(IDS_SU_SOURCE_SIZE, unsigned(error));
    }
    if (!S_ISREG(st.st_mode) || st.st_size == 0) {
        ::close(fd);
        return S_ISREG(st.st_mode) ? FailCode(IDS_SU_SOURCE_SIZE, 0)
                                   : FailText(IDS_SU_OPEN_SOURCE, std::strerror(EINVAL));
    }

    const std::string part = remote + kPartSuffix;
    Transfer t{this, fd, uint64_t(st.st_size)};
    const std::string url = Url(part);
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 0L);
    Curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
    Curl().easy_setopt(curl, CURLOPT_READFUNCTION, &SUFtpCopy::Read);
    Curl().easy_setopt(curl, CURLOPT_READDATA, &t);
    m_curlError[0] = '\0';
    const CURLcode rc = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_READDATA, nullptr);
    ::close(fd);
    const std::string reason = Reason(rc);

    if (rc == CURLE_OK && !m_cancel) {
        // A server may answer that it stored the file while it kept only a part: what it
        // holds is compared before the file takes the name the nodes fetch.
        const int64_t held = RemoteSize(part);
        if (t.total == t.size && (held < 0 || uint64_t(held) == t.size) && !m_cancel &&
            Commands({"RNFR " + part, "RNTO " + remote})) {
            Notify(kDone, false);
            return true;
        }
        if (!m_cancel) {
            std::string why = Reason(CURLE_QUOTE_ERROR); // the rename
            if (held >= 0 && uint64_t(held) != t.size)
                why =
                    FormatInOrder(LoadResString(IDS_SU_FTP_SHORT_COPY), {std::to_string(held), std::to_string(t.size)});
            else if (t.total != t.size)
                why = std::strerror(EIO);
            Remove(part);
            return FailText(IDS_SU_FTP_COPY, why);
        }
    }
    Remove(part);
    if (m_cancel)
        return true;
    if (t.readError)
        return FailText(IDS_SU_FTP_COPY, std::strerror(t.readError));
    return FailText(IDS_SU_FTP_COPY, reason);
}
