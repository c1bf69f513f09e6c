#include "swupdate/SUFtpCopy.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <curl/curl.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace {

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
            m_list = curl_slist_append(m_list, c.c_str());
    }
    ~CommandList() { curl_slist_free_all(m_list); }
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
        curl_easy_cleanup(Handle(m_session));
    std::fill(m_password.begin(), m_password.end(), '\0');
}

std::string SUFtpCopy::Url(const std::string& remote) const
{
    const std::string host = m_address.find(':') != std::string::npos ? "[" + m_address + "]" : m_address;
    return "ftp://" + host + ":" + std::to_string(m_port) + "/" + PercentEncoded(remote);
}

bool SUFtpCopy::Connect()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    if (!m_session)
        m_session = curl_easy_init();
    CURL* curl = Handle(m_session);
    if (!curl)
        return FailText(IDS_SU_FTP_LOGON, curl_easy_strerror(CURLE_FAILED_INIT));
    if (!IsHostText(m_address))
        return FailText(IDS_SU_FTP_LOGON, curl_easy_strerror(CURLE_URL_MALFORMAT));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, m_curlError);
    curl_easy_setopt(curl, CURLOPT_USERNAME, m_user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, m_password.c_str());
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(m_connectTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_ACCEPTTIMEOUT_MS, long(m_connectTimeout.count()) * 1000L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, long(m_stallTimeout.count()));
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(m_stallTimeout.count()));
    // Active: the server connects back to the address of our end of the control link.
    curl_easy_setopt(curl, CURLOPT_FTPPORT, "-");
    // The remote name goes to the server whole, never split into folder changes.
    curl_easy_setopt(curl, CURLOPT_FTP_FILEMETHOD, long(CURLFTPMETHOD_NOCWD));
    curl_easy_setopt(curl, CURLOPT_TRANSFERTEXT, 0L);
    const std::string url = Url("");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    m_curlError[0] = '\0';
    const CURLcode rc = curl_easy_perform(curl);
    if (rc != CURLE_OK)
        return FailText(IDS_SU_FTP_LOGON, m_curlError[0] ? m_curlError : curl_easy_strerror(rc));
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
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    const std::string url = Url("");
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_QUOTE, list.get());
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_QUOTE, nullptr);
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
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(st.st_size));
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &SUFtpCopy::Read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &t);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, rename.get());
    m_curlError[0] = '\0';
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_setopt(curl, CURLOPT_POSTQUOTE, nullptr);
    curl_easy_setopt(curl, CURLOPT_READDATA, nullptr);
    ::close(fd);
    const std::string reason = m_curlError[0] ? m_curlError : curl_easy_strerror(rc);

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
