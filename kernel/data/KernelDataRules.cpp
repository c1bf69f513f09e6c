// The numbering rules of one server: how a dial string resolves to a node, which
// numbers leave the zone or the network, which numbers and aliases may be assigned and
// what number a new node gets. Chains of short-dial nodes are cut at a cycle, and an
// empty number (which would be a prefix of every number) takes part in no prefix test.
#include "kernel/data/KernelData.h"

#include "infra/Trace.h"
#include "kernel/KernelPrompt.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringIds.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <unordered_set>
#include <utility>

namespace {

// The decimal value at the start of a text, as atoi reads it, held within 32 bits.
int64_t LeadingInt(const std::string& text)
{
    // Text that does not begin with a number gives 0, so *12 reads as 0, and 99999999999 is held
    // at 2147483647. The 32-bit bound leaves GetDefaultNodeNumber room to add 1 in 64 bits without
    // overflow.
    long long v = std::strtoll(text.c_str(), nullptr, 10);
    return std::clamp<long long>(v, INT32_MIN, INT32_MAX);
}

// Two numbers clash when one starts with the other. An empty number names nothing.
bool Clash(const std::string& a, const std::string& b)
{
    if (a.empty() || b.empty())
        return false;
    // Equal numbers clash too, since each starts with the other. 12 clashes with 123 in either
    // order, but not with 13.
    return StartsWith(a, b) || StartsWith(b, a);
}

// The number must be strictly longer than the prefix: 0 is a proper prefix of 01, but not of 0
// itself. This is why dialling just an external or zone number does not count as leaving through
// it.
bool ProperPrefix(const std::string& prefix, const std::string& number)
{
    return !prefix.empty() && number.size() > prefix.size() && StartsWith(number, prefix);
}

// Whether a node of exactly this type has a number that the given number properly extends.
bool HasPrefixNode(CBaseData* nodes, uint64_t nodeType, const std::string& number)
{
    if (!nodes)
        return false;
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    RecordField field(nodes, tables::NodeBase::Number);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        // The whole mask is compared, not a single bit, so a node that combines this type with
        // another is passed over.
        const uint8_t* row = nodes->GetRow(r);
        if (uint64_t(type.Get(row)) == nodeType && ProperPrefix(field.Get(row), number))
            return true;
    }
    return false;
}

// Only digits, * and # are accepted; a leading plus sign or a space makes the text fail.
bool IsE164Text(const std::string& number)
{
    if (number.empty())
        return false;
    return std::all_of(number.begin(), number.end(),
                       [](char c) { return (c >= '0' && c <= '9') || c == '*' || c == '#'; });
}

// Limits how many failing candidates GetDefaultNodeNumber tries in its final search.
constexpr int kMaxNumberSearch = 100000;

void Show(bool show, uint32_t id, const std::vector<std::string>& args = {})
{
    if (show)
        KernelReport(id, args);
}

} // namespace

// Works in place and in two steps: it follows enabled short-dial nodes from number to number, then
// strips the gatekeeper number. In this order a follow-on number may itself begin with the
// gatekeeper number. What is left after stripping is not looked up as a short dial again.
void CKernelData::NormalizeDialString(std::string& dial)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (nodes) {
        RecordField type(nodes, tables::NodeBase::NodeTypeMask);
        RecordField enabled(nodes, tables::NodeBase::FONEnabled);
        RecordField next(nodes, tables::NodeBase::FollowOnNumber);
        std::unordered_set<std::string> seen;
        for (;;) {
            uint8_t* node = NodeByNumber(dial);
            if (!node || uint64_t(type.Get(node)) != NODE_TYPE_SHORT_DIAL || !enabled.Get(node))
                break;
            // Each number is remembered before it is replaced. With 1 leading to 2 and 2 back to
            // 1, the third pass finds 1 already seen and stops with the dial string at 1.
            if (!seen.insert(dial).second) {
                dbg_Message(DBG_RCI, 2, "NormalizeDialString: short dial %s leads back to itself\n", dial.c_str());
                break;
            }
            dial = next.Get(node);
        }
    }
    std::string gatekeeper = GetGatekeeperNumber();
    if (!gatekeeper.empty() && StartsWith(dial, gatekeeper))
        dial.erase(0, gatekeeper.size());
}

