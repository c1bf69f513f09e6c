/*
 * Runs one dial test at a time as a modal dialog. OnInitDialog prepares the prefix, the bandwidth
 * list and the results grid. OnDial then lets DoDataExchange check the input and turn the endpoint
 * text into a node number, which BuildRequest combines with the prefix and the address. The call
 * waits for the kernel's reply, and ReadReplyRows turns the reply table into grid rows.
 * m_endpointNumber is valid only after a successful UpdateData(TRUE), so BuildRequest must come
 * after it.
 */
#include "pages/lcr/LCRDialingSimulator.h"

#include "document/AdminDoc.h"
#include "document/WorkspaceValues.h"
#include "infra/MsgHeader.h"
#include "infra/Trace.h"
#include "kernel/data/KernelData.h"
#include "kernel/link/AdminKernelConnection.h"
#include "kernel/link/ReceivedMsg.h"
#include "kernel/link/ServerMsg.h"
#include "kernel/tables/DataSet.h"
#include "kernel/tables/NodeKind.h"
#include "kernel/tables/RecordFields.h"
#include "res/StringTable.h"
#include "sheet/DialingSimulator.h"
#include "sheet/DocumentSheets.h"
#include "sheet/ItemPropertyPage.h"
#include "sheet/PageRegistry.h"
#include "ui/AdminMessageBox.h"
#include "ui/DataExchange.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using Ids = LcrDialingSimulatorIds;
using N = tables::NodeBase;

constexpr uint64_t kExternalLineType = MakeMask(0x10000000, 0);
// Must stay an entry of the list OnInitDialog builds (64 to 4096 in steps of 64; 384 is 6 * 64),
// because the fallback there looks for this exact text.
constexpr const char* kDefaultBandwidth = "384";
constexpr const char* kReplyTable = "DialTestReplyTable";
// A reply text is read at most this long, whatever its field's size.
constexpr size_t kMaxReplyText = 512;

// The dialog lives on the stack and DoModal returns only when it closes, so the document and
// server pointers it holds need to last no longer than this call.
void RunSimulator(CAdminDoc& doc, CKernelData& server, const std::string& endpoint)
{
    CLCRDialingSimulator simulator(&doc, &server, endpoint.c_str());
    simulator.DoModal();
}

// Constructing this static object hands RunSimulator over at program start; nothing in this source
// calls the function directly.
const lcr::DialingSimulatorRegistration installed(&RunSimulator);

} // namespace

// The array's size is also written in the class declaration, so an added entry needs both changed.
const MsgEntry<CLCRDialingSimulator> CLCRDialingSimulator::kMessageMap[2] = {
    OnNotify(BN_CLICKED, Ids::IDC_DIAL, &CLCRDialingSimulator::OnDial),
    OnNotify(STN_CLICKED, Ids::IDC_ROUTING_PROPERTIES, &CLCRDialingSimulator::OnEndpointRoutingProperties),
};

// A null endpoint becomes an empty text. The grid is built from the parameters, not from m_doc and
// m_server, which are declared after it and so are not yet set at that point.
CLCRDialingSimulator::CLCRDialingSimulator(CAdminDoc* doc, CKernelData* server, const char* endpoint)
    : CDialog(Ids::IDD), m_grid(doc, server), m_doc(doc), m_server(server), m_endpointText(endpoint ? endpoint : "")
{
    m_endpointCombo.SetMaxHistory(kMaxHistory);
    m_addressCombo.SetMaxHistory(kMaxHistory);
}

