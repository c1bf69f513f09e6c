/*
 * Works out what an item of the node views shows: its name, address, state text, images and line
 * states. The kind bits decide which rule applies, and the record or the node's status supplies
 * the values. Each state function has two forms: the one that takes only the item looks the status
 * up through ItemNodeStatus and passes it to the other, so a caller holding the status can skip
 * the look-up. A missing status is normal and is replaced by a constant object. An empty optional
 * means the column does not apply, while an empty string means it has nothing to show.
 */
#include "mainview/ItemDisplay.h"

#include "kernel/data/KernelData.h"
#include "kernel/data/ServerLists.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/NodeKind.h"
#include "mainview/TreeStructure.h"
#include "res/StringTable.h"
#include "sheet/NodeNames.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

using N = tables::NodeBase;

constexpr auto L = KindLow;
constexpr auto H = KindHigh;

// How the second column reads for a kind.
enum class AddressForm { None, Number, HuntingGroup, NumberAndAddress, AddressOrLocalhost, Address, Description };

struct AddressRule {
    uint64_t kinds; // any of these single-bit kinds, within one word
    AddressForm form;
};

// No kind bit appears in two entries, so their order does not matter. A bit added to a second
// entry would only ever use the first.
constexpr AddressRule kAddressRules[] = {
    {L(0x800 | 0x2000 | 0x40000000 | 0x80000000), AddressForm::Number},
    {H(0x10000 | 0x2000000 | 0x4000000), AddressForm::Number},
    {L(0x8), AddressForm::HuntingGroup},
    {L(0x10 | 0x100 | 0x200 | 0x8000 | 0x20000 | 0x40000 | 0x80000 | 0x100000 | 0x2000000 | 0x4000000 | 0x20000000),
     AddressForm::NumberAndAddress},
    {H(0x8 | 0x200 | 0x1000 | 0x2000 | 0x4000 | 0x80000 | 0x100000 | 0x800000), AddressForm::NumberAndAddress},
    {L(0x2 | 0x400 | 0x1000 | 0x10000 | 0x10000000), AddressForm::AddressOrLocalhost},
    {H(0x1 | 0x2 | 0x10 | 0x80 | 0x100 | 0x20000 | 0x200000 | 0x400000 | 0x1000000), AddressForm::AddressOrLocalhost},
    {H(0x4), AddressForm::Address},
    {H(0x40000), AddressForm::Description},
};

AddressForm AddressFormOf(uint64_t kind)
{
    // One bit in one word only: a folder or a combined kind shows no address.
    if (kind == 0 || (kind & (kind - 1)) != 0)
        return AddressForm::None;
    for (const AddressRule& rule : kAddressRules)
        if (rule.kinds & kind)
            return rule.form;
    return AddressForm::None;
}

} // namespace

bool ShowsNoAddress(uint64_t kind)
{
    // True exactly when ComputeAddressText returns no value. The server and the login request have
    // no entry in the table because that function answers them itself, so both places must change
    // together.
    return kind != NODE_KIND_SERVER && kind != NODE_KIND_LOGIN_REQUEST && AddressFormOf(kind) == AddressForm::None;
}