// Tries three sources in turn and stops at the first hit: node numbers and addresses, then H323
// aliases, then secondary aliases. realNode receives the node's number and fullNumber the number
// with any extra dialled digits. On failure both are left empty and the match kind stays at
// MATCH_BY_NUMBER.
bool CKernelData::FindNodeForDialString(std::string dial, std::string& realNode, std::string* fullNumber,
                                        int* matchKind)
{
    realNode.clear();
    if (fullNumber)
        fullNumber->clear();
    if (matchKind)
        *matchKind = MATCH_BY_NUMBER;
    NormalizeDialString(dial);
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    // Tested after normalising, because stripping can use up the whole string, as when just the
    // gatekeeper number was dialled.
    if (dial.empty() || !nodes)
        return false;
    auto found = [&](const std::string& node, const std::string& full, int kind) {
        realNode = node;
        if (fullNumber)
            *fullNumber = full;
        if (matchKind)
            *matchKind = kind;
        return true;
    };

    RecordField number(nodes, tables::NodeBase::Number);
    RecordField address(nodes, tables::NodeBase::StrIPAddress);
    // Rows are walked from last to first, so the later row wins when several match: if 1 and 12
    // both fit the dial string 123, row order decides and not length. The decrement inside the
    // condition lets the unsigned index stop after row 0 without wrapping.
    for (uint32_t r = nodes->GetRowCount(); r-- > 0;) {
        const uint8_t* row = nodes->GetRow(r);
        std::string n = number.Get(row);
        // The node's number need only begin the dial string. Dialling 12345 with a node 123 gives
        // realNode 123 and keeps 12345 as the full number.
        if (!n.empty() && StartsWith(dial, n))
            return found(n, dial, MATCH_BY_NUMBER);
        std::string ip = address.Get(row);
        if (!ip.empty() && ip == dial)
            return found(n, n, MATCH_BY_ADDRESS);
    }
    if (CBaseData* h323 = GetTable(tables::H323::kId)) {
        RecordField hNumber(h323, tables::H323::Number);
        RecordField alias(h323, tables::H323::Alias);
        RecordField type(h323, tables::H323::AliasType);
        for (uint32_t r = h323->GetRowCount(); r-- > 0;) {
            const uint8_t* row = h323->GetRow(r);
            // Here the whole alias must match, ignoring case, and the alias type is handed back as
            // the match kind.
            if (TextEqualsNoCase(alias.Get(row), dial))
                return found(hNumber.Get(row), hNumber.Get(row), int(type.Get(row)));
        }
    }
    if (CBaseData* secondary = GetTable(tables::SecondaryAliases::kId)) {
        RecordField sNumber(secondary, tables::SecondaryAliases::Number);
        RecordField alias(secondary, tables::SecondaryAliases::Alias);
        RecordField type(secondary, tables::SecondaryAliases::AliasType);
        for (uint32_t r = secondary->GetRowCount(); r-- > 0;) {
            const uint8_t* row = secondary->GetRow(r);
            std::string a = alias.Get(row), n = sNumber.Get(row);
            int t = int(type.Get(row));
            // Aliases of a type other than 0 must match exactly, case included, while those of
            // type 0 work as prefixes below.
            if (t != 0 && a == dial)
                return found(n, n, t);
            // The alias is swapped for the node's number and the remaining digits are kept: with
            // alias 555 on node 20, dialling 5557 gives the full number 207.
            if (t == 0 && !a.empty() && StartsWith(dial, a))
                return found(n, n + dial.substr(a.size()), MATCH_BY_NUMBER);
        }
    }
    return false;
}

