#include "kernel/data/GridLayout.h"

#include "infra/Trace.h"

const CRuntimeClass CGridLayout::kClass = {"CGXGridParam", 1, [] { return std::unique_ptr<CObject>(new CGridLayout); }};

bool CGridLayout::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteDWord(kMarker);
        ar.WriteWord(kVersion);
        ar.WriteDWord(uint32_t(bytes.size()));
        ar.Write(bytes.data(), bytes.size());
        return ar.ok();
    }
    uint32_t marker = 0, size = 0;
    uint16_t version = 0;
    if (!ar.ReadDWord(marker) || !ar.ReadWord(version))
        return false;
    if (marker != kMarker || version != kVersion) {
        dbg_Message(DBG_MAIN, 1, "CGridLayout::Serialize: a grid layout of an unknown form (version %u)\n",
                    unsigned(version));
        return ar.Fail(ArchiveError::BadSchema);
    }
    if (!ar.ReadDWord(size))
        return false;
    if (size > kMaxBytes || size > ar.GetSize() - ar.GetPosition())
        return ar.Fail(ArchiveError::BadLength);
    bytes.resize(size);
    return ar.Read(bytes.data(), size);
}