BOOL CLCRDialingSimulator::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_routingLink.SubclassDlgItem(Ids::IDC_ROUTING_PROPERTIES, this);
    m_endpointCombo.Init(Ids::IDC_ENDPOINT, this, kEndpointHistory);
    // Set after Init, so that the endpoint the caller passed is what the box shows.
    m_endpointCombo.SetWindowText(m_endpointText);
    m_addressCombo.Init(Ids::IDC_ADDRESS, this, kAddressHistory);

    // The external-line node's number goes before every address; without one nothing
    // does, and the label says so by staying empty.
    m_externalPrefix.clear();
    CBaseData* nodes = m_server ? m_server->GetTable(N::kId) : nullptr;
    // The first external-line node in table order wins. A missing server or node table leaves the
    // prefix empty.
    for (uint32_t r = 0; nodes && r < nodes->GetRowCount(); ++r)
        if (NodeTypeOfRecord(nodes->GetRow(r)) == kExternalLineType) {
            m_externalPrefix = RecordField(nodes, N::Number).Get(nodes->GetRow(r));
            break;
        }
    SetDlgItemText(Ids::IDC_PREFIX, m_externalPrefix);

    if (auto* bandwidths = GetDlgItemAs<CComboBox>(Ids::IDC_BANDWIDTH)) {
        bandwidths->ResetContent();
        for (int32_t kbps = 64; kbps <= 4096; kbps += 64)
            bandwidths->AddString(std::to_string(kbps));
        std::string remembered = kDefaultBandwidth;
        CWorkspaceValues* values = nullptr;
        if (CItemPropertyPage::HasWorkspace(&values))
            values->ReadString(kBandwidthSetting, remembered, kDefaultBandwidth);
        // A remembered text that begins no entry would leave no bandwidth chosen and send
        // none: the default is chosen instead.
        int32_t chosen = -1;
        // rfind with position 0 tests whether the entry begins with the remembered text: "38"
        // chooses "384", while "384 kbps" begins no entry and falls through to the default. An
        // empty text would match every entry, so it is excluded.
        for (int32_t i = 0; i < bandwidths->GetCount() && chosen < 0 && !remembered.empty(); ++i)
            if (bandwidths->GetItemText(i).rfind(remembered, 0) == 0)
                chosen = i;
        if (chosen < 0)
            chosen = bandwidths->FindStringExact(-1, kDefaultBandwidth);
        bandwidths->SetCurSel(chosen);
    }

    // A failed grid does not stop the dialog: ShowResults checks m_hasGrid and adds no rows.
    m_hasGrid = m_grid.SubclassResultsGrid(this) != FALSE;
    if (!m_hasGrid)
        dbg_Message(DBG_MAIN, 1, "Failed to load GX resource LCR test results\n");
    SetHelpID(Ids::kHelpId);
    return TRUE;
}

BOOL CLCRDialingSimulator::OnCmdMsg(int32_t id, int32_t code)
{
    return RouteMessage(*this, kMessageMap, id, code) || CDialog::OnCmdMsg(id, code);
}

// Works in two steps: the server's dial string lookup gives a node number, then that node's record
// must be cached and have one of the kinds in LCR_ENDPOINT_KINDS. No server, no match and a node
// of another kind all give the same empty result, which callers report as an invalid endpoint.
std::string CLCRDialingSimulator::ResolveEndpoint(const std::string& text) const
{
    if (!m_server)
        return {};
    std::string number;
    if (!m_server->FindNodeForDialString(text, number) || number.empty())
        return {};
    const uint8_t* node = m_server->FindRecord(number.c_str(), N::kId);
    if (!node || !(GetNodeKindMask(node, m_server->GetCache()) & LCR_ENDPOINT_KINDS))
        return {};
    return number;
}