// A snapshot of the numbers needed by the prefix tests, gathered in one pass over the node table.
// GetDialableNodes installs it while it checks row after row, so that IsExternalNumber and
// IsInterZoneNumber need not walk the table for each one. It does not follow later changes to the
// table.
struct CKernelData::PrefixNodes {
    std::string gatekeeper;
    std::vector<std::string> external, zones;

    explicit PrefixNodes(CBaseData* nodes)
    {
        RecordField type(nodes, tables::NodeBase::NodeTypeMask);
        RecordField field(nodes, tables::NodeBase::Number);
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
            const uint8_t* row = nodes->GetRow(r);
            const uint64_t mask = uint64_t(type.Get(row));
            if (mask == NODE_TYPE_GATEKEEPER)
                gatekeeper = field.Get(row); // the last one, as GetGatekeeperNumber finds it
            else if (mask == NODE_TYPE_EXTERNAL_NUMBER)
                external.push_back(field.Get(row));
            else if (mask == NODE_TYPE_ZONE)
                zones.push_back(field.Get(row));
        }
    }
    static bool AnyPrefix(const std::vector<std::string>& prefixes, const std::string& number)
    {
        return std::any_of(prefixes.begin(), prefixes.end(),
                           [&](const std::string& p) { return ProperPrefix(p, number); });
    }
};

bool CKernelData::IsExternalNumber(const std::string& number)
{
    // While a snapshot is installed it replaces the table walk. Both ways apply the same
    // proper-prefix test to nodes of exactly this type.
    if (m_prefixNodes)
        return PrefixNodes::AnyPrefix(m_prefixNodes->external, number);
    return HasPrefixNode(GetTable(tables::NodeBase::kId), NODE_TYPE_EXTERNAL_NUMBER, number);
}

bool CKernelData::IsInterZoneNumber(const std::string& number)
{
    std::string gatekeeper = m_prefixNodes ? m_prefixNodes->gatekeeper : GetGatekeeperNumber();
    // A number that starts with this server's gatekeeper number is judged by its remainder alone,
    // and the zone prefixes are not consulted. With gatekeeper 99, the number 9912 counts if 12 is
    // dialable, and 99 by itself does not.
    if (!gatekeeper.empty() && StartsWith(number, gatekeeper)) {
        std::string rest = number.substr(gatekeeper.size());
        uint32_t ignored = 0;
        // The address of a throwaway error id keeps a failure silent. IsDialableNumber may call
        // back into this method, but the number is shorter each time by the non-empty gatekeeper
        // number, so the recursion ends.
        return !rest.empty() && IsDialableNumber(rest, &ignored, MaskLow(NODE_TYPES_NON_PARTY),
                                                 MaskHigh(NODE_TYPES_NON_PARTY), 0, 0, false);
    }
    if (m_prefixNodes)
        return PrefixNodes::AnyPrefix(m_prefixNodes->zones, number);
    return HasPrefixNode(GetTable(tables::NodeBase::kId), NODE_TYPE_ZONE, number);
}

