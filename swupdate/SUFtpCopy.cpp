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
#include <type_traits>
#include <sys/stat.h>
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
        !bind(api.easy_cleanup, "curl_easy_cleanup") || !bind(api.easy_strerror, "curl_easy_strerror") ||
        !bind(api.slist_append, "curl_slist_append") || !bind(api.slist_free_all, "curl_slist_free_all")) {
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

// A name sent inside an FTP command: a line break would end the command.
bool IsCommandText(const std::string& name)
{
    return name.find_first_of(std::string("\r\n\0", 3)) == std::string::npos;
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

std::string SUFtpCopy::Url(const std::string& remote) const
{
    const std::string host = m_address.find(':') != std::string::npos ? "[" + m_address + "]" : m_address;
    return "ftp://" + host + ":" + std::to_string(m_port) + "/" + PercentEncoded(remote);
}

bool SUFtpCopy::Connect()
{
    std::string missing;
    const CurlApi* api = LoadCurl(missing);
    if (!api)
        return FailText(IDS_SU_FTP_LOGON, missing.c_str());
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
    if (rc != CURLE_OK)
        return FailText(IDS_SU_FTP_LOGON, m_curlError[0] ? m_curlError : Curl().easy_strerror(rc));
    return true;
}

bool SUFtpCopy::Copy()
{
    m_lastPercent = 0;
    if (!Connect())
        return false;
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
    const CURLcode rc = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_QUOTE, nullptr);
    return rc == CURLE_OK;
}

void SUFtpCopy::Remove(const std::string& remote)
{
    Commands({"DELE " + remote});
}

bool SUFtpCopy::Upload(const std::string& local, const std::string& remote)
{
    CURL* curl = Handle(m_session);
    if (!curl || !IsCommandText(remote))
        return FailCode(IDS_SU_FTP_COPY, EINVAL);
    const int fd = ::open(local.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FailText(IDS_SU_OPEN_SOURCE, std::strerror(errno));
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size == 0) {
        const int error = st.st_size == 0 ? 0 : errno;
        ::close(fd);
        return FailCode(IDS_SU_SOURCE_SIZE, unsigned(error));
    }

    const std::string part = remote + kPartSuffix;
    Transfer t{this, fd, uint64_t(st.st_size)};
    CommandList rename({"RNFR " + part, "RNTO " + remote});
    const std::string url = Url(part);
    Curl().easy_setopt(curl, CURLOPT_URL, url.c_str());
    Curl().easy_setopt(curl, CURLOPT_NOBODY, 0L);
    Curl().easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    Curl().easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
    Curl().easy_setopt(curl, CURLOPT_READFUNCTION, &SUFtpCopy::Read);
    Curl().easy_setopt(curl, CURLOPT_READDATA, &t);
    Curl().easy_setopt(curl, CURLOPT_POSTQUOTE, rename.get());
    m_curlError[0] = '\0';
    const CURLcode rc = Curl().easy_perform(curl);
    Curl().easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    Curl().easy_setopt(curl, CURLOPT_READDATA, nullptr);
    ::close(fd);
    const std::string reason = m_curlError[0] ? m_curlError : Curl().easy_strerror(rc);

    if (rc == CURLE_OK) {
        Notify(kDone, false);
        return true;
    }
    Remove(part);
    if (m_cancel && rc == CURLE_ABORTED_BY_CALLBACK)
        return true;
    if (t.readError)
        return FailText(IDS_SU_FTP_COPY, std::strerror(t.readError));
    if (t.total != t.size)
        return FailCode(IDS_SU_FTP_COPY, EIO);
    return FailText(IDS_SU_FTP_COPY, reason);
}
