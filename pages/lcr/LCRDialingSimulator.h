// The dialing simulator: the administrator asks the kernel how it would route an ISDN
// call from an endpoint to an address at a bandwidth, and sees the gateway services that
// would complete it, with the number each would dial, the provider and the cost. The
// console computes no route itself: it sends one dial test request (message 77) and shows
// the answer.
#pragma once

#include "document/SelectionInfo.h"
#include "res/dialogs/LcrNodePagesIds.h"
#include "ui/Dialog.h"
#include "ui/GridControls.h"
#include "ui/HistoryCombo.h"
#include "ui/StaticLink.h"

#include <cstdint>
#include <string>
#include <vector>

class CAdminDoc;
class CBaseData;
class CKernelData;
struct PageClass;

// The answer's grid: a row per gateway service; its number, location and gateway are
// links to their sheets.
class CLCRResultsGrid : public CGXGridWnd {
public:
    enum Col : int32_t {
        COL_SERVICE = 1,
        COL_LOCATION,
        COL_GATEWAY,
        COL_BANDWIDTH,
        COL_DIALED,
        COL_PROVIDER,
        COL_COST,
        COL_COUNT = COL_COST
    };

    CLCRResultsGrid(CAdminDoc* doc, CKernelData* server);

    // The grid of the dialog's control, its headers and its link cells.
    BOOL SubclassResultsGrid(CDialog* parent);
    // A row of the answer; the fields as the reply's schema gives them.
    struct ResultRow {
        std::string service, dialed, provider;
        bool hasCost = false;
        double cost = 0;
    };
    void AppendRows(const std::vector<ResultRow>& rows);
    void RemoveAllRows();

    // What a click on a link cell opens: a node's sheet on a page, or a location's sheet.
    struct LinkTarget {
        enum Kind { None, Node, Location } kind = None;
        std::string node;     // Node: the node's Number
        int32_t location = 0; // Location: its id
        const PageClass* page = nullptr;
    };
    LinkTarget GetLinkTarget(int32_t row, int32_t col);
    void OnLinkCellClicked(int32_t row, int32_t col);

protected:
    void OnClickedButtonRowCol(int32_t row, int32_t col) override;

private:
    // The service's gateway and its location record (either may be null).
    const uint8_t* GatewayOf(const uint8_t* service);
    int32_t LocationIdOf(const uint8_t* gateway);

    CAdminDoc* m_doc;
    CKernelData* m_server;
};

class CLCRDialingSimulator : public CDialog {
public:
    using Ids = LcrDialingSimulatorIds;
    static constexpr const char* kEndpointHistory = "LCR Simulator Dialing Node";
    static constexpr const char* kAddressHistory = "LCR Simulator Dialed ISDN Addres";
    static constexpr const char* kBandwidthSetting = "LCR Simulator\\Bandwidth";
    static constexpr uint32_t kMaxHistory = 20;
    // The request's texts hold at most this many characters before their NUL.
    static constexpr size_t kMaxRequestText = 31;
    static constexpr int16_t kRequestTableId = 10013;

    CLCRDialingSimulator(CAdminDoc* doc, CKernelData* server, const char* endpoint);

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnCmdMsg(int32_t id, int32_t code) override;

    void OnDial();
    void OnEndpointRoutingProperties();

    // The request's data set message as it is sent (message 77, the session id in code).
    std::vector<uint8_t> BuildRequest(const std::string& bandwidthText) const;
    // Appends the reply table's rows to the grid.
    void ShowResults(CBaseData* reply);
    // The rows of a reply table, read by its schema.
    static std::vector<CLCRResultsGrid::ResultRow> ReadReplyRows(CBaseData& reply);

    const std::string& GetExternalPrefix() const { return m_externalPrefix; }
    const std::string& GetEndpointNumber() const { return m_endpointNumber; }
    CLCRResultsGrid& Grid() { return m_grid; }

private:
    // The endpoint text as a node Number that dials through least-cost routing; empty
    // when it names none.
    std::string ResolveEndpoint(const std::string& text) const;

    CHistoryCombo m_addressCombo;
    CHistoryCombo m_endpointCombo;
    CStaticLink m_routingLink;
    CLCRResultsGrid m_grid;
    CAdminDoc* m_doc;
    CKernelData* m_server;
    std::string m_endpointText;
    std::string m_addressText;
    std::string m_endpointNumber;
    std::string m_externalPrefix;
    bool m_hasGrid = false;

    static const MsgEntry<CLCRDialingSimulator> kMessageMap[2];
};