bool CKernelData::IsDialableNumber(const std::string& number, uint32_t* errorId, uint32_t excludeLow,
                                   uint32_t excludeHigh, uint32_t requireLow, uint32_t requireHigh, bool prefix)
{
    // The errorId pointer chooses how a failure is told: with one given, the caller gets the code
    // and the user sees nothing; with null, the message is reported at once. On success errorId is
    // left untouched.
    auto fail = [errorId] {
        if (errorId)
            *errorId = 1019;
        else
            KernelReport(IDS_TYPE_DIALABLE_NUMBER);
        return false;
    };
    if (number.empty())
        return fail();
    uint64_t excluded = MakeMask(excludeLow, excludeHigh);
    uint64_t required = MakeMask(requireLow, requireHigh);
    bool interZone, external;
    if (required) {
        interZone = (required & NODE_TYPE_ZONE) != 0;
        external = (required & NODE_TYPE_EXTERNAL_NUMBER) != 0;
        required &= ~(NODE_TYPE_ZONE | NODE_TYPE_EXTERNAL_NUMBER);
    } else {
        // Without a required mask, external and inter-zone numbers are accepted unless the caller
        // excludes them.
        interZone = !(excluded & NODE_TYPE_ZONE);
        external = !(excluded & NODE_TYPE_EXTERNAL_NUMBER);
        // Both types are then excluded from the node lookup, because they are decided by prefix.
        // Without this, the bare number of a zone node would pass although nothing was dialled
        // after it.
        excluded |= NODE_TYPE_ZONE | NODE_TYPE_EXTERNAL_NUMBER;
    }
    // The prefix tests come before the lookup, since a number outside the zone or network needs no
    // node of its own here.
    if (external && IsExternalNumber(number))
        return true;
    if (interZone && IsInterZoneNumber(number))
        return true;

    uint8_t* node = NodeByNumber(number);
    // The whole number is tried first, then its beginnings from the shortest up: for 1234 these
    // are 1, 12 and 123. The first node found is the only one judged, even if a longer beginning
    // also names a node.
    for (size_t n = 1; !node && prefix && n < number.size(); ++n)
        node = NodeByNumber(number.substr(0, n));
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!node || !nodes)
        return fail();
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    RecordField description(nodes, tables::NodeBase::Description);
    RecordField field(nodes, tables::NodeBase::Number);
    uint64_t mask = uint64_t(type.Get(node));
    const char* typeName = GetNodeTypeName(MaskLow(mask), MaskHigh(mask));
    // A template is recognised by both marks together: the description Template and a number equal
    // to the name of its own type. The null test on typeName must come before the comparison, as a
    // string cannot be compared with a null pointer.
    if (description.Get(node) == "Template" && typeName && field.Get(node) == typeName)
        return fail();
    // One bit outside the excluded set is enough to pass, even if the node also carries excluded
    // bits. A node whose mask is 0 never passes.
    bool passes = required ? (mask & required) != 0 : (mask & ~excluded) != 0;
    if (!passes)
        return fail();
    // Hunting groups of type 7 are turned away. A group with no record in HuntingGroupsDir is
    // accepted.
    if (mask == NODE_TYPE_HUNTING_GROUP) {
        std::string key = field.Get(node);
        if (uint8_t* group = FindRecord(key.c_str(), tables::HuntingGroupsDir::kId))
            if (RecordField(GetTable(tables::HuntingGroupsDir::kId), tables::HuntingGroupsDir::HuntingGroupType)
                    .Get(group) == 7)
                return fail();
    }
    return true;
}

void CKernelData::GetDialableNodes(const std::vector<std::string>& exclude, std::vector<uint8_t*>& out,
                                   uint32_t requireLow, uint32_t requireHigh, std::vector<std::string>* numbers)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    // At least one excluded key must name an existing node; otherwise, and so also for an empty
    // exclude list, nothing is added. Results are appended, and what out already holds stays.
    if (!nodes || std::none_of(exclude.begin(), exclude.end(), [this](const std::string& k) { return NodeByNumber(k); }))
        return;
    const PrefixNodes prefixes(nodes);
    const PrefixNodes* outer = std::exchange(m_prefixNodes, &prefixes);
    // m_prefixNodes points at a local object, so it must be put back on every way out. The guard
    // is declared after the snapshot and is therefore destroyed before it, which leaves no moment
    // with a dangling pointer. Restoring the former value rather than null keeps an enclosing use
    // intact.
    struct Restore {
        const PrefixNodes*& at;
        const PrefixNodes* was;
        ~Restore() { at = was; }
    } restore{m_prefixNodes, outer};
    RecordField field(nodes, tables::NodeBase::Number);
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
        uint8_t* row = nodes->GetRow(r);
        std::string n = field.Get(row);
        if (std::find(exclude.begin(), exclude.end(), n) != exclude.end())
            continue;
        // Passing an address here keeps the check from reporting a message for every row that is
        // not dialable.
        uint32_t ignored = 0;
        if (!IsDialableNumber(n, &ignored, 0, 0, requireLow, requireHigh, false))
            continue;
        out.push_back(row);
        // Filled in step with out, so entries added in this call correspond by position.
        if (numbers)
            numbers->push_back(n);
    }
}

