/*
 * Holds what the network and FTP copiers share: completing the destination path, reporting
 * progress and recording failures. A derived Copy calls PrepareDestination before it moves bytes,
 * then Progress as chunks pass. Progress and the failure helpers both report through the virtual
 * Notify, on the thread that runs the copy.
 */
#include "swupdate/SUCopy.h"

#include "res/StringIds.h"
#include "res/StringTable.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace {

// The longest temporary folder the destination may start from.
constexpr size_t kMaxTempPath = 260;

} // namespace

SUCopy::SUCopy(std::string source, std::string destination)
    : m_source(std::move(source)), m_destination(std::move(destination))
{
}

SUCopy::~SUCopy() = default;

void SUCopy::Notify(int percent, bool failed)
{
    if (m_notice)
        m_notice(percent, failed);
}

bool SUCopy::FailCode(uint32_t id, unsigned long code, const std::string& message)
{
    m_errorId = id;
    // The text is stored before Notify, so a handler can already read GetError. The false result
    // lets a caller return the helper's result directly.
    m_error = FormatInOrder(LoadResString(IDS_SU_ERROR_CODE),
                            {message.empty() ? LoadResString(id) : message, std::to_string(code)});
    Notify(0, true);
    return false;
}

bool SUCopy::FailText(uint32_t id, const std::string& description)
{
    static constexpr size_t kMaxDescription = 1024;
    m_errorId = id;
    m_error = FormatInOrder(LoadResString(IDS_SU_ERROR_DESCRIPTION),
                            {LoadResString(id), description.substr(0, kMaxDescription)});
    Notify(0, true);
    return false;
}

bool SUCopy::FailMessage(uint32_t id)
{
    m_errorId = id;
    m_error = LoadResString(id);
    Notify(0, true);
    return false;
}

void SUCopy::Progress(uint64_t done, uint64_t size)
{
    // The cap keeps a source that grows while it is read at 100, and size 0 avoids a division.
    // With size 1000000, done 4096 gives 0, which equals the starting m_lastPercent, so nothing is
    // notified; 12288 gives 1.
    const int percent = size ? int(std::min<uint64_t>(done * 100 / size, 100)) : 100;
    if (percent != m_lastPercent) {
        m_lastPercent = percent;
        Notify(percent, false);
    }
}

std::string SUCopy::SourceName() const
{
    const size_t slash = m_source.rfind('/');
    return slash == std::string::npos ? m_source : m_source.substr(slash + 1);
}

bool SUCopy::PrepareDestination(bool useTempFolder, char separator)
{
    if (m_destination.empty()) {
        if (!useTempFolder)
            return FailCode(IDS_SU_NO_DESTINATION, 0);
        std::error_code ec;
        const std::string temp = std::filesystem::temp_directory_path(ec).string();
        if (ec || temp.empty() || temp.size() > kMaxTempPath)
            return FailCode(IDS_SU_NO_TEMP_PATH, ec ? unsigned(ec.value()) : 0);
        // From here on m_destination is a path, no longer a folder, so a second call would append
        // the name again.
        m_destination = temp;
        if (m_destination.back() != separator)
            m_destination += separator;
    }
    m_destination += m_destinationName.empty() ? SourceName() : m_destinationName;
    return true;
}