namespace {

// Kinds that log in to the management server only, and kinds that log in to it and to
// the gatekeeper: they choose the connect-state text.
constexpr uint64_t kServerKinds = MakeMask(0x10000, 0x1600083);
// The two masks share no bit, so a single-bit kind passes at most one of the two tests in
// NodeStateText.
constexpr uint64_t kEndpointKinds = MakeMask(0x21E8200, 0x987008);

// The format comes from the string table, so the arguments must match its conversions in number,
// order and type; hence the casts to long at the calls. A result longer than 255 characters is
// cut.
std::string Format(uint32_t id, auto... args)
{
    char text[256];
    std::snprintf(text, sizeof text, LoadResString(id).c_str(), args...);
    return text;
}

std::string RootStateText(CKernelData& server)
{
    // Half the reported count, rounded up: 2 gives one call and 3 gives two, so a lone 1 still
    // shows as a call.
    const int calls = (server.GetCallCount() + 1) / 2;
    const int sessions = server.GetMulticastCount();
    const int isdn = server.GetIsdnCallCount();
    if (calls == 0 && sessions == 0 && isdn == 0)
        return LoadResString(IDS_NO_CALLS);
    std::string text;
    // Puts ". " between parts but not before the first, so any of the three counts may be zero.
    auto join = [&text](const std::string& part) { text += (text.empty() ? "" : ". ") + part; };
    if (calls)
        join(calls == 1 ? Format(IDS_ONE_CALL_BANDWIDTH, long(server.GetCallBandwidth()))
                        : Format(IDS_CALLS_BANDWIDTH, calls, long(server.GetCallBandwidth())));
    if (sessions)
        join(sessions == 1 ? Format(IDS_ONE_MULTICAST_BANDWIDTH, long(server.GetMulticastBandwidth()))
                           : Format(IDS_MULTICASTS_BANDWIDTH, sessions, long(server.GetMulticastBandwidth())));
    if (isdn)
        join(isdn == 1 ? LoadResString(IDS_ONE_ISDN_CALL) : Format(IDS_ISDN_CALLS, isdn));
    return text;
}

// Sets found apart from the text, so that the caller can tell a group without a record from one
// with figures to show.
std::string BandwidthGroupStateText(CKernelData& server, const std::string& key, bool& found)
{
    using B = tables::BWGroup;
    const uint8_t* row = server.FindRecord(key.c_str(), B::kId);
    found = row != nullptr;
    if (!row)
        return {};
    CBaseData* table = server.GetTable(B::kId);
    char text[128];
    std::snprintf(
        text, sizeof text, "IRx:%d ITx:%d ERx:%d ETx:%d", int(RecordField(table, B::UsedInternalRXBW).Get(row)),
        int(RecordField(table, B::UsedInternalTXBW).Get(row)), int(RecordField(table, B::UsedExternalRXBW).Get(row)),
        int(RecordField(table, B::UsedExternalTXBW).Get(row)));
    return text;
}

// Starts from the connect-state text and lets call information replace it. The tests run in order
// of precedence: multicast master, multicast member, one call, several calls. With none of these
// the connect state stays, and it is empty when its id is 0.
std::string NodeStateText(const CTreeItemParam& item, const CNodeStatus& status)
{
    const int id = GetConnectStateStringId((item.kind & kServerKinds) != 0, (item.kind & kEndpointKinds) != 0, status);
    std::string text = id ? LoadResString(uint32_t(id)) : std::string();
    // This state is final: neither multicast flags nor calls are looked at after it.
    if (id == 1150)
        return text;
    const uint32_t flags = status.GetStateHigh();
    const auto& calls = status.GetPbxCalls();
    const auto& isdn = status.GetEndpointCalls();
    const long bandwidth = status.GetTotalBandwidth();
    if (flags & TEL_MULTICAST_MASTER)
        return Format(IDS_MULTICAST_SESSION_BANDWIDTH, bandwidth, int(calls.size()));
    if (flags & TEL_MULTICAST_SLAVE)
        return LoadResString(IDS_IN_MULTICAST_SESSION);
    // Both lists count together. One call of either kind shows that call's own bandwidth, not the
    // node's total, and a call that is not yet talking shows none.
    if (calls.size() + isdn.size() == 1) {
        if (!calls.empty())
            return calls[0].IsTalking() ? Format(IDS_CALL_BANDWIDTH, long(calls[0].bandwidth))
                                        : LoadResString(IDS_IN_CALL);
        return Format(IDS_ISDN_CALL_BANDWIDTH, long(isdn[0].bandwidth));
    }
    if (calls.size() + isdn.size() > 1) {
        if (!calls.empty())
            text = Format(IDS_CALLS_BANDWIDTH, int(calls.size()), bandwidth);
        // With PBX calls present the ISDN count is appended to their text; otherwise it replaces
        // the connect state. One PBX and two ISDN calls give the PBX text for 1, then ". ", then
        // the ISDN text for 2.
        if (!isdn.empty())
            text = calls.empty() ? Format(IDS_ISDN_CALLS, int(isdn.size()))
                                 : text + ". " + Format(IDS_ISDN_CALLS, int(isdn.size()));
    }
    return text;
}

const CNodeStatus kNoStatus;

// A node that logs in of which the kernel has reported nothing has not logged in. The
// endpoint kinds of the state table say so by themselves; the H.323 and SIP endpoints of other
// makers are not among them, and would show nothing.
const CNodeStatus& NotReportedStatus(uint64_t kind)
{
    // Built once at the first call and kept, because the function hands out a reference.
    static const CNodeStatus notLoggedIn = [] {
        CNodeStatus status;
        status.SetState(0, TEL_NODE_DISCONNECT_STATE);
        return status;
    }();
    return (kind & (NODE_KIND_H323_END_POINT | NODE_KIND_SIP_USER_AGENT)) ? notLoggedIn : kNoStatus;
}

// An entry the kernel never filled: a view filter's look-up leaves one behind for a node
// without a status, which still has reported nothing.
bool NeverReported(const CNodeStatus& status)
{
    return status.GetStateLow() == 0 && status.GetStateHigh() == 0 && status.GetStateText().empty() &&
           status.GetPbxCalls().empty() && status.GetEndpointCalls().empty() && !status.GetRecordSets();
}

} // namespace