// In dial mode the text may continue past a node's number, and a refusal is reported to the user,
// because no error id is passed. Otherwise the text is looked up as it stands, and a refusal is
// silent.
bool CKernelData::IsValidCallParty(const std::string& party, bool dialMode)
{
    if (dialMode)
        return IsDialableNumber(party, nullptr, MaskLow(NODE_TYPES_NON_PARTY), MaskHigh(NODE_TYPES_NON_PARTY), 0, 0,
                                true);
    uint8_t* node = NodeByNumber(party);
    if (!node)
        return false;
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    RecordField description(nodes, tables::NodeBase::Description);
    RecordField field(nodes, tables::NodeBase::Number);
    uint64_t mask = uint64_t(type.Get(node));
    const char* typeName = GetNodeTypeName(MaskLow(mask), MaskHigh(mask));
    bool isTemplate = description.Get(node) == "Template" && typeName && field.Get(node) == typeName;
    // Stricter than the mask test in IsDialableNumber: a single non-party bit rules the node out,
    // whatever other bits it has.
    return !(mask & NODE_TYPES_NON_PARTY) && !isTemplate;
}

// The comparison is on the full text, so forwarding to 1234 does not make 123 a target.
bool CKernelData::IsForwardTarget(const std::string& number)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    if (!nodes)
        return false;
    using N = tables::NodeBase;
    const RecordField<N, CATALOGUE_TEXT> fields[] = {
        {nodes, N::ForwardOnNoAnswerNumber}, {nodes, N::ForwardOnBusyNumber}, {nodes, N::FollowOnNumber},
        {nodes, N::HotLineOffHookDial}};
    for (uint32_t r = 0; r < nodes->GetRowCount(); ++r)
        for (const auto& f : fields)
            if (f.ok() && f.Get(nodes->GetRow(r)) == number)
                return true;
    return false;
}

