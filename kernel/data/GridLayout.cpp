/*
 * Turns one archived object, its class checked only after reading, into an owned layout.
 */
#include "kernel/data/GridLayout.h"

bool CGridLayout::Read(CArchive& ar, std::unique_ptr<CGridLayout>& out)
{
    out.reset();
    std::unique_ptr<CObject> object;
    if (!ar.ReadOwnedObject(nullptr, object))
        return false;
    if (!object)
        return true;
    auto* layout = dynamic_cast<CGridLayout*>(object.get());
    if (!layout)
        return ar.Fail(ArchiveError::WrongClass);
    // Ownership moves only after the cast succeeds, so a refused object is still freed.
    object.release();
    out.reset(layout);
    return true;
}