// Gives a reference in every case, so callers need no null test. The shared empty status is const
// and lives until the program ends.
const CNodeStatus& StatusOrEmpty(CKernelData& server, const std::string& key)
{
    static const CNodeStatus kEmpty;
    const CNodeStatus* status = server.GetNodeStatus(key);
    return status ? *status : kEmpty;
}

// Reads the description straight from the record where that is the display name, and leaves the
// remaining kinds to GetNodeDisplayName. The fields and the record may both be null; the short way
// is then skipped. User-named kinds take it only while desktopUsers is off.
std::string ComputeItemText(const CTreeItemParam& item, const uint8_t* record, const TreeNodeFields* fields)
{
    if (fields && fields->table && record &&
        (DisplayNameIsDescription(item.kind) || (!fields->desktopUsers && DisplayNameIsUserNamed(item.kind))))
        return fields->Description(record);
    if (item.kind == NODE_KIND_LOGIN_REQUEST) {
        const auto* login = dynamic_cast<const CLSTreeItemParam*>(&item);
        // An item that is not a login item, or has no login name, ends up as "N/A".
        std::string name = login ? login->KeyLoginName() : std::string();
        return name.empty() ? "N/A" : name;
    }
    return GetNodeDisplayName(MaskLow(item.kind), MaskHigh(item.kind), item.server, record);
}

std::optional<std::string> ComputeAddressText(const CTreeItemParam& item, const uint8_t* record,
                                              const TreeNodeFields& fields)
{
    if (item.kind == NODE_KIND_SERVER)
        return item.server ? item.server->GetAddress() : std::string();
    if (item.kind == NODE_KIND_LOGIN_REQUEST) {
        const auto* login = dynamic_cast<const CLSTreeItemParam*>(&item);
        return login && !login->loginAddress.empty() ? login->loginAddress : std::string("N/A");
    }
    const AddressForm form = AddressFormOf(item.kind);
    if (form == AddressForm::None)
        return std::nullopt;
    const std::string_view number = fields.number.View(record);
    const std::string_view address = fields.address.View(record);
    switch (form) {
    case AddressForm::Number: return std::string(number);
    case AddressForm::HuntingGroup: {
        const std::string description = fields.Description(record);
        // A default group shows no number, except the one described as "Attendant", which keeps
        // it.
        return IsDefaultGroupName(description) && description != "Attendant" ? std::string() : std::string(number);
    }
    case AddressForm::NumberAndAddress: {
        // A node without an address (a zone, an endpoint that never registered) shows its
        // number alone rather than an empty pair of parentheses.
        if (address.empty())
            return std::string(number);
        std::string text;
        // The three extra characters are the space and the two parentheses.
        text.reserve(number.size() + address.size() + 3);
        text.append(number).append(" (").append(address).append(")");
        return text;
    }
    case AddressForm::AddressOrLocalhost: return std::string(address == "0.0.0.0" ? "localhost" : address);
    case AddressForm::Address: return std::string(address);
    case AddressForm::Description: return fields.Description(record);
    case AddressForm::None: break;
    }
    return std::nullopt;
}