// Moves the two texts both ways but checks them only when saving. The checks stop at the first
// failure, so the user hears of one problem at a time, the endpoint first.
void CLCRDialingSimulator::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_CBString(pDX, Ids::IDC_ENDPOINT, m_endpointText);
    DDX_CBString(pDX, Ids::IDC_ADDRESS, m_addressText);
    if (!pDX->m_bSaveAndValidate)
        return;
    m_endpointNumber = ResolveEndpoint(m_endpointText);
    if (m_endpointNumber.empty()) {
        // The address box was exchanged last, so the endpoint box is named again before Fail.
        pDX->PrepareCtrl(Ids::IDC_ENDPOINT);
        pDX->Fail(LoadResString(IDS_LCR_INVALID_ENDPOINT));
        return;
    }
    // The kernel reads at most 31 characters of the dial string: an address that would
    // be cut behind the prefix is refused rather than another number tested.
    pDX->PrepareCtrl(Ids::IDC_ADDRESS);
    // With the prefix "00" the address may have 31 - 2 = 29 characters. The comparison comes first
    // because the sizes are unsigned: a prefix longer than 31 would otherwise wrap to a huge room
    // instead of 0.
    const size_t room = kMaxRequestText > m_externalPrefix.size() ? kMaxRequestText - m_externalPrefix.size() : 0;
    if (!DDV_MaxChars(pDX, m_addressText, int32_t(room)))
        return;
    // The address itself is tested, not the combined dial string, so a prefix alone is never
    // dialed.
    if (m_addressText.empty())
        pDX->Fail(LoadResString(IDS_LCR_ENTER_ISDN_ADDRESS));
}

// Encodes a one-row table as an ordinary DB_UPDATE data set message, then replaces the header's
// message id and code to make it a dial test. Returns an empty vector when no message was built or
// its header cannot be decoded; OnDial treats that as not sent.
std::vector<uint8_t> CLCRDialingSimulator::BuildRequest(const std::string& bandwidthText) const
{
    CBaseData request;
    // 32 bytes are the 31 characters of kMaxRequestText and the NUL, which the size() + 1 below
    // copies along.
    request.AddField("NodeNumber", 32, FT_STRING, true);
    request.AddField("DialString", 32, FT_STRING, true);
    request.AddField("RequestedBw", 4, FT_INT, true);
    request.SetName("DialTestRequestTable");
    request.SetTypeId(kRequestTableId);
    // The row is added empty and filled field by field: its saved keys stay zero.
    request.AddRow();
    request.MoveFirst();
    const std::string dial = m_externalPrefix + m_addressText;
    const int32_t bandwidth = int32_t(std::atol(bandwidthText.c_str()));
    request.SetField("NodeNumber", m_endpointNumber.c_str(), m_endpointNumber.size() + 1);
    request.SetField("DialString", dial.c_str(), dial.size() + 1);
    request.SetField("RequestedBw", &bandwidth, sizeof bandwidth);

    CDataSet set;
    set.AddTableCopy(request);
    std::vector<uint8_t>* built = set.BuildMessage(DB_UPDATE, true, true);
    // The header is decoded rather than made afresh, so its other fields keep what BuildMessage
    // wrote. Only the copy is changed, and the body after the header stays as built.
    MSG_HEADER header;
    if (!built || !DecodeMsgHeader(built->data(), built->size(), header))
        return {};
    header.msg_id = MSG_DIAL_TEST;
    header.code = m_server ? m_server->GetSessionId() : 0;
    const auto bytes = EncodeMsgHeader(header);
    std::vector<uint8_t> message(*built);
    std::memcpy(message.data(), bytes.data(), bytes.size());
    return message;
}