// Checks a number against group numbers, node numbers and type 0 aliases, and stops at the first
// conflict. current is the number now held by the item being edited; entries equal to it are
// skipped so that the item does not clash with itself.
bool CKernelData::CheckE164Number(const std::string& number, const std::string& current, bool show)
{
    // An unchanged number passes untested, so an existing number can be kept even if it breaks a
    // rule below.
    if (number == current)
        return true;
    if (!IsE164Text(number)) {
        Show(show, 1557);
        return false;
    }
    // 32 characters are still allowed; 33 are refused.
    if (number.size() > 32) {
        Show(show, 1561, {"32"});
        return false;
    }
    // Reports who holds the conflicting number and returns false, so that each conflict below can
    // end the check in one statement.
    auto used = [&](const std::string& what, const std::string& by) {
        Show(show, 1032, {what, by});
        return false;
    };
    if (CBaseData* groups = GetTable(tables::Groups::kId)) {
        RecordField field(groups, tables::Groups::Number);
        RecordField name(groups, tables::Groups::Name);
        for (uint32_t r = 0; r < groups->GetRowCount(); ++r) {
            std::string n = field.Get(groups->GetRow(r));
            if (n != current && Clash(number, n))
                return used(n, name.Get(groups->GetRow(r)));
        }
    }
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    RecordField nodeNumber(nodes, tables::NodeBase::Number);
    RecordField description(nodes, tables::NodeBase::Description);
    RecordField type(nodes, tables::NodeBase::NodeTypeMask);
    if (nodes) {
        for (uint32_t r = 0; r < nodes->GetRowCount(); ++r) {
            const uint8_t* row = nodes->GetRow(r);
            std::string n = nodeNumber.Get(row);
            if (n == current)
                continue;
            uint64_t mask = uint64_t(type.Get(row));
            // Zone and gatekeeper numbers are meant to be prefixes, so only an equal number
            // conflicts with them. Beside a zone 8 the number 81 is allowed, whereas an ordinary
            // node 8 would block it.
            bool clash = mask == NODE_TYPE_ZONE || mask == NODE_TYPE_GATEKEEPER ? n == number : Clash(number, n);
            if (clash)
                return used(n, description.Get(row));
        }
    }
    // Finds the description to show for an alias through its node, and gives empty text if that
    // node is not found.
    auto holder = [&](const std::string& n) {
        uint8_t* node = NodeByNumber(n);
        return node ? description.Get(node) : std::string();
    };
    if (CBaseData* h323 = GetTable(tables::H323::kId)) {
        RecordField field(h323, tables::H323::Number);
        RecordField alias(h323, tables::H323::Alias);
        RecordField aliasType(h323, tables::H323::AliasType);
        for (uint32_t r = 0; r < h323->GetRowCount(); ++r) {
            const uint8_t* row = h323->GetRow(r);
            std::string a = alias.Get(row), n = field.Get(row);
            // Aliases in rows that belong to the current number are skipped entirely, so a node
            // may take a number that overlaps its own H323 alias.
            if (aliasType.Get(row) == 0 && !a.empty() && n != current && a != current && Clash(number, a))
                return used(a, holder(n));
        }
    }
    if (CBaseData* secondary = GetTable(tables::SecondaryAliases::kId)) {
        RecordField field(secondary, tables::SecondaryAliases::Number);
        RecordField alias(secondary, tables::SecondaryAliases::Alias);
        RecordField aliasType(secondary, tables::SecondaryAliases::AliasType);
        for (uint32_t r = 0; r < secondary->GetRowCount(); ++r) {
            const uint8_t* row = secondary->GetRow(r);
            std::string a = alias.Get(row);
            // The row's owner is not considered here: only an alias equal to current is skipped,
            // so a node's own secondary aliases can still conflict with its new number.
            if (aliasType.Get(row) == 0 && a != current && Clash(number, a))
                return used(a, holder(field.Get(row)));
        }
    }
    return true;
}

bool CKernelData::CheckAlias(const std::string& alias, const std::string& current, int aliasType, bool clearCurrent,
                             bool show)
{
    // Type 0 aliases share the number space of nodes and groups and so follow the same rules. With
    // clearCurrent set, the present value is no longer exempt and is checked like any other.
    if (aliasType == 0)
        return CheckE164Number(alias, clearCurrent ? std::string() : current, show);
    // Type 2 is accepted without looking for another holder of the same alias.
    if (aliasType == 2)
        return true;
    if (aliasType == 4) {
        size_t at = alias.find('@');
        // Text is needed on both sides of the first @: a@b passes, while @b and a@ are refused.
        if (at == std::string::npos || at == 0 || at == alias.size() - 1) {
            KernelReport(IDS_TYPE_VALID_EMAIL);
            return false;
        }
    }
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    RecordField description(nodes, tables::NodeBase::Description);
    // Both alias tables name their fields alike.
    auto taken = [&](auto schema) {
        using S = decltype(schema);
        CBaseData* table = GetTable(S::kId);
        if (!table)
            return false;
        RecordField field(table, S::Number);
        RecordField a(table, S::Alias);
        RecordField type(table, S::AliasType);
        for (uint32_t r = 0; r < table->GetRowCount(); ++r) {
            const uint8_t* row = table->GetRow(r);
            std::string held = a.Get(row);
            // Only an alias of the same type and identical text, case included, is a conflict. As
            // held must equal alias to get past the second test, the last one matters just when
            // the alias is unchanged, and lets it stand.
            if (type.Get(row) != aliasType || held != alias || held == current)
                continue;
            std::string n = field.Get(row);
            uint8_t* node = NodeByNumber(n);
            Show(show, 1184, {node ? description.Get(node) : std::string(), n});
            return true;
        }
        return false;
    };
    // The argument serves only to choose the table's schema. The second table is searched only if
    // the first holds no conflict, so at most one message is shown.
    return !taken(tables::H323{}) && !taken(tables::SecondaryAliases{});
}

