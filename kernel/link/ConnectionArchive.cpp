/*
 * Stores and loads the settings of one server connection as an object in the configuration
 * document. Serialize runs both ways: the archive's mode decides whether the settings are written
 * or read, and both branches must keep the same order and widths, because the values carry no
 * names or tags.
 */
#include "kernel/link/ConnectionArchive.h"

#include "kernel/KernelPrompt.h"
#include "res/StringIds.h"

// The factory lets a load create an empty object from the stored class name and then fill it
// through Serialize.
const CRuntimeClass CConnectionArchive::kClass = {"CAdminKernelConnection", 1 | CRuntimeClass::kVersionableSchema,
                                                  [] { return std::unique_ptr<CObject>(new CConnectionArchive); }};

namespace {

// A version byte this program cannot read: the user is told, and the load stops.
bool RefuseVersion(CArchive& ar)
{
    // The user hears of it before the load fails with UserAbort.
    KernelReport(IDS_BAD_FILE_VERSION);
    return ar.Fail(ArchiveError::UserAbort);
}

} // namespace

bool CConnectionArchive::Serialize(CArchive& ar)
{
    // Two version bytes come first, one for each class level, so either level can be raised
    // without the other.
    if (ar.IsStoring()) {
        ar.WriteByte(kVersion); // the kernel connection's
        ar.WriteByte(kVersion); // the base connection's
        ar.WriteString(settings.address);
        ar.WriteLong(settings.sendKeepAlive ? 1 : 0);
        ar.WriteWord(settings.keepAliveInterval);
        ar.WriteWord(settings.ackTimeout);
        ar.WriteWord(settings.port);
        return ar.ok();
    }
    uint8_t version;
    if (!ar.ReadByte(version))
        return false;
    // Only newer versions are refused: 0 and 1 pass and are read with the same layout, 2 is
    // refused.
    if (version > kVersion)
        return RefuseVersion(ar);
    if (!ar.ReadByte(version))
        return false;
    if (version > kVersion)
        return RefuseVersion(ar);
    // Read into a 32-bit local because the flag is stored as a long; any value but 0 means on.
    // When a read fails, sendKeepAlive keeps its former value, while fields read before the
    // failure may already have changed.
    int32_t keepAlive;
    if (!ar.ReadString(settings.address) || !ar.ReadLong(keepAlive) || !ar.ReadWord(settings.keepAliveInterval) ||
        !ar.ReadWord(settings.ackTimeout) || !ar.ReadWord(settings.port))
        return false;
    settings.sendKeepAlive = keepAlive != 0;
    return true;
}