void CLCRDialingSimulator::OnDial()
{
    if (!UpdateData(TRUE))
        return;
    // Cleared once the input is accepted, so a test that then fails leaves an empty grid and not
    // the last test's rows. The histories too receive only texts that passed the checks.
    m_grid.RemoveAllRows();
    m_endpointCombo.AddToHistory();
    m_addressCombo.AddToHistory();
    // DoDataExchange does not cover the bandwidth, so it is read from the control. The same text
    // is stored for the next OnInitDialog to match.
    const std::string bandwidth = GetDlgItemText(Ids::IDC_BANDWIDTH);
    CWorkspaceValues* values = nullptr;
    if (CItemPropertyPage::HasWorkspace(&values))
        values->WriteString(kBandwidthSetting, bandwidth);

    std::vector<uint8_t> request = BuildRequest(bandwidth);
    CAdminKernelConnection* link = m_server ? m_server->GetConnection() : nullptr;
    ServerMsgPtr reply;
    // The tests run left to right: the link is known to exist before it is used, and a reply is
    // required even when the send did not return -1.
    if (request.empty() || !link || link->SendAndWait(request, &reply) == -1 || !reply) {
        AfxMessageBox(LoadResString(IDS_LCR_TEST_NOT_SENT), MB_OK);
        return;
    }
    CDataSet answer;
    // rows comes from answer, which therefore stays in scope until ShowResults has read it.
    CBaseData* rows = answer.ParseMessage(reply->Data(), reply->Size()) ? answer.GetTableByName(kReplyTable) : nullptr;
    if (!rows) {
        dbg_Message(DBG_MAIN, 1, "Failed to find result set in result message\n");
        return;
    }
    // A table without rows is a proper answer, unlike a missing table: the user is told that no
    // gateway service was found.
    if (rows->GetRowCount() == 0) {
        AfxMessageBox(LoadResString(IDS_LCR_NO_GATEWAY_SERVICES), MB_OK);
        return;
    }
    ShowResults(rows);
}

// Walks the reply with its own cursor, and the text helper reads whichever row is current. The
// reply's position is therefore changed, which is why it is not const.
std::vector<CLCRResultsGrid::ResultRow> CLCRDialingSimulator::ReadReplyRows(CBaseData& reply)
{
    auto text = [&](const char* name) {
        // The buffer starts zeroed on each call, so a field that writes nothing gives "". The last
        // byte is forced to NUL, which limits a text to 511 characters.
        char buffer[kMaxReplyText] = {};
        reply.GetField(name, buffer, sizeof buffer);
        buffer[sizeof buffer - 1] = '\0';
        return std::string(buffer);
    };
    // The cost is a double only when the reply declares it as 8 bytes of a number.
    const int costIndex = reply.GetFieldIndex("CallCost");
    const bool costReadable = costIndex >= 0 && reply.GetFieldSizeByIndex(costIndex) == sizeof(double) &&
                              ClassOfFieldType(reply.GetFieldType(costIndex)) == FieldClass::Double;
    std::vector<CLCRResultsGrid::ResultRow> rows;
    for (bool more = reply.MoveFirst(); more; more = reply.MoveNext()) {
        CLCRResultsGrid::ResultRow row;
        row.service = text("ServiceNumber");
        row.dialed = text("DialedNumber");
        row.provider = text("CallProvider");
        // When the cost is not readable, hasCost stays false and cost stays 0, so a missing cost
        // can be told from a free call.
        if (costReadable)
            row.hasCost = reply.GetField("CallCost", &row.cost, sizeof row.cost);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Adds to the rows already there; OnDial empties the grid beforehand.
void CLCRDialingSimulator::ShowResults(CBaseData* reply)
{
    if (reply && m_hasGrid)
        m_grid.AppendRows(ReadReplyRows(*reply));
}

void CLCRDialingSimulator::OnEndpointRoutingProperties()
{
    // Read straight from the control and not through UpdateData, so the link works while the
    // address is still empty or too long.
    const std::string text = GetDlgItemText(Ids::IDC_ENDPOINT);
    const std::string number = ResolveEndpoint(text);
    if (number.empty()) {
        AfxMessageBox(LoadResString(IDS_LCR_INVALID_ENDPOINT), MB_OK);
        GotoDlgCtrl(GetDlgItem(Ids::IDC_ENDPOINT));
        return;
    }
    // Only a node typed by its number opens: an address or an alias leaves it to the user.
    const uint8_t* node = m_server->FindRecord(text.c_str(), N::kId);
    if (!node || !m_doc)
        return;
    SelectionInfo selection;
    selection.Add(GetNodeKindMask(node, m_server->GetCache()), number, m_server);
    // The page is found by the name it was registered under, so the text must match the one given
    // to MakePageClass.
    CDocumentSheets(*m_doc).ShowProperties(&selection, true, PAGE_CATEGORY_NONE, FindPageClass("CLCREndpointPage"),
                                           true);
}