// The result may be null and is not the caller's to delete. Folders are excluded even when their
// kind is otherwise monitored.
CNodeStatus* ItemNodeStatus(const CTreeItemParam& item)
{
    // A server that reported no status yet has none to look up.
    if (!item.server || !IsMonitoredKind(item.kind) || IsFolderKind(item.kind) ||
        item.server->GetNodeStatusCount() == 0)
        return nullptr;
    return item.server->GetNodeStatus(item.key);
}

std::optional<std::string> ComputeStateText(const CTreeItemParam& item)
{
    return ComputeStateText(item, ItemNodeStatus(item));
}

ItemStatus ComputeItemStatus(const CTreeItemParam& item)
{
    return ComputeItemStatus(item, ItemNodeStatus(item));
}

uint16_t ComputeLineStates(const CTreeItemParam& item)
{
    return ComputeLineStates(item, ItemNodeStatus(item));
}

std::optional<std::string> ComputeStateText(const CTreeItemParam& item, const CNodeStatus* status)
{
    // Must come first, as the branches below use the server without another test.
    if (!item.server)
        return std::nullopt;
    if (item.kind == NODE_KIND_BANDWIDTH_GROUP) {
        bool found = false;
        std::string text = BandwidthGroupStateText(*item.server, item.key, found);
        return found ? std::optional<std::string>(text) : std::nullopt;
    }
    if (item.kind == NODE_KIND_SERVER)
        return RootStateText(*item.server);
    // A null status and an entry without any report are treated alike, so both forms of this
    // function give the same text for a silent node.
    if (IsMonitoredKind(item.kind) && !IsFolderKind(item.kind))
        return NodeStateText(item, status && !NeverReported(*status) ? *status : NotReportedStatus(item.kind));
    return std::nullopt;
}

ItemStatus ComputeItemStatus(const CTreeItemParam& item, const CNodeStatus* found)
{
    ItemStatus out;
    if (!item.server || !IsMonitoredKind(item.kind) || IsFolderKind(item.kind))
        return out;
    const CNodeStatus& status = found ? *found : kNoStatus;
    // The line indicator shows while the node reports its line states.
    out.stateImage = status.GetRecordSets() ? 1 : 0;
    const uint32_t flags = status.GetStateHigh();
    // The two groups are judged in opposite ways. A server kind counts as logged out until a
    // connect flag is set, any other kind only once the disconnect flag is set. With no flags at
    // all, the first gets the overlay and the second does not.
    const bool notLoggedIn = (item.kind & kServerKinds) ? !(flags & (TEL_DATA_CONNECT_STATE | TEL_NODE_CONNECT_STATE))
                                                        : (flags & TEL_NODE_DISCONNECT_STATE) != 0;
    out.overlay = notLoggedIn ? 1 : 0;
    return out;
}

// Returns the item's line states updated from the status. The item itself is not changed, so the
// caller has to store the result.
uint16_t ComputeLineStates(const CTreeItemParam& item, CNodeStatus* status)
{
    uint16_t states = item.lineStates;
    if (!item.server || !IsMonitoredKind(item.kind) || IsFolderKind(item.kind))
        return states;
    // The node status is looked at, never made: the line states are known only after a
    // status report of the node.
    if (!status || !(status->GetUpdateFlags() & CNodeStatus::kEndpointReport))
        return states;
    for (int line = 1; line <= 3; ++line) {
        int32_t state = 0;
        // A line without a state keeps the bits it had in the item.
        if (!status->GetBRIState(line, state))
            continue;
        const int shift = 2 * (line - 1);
        states = uint16_t((states & ~(0x3 << shift)) | ((state & 0x3) << shift));
    }
    return states;
}
