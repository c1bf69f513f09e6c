// The texts of a sheet's cells, from the node's row, its record and its live status.
#include "views/nodestatus/NodeStatusDB.h"

#include "kernel/data/KernelData.h"
#include "kernel/status/EndpointRecordSets.h"
#include "kernel/status/NodeStatus.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/RecordFields.h"
#include "kernel/tables/TableClasses.h"
#include "res/StringTable.h"
#include "views/nodestatus/NodeStatusImages.h"

namespace {

using Nodes = tables::NodeBase;

// Marks a state without a text of its own; GetStatus writes "---" for it.
constexpr int kNoText = 0;
constexpr int kMulticastText = 1537;

struct CallStateText {
    uint32_t low;
    int image;
    int text;
};

// Low call state, image number and string id. A call whose low state is not listed keeps
// GetStatus's defaults, image 10 and "---".
const CallStateText kCallStates[] = {
    {TEL_ONHOOK_STATE, 1, 1153},         {TEL_OFFHOOK_STATE, 2, 1152},         {TEL_DIALING_STATE, 4, 1158},
    {TEL_RINGING_STATE, 3, 1159},        {TEL_CAMP_STATE, 13, 2025},           {TEL_INHOLD_STATE, 8, 1157},
    {TEL_STATE_TALKING, 5, 1160},        {TEL_WAIT_IDLE_STATE, 14, 2026},      {TEL_WAIT_QOS_STATE, 14, 2027},
    {TEL_WAIT_OLC_STATE, 14, 2028},      {TEL_WAIT_CLOSE_CHANNELS, 14, 1536},  {TEL_ORIGIN_WAIT_TRAN_END, 14, 1541},
    {TEL_DEST_WAIT_TRAN_END, 14, 1542},
};

// Line states: image, the text with the remote phone, the text without it.
struct LineStateText {
    int image;
    int withPhone;
    int plain;
};

// Indexed by line state minus 1, so the order of the rows matters and they must cover states 1 to
// 8. The two texts differ just for states 4, 5 and 6, the ones GetStatus fills with the remote
// phone.
const LineStateText kLineStates[] = {
    {0, 2098, 2098}, {1, 2100, 2100}, {14, 2092, 2092}, {4, 1158, 2101},
    {16, 2093, 2102}, {5, 2094, 2103}, {2, 2095, 2095}, {3, 2096, 2096},
};

struct DisconnectText {
    int64_t reason;
    int text;
};

// Reasons with a text of their own. Others get the general text with the number filled in.
const DisconnectText kDisconnects[] = {
    {17, 2085}, {18, 2086}, {19, 2086}, {21, 2087}, {28, 2088}, {34, 2090}, {88, 2091},
};

// Null when the status has no record sets yet, so callers test the result before reading rows.
const CBaseData* SetTable(const CNodeStatus& status, int16_t set)
{
    const CDataSet* sets = status.GetRecordSets();
    return sets ? sets->GetTable(set) : nullptr;
}

int64_t Number(const CBaseData& table, uint32_t row, const char* field)
{
    // Stays 0 if the read stores nothing; the read's result is not looked at, so callers cannot
    // tell a missing value from a real 0.
    int64_t value = 0;
    ReadRecordNumber(table, row, table.GetFieldIndex(field), value);
    return value;
}

std::string Text(const CBaseData& table, uint32_t row, const char* field)
{
    std::string value;
    ReadRecordText(table, row, table.GetFieldIndex(field), value);
    return value;
}

// The conversation with id 1, as a row of the accumulated conversations; -1 when none.
int64_t FirstConversation(const CNodeStatus& status, const CBaseData*& table)
{
    // Set on every path, so table may be non-null even when -1 is returned. The row number is
    // valid for this table alone.
    table = SetTable(status, ENDPOINT_SET_CONVERSATIONS);
    if (!table)
        return -1;
    for (uint32_t r = 0; r < table->GetRowCount(); ++r)
        if (Number(*table, r, kConvIdField) == 1)
            return r;
    return -1;
}

std::string Decimal(int64_t value)
{
    return std::to_string(value);
}

// A state text that names a party ("Talking to %s"), for a state that came without one:
// the words before the party, less the one that leads to it ("Talking"), rather than a
// text left hanging ("Talking to ").
std::string WithoutParty(const std::string& text)
{
    // "Talking to %s" is cut to "Talking to " and then to "Talking". A single word before the
    // party is kept, whatever follows the party is dropped, and a text without "%s" comes back
    // whole.
    const size_t at = text.find("%s");
    if (at == std::string::npos)
        return text;
    std::string head = text.substr(0, at);
    while (!head.empty() && head.back() == ' ')
        head.pop_back();
    const size_t lastWord = head.rfind(' ');
    if (lastWord != std::string::npos)
        head.erase(lastWord);
    return head;
}

} // namespace

