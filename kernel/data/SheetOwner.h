// Whose Node Status sheets a row of the kernel's "DistributionTabs" and
// "DistributionGroups" tables belongs to: its "ParentNumber". The kernel keeps an
// administrator's sheets under the administrator's node number, the Number of the
// administrator node whose Description is the login name, spelt as the kernel spells it,
// so a login typed in other letters writes and finds the same rows. Until the node
// table has come the login name stands in. The rule is the same for every part of the
// console that reads or writes these rows.
#pragma once

#include <string>
#include <string_view>

class CKernelData;

// The ParentNumber of the administrator's rows; empty without a login.
std::string GetSheetOwner(const CKernelData& server);
// A row is the administrator's when its ParentNumber is exactly the owner.
inline bool IsSheetOwnerRow(const std::string& owner, std::string_view parentNumber)
{
    return !owner.empty() && parentNumber == owner;
}