// Numbers are made in two ways: named and non-party nodes get their group's prefix plus a counter,
// while other nodes get a plain number looked for from the start of the system's numbering plan.
bool CKernelData::GetDefaultNodeNumber(uint32_t low, uint32_t high, std::string& number, bool byName)
{
    CBaseData* nodes = GetTable(tables::NodeBase::kId);
    RecordField field(nodes, tables::NodeBase::Number);
    if (byName || (MakeMask(low, high) & NODE_TYPES_NON_PARTY)) {
        const char* name = GetNodeTypeName(low, high);
        std::string prefix;
        if (!name || !GetGroupNumber(name, prefix))
            return false;
        if (prefix.empty()) {
            dbg_Message(DBG_DBIN, 2, "GetDefaultNodeNumber: the group %s has no number\n", name);
            return false;
        }
        // Starting at -1 makes the first member of an empty group number 0. With prefix HG and
        // members HG3 and HG7 the result is HG8: gaps are not filled again. A suffix without
        // leading digits counts as 0.
        int64_t largest = -1;
        for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r) {
            std::string n = field.Get(nodes->GetRow(r));
            if (StartsWithNoCase(n, prefix))
                largest = std::max(largest, LeadingInt(n.substr(prefix.size())));
        }
        number = prefix + std::to_string(largest + 1);
        return true;
    }

    const uint8_t* system = GetSystemRecord();
    if (!system)
        return false;
    RecordField first(GetTable(tables::System::kId), tables::System::SysFirstNumberInNumberingPlan);
    int64_t start = LeadingInt(first.Get(system));
    std::vector<int64_t> values;
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        values.push_back(LeadingInt(field.Get(nodes->GetRow(r))));
    // Sorts ascending with zeros moved to the end. Numbers that do not start with digits read as
    // 0, and the loop below takes the first 0 as the sign that the numbered nodes are over.
    std::stable_sort(values.begin(), values.end(), [](int64_t a, int64_t b) {
        if ((a == 0) != (b == 0))
            return b == 0;
        return a < b;
    });
    // Tests silently and with an empty current number, as a new node has none to exempt.
    auto passes = [this](int64_t candidate) { return CheckE164Alias(std::to_string(candidate), {}, false); };
    int64_t candidate = start;
    for (int64_t v : values) {
        // A value above the candidate reveals a gap. From start 100 with 100, 101 and 105 in use,
        // the candidate reaches 102 and is tested when 105 comes up. If it fails, the search goes
        // on at 106, without trying 103 or 104.
        if (v > candidate || v == 0) {
            if (passes(candidate)) {
                number = std::to_string(candidate);
                return true;
            }
            if (v != 0) {
                candidate = v + 1;
                continue;
            }
            // Past the numbered nodes: the next number that passes. The search is bounded
            // so that data in which every number clashes cannot hold the UI thread.
            int steps = 0;
            // The candidate itself has just failed, so it is raised before the next test.
            while (!passes(++candidate))
                if (++steps >= kMaxNumberSearch || candidate >= INT32_MAX) {
                    dbg_Message(DBG_DBIN, 2, "GetDefaultNodeNumber: no free number from %lld\n", (long long)start);
                    return false;
                }
            number = std::to_string(candidate);
            return true;
        }
        // Values below the start do not move the candidate, and repeated values leave it where it
        // is.
        if (v >= start)
            candidate = v + 1;
    }
    number = std::to_string(candidate);
    return true;
}