std::string CNodeStatusDB::GetBitmapText(int n)
{
    return std::string(kBitmapTextPrefix) + std::to_string(n);
}

std::string GetDirectionText(int64_t value)
{
    return value == 1 ? "Incoming" : value == 2 ? "Outgoing" : "---";
}

std::string GetT120Text(int64_t value)
{
    switch (value) {
    case 1:
        return "Active";
    case 2:
        return "Inactive";
    case 3:
        return "Unknown";
    default:
        return "---";
    }
}

std::string GetNumberText(int64_t value)
{
    return value == -1 ? "Varying" : value == 0 ? "Off" : Decimal(value);
}

std::string GetInOutText(const std::string& in, const std::string& out)
{
    // Equal directions are shown once; the two-part text is used when they differ.
    return in == out ? in : FormatResString(IDS_IN_OUT, {in, out});
}

// Maps a row offset d (0 for the node's own row) to a PBX call, or null. With two calls on a node
// that is not single, d 1 and 2 give calls[0] and calls[1], and d 3 gives null because lines begin
// there. A single node shows its first call at d 0. The pointer leads into the status's own list,
// so it must not be kept across a change of the calls.
const CallRecord* CNodeStatusDB::ShownCall(NSV_NODE_ROW& row, int32_t d)
{
    const auto& calls = StatusOf(row).GetPbxCalls();
    const int32_t p = int32_t(calls.size());
    if (row.single)
        return d == 0 && p >= 1 ? &calls[0] : nullptr;
    return d >= 1 && d <= p ? &calls[size_t(d - 1)] : nullptr;
}

