/*
 * Stores and loads the layout of a node-status sheet and keeps the columns the user set, with a
 * bit mask of which are shown. Both directions of Serialize take the shared layout first and then
 * the same fields in the same order. Loading fills a separate object, and this one changes only
 * after the last read has succeeded.
 */
#include "document/archive/NSVParam.h"

namespace {

std::unique_ptr<CObject> MakeParam()
{
    return std::make_unique<CNSVParam>();
}

} // namespace

const CRuntimeClass CNSVParam::kClass = {"CNSVParam", CRuntimeClass::kVersionableSchema | CNSVParam::kSchema,
                                         &MakeParam};

std::span<const CRuntimeClass* const> NodeStatusArchiveClasses()
{
    static const CRuntimeClass* const classes[] = {&CNSVParam::kClass};
    return classes;
}

void CNSVParam::ComputeVisibleMask(const std::function<bool(uint32_t column)>& shown)
{
    uint32_t mask = 0;
    // Ids equal modulo 32 share a bit: columns 3 and 35 both use bit 3, which is set when either
    // is shown.
    for (uint32_t column : m_userSet)
        if (shown(column))
            mask |= 1u << (column % 32);
    m_visibleMask = mask;
}

void CNSVParam::ResetUserSet(int32_t layoutVersion)
{
    m_userSet.clear();
    m_visibleMask = 0;
    m_columnLayoutVersion = layoutVersion;
}

bool CNSVParam::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        if (!CGXSharedBrowseParam::Serialize(ar))
            return false;
        ar.WriteDWord(uint32_t(m_userSet.size()));
        for (uint32_t column : m_userSet)
            ar.WriteDWord(column);
        ar.WriteDWord(m_visibleMask);
        ar.WriteLong(m_columnLayoutVersion);
        return ar.ok();
    }
    // The shared part is read into a copy: a damaged list must not leave half a layout.
    CNSVParam read;
    if (!read.CGXSharedBrowseParam::Serialize(ar))
        return false;
    uint32_t count = 0;
    if (!ar.ReadDWord(count))
        return false;
    // Tested before the resize, so a damaged count cannot cause a huge allocation. An id takes 4
    // bytes: with 40 bytes left, a count of 11 fails.
    if (count > kMaxUserSetColumns || count > (ar.GetSize() - ar.GetPosition()) / 4)
        return ar.Fail(ArchiveError::BadLength);
    read.m_userSet.resize(count);
    for (uint32_t& column : read.m_userSet)
        if (!ar.ReadDWord(column))
            return false;
    if (!ar.ReadDWord(read.m_visibleMask) || !ar.ReadLong(read.m_columnLayoutVersion))
        return false;
    // Undo is off while the layout is copied in; the state it had before is put back afterwards.
    const bool undo = EnableUndo(false);
    CopyLayoutFrom(read);
    name = read.name;
    EnableUndo(undo);
    m_userSet = std::move(read.m_userSet);
    m_visibleMask = read.m_visibleMask;
    m_columnLayoutVersion = read.m_columnLayoutVersion;
    return true;
}
