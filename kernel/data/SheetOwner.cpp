/*
 * Picks the admin key, or the user name while that is empty.
 */
#include "kernel/data/SheetOwner.h"

#include "kernel/data/KernelData.h"

std::string GetSheetOwner(const CKernelData& server)
{
    return server.GetAdminKey().empty() ? server.GetUserName() : server.GetAdminKey();
}