// Returns the image number of a row's state and, when output is given, writes its text. The row is
// treated as a PBX call, a line or the node itself, in that order. Each branch picks an image, a
// string id and perhaps an argument; the text is put together once at the end, so a branch that
// finds nothing leaves image 10 and "---".
int CNodeStatusDB::GetStatus(NSV_NODE_ROW& row, int32_t d, std::string* output)
{
    GetNodeRowCount(row, false);
    CNodeStatus& status = StatusOf(row);
    const int32_t p = int32_t(status.GetPbxCalls().size());
    int image = 10;
    int textId = kNoText;
    std::string arg;
    // Lines follow the calls: with two calls, d 3 is the first line and its index is 3 - 2 - 1 =
    // 0. On a single node the calls take no sub-rows, so d 1 is already line index 0.
    const bool lineRow = row.single ? d >= 1 : d >= p + 1;
    if (const CallRecord* call = ShownCall(row, d)) {
        // The table lists low states alone, so a call with any high state bit set keeps the
        // defaults.
        if (call->stateHigh == 0)
            for (const CallStateText& s : kCallStates)
                if (call->stateLow == s.low) {
                    image = s.image;
                    textId = s.text;
                    arg = call->controlText;
                }
    } else if (lineRow) {
        const CBaseData* lines = SetTable(status, ENDPOINT_SET_LINES);
        const int64_t index = row.single ? d - 1 : d - p - 1;
        // The row may outlast its line record, so an index past the table's end is left with the
        // defaults.
        if (lines && index >= 0 && index < int64_t(lines->GetRowCount())) {
            const int64_t state = Number(*lines, uint32_t(index), "F_LINES_STATE");
            if (state >= 1 && state <= 8) {
                const LineStateText& s = kLineStates[state - 1];
                const std::string remote = Text(*lines, uint32_t(index), "F_LINES_REMOTE_PHONE");
                image = s.image;
                const bool withRemote = state >= 4 && state <= 6;
                // Without a remote phone these states switch to the plain text, so that no empty
                // party is filled in.
                textId = withRemote && remote.empty() ? s.plain : s.withPhone;
                if (withRemote)
                    arg = remote;
            }
        }
    } else {
        // For the node's own row, conversation 1 comes first. If it settles nothing, the high
        // state flags are tried in order (multicast, forwarding, do not disturb), and the connect
        // state comes last.
        bool decided = false;
        const CBaseData* conversations = nullptr;
        const int64_t conv = FirstConversation(status, conversations);
        if (conv >= 0) {
            const int64_t state = Number(*conversations, uint32_t(conv), "F_CONV_STATE");
            if (state == 2) {
                image = 5;
                textId = IDS_NODE_IN_CALL;
                decided = true;
            } else if (state == 1) {
                const int64_t reason = Number(*conversations, uint32_t(conv), "F_CONV_LAST_DICONNECT_REASON");
                // These three reasons are not reported as a disconnect; the row falls through to
                // the flags and the connect state.
                if (reason != 0 && reason != 16 && reason != 31) {
                    image = 1;
                    textId = IDS_CALL_DISCONNECT_REASON;
                    arg = Decimal(reason);
                    // A listed reason replaces the general text and clears the number: 17 shows
                    // text 2085 alone, while 41 keeps the general text with "41" filled in.
                    for (const DisconnectText& t : kDisconnects)
                        if (t.reason == reason) {
                            textId = t.text;
                            arg.clear();
                        }
                    decided = true;
                }
            }
        }
        if (!decided) {
            const uint32_t high = status.GetStateHigh();
            if (high & (TEL_MULTICAST_MASTER | TEL_MULTICAST_SLAVE)) {
                image = 15;
                textId = kMulticastText;
            } else if (high & TEL_FOLLOWON_STATE) {
                image = 9;
                textId = IDS_UNCONDITIONAL_FORWARD_TO;
                arg = status.GetStateText();
            } else if (high & TEL_DND_STATE) {
                image = 7;
                textId = IDS_DO_NOT_DISTURB;
            } else {
                CKernelData* server = row.entry->server;
                const uint8_t* record = server->FindRecord(row.number.c_str(), Nodes::kId);
                // Both stay false when the node has no record, and the connect state is then
                // chosen from the status without any type information.
                bool a = false, b = false;
                if (record) {
                    const uint64_t type =
                        uint64_t(RecordField(server->GetTable(Nodes::kId), Nodes::NodeTypeMask).Get(record));
                    // The type mask has 64 bits; the tests below check its low and high halves
                    // separately.
                    const uint32_t lo = uint32_t(type), hi = uint32_t(type >> 32);
                    a = (lo & 0x8800) || (hi & 0x21004);
                    b = (lo & 0x13600) || (hi & 0x80001);
                }
                textId = GetConnectStateStringId(a, b, status);
                // The image follows from the text chosen above, so a new result of
                // GetConnectStateStringId gets image 10 unless it is added here.
                image = textId == IDS_NOT_LOGGED_IN ? 11 : (textId == IDS_NODE_LOGGED_IN || textId == IDS_LOGGED_GATEKEEPER || textId == IDS_LOGGED_MANAGEMENT_SERVER) ? 6 : 10;
            }
        }
    }
    if (output) {
        // With no argument the text is cut by WithoutParty, so a "%s" in it never reaches the
        // cell.
        const std::string text = textId == kNoText ? std::string() : LoadResString(uint32_t(textId));
        *output = textId == kNoText ? "---" : arg.empty() ? WithoutParty(text) : FormatInOrder(text, {arg});
        // The flags belong to the node, so call and line rows get this suffix too, even after
        // "---". It is left out where the multicast text is already the main one.
        if (textId != kMulticastText && (status.GetStateHigh() & (TEL_MULTICAST_MASTER | TEL_MULTICAST_SLAVE)))
            *output += " - " + LoadResString(kMulticastText);
    }
    return image;
}

// Expects a sub-row, d of 1 or more. Calls are numbered from 1, while a line is labelled with its
// id and, if known, its phone, as in "3 (201)".
std::string CNodeStatusDB::SubRowLabel(NSV_NODE_ROW& row, int32_t d)
{
    CNodeStatus& status = StatusOf(row);
    const int32_t p = int32_t(status.GetPbxCalls().size());
    // A single-row node shows its first call on the node row, so its sub-rows are all
    // lines, however many calls it has.
    const int32_t k = row.single ? d + p : d;
    if (k <= p)
        return FormatResString(IDS_CALL_NUMBER, {Decimal(k)});
    const CBaseData* lines = SetTable(status, ENDPOINT_SET_LINES);
    const int64_t index = k - p - 1;
    // Kept when the line table is missing or shorter than the sub-rows.
    std::string line = "---";
    if (lines && index < int64_t(lines->GetRowCount())) {
        const uint32_t r = uint32_t(index);
        const std::string phone = Text(*lines, r, "F_LINES_PHONE");
        line = Decimal(Number(*lines, r, kLineIdField));
        if (!phone.empty())
            line += " (" + phone + ")";
    }
    return FormatResString(IDS_LINE_NUMBER, {line});
}

// An empty result means a sub-row or no conversation 1; "---" means the conversation is there but
// not in state 2. GetCellText takes either as a sign to try the PBX calls for bandwidth, audio and
// video, and shows it as it is for the other columns.
std::string CNodeStatusDB::ConversationText(NSV_NODE_ROW& row, int32_t d, int column)
{
    if (d != 0)
        return std::string();
    const CBaseData* t = nullptr;
    const int64_t conv = FirstConversation(StatusOf(row), t);
    if (conv < 0)
        return std::string();
    const uint32_t r = uint32_t(conv);
    if (Number(*t, r, "F_CONV_STATE") != 2)
        return "---";
    auto inOut = [&](const char* in, const char* out, std::string (*format)(int64_t)) {
        return GetInOutText(format(Number(*t, r, in)), format(Number(*t, r, out)));
    };
    switch (column) {
    case NSV_COL_DIRECTION:
        return GetDirectionText(Number(*t, r, "F_CONV_DIRECTION"));
    case NSV_COL_BANDWIDTH:
        // Whole-number division drops the rest: 384500 is shown as 384.
        return Decimal(Number(*t, r, "F_CONV_BANDWIDTH") / 1000);
    case NSV_COL_AUDIO: {
        auto codec = [&](const char* name, const char* bw) {
            return FormatInOrder(LoadResString(IDS_NAME_AND_KBPS), {Text(*t, r, name), Decimal(Number(*t, r, bw) / 1000)});
        };
        // The texts compared include the bandwidth, so the same codec at two different rates still
        // shows both directions.
        return GetInOutText(codec("F_CONV_AUDIO_CODEC_IN", "F_CONV_AUDIO_BW_IN"),
                            codec("F_CONV_AUDIO_CODEC_OUT", "F_CONV_AUDIO_BW_OUT"));
    }
    case NSV_COL_VIDEO:
        return GetInOutText(Text(*t, r, "F_CONV_VIDEO_CODEC_IN"), Text(*t, r, "F_CONV_VIDEO_CODEC_OUT"));
    case NSV_COL_T120:
        return inOut("F_CONV_T120_IN", "F_CONV_T120_OUT", &GetT120Text);
    case NSV_COL_MLP:
        return inOut("F_CONV_MLP_IN", "F_CONV_MLP_OUT", &GetNumberText);
    case NSV_COL_HMLP:
        return inOut("F_CONV_HMLP_IN", "F_CONV_HMLP_OUT", &GetNumberText);
    case NSV_COL_LSD:
        return inOut("F_CONV_LSD_IN", "F_CONV_LSD_OUT", &GetNumberText);
    default:
        return "???";
    }
}

// The node row shows the total, with "2*" in front unless there are several calls or the node is a
// multicast master that has not ended. A total of 128 reads "2*128" with one call and "128" with
// two. A call's sub-row always carries the "2*"; lines and zero bandwidths give "---".
std::string CNodeStatusDB::BandwidthText(NSV_NODE_ROW& row, int32_t d)
{
    const CNodeStatus& status = StatusOf(row);
    const int32_t p = int32_t(status.GetPbxCalls().size());
    if (d == 0 && status.GetTotalBandwidth() != 0) {
        const uint32_t high = status.GetStateHigh();
        const bool master = (high & TEL_MULTICAST_MASTER) && !(high & TEL_MULTICAST_END);
        return (p > 1 || master ? "" : "2*") + Decimal(status.GetTotalBandwidth());
    }
    if (!row.single && d >= 1 && d <= p && status.GetPbxCalls()[size_t(d - 1)].bandwidth != 0)
        return "2*" + Decimal(status.GetPbxCalls()[size_t(d - 1)].bandwidth);
    return "---";
}

std::string CNodeStatusDB::CodecText(NSV_NODE_ROW& row, int32_t d, int column)
{
    const CallRecord* call = ShownCall(row, d);
    if (!call)
        return "---";
    // Any column other than audio and video gets the second video codec, so callers must pass
    // codec columns alone.
    return column == NSV_COL_AUDIO ? call->audioCodec : column == NSV_COL_VIDEO ? call->videoCodec : call->videoCodec2;
}

// Returns false and leaves text untouched when the column is out of range or no row is found.
// display affects the number column alone.
bool CNodeStatusDB::GetCellText(NodeStatusSheet* view, int32_t gridRow, int column, std::string& text, bool display)
{
    int32_t d = 0;
    // FindRowObject also sets d, the offset within the node's rows, which decides below between
    // node and sub-row content.
    NSV_NODE_ROW* found = column >= 0 && column <= kNsvLastColumn ? FindRowObject(view, gridRow, d) : nullptr;
    if (!found)
        return false;
    NSV_NODE_ROW& row = *found;
    GetNodeRowCount(row, false);
    switch (column) {
    case NSV_COL_IMAGE:
        text = GetBitmapText(d != 0 ? StatusBitmap(NSV_IMG_SUB_ROW) : row.image);
        break;
    case NSV_COL_EXPAND:
        // A node with a single grid row has nothing to fold, so its cell stays empty, as do those
        // of sub-rows.
        text = d != 0 || row.rowCount < 2 ? std::string() : GetBitmapText(StatusBitmap(row.collapsed ? NSV_IMG_COLLAPSED : NSV_IMG_EXPANDED));
        break;
    case NSV_COL_SERVER_NAME:
        text = row.entry->systemName;
        break;
    case NSV_COL_SERVER_ADDRESS:
        text = row.entry->address;
        break;
    case NSV_COL_DESCRIPTION:
        text = d == 0 ? row.description : SubRowLabel(row, d);
        break;
    case NSV_COL_NUMBER:
        text = d != 0 ? std::string() : row.number;
        // For display the number is hidden behind "---" when the node has no record or is of a
        // non-party type. Other callers still get the real number.
        if (d == 0 && display) {
            CKernelData* server = row.entry->server;
            const uint8_t* record = server->FindRecord(row.number.c_str(), Nodes::kId);
            const uint64_t type =
                record ? uint64_t(RecordField(server->GetTable(Nodes::kId), Nodes::NodeTypeMask).Get(record)) : 0;
            if (!record || (type & NODE_TYPES_NON_PARTY))
                text = "---";
        }
        break;
    case NSV_COL_STATUS_IMAGE:
        text = GetBitmapText(StatusBitmap(GetStatus(row, d, nullptr)));
        break;
    case NSV_COL_STATE:
        GetStatus(row, d, &text);
        break;
    case NSV_COL_BANDWIDTH:
    case NSV_COL_AUDIO:
    case NSV_COL_VIDEO: {
        // The node row prefers its conversation's values. Sub-rows, and nodes whose conversation
        // gives nothing, use the PBX call data.
        if (d == 0) {
            text = ConversationText(row, 0, column);
            if (!text.empty() && text != "---")
                break;
        }
        text = column == NSV_COL_BANDWIDTH ? BandwidthText(row, d) : CodecText(row, d, column);
        break;
    }
    case NSV_COL_VIDEO2:
        text = CodecText(row, d, column);
        break;
    case NSV_COL_NODE_OF_SUBROW:
        text = d == 0 ? "-1" : row.number;
        break;
    case NSV_COL_SUBROW:
        // Sub-rows count from 0 here, so the node row gives -1: the first sub-row reads "0:1" on a
        // single node and "0:0" on any other.
        text = Decimal(d - 1) + ":" + (row.single ? "1" : "0");
        break;
    default: // direction, T.120, MLP, HMLP, LSD
        text = ConversationText(row, d, column);
        break;
    }
    return true;
}
